// The services every tool module shares (product globals, helper, settings, localiser), its
// single-instance name and message, and their start and end.
#pragma once

#include "tools/common/CQvString.h"
#include "tools/common/IGlobals.h"
#include "tools/common/IHelper.h"
#include "tools/common/ILocalizer.h"
#include "tools/common/IOptions.h"

#include <windows.h>

#include <span>
#include <string>
#include <string_view>

namespace qv {

/// A built-in English text of a key of the language files.
struct DefaultText
{
    const wchar_t* key;
    const wchar_t* text;
};

class CSharedGlobals
{
public:
    /// Takes the services, makes the instance name and message, sets the settings location
    /// (HKEY_CURRENT_USER, the product's registry path and "Settings"), registers and loads
    /// "Language" and sets up the localiser with it. Any error is shown and ends the process.
    static void startup();
    /// Saves the settings and drops the services; errors are ignored.
    static void shutdown() noexcept;
    static bool started() noexcept;

    static const std::wstring& instanceName() noexcept;
    /// The registered window message of the instance name; 0 before startup.
    static UINT instanceMessage() noexcept;
    static IGlobals* globals() noexcept;
    static IHelper* helper() noexcept;
    static IOptions* options() noexcept;
    static ILocalizer* localizer() noexcept;
};

/// The text of `key` in `texts`; `key` itself when the table has none.
std::wstring defaultText(std::wstring_view key, std::span<const DefaultText> texts);
/// Makes `texts` this module's built-in texts, used where the language file has no text for a key.
/// The table is static: it outlives every call of localized().
void setDefaultTexts(std::span<const DefaultText> texts) noexcept;
/// The shared localiser's text of `key`; the module's built-in text where the language file has none
/// (also before start-up); `key` itself when neither has one.
std::wstring localized(const wchar_t* key);

} // namespace qv
