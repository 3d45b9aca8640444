// A tool tip on a menu entry, which the toolkit itself offers only on tools.
#pragma once

#include <wx/string.h>

class wxMenuItem;

namespace slx {

/// Shows `text` when the pointer rests on the entry, enabled or not; an empty text removes
/// it. The entry must belong to a menu already.
void SetMenuItemToolTip(wxMenuItem& item, const wxString& text);

/// The entry's tool tip, empty without one.
wxString GetMenuItemToolTip(const wxMenuItem& item);

} // namespace slx
