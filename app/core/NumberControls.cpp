/*
 * Carries numbers between dialog text fields and the model's millimetres, leaving text to the
 * formatting functions and units to the current measurement system.
 */
#include "app/core/NumberControls.h"

#include "app/core/Enumerations.h"
#include "app/core/NumberConventions.h"
#include "app/core/NumberFormatting.h"
#include "app/core/XmlConversion.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace slx {

void SetControlDecimal(int decimals, double value, wxTextCtrl* control)
{
    control->SetValue(FormatDecimal(decimals, value));
}

double GetControlDouble(wxTextCtrl* control, double minimum, double maximum)
{
    double value = 0;
    ParseDouble(control->GetValue(), value, minimum, maximum);
    return value;
}

void SetLengthControl(double millimetres, wxTextCtrl* control, wxStaticText* unitLabel)
{
    const int system = CurrentMeasurementSystem();
    // 25.4 mm shows as 1.000 in US and as 2.54 in metric.
    SetControlDecimal(system == MeasurementSystem::US ? 3 : 2, ToDisplayUnit(millimetres, system),
                      control);
    unitLabel->SetLabel(GetUnitName(true));
}

double GetLengthControl(double minimum, double maximum, wxTextCtrl* control)
{
    // The system is read afresh, so it must still be the one the field was filled with: "2.5"
    // gives 25 mm in metric but 63.5 mm in US.
    return FromDisplayUnit(GetControlDouble(control, minimum, maximum), CurrentMeasurementSystem());
}

} // namespace slx
