// Resource handler of the editor class "CEditor".
#pragma once

#include <wx/xrc/xmlres.h>

namespace slx {

class CEditorXmlHandler : public wxXmlResourceHandler
{
public:
    CEditorXmlHandler();

    /// An initialised editor; null when the window cannot be created (an editor made here
    /// is then deleted), never one whose initialisation did not run.
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;
};

} // namespace slx
