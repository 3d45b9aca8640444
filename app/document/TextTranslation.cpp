/*
 * Replaces each "_(key)" markup in a rich text buffer with its translation, in place. The work
 * goes down from buffer to paragraph to text run, and each level reports back whether the one
 * above must refresh its lines or ranges. Runs are handled one by one, so a markup must open and
 * close within a single run.
 */
#include "app/document/TextTranslation.h"

#include "app/core/CTranslationManager.h"
#include "app/core/TextPlaceholders.h"

#include <wx/richtext/richtextbuffer.h>

namespace slx {
namespace {

const wxString kMarkupStart = "_(";

wxString translateKey(const wxString& key)
{
    wxString translation;
    if (CTranslationManager::GetInstance()->TranslateWord(key, translation))
        return translation;
    return FormatPlaceholder("Missing translation: %ORIGINAL%", "ORIGINAL", key);
}

} // namespace

bool TranslateTextRun(wxRichTextPlainText& run)
{
    const wxString text = run.GetText();
    if (text.empty())
        return false;
    // One pass over the original text: a translation that itself holds a markup stays as it
    // is, so translations such as "_(Title)_(Title)" cannot grow the text without end.
    wxString result;
    size_t done = 0;
    for (size_t start = text.find(kMarkupStart); start != wxString::npos;
         start = text.find(kMarkupStart, done)) {
        // The first ")" ends the key, so a key cannot contain one. Without one, the message
        // replaces the whole run, including parts already translated.
        const size_t end = text.find(')', start + kMarkupStart.length());
        if (end == wxString::npos) {
            run.SetText("Error Translation.. missing ) in text");
            return true;
        }
        // In "Hi _(Name)!" start is 3 and end is 9, so the key is the 4 characters from 5, and
        // done becomes 10.
        const wxString key =
            text.substr(start + kMarkupStart.length(), end - start - kMarkupStart.length());
        result += text.substr(done, start - done);
        result += translateKey(key);
        done = end + 1;
    }
    result += text.substr(done);
    run.SetText(result);
    return true;
}

bool TranslateParagraph(wxRichTextParagraph& paragraph)
{
    bool translated = false;
    for (wxRichTextObject* child : paragraph.GetChildren()) {
        // The call stands first so that || cannot skip later runs once one has been translated.
        if (auto* run = dynamic_cast<wxRichTextPlainText*>(child))
            translated = TranslateTextRun(*run) || translated;
    }
    if (translated)
        paragraph.ClearLines();
    return translated;
}

bool TranslateRichText(wxRichTextBuffer& buffer)
{
    if (!buffer.GetText().Contains(kMarkupStart))
        return false;
    bool translated = false;
    for (wxRichTextObject* child : buffer.GetChildren()) {
        if (auto* paragraph = dynamic_cast<wxRichTextParagraph*>(child))
            translated = TranslateParagraph(*paragraph) || translated;
    }
    // Translations change the length of runs, which leaves the stored ranges out of date.
    if (translated)
        buffer.UpdateRanges();
    return translated;
}

} // namespace slx
