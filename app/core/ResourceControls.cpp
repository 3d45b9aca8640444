/*
 * Moves a resource panel's children and sizer into an existing panel, with the loaded panel as a
 * temporary carrier.
 */
#include "app/core/ResourceControls.h"

#include <wx/panel.h>
#include <wx/sizer.h>

#include <vector>

namespace slx {

void LoadPanelContents(wxPanel& panel, const char* resource)
{
    wxPanel* loaded = wxXmlResource::Get()->LoadPanel(&panel, resource);
    if (!loaded)
        throw wxutil::CWXError(wxString("The resource panel \"") + resource
                               + "\" cannot be loaded.");
    const wxWindowList& list = loaded->GetChildren();
    // Reparent takes each child out of the loaded panel's list, so the loop needs a copy.
    const std::vector<wxWindow*> children(list.begin(), list.end());
    for (wxWindow* child : children) {
        child->Reparent(&panel);
        ShowMovedWindowNow(*child);
    }
    wxSizer* sizer = loaded->GetSizer();
    // Passing false detaches the sizer without deleting it, so it outlives the loaded panel.
    loaded->SetSizer(nullptr, false);
    panel.SetSizer(sizer);
    loaded->Destroy();
    RenewParentTabOrder(panel);
}

} // namespace slx
