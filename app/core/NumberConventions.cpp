#include "app/core/NumberConventions.h"

#include "app/core/CSleevixApp.h"

#include <optional>

namespace slx {

namespace {

std::optional<NumberConventions>& fixedConventions()
{
    static std::optional<NumberConventions> conventions;
    return conventions;
}

} // namespace

int CurrentMeasurementSystem()
{
    if (const std::optional<NumberConventions>& fixed = fixedConventions())
        return fixed->measurementSystem;
    return CSleevixApp::GetInstance()->GetMeasurementSystem();
}

wxString CurrentDecimalSeparator()
{
    if (const std::optional<NumberConventions>& fixed = fixedConventions())
        return fixed->decimalSeparator;
    return CSleevixApp::GetDecimalSeparator();
}

wxString CurrentThousandsSeparator()
{
    if (const std::optional<NumberConventions>& fixed = fixedConventions())
        return fixed->thousandsSeparator;
    return CSleevixApp::GetThousandsSeparator();
}

void SetNumberConventions(const NumberConventions* conventions)
{
    if (conventions)
        fixedConventions() = *conventions;
    else
        fixedConventions().reset();
}

} // namespace slx
