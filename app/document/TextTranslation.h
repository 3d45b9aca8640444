// Translation of the "_(" key ")" markup that theme designs write their texts in.
#pragma once

class wxRichTextBuffer;
class wxRichTextParagraph;
class wxRichTextPlainText;

namespace slx {

/// Replaces each markup of the run, left to right, by the whole-word translation of its key,
/// or by "Missing translation: " and the key when the dictionary lacks it; a translation is
/// not scanned again. A markup without ")" turns the whole run into an error text. False only
/// for an empty run.
bool TranslateTextRun(wxRichTextPlainText& run);
/// Translates every plain-text run; a paragraph with a translated run is laid out again.
bool TranslateParagraph(wxRichTextParagraph& paragraph);
/// Translates every paragraph when the text holds a "_(" at all; false when it holds none.
/// A markup split over two differently styled runs is not recognised.
bool TranslateRichText(wxRichTextBuffer& buffer);

} // namespace slx
