/*
 * Turns the system's locale into a lower-case, hyphenated language name (de_DE becomes de-de), or
 * en-us when the toolkit cannot tell the language.
 */
#include "app/core/SystemLanguage.h"

#include <wx/intl.h>

namespace wxutil {

wxString GetSystemLanguageName()
{
    const int language = wxLocale::GetSystemLanguage();
    const wxLanguageInfo* info = nullptr;
    if (language != wxLANGUAGE_UNKNOWN && language != wxLANGUAGE_DEFAULT)
        info = wxLocale::GetLanguageInfo(language);
    if (!info || info->CanonicalName.empty())
        return "en-us";
    wxString name = info->CanonicalName.Lower();
    name.Replace("_", "-");
    return name;
}

} // namespace wxutil
