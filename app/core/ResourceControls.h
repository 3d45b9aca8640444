// Finding the controls of a window loaded from the XRC resources.
#pragma once

#include "app/core/CWXError.h"

#include <wx/window.h>
#include <wx/xrc/xmlres.h>

class wxPanel;

namespace slx {

/// The control `name` of type T in the resource window `resource`, which is a `kind` ("dialog",
/// "frame"); throws CWXError without it.
template <class T>
T* FindResourceControl(wxWindow& window, const char* kind, const char* resource, const char* name)
{
    T* control = dynamic_cast<T*>(window.FindWindow(XRCID(name)));
    if (!control)
        throw wxutil::CWXError(wxString("The resource ") + kind + " \"" + resource
                               + "\" has no control \"" + name + "\".");
    return control;
}

/// Fills `panel`, created earlier and empty, with the controls and the sizer of the resource
/// panel `resource`, so that it holds them as though it had been loaded from the resource
/// (the resource panel's own settings, which our panels leave at their defaults, are not
/// taken over), its place in its parent's Tab order included. Throws CWXError when the
/// resource cannot be loaded.
void LoadPanelContents(wxPanel& panel, const char* resource);

/// Shows `window`, just moved into a shown parent, at once. GTK would show it only at the next
/// idle time: a control focused inside it before then holds the keyboard focus unrealized,
/// and the next key (the release of Alt after a button's access key) makes GTK complain.
void ShowMovedWindowNow(wxWindow& window);

/// Has the parent of `panel`, just filled with controls, make its Tab order again at the next
/// idle time. wxGTK makes a parent's order of the children that take the keyboard at that
/// moment, so a panel that was still empty is left out, and filling it later does not make
/// the parent's order again: Tab in the panel would leave it at its first control.
void RenewParentTabOrder(wxWindow& panel);

} // namespace slx
