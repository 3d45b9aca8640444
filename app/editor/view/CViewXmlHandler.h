// Resource handler of the canvas view class "CView".
#pragma once

#include <wx/xrc/xmlres.h>

namespace slx {

class CViewXmlHandler : public wxXmlResourceHandler
{
public:
    CViewXmlHandler();

    /// Null when the window cannot be created; a view made here is then deleted.
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;
};

} // namespace slx
