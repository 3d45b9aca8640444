// Reader of a language file ("*.tmlLang"): a chunk file of type "URESFILE" with the language
// tag, the application id, a comment and the table of translated texts.
#pragma once

#include "app/core/CLanguageStringTable.h"
#include "app/core/CLanguageTag.h"

#include <wx/string.h>

namespace wxutil {

class CLanguageFile
{
public:
    /// Chunk data larger than this is not read.
    static constexpr uint64_t kMaxChunkBytes = 64u << 20;

    /// Everything but the string table. Throws CWXError naming the file when it cannot be
    /// opened, is no language file, or a field does not fit in its chunk.
    void ReadHeader(const wxString& path);
    /// The header and the string table of the last "STMP" chunk that holds "data".
    void ReadAll(const wxString& path);

    const CLanguageTag& GetTag() const { return m_tag; }
    /// 0 the tag text, 1 and 2 the display texts.
    const wxString& GetLanguageText(int index) const { return m_languageTexts[index]; }
    const wxString& GetApplicationId() const { return m_applicationIds[0]; }
    const wxString& GetComment() const { return m_comment; }
    const CLanguageStringTable& GetStrings() const { return m_strings; }

private:
    void Read(const wxString& path, bool withStrings);

    CLanguageTag m_tag;
    wxString m_languageTexts[3];
    wxString m_applicationIds[2];
    wxString m_comment;
    CLanguageStringTable m_strings;
};

} // namespace wxutil
