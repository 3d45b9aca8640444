#include "app/core/CLocaleManager.h"

#include "app/core/CLanguageFile.h"
#include "app/core/StockLabels.h"
#include "app/core/SystemLanguage.h"
#include "app/core/ToolkitText.h"

#include "framework/core/CStringLocalizer.h"
#include "framework/core/TSingletonHolder.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>
#include <wx/wxcrt.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace wxutil {

namespace {

/// The first number the manager registers its copies of toolkit languages under.
constexpr int kFirstLanguageNumber = 9999999;

void putUInt32(std::string& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

/// Gives the toolkit the language file's texts as a catalogue of their own; other domains
/// come from the toolkit's message files as usual.
class CLanguageFileLoader : public wxTranslationsLoader
{
public:
    CLanguageFileLoader(std::string catalogue, const wxString& language)
        : m_catalogue(std::move(catalogue)), m_language(language)
    {}

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& language) override
    {
        if (domain != CLocaleManager::kToolkitDomain)
            return m_files.LoadCatalog(domain, language);
        if (m_catalogue.empty())
            return nullptr;
        char* copy = static_cast<char*>(std::malloc(m_catalogue.size()));
        if (!copy)
            return nullptr;
        std::memcpy(copy, m_catalogue.data(), m_catalogue.size());
        return wxMsgCatalog::CreateFromData(
            wxScopedCharBuffer::CreateOwned(copy, m_catalogue.size()), domain);
    }

    wxArrayString GetAvailableTranslations(const wxString& domain) const override
    {
        if (domain == CLocaleManager::kToolkitDomain)
            return wxArrayString(1, &m_language);
        return m_files.GetAvailableTranslations(domain);
    }

private:
    std::string m_catalogue;
    wxString m_language;
    wxFileTranslationsLoader m_files;
};

/// Whether the system has the locale of the language's canonical name ("de_DE"), in UTF-8 or
/// in its own character set. The C library takes any spelling of UTF-8 for the other.
bool hasSystemLocale(const wxLanguageInfo& language)
{
    if (language.CanonicalName.empty())
        return false;
    for (const wxString& name : {language.CanonicalName + ".UTF-8", language.CanonicalName}) {
        if (const locale_t locale = newlocale(LC_ALL_MASK, name.utf8_str(), nullptr)) {
            freelocale(locale);
            return true;
        }
    }
    return false;
}

std::string toUtf8(const std::u16string& text)
{
    // The buffer points into the string's own conversion: keep the string alive.
    const wxString wide = ToWx(tovu::wideStringN(text.data(), static_cast<int>(text.size())));
    const wxScopedCharBuffer utf8 = wide.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

} // namespace

/// The global localizer while the manager's languages are loaded: the file's texts, and for
/// a key "id:" + default the toolkit's own translation of the default.
class CLocaleManager::CMyStringLocalizer : public tovu::CStringLocalizer
{
public:
    tovu::String localize(const tovu::String& key, const tovu::String& defaultText) const override
    {
        const tovu::String text = tovu::CStringLocalizer::localize(key, tovu::nullString());
        if (!text.isNull())
            return text;
        if (!defaultText.isNull()) {
            const wxString keyText = ToWx(key);
            const wxString original = ToWx(defaultText);
            if (keyText.StartsWith("id:") && keyText.Mid(3) == original)
                return ToString(wxGetTranslation(original));
        }
        return defaultText;
    }
};

std::string BuildMessageCatalogue(const std::map<std::string, std::string>& translations)
{
    std::map<std::string, std::string> entries = translations;
    entries[std::string()] = "Content-Type: text/plain; charset=UTF-8\n";
    const size_t count = entries.size();
    const size_t originals = 28;
    const size_t texts = originals + 8 * count;
    std::string out(texts + 8 * count, '\0');
    putUInt32(out, 0, 0x950412de);
    putUInt32(out, 8, static_cast<uint32_t>(count));
    putUInt32(out, 12, static_cast<uint32_t>(originals));
    putUInt32(out, 16, static_cast<uint32_t>(texts));
    putUInt32(out, 24, static_cast<uint32_t>(out.size()));
    size_t index = 0;
    auto append = [&out](size_t tableEntry, const std::string& text) {
        putUInt32(out, tableEntry, static_cast<uint32_t>(text.size()));
        putUInt32(out, tableEntry + 4, static_cast<uint32_t>(out.size()));
        out += text;
        out += '\0';
    };
    for (const auto& [original, text] : entries) {
        append(originals + 8 * index, original);
        append(texts + 8 * index, text);
        ++index;
    }
    return out;
}

CLocaleManager* CLocaleManager::GetInstance()
{
    static tovu::TSingletonHolder<CLocaleManager> holder;
    return holder.get([] { return Create(); });
}

tovu::P<CLocaleManager> CLocaleManager::Create()
{
    return tovu::adopt(new CLocaleManager());
}

CLocaleManager::CLocaleManager() : m_localizer(tovu::adopt(new CMyStringLocalizer()))
{
    ReadNumberConventions();
}

CLocaleManager::~CLocaleManager()
{
    ReleaseLocale();
}

void CLocaleManager::LoadLanguages(const wxString& folder, const wxString& prefix,
                                   const wxString& applicationId)
{
    m_languages.clear();
    std::vector<wxString> names;
    {
        wxLogNull noLog;
        wxDir dir(folder);
        wxString name;
        for (bool found = dir.IsOpened() && dir.GetFirst(&name, wxString(), wxDIR_FILES); found;
             found = dir.GetNext(&name))
            if (name.StartsWith(prefix) && name.Lower().EndsWith(".tmllang"))
                names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const wxString& name : names) {
        tovu::P<CLanguageInfo> info;
        try {
            info = CLanguageInfo::Create(wxFileName(folder, name).GetFullPath());
        } catch (const std::exception&) {
            continue;
        }
        if (applicationId.empty() || info->GetApplicationId() == applicationId)
            m_languages.push_back(info);
    }
    // The old selection indexed the old list: no language is current until one is selected.
    m_current = -1;
    m_localizer->clear();
    m_toolkitCatalogue.clear();
    ReadNumberConventions();
    InitLocale(*wxLocale::GetLanguageInfo(wxLANGUAGE_ENGLISH_US));
    tovu::IStringLocalizer::global = m_localizer;
}

int CLocaleManager::FindBestMatch(const std::vector<CLanguageTag>& tags, const CLanguageTag& wanted)
{
    int bestScore = 0;
    int best = -1;
    for (size_t i = 0; i < tags.size(); ++i) {
        const int score = wanted.MatchScore(tags[i]);
        if (score <= 0 || score < bestScore)
            continue;
        if (score > bestScore || wanted.GetPartCount() < tags[i].GetPartCount()) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

int CLocaleManager::FindLanguage(const wxString& name) const
{
    std::vector<CLanguageTag> tags;
    for (const auto& info : m_languages)
        tags.push_back(info->GetTag());
    return FindBestMatch(tags, CLanguageTag(name));
}

bool CLocaleManager::SelectLanguage(int index)
{
    m_current = index;
    m_localizer->clear();
    m_toolkitCatalogue.clear();
    const wxLanguageInfo* language = nullptr;
    if (index >= 0) {
        const tovu::P<CLanguageInfo> info = GetLanguage(index);
        CLanguageFile file;
        try {
            file.ReadAll(info->GetPath());
        } catch (const std::exception&) {
            m_localizer->clear();
            ReadNumberConventions();
            return false;
        }
        std::map<std::string, std::string> toolkitTexts;
        file.GetStrings().ForEach([&](const std::u16string& key, const std::u16string& text) {
            m_localizer->setText(tovu::wideStringN(key.data(), static_cast<int>(key.size())),
                                 tovu::wideStringN(text.data(), static_cast<int>(text.size())));
            // A toolkit text holds no zero unit; plural entries of the toolkit do.
            if (key.size() > 3 && key.compare(0, 3, u"id:") == 0
                && key.find(u'\0') == std::u16string::npos)
                toolkitTexts[toUtf8(key.substr(3))] = toUtf8(text);
        });
        m_toolkitCatalogue = BuildMessageCatalogue(toolkitTexts);

        language = wxLocale::FindLanguageInfo(info->GetToolkitName());
    }
    ReadNumberConventions();
    if (!language)
        language = wxLocale::GetLanguageInfo(wxLANGUAGE_DEFAULT);
    // Neither the file's nor the system's language is known to the toolkit: English (U.S.).
    if (!language)
        language = wxLocale::GetLanguageInfo(wxLANGUAGE_ENGLISH_US);
    InitLocale(*language);
    return true;
}

void CLocaleManager::ReadNumberConventions()
{
    // Numbers follow the language the texts are in, whatever the system's locale says (the
    // system may not even have that language's locale).
    m_decimalSeparator = ToWx(m_localizer->localize(
        tovu::latin1Literal("wxutil.CLocaleManager.DecimalSeparator"), tovu::latin1Literal(".")));
    m_thousandsSeparator = ToWx(m_localizer->localize(
        tovu::latin1Literal("wxutil.CLocaleManager.ThousandsSeparator"), tovu::latin1Literal(",")));
}

void CLocaleManager::InitLocale(const wxLanguageInfo& language)
{
    m_locale = nullptr;
    // A copy laid out left to right. The toolkit finds the first registration of a number,
    // so each language keeps the number it was first registered under.
    int number = 0;
    const auto registered = m_registeredLanguages.find(language.Language);
    if (registered != m_registeredLanguages.end()) {
        number = registered->second;
    } else {
        number = kFirstLanguageNumber + static_cast<int>(m_registeredLanguages.size());
        wxLanguageInfo copy = language;
        copy.Language = number;
        copy.LayoutDirection = wxLayout_LeftToRight;
        wxLocale::AddLanguage(copy);
        m_registeredLanguages[language.Language] = number;
    }
    m_locale = tovu::adopt(new CLocale());
    {
        wxLogNull noLog;
        if (hasSystemLocale(language)) {
            m_locale->Init(number, wxLOCALE_LOAD_DEFAULT);
        } else {
            // The toolkit would try every region of the language in every spelling of its
            // character set (a tenth of the start); the system's own locale stays, as when
            // the toolkit finds none, and the toolkit's texts are still in the language.
            const std::string current = std::setlocale(LC_ALL, nullptr);
            m_locale->Init(language.Description, language.CanonicalName,
                           wxString::FromUTF8(current.c_str()), true);
        }
    }
    // Where neither the language's locale nor the environment's is installed, the C library
    // is left in the "C" locale, whose character classes and case mappings know ASCII only
    // ("MäDCHEN" where the toolkit sets a text in capitals): characters follow the UTF-8
    // locale every C library here has instead.
    const char* characters = wxSetlocale(LC_CTYPE, static_cast<const char*>(nullptr));
    if (!characters || std::strcmp(characters, "C") == 0 || std::strcmp(characters, "POSIX") == 0)
        wxSetlocale(LC_CTYPE, "C.UTF-8");
    // Init made a new translations object: the file's texts join it last, so they win.
    if (wxTranslations* translations = wxTranslations::Get()) {
        translations->SetLoader(
            new CLanguageFileLoader(m_toolkitCatalogue, language.CanonicalName));
        wxLogNull noLog;
        translations->AddCatalog(kToolkitDomain);
    }
    RouteStockLabelsThroughTranslations();
}

void CLocaleManager::ReleaseLocale()
{
    m_locale = nullptr;
}

tovu::P<CLanguageInfo> CLocaleManager::GetLanguage(int index) const
{
    return m_languages.at(static_cast<size_t>(index));
}

CLanguageTag CLocaleManager::GetSystemLanguage()
{
    return CLanguageTag(GetSystemLanguageName());
}

wxString CLocaleManager::Translate(const char* text) const
{
    const wxString original = wxString::FromUTF8(text);
    const tovu::String found = m_localizer->tovu::CStringLocalizer::localize(
        ToString("id:" + original), tovu::nullString());
    if (!found.isNull())
        return ToWx(found);
    return wxGetTranslation(original);
}

tovu::P<tovu::IStringLocalizer> CLocaleManager::GetLocalizer() const
{
    return m_localizer;
}

} // namespace wxutil
