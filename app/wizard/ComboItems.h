// Replacing all entries of a combo box at once, without the toolkit's popup list following
// each single change.
#pragma once

#include <wx/arrstr.h>

#include <vector>

class wxClientData;
class wxComboBox;

namespace slx {

/// Makes `names` the entries of the combo box, each with its client object from `data`
/// (same length; the box takes them over), and selects entry `selection` (none when
/// wxNOT_FOUND). The old entries and their client objects go.
void SetComboItems(wxComboBox& comboBox, const wxArrayString& names,
                   std::vector<wxClientData*> data, int selection);

} // namespace slx
