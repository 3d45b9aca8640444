// The program's languages: the language files of the language folder, the chosen one's
// texts in the global string localizer, and the toolkit's locale kept in step with it.
#pragma once

#include "app/core/CLanguageInfo.h"
#include "app/core/CLanguageTag.h"

#include "framework/core/CObject.h"
#include "framework/core/IStringLocalizer.h"
#include "framework/core/P.h"

#include <wx/intl.h>
#include <wx/string.h>

#include <map>
#include <string>
#include <vector>

namespace wxutil {

/// The toolkit locale of one language selection.
class CLocale : public wxLocale, public tovu::CObject
{};

class CLocaleManager : public tovu::CObject
{
public:
    /// The catalogue domain under which the toolkit finds the language file's "id:" texts.
    static constexpr const char* kToolkitDomain = "slx-language-file";

    /// The process-wide manager, created on the first call; it lives until process exit.
    static CLocaleManager* GetInstance();
    /// A manager outside the process-wide holder (for tests).
    static tovu::P<CLocaleManager> Create();

    /// Lists the files of the folder named prefix + "*.tmlLang" (the extension in any letter
    /// case), sorted by name, whose application id equals `applicationId` (any when empty);
    /// unreadable files are left out. No language is current afterwards: the texts are the
    /// English defaults, the toolkit locale English (U.S.), and this manager's localizer
    /// is the global one.
    void LoadLanguages(const wxString& folder, const wxString& prefix,
                       const wxString& applicationId);
    /// The index of the best file for a name such as "de-de", -1 when none matches.
    int FindLanguage(const wxString& name) const;
    /// The best of the tags for the wanted one: the highest positive score; on a tie a
    /// later tag wins only when the wanted tag has fewer parts than it. -1 when none scores.
    static int FindBestMatch(const std::vector<CLanguageTag>& tags, const CLanguageTag& wanted);
    /// Makes the file at `index` current (-1: none, the English defaults). False when the
    /// file cannot be read: its texts are then all gone and the toolkit locale stays.
    bool SelectLanguage(int index);

    int GetLanguageCount() const { return static_cast<int>(m_languages.size()); }
    int GetCurrentLanguage() const { return m_current; }
    /// `index` below GetLanguageCount().
    tovu::P<CLanguageInfo> GetLanguage(int index) const;
    /// "en-us" when the toolkit cannot tell.
    static CLanguageTag GetSystemLanguage();

    /// The translation of a toolkit text: the file's "id:" entry, else the toolkit's own.
    wxString Translate(const char* text) const;
    /// How the current language writes numbers, as its file says: the decimal separator
    /// ("," in German) and the thousands separator ("" for none); English ones while no
    /// file is current.
    const wxString& GetDecimalSeparator() const { return m_decimalSeparator; }
    const wxString& GetThousandsSeparator() const { return m_thousandsSeparator; }
    /// The localizer that LoadLanguages makes global.
    tovu::P<tovu::IStringLocalizer> GetLocalizer() const;
    /// The toolkit locale, null before LoadLanguages.
    CLocale* GetLocale() const { return m_locale.get(); }
    /// Drops the toolkit locale (before the toolkit is cleaned up).
    void ReleaseLocale();

    /// The file's toolkit texts as a GNU message catalogue, for the toolkit's loader.
    const std::string& GetToolkitCatalogue() const { return m_toolkitCatalogue; }

protected:
    CLocaleManager();
    ~CLocaleManager() override;

private:
    class CMyStringLocalizer;

    /// Creates and initialises a new toolkit locale, with the file's toolkit texts added.
    void InitLocale(const wxLanguageInfo& language);
    /// Takes the number separators from the current texts.
    void ReadNumberConventions();

    std::vector<tovu::P<CLanguageInfo>> m_languages;
    int m_current = -1;
    tovu::P<CLocale> m_locale;
    tovu::P<CMyStringLocalizer> m_localizer;
    std::string m_toolkitCatalogue;
    wxString m_decimalSeparator;
    wxString m_thousandsSeparator;
    /// The toolkit language number registered for each language a file was selected for.
    std::map<int, int> m_registeredLanguages;
};

/// A GNU .mo image of the translations (UTF-8 original to UTF-8 text).
std::string BuildMessageCatalogue(const std::map<std::string, std::string>& translations);

} // namespace wxutil
