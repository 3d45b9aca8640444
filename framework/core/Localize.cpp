#include "framework/core/Localize.h"

#include "framework/core/IStringLocalizer.h"

namespace tovu {

constinit P<IStringLocalizer> IStringLocalizer::global;

String localize(const String& key, const String& defaultText)
{
    // Errors are also raised before the packages install a localizer and after they
    // release it: every key then reads as its default.
    if (const P<IStringLocalizer>& localizer = IStringLocalizer::global)
        return localizer->localize(key, defaultText);
    return defaultText;
}

} // namespace tovu
