// Text set in capitals (wxTEXT_ATTR_EFFECT_CAPITALS) as it is drawn and measured: upper-cased
// with Unicode's full case mapping whatever the process locale (ä to Ä, é to É, ß to SS),
// where the toolkit would map one character at a time through the C library's locale.
#pragma once

#include <wx/string.h>

#include <memory>

class wxRichTextBuffer;
class wxRichTextPlainText;

namespace slx {

/// `text` in capitals by Unicode's full, locale-independent case mapping; it may grow
/// ("ß" becomes "SS", "ŉ" becomes "ʼN").
wxString FullUpperCase(const wxString& text);

/// `text` in capitals one character for one, as a text control shows it while it is edited
/// (its caret and selection count characters): Unicode's simple case mapping, independent of
/// the locale, with "ß" as the capital sharp s "ẞ", the one letter whose full mapping ("SS")
/// has no single capital in it. Print and measure with FullUpperCase.
wxString OneToOneUpperCase(const wxString& text);

/// Whether the run is set in capitals by its own style, its paragraph's or its buffer's.
bool IsSetInCapitals(const wxRichTextPlainText& run);

/// A copy of `buffer` in which every run set in capitals holds its text upper-cased by
/// FullUpperCase and is no longer set in capitals, so that the toolkit draws and measures
/// it as it stands; null when no run of `buffer` is set in capitals. The copy needs a layout.
std::unique_ptr<wxRichTextBuffer> SpellOutCapitals(const wxRichTextBuffer& buffer);

} // namespace slx
