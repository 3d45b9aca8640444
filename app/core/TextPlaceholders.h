// The "%NAME%" placeholders of the program's texts, each text filled in one pass.
#pragma once

#include "framework/core/String.h"

#include <wx/string.h>

#include <initializer_list>
#include <utility>

namespace slx {

/// A copy of `text` with every "%name%" (case-sensitive) replaced by `value`, which is not
/// scanned again.
wxString FormatPlaceholder(const wxString& text, const wxString& name, const wxString& value);
/// The same with the number written in decimal.
wxString FormatPlaceholder(const wxString& text, const wxString& name, int value);
/// The same for a framework text.
tovu::String FormatPlaceholder(const tovu::String& text, const char* name,
                               const tovu::String& value);
/// Both placeholders are replaced in one pass: neither value is scanned again.
wxString FormatPlaceholders(const wxString& text, const wxString& name1, const wxString& value1,
                            const wxString& name2, const wxString& value2);
/// Every {name, value} of the list in one pass: no value is scanned again, for its own name
/// or another's; names are matched with letter case, and other "%...%" texts stay.
wxString FormatPlaceholders(const wxString& text,
                            std::initializer_list<std::pair<wxString, wxString>> values);
/// A copy of `text` with its first "%d" replaced by the number in decimal, for the texts that
/// mark their number so ("Sheet #%d"); the text is never read as a printf format.
wxString FormatNumberMark(const wxString& text, int number);

} // namespace slx
