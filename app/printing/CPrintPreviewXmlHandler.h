// Resource handler of the print page's canvas class "CPrintPreview".
#pragma once

#include <wx/xrc/xmlres.h>

namespace slx {

class CPrintPreviewXmlHandler : public wxXmlResourceHandler
{
public:
    CPrintPreviewXmlHandler();

    /// An initialised preview; null when the window cannot be created (a preview made here
    /// is then deleted).
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;
};

} // namespace slx
