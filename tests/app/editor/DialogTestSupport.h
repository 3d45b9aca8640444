// Helpers of the editor dialog tests: buffers, styles read back, runs driven from inside the
// modal loop, and screenshots for a person to look at.
#pragma once

#include <wx/richtext/richtextbuffer.h>
#include <wx/string.h>

#include <functional>
#include <initializer_list>
#include <memory>

class wxWindow;

namespace slx::dialogtest {

/// A buffer made by the skin manager with one paragraph per text.
std::unique_ptr<wxRichTextBuffer> MakeBuffer(std::initializer_list<wxString> paragraphs);

/// The combined character style at `position`.
wxRichTextAttr StyleAt(wxRichTextParagraphLayoutBox& box, long position);

/// The paragraph attributes of paragraph `index`.
wxRichTextAttr ParagraphStyle(wxRichTextParagraphLayoutBox& box, int index);

/// The buffer in the rich-text XML form.
std::string ToXml(wxRichTextBuffer& buffer);

/// Lets pending events, paints and idle work run for a moment.
void Settle(int milliseconds = 100);

/// Writes the window's pixels to "<SCREENSHOT_DIR>/<name>.png" when that variable is set.
void SaveScreenshot(wxWindow& window, const wxString& name);

} // namespace slx::dialogtest
