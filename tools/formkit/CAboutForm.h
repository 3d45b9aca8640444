// The product's about box: icon, name, version, company, web site and an OK button.
#pragma once

#include "tools/common/CForm.h"

namespace formkit {

class CAboutForm : public qv::CForm
{
public:
    CAboutForm();

protected:
    void createControls() override;
    void afterCreate() override;
};

} // namespace formkit
