// What number and length texts follow: the user's measurement system and separators.
#pragma once

#include <wx/string.h>

namespace slx {

namespace MeasurementSystem {
enum Value : int {
    Unknown = 0,
    Metric = 1,
    US = 2,
};
} // namespace MeasurementSystem

struct NumberConventions
{
    /// A MeasurementSystem value.
    int measurementSystem = MeasurementSystem::Unknown;
    wxString decimalSeparator = ".";
    /// Empty when numbers are not grouped.
    wxString thousandsSeparator;
};

// The conventions in force: those set with SetNumberConventions, else the application
// object's measurement system (asking for it creates the object) and the separators of the
// program's language.
int CurrentMeasurementSystem();
wxString CurrentDecimalSeparator();
wxString CurrentThousandsSeparator();

/// Fixes the conventions for a program without an application object (or a test); null
/// returns to the application object's. The value is copied.
void SetNumberConventions(const NumberConventions* conventions);

} // namespace slx
