// Translation of the English names that come with the program's data files (paper formats,
// themes, column titles): whole words from a fixed dictionary, and words marked with "%".
#pragma once

#include "framework/core/CObject.h"

#include <wx/string.h>

namespace slx {

class CTranslationManager : public tovu::CObject
{
public:
    /// The process-wide instance, created on the first call (GUI thread only).
    static CTranslationManager* GetInstance();

    /// When the whole word (ignoring case) is in the dictionary, `translation` becomes the
    /// current language's text for it and the result is true; otherwise `translation` is
    /// the word and the result false.
    bool TranslateWord(const wxString& word, wxString& translation) const;
    /// Replaces each "%" followed by letters, digits and "_" by the whole-word translation
    /// of those characters, or by "XX" word "XX" when the dictionary lacks it. A replacement
    /// is not scanned again. Returns true.
    bool TranslateVariables(const wxString& text, wxString& translation) const;

private:
    CTranslationManager() = default;
};

} // namespace slx
