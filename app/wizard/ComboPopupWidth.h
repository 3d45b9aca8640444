// A bound on the width of a combo box's popup list, which the toolkit makes as wide as its
// longest entry.
#pragma once

class wxComboBox;

namespace slx {

/// Shows the entries of the popup list at most about `characters` average characters wide,
/// cutting longer ones with an ellipsis at their end; the box itself still shows the whole
/// chosen entry.
void LimitComboPopupWidth(wxComboBox& comboBox, int characters);

} // namespace slx
