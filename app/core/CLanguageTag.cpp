/*
 * Splits a language name at its hyphens and scores two names by their equal leading parts, so
 * "de-de" and "de-at" score 1.
 */
#include "app/core/CLanguageTag.h"

#include <algorithm>

namespace wxutil {

void CLanguageTag::Parse(const wxString& text)
{
    m_text = text;
    m_parts.clear();
    wxString part;
    for (const wxUniChar c : text) {
        if (c == '-') {
            // "x-private" stays one part.
            const bool privateUse = m_parts.empty() && (part == "x" || part == "X");
            if (!privateUse) {
                m_parts.push_back(part);
                part.clear();
                continue;
            }
        }
        part += c;
    }
    // Runs even for an empty text or after a trailing hyphen, so GetPart(0) is valid after each
    // Parse.
    m_parts.push_back(part);
}

int CLanguageTag::MatchScore(const CLanguageTag& other) const
{
    const size_t count = std::min(m_parts.size(), other.m_parts.size());
    int score = 0;
    for (size_t i = 0; i < count && m_parts[i] == other.m_parts[i]; ++i)
        ++score;
    return score;
}

} // namespace wxutil
