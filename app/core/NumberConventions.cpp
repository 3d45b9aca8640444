/*
 * Answers which measurement system and separators are in force. The getters look up the installed
 * conventions on each call and otherwise use their own fallback, so a change shows at the next
 * call.
 */
#include "app/core/NumberConventions.h"

#include "app/core/CLocaleManager.h"
#include "app/core/TInstalledValue.h"

namespace slx {

namespace {

using InstalledConventions = TInstalledValue<NumberConventions>;

} // namespace

int CurrentMeasurementSystem()
{
    if (const NumberConventions* installed = InstalledConventions::Get())
        return installed->measurementSystem;
    return MeasurementSystem::Unknown;
}

wxString CurrentDecimalSeparator()
{
    if (const NumberConventions* installed = InstalledConventions::Get())
        return installed->decimalSeparator;
    return wxutil::CLocaleManager::GetInstance()->GetDecimalSeparator();
}

wxString CurrentThousandsSeparator()
{
    // An installed empty separator is returned as it is and does not lead to the locale manager.
    if (const NumberConventions* installed = InstalledConventions::Get())
        return installed->thousandsSeparator;
    return wxutil::CLocaleManager::GetInstance()->GetThousandsSeparator();
}

void SetNumberConventions(const NumberConventions* conventions)
{
    InstalledConventions::Set(conventions);
}

} // namespace slx
