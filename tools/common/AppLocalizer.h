// Set-up of the module's localiser: language folder, module file name, language and extra text.
#pragma once

#include "tools/common/ILocalizer.h"
#include "tools/common/TQvRef.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace qv {

/// Sets up the module's localiser in the order folder, this module's file name, language, extra text.
void setupLocalizer(std::wstring_view language, std::wstring_view languageFolder,
                    std::wstring_view extra);
/// The localiser set up with `language`, the "Lang" folder beside the program and no extra text.
TQvRef<ILocalizer> createAppLocalizer(std::wstring_view language);
/// The first two characters of `locale`'s abbreviated language name ("EN" for "ENU").
std::wstring getDefaultLanguage(LCID locale);

} // namespace qv
