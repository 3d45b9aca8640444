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

// The conventions in force: those set with SetNumberConventions, else an undetermined
// measurement system (lengths in millimetres) and the separators of the program's language.
int CurrentMeasurementSystem();
wxString CurrentDecimalSeparator();
wxString CurrentThousandsSeparator();

/// Fixes the conventions: the start-up installs the user's, a test or a program without the
/// application object its own; null returns to the fallback. The value is copied.
void SetNumberConventions(const NumberConventions* conventions);

} // namespace slx
