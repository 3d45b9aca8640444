/*
 * Builds the list entry of one language file and derives the names to show for it. Create copies
 * the header fields out of a temporary CLanguageFile and looks up English names for the first two
 * parts of the tag in constant code tables. A failed lookup leaves an empty name, which
 * withCountry relies on to drop the brackets.
 */
#include "app/core/CLanguageInfo.h"

#include "app/core/CLanguageFile.h"
#include "app/core/LanguageTables.h"

#include <wx/intl.h>

#include <cstring>

namespace wxutil {

namespace {

/// A cell of "/"-separated codes holds the code as one of them.
bool cellHolds(const char* cell, const wxString& code)
{
    const wxString lower = code.Lower();
    wxString rest = wxString::FromUTF8(cell).Lower();
    // For the cell "ger/deu" this compares "ger", then "deu"; AfterFirst then returns an empty
    // text, which ends the loop. An empty cell matches nothing.
    while (!rest.empty()) {
        if (rest.BeforeFirst('/') == lower)
            return true;
        rest = rest.AfterFirst('/');
    }
    return false;
}

/// "first (second)"; the first alone when there is no second.
wxString withCountry(const wxString& first, const wxString& second)
{
    return second.empty() ? first : first + " (" + second + ")";
}

} // namespace

tovu::P<CLanguageInfo> CLanguageInfo::Create(const wxString& path)
{
    CLanguageFile file;
    file.ReadHeader(path);
    tovu::P<CLanguageInfo> info = tovu::adopt(new CLanguageInfo());
    info->m_path = path;
    info->m_applicationId = file.GetApplicationId();
    info->m_tag = file.GetTag();
    info->m_displayTexts[0] = file.GetLanguageText(1);
    info->m_displayTexts[1] = file.GetLanguageText(2);
    info->m_comment = file.GetComment();
    info->m_languageName = FindLanguageName(info->m_tag.GetPart(0));
    // Part 0 exists even for an empty tag, but part 1 needs this check.
    if (info->m_tag.GetPartCount() >= 2)
        info->m_countryName = FindCountryName(info->m_tag.GetPart(1));
    return info;
}

wxString CLanguageInfo::GetToolkitName() const
{
    wxString name = GetTagText();
    name.Replace("-", "_");
    const int separator = name.Find('_');
    // Upper case applies to everything after the first underscore: "zh-hans-cn" becomes
    // "zh_HANS_CN". A tag without a separator stays as it is.
    if (separator != wxNOT_FOUND)
        name = name.Left(static_cast<size_t>(separator) + 1)
            + name.Mid(static_cast<size_t>(separator) + 1).Upper();
    return name;
}

wxString CLanguageInfo::GetOwnName() const
{
    if (const wxLanguageInfo* known = wxLocale::FindLanguageInfo(GetToolkitName());
        known && !known->DescriptionNative.empty())
        return known->DescriptionNative;
    if (!m_displayTexts[0].empty())
        return withCountry(m_displayTexts[0], m_displayTexts[1]);
    return withCountry(m_languageName, m_countryName);
}

wxString CLanguageInfo::FindLanguageName(const wxString& code)
{
    // The length picks the table column below, and this test also turns away the empty code of an
    // empty tag.
    if (code.length() != 2 && code.length() != 3)
        return wxString();
    for (int i = 0; i < kLanguageCodeCount; ++i) {
        const LanguageCodeRow& row = kLanguageCodes[i];
        if (cellHolds(code.length() == 2 ? row.twoLetterCode : row.codes, code))
            return wxString::FromUTF8(row.name);
    }
    return wxString();
}

wxString CLanguageInfo::FindCountryName(const wxString& code)
{
    for (int i = 0; i < kCountryCodeCount; ++i)
        if (code.CmpNoCase(kCountryCodes[i].code) == 0)
            return wxString::FromUTF8(kCountryCodes[i].name);
    return wxString();
}

} // namespace wxutil
