// Numbers and lengths in the text fields of dialogs, as NumberFormatting.h writes and reads
// them: lengths in the display unit of the measurement system, with its unit beside them.
#pragma once

class wxStaticText;
class wxTextCtrl;

namespace slx {

void SetControlDecimal(int decimals, double value, wxTextCtrl* control);
/// ParseDouble of the control's value with the limits; 0 when it is not a number.
double GetControlDouble(wxTextCtrl* control, double minimum, double maximum);
/// The length in the display unit; the label gets the long unit name.
void SetLengthControl(double millimetres, wxTextCtrl* control, wxStaticText* unitLabel);
/// The limits are in the display unit; the result is millimetres.
double GetLengthControl(double minimum, double maximum, wxTextCtrl* control);

} // namespace slx
