// A language name such as "de-de", split into its parts, and how well two names match.
#pragma once

#include <wx/string.h>

#include <vector>

namespace wxutil {

class CLanguageTag
{
public:
    CLanguageTag() { Parse(wxString()); }
    explicit CLanguageTag(const wxString& text) { Parse(text); }

    /// Splits at every "-"; a leading private-use part "x" or "X" joins the part after it.
    /// Letter case is kept; the empty text gives one empty part.
    void Parse(const wxString& text);

    const wxString& GetText() const { return m_text; }
    int GetPartCount() const { return static_cast<int>(m_parts.size()); }
    /// `index` below GetPartCount().
    const wxString& GetPart(int index) const { return m_parts[static_cast<size_t>(index)]; }

    /// The number of leading parts, up to the smaller count, that are equal (case counts).
    int MatchScore(const CLanguageTag& other) const;

private:
    wxString m_text;
    std::vector<wxString> m_parts;
};

} // namespace wxutil
