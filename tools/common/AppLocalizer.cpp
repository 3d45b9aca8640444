/*
 * Holds one localiser for the module, fetched on first use, and configures it with folder, file
 * name, language and extra text. Both public set-up functions act on this same object, so a later
 * call changes it for everyone who holds a reference.
 */
#include "tools/common/AppLocalizer.h"

#include "tools/common/CToolError.h"
#include "tools/common/ModulePaths.h"
#include "tools/common/PluginInterfaces.h"

namespace qv {

namespace {

/// The module's localiser, dropped when the module ends (before its plug-ins are unloaded).
TQvRef<ILocalizer> appLocalizer;

ILocalizer& localizer()
{
    if (!appLocalizer)
        appLocalizer = getLocalizer();
    return *appLocalizer.get();
}

} // namespace

void setupLocalizer(std::wstring_view language, std::wstring_view languageFolder,
                    std::wstring_view extra)
{
    ILocalizer& target = localizer();
    // A string_view need not end in a null, so it is copied into a string that lives until the
    // call returns.
    target.SetLanguageFolder(std::wstring(languageFolder).c_str());
    target.SetModuleFileName(moduleFileName(thisModule()).c_str());
    target.SetLanguage(std::wstring(language).c_str());
    target.SetExtraText(std::wstring(extra).c_str());
}

TQvRef<ILocalizer> createAppLocalizer(std::wstring_view language)
{
    setupLocalizer(language, programFolder() + L"Lang", L"");
    return appLocalizer;
}

std::wstring getDefaultLanguage(LCID locale)
{
    wchar_t name[16] = {};
    if (GetLocaleInfoW(locale, LOCALE_SABBREVLANGNAME, name, 16) == 0)
        CWin32Error::throwLast(L"Reading the language of the user's locale");
    // For example, "DEU" gives "DE".
    return std::wstring(name).substr(0, 2);
}

} // namespace qv
