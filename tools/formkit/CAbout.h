// IAbout of formkit.dll: the modal about box.
#pragma once

#include "tools/common/IAbout.h"
#include "tools/common/TQvInterfaced.h"

namespace formkit {

class CAbout : public qv::TQvInterfaced<qv::IAbout>
{
public:
    CAbout();

    HRESULT STDMETHODCALLTYPE Show() noexcept override;

private:
    bool m_showing = false;
};

} // namespace formkit
