/*
 * Keeps the services of a module in file-level variables that startup fills, the accessors lend
 * out as plain pointers and shutdown empties. The localiser is created last because it needs the
 * language from the settings, so its presence is what started reports. Text lookup also works
 * without it: localized then falls back to the table given to setDefaultTexts.
 */
#include "tools/common/CSharedGlobals.h"

#include "tools/common/AppLocalizer.h"
#include "tools/common/CToolError.h"
#include "tools/common/MainFunctions.h"
#include "tools/common/ModulePaths.h"
#include "tools/common/PluginInterfaces.h"
#include "tools/common/TQvRef.h"
#include "tools/common/TextConvert.h"

#include <cstdlib>

namespace qv {

namespace {

constexpr int kStartupFailedExitCode = 4;

std::wstring sharedInstanceName;
UINT sharedInstanceMessage = 0;
TQvRef<IGlobals> sharedGlobals;
TQvRef<IHelper> sharedHelper;
TQvRef<IOptions> sharedOptions;
TQvRef<ILocalizer> sharedLocalizer;
std::span<const DefaultText> moduleDefaultTexts;

} // namespace

void CSharedGlobals::startup()
{
    try {
        sharedGlobals = getGlobals();
        sharedInstanceName = makeInstanceName(programFile());
        // Windows gives the same number to every process that registers the same name, so a second
        // start can broadcast this message and the running instance recognises it.
        sharedInstanceMessage = RegisterWindowMessageW(sharedInstanceName.c_str());
        if (sharedInstanceMessage == 0)
            CWin32Error::throwLast(L"Registering the message of " + sharedInstanceName);
        sharedHelper = getHelper();
        sharedOptions = getOptions();
        // The two parts are joined without a separator, so "Settings" is a sub-key only if the
        // registry path ends with a backslash.
        const std::wstring location = sharedGlobals->GetRegistryPath().str() + L"Settings";
        if (FAILED(sharedOptions->SetLocation(HKEY_CURRENT_USER, location.c_str())))
            throw CToolError(L"The settings cannot be kept under " + location + L".");
        // Failing to register or load the settings does not stop the start; the language is still
        // asked for below.
        try {
            sharedOptions->RegisterString(L"Language",
                                          getDefaultLanguage(LOCALE_USER_DEFAULT).c_str());
            sharedOptions->Load();
        } catch (...) {
        }
        sharedLocalizer = createAppLocalizer(sharedOptions->GetString(L"Language").view());
    } catch (const CToolError& error) {
        showAppMessage(error.message(), MB_ICONEXCLAMATION);
        std::exit(kStartupFailedExitCode);
    } catch (const std::exception& error) {
        showAppMessage(fromUtf8(error.what()), MB_ICONEXCLAMATION);
        std::exit(kStartupFailedExitCode);
    }
}

void CSharedGlobals::shutdown() noexcept
{
    // Saving comes before the references are dropped; the test covers a call without a completed
    // startup.
    if (sharedOptions)
        sharedOptions->Save();
    // From here on started returns false and localized uses the built-in texts.
    sharedLocalizer.reset();
    sharedGlobals.reset();
    sharedHelper.reset();
    sharedOptions.reset();
    sharedInstanceName.clear();
}

bool CSharedGlobals::started() noexcept
{
    return static_cast<bool>(sharedLocalizer);
}

const std::wstring& CSharedGlobals::instanceName() noexcept
{
    // A reference to the shared variable, which shutdown empties; a caller that needs the name
    // later must copy it.
    return sharedInstanceName;
}

UINT CSharedGlobals::instanceMessage() noexcept
{
    return sharedInstanceMessage;
}

IGlobals* CSharedGlobals::globals() noexcept
{
    return sharedGlobals.get();
}

IHelper* CSharedGlobals::helper() noexcept
{
    return sharedHelper.get();
}

IOptions* CSharedGlobals::options() noexcept
{
    return sharedOptions.get();
}

ILocalizer* CSharedGlobals::localizer() noexcept
{
    return sharedLocalizer.get();
}

std::wstring defaultText(std::wstring_view key, std::span<const DefaultText> texts)
{
    // The first match wins when a key appears twice.
    for (const DefaultText& entry : texts) {
        if (key == entry.key)
            return entry.text;
    }
    return std::wstring(key);
}

void setDefaultTexts(std::span<const DefaultText> texts) noexcept
{
    // Only the span is stored, not the entries; a second call replaces the earlier table.
    moduleDefaultTexts = texts;
}

std::wstring localized(const wchar_t* key)
{
    // The localiser answers a key it has no text for with the key itself.
    std::wstring text = sharedLocalizer ? sharedLocalizer->GetString(key).str() : std::wstring();
    // An answer equal to the key means no text was found, so the built-in table is tried next. The
    // key must not be null.
    if (text.empty() || text == key)
        return defaultText(key, moduleDefaultTexts);
    return text;
}

} // namespace qv
