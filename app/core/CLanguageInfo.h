// One language file as the language list shows it.
#pragma once

#include "app/core/CLanguageTag.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/string.h>

namespace wxutil {

class CLanguageInfo : public tovu::CObject
{
public:
    /// Reads the file's header. Throws CWXError when the file cannot be read.
    static tovu::P<CLanguageInfo> Create(const wxString& path);

    /// English name of a two- or three-letter language code (letter case ignored); empty
    /// when unknown.
    static wxString FindLanguageName(const wxString& code);
    /// English name of a two-letter country code (letter case ignored); empty when unknown.
    static wxString FindCountryName(const wxString& code);

    const wxString& GetPath() const { return m_path; }
    const wxString& GetApplicationId() const { return m_applicationId; }
    const CLanguageTag& GetTag() const { return m_tag; }
    const wxString& GetTagText() const { return m_tag.GetText(); }
    const wxString& GetLanguageName() const { return m_languageName; }
    const wxString& GetCountryName() const { return m_countryName; }
    /// 0 or 1: the display texts of the file.
    const wxString& GetDisplayText(int index) const { return m_displayTexts[index]; }
    const wxString& GetComment() const { return m_comment; }
    /// The tag as the toolkit names languages: "de-de" is "de_DE".
    wxString GetToolkitName() const;
    /// The language named in itself, as people who speak it look for it: the toolkit's
    /// native name of the tag ("Deutsch (Deutschland)"), else the file's display texts in the
    /// same form, else the English names.
    wxString GetOwnName() const;

private:
    CLanguageInfo() = default;

    wxString m_path;
    wxString m_applicationId;
    CLanguageTag m_tag;
    wxString m_languageName;
    wxString m_countryName;
    wxString m_displayTexts[2];
    wxString m_comment;
};

} // namespace wxutil
