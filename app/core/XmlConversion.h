// The number and boolean forms of the program's XML files, child elements, number input
// and "%NAME%" placeholders, decided in one place.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

class wxXmlNode;

namespace slx {

/// `text` without the characters XML 1.0 cannot carry (controls other than tab, line feed
/// and carriage return, U+FFFE, U+FFFF, unpaired surrogates). Every text written into an
/// XML document passes through it: the toolkit writes them raw and then cannot load the file.
wxString XmlSafeText(const wxString& text);

/// The first element child whose name equals `name` ignoring case; null when none.
wxXmlNode* FindXmlChild(const wxXmlNode* node, const wxString& name);
/// A new empty element appended as the parent's last child.
wxXmlNode* AppendXmlChild(wxXmlNode* parent, const wxString& name);
/// As AppendXmlChild without walking the children: `last` is the parent's last child, or
/// null to walk. For writers of long lists, which keep the node they appended last.
wxXmlNode* AppendXmlChildAfter(wxXmlNode* parent, wxXmlNode* last, const wxString& name);

// Writers replace an attribute of the same name, which thereby moves to the end of the
// node's attributes.
void SetXmlString(wxXmlNode* node, const wxString& name, const wxString& value);
void SetXmlInt(wxXmlNode* node, const wxString& name, int value);
void SetXmlInt64(wxXmlNode* node, const wxString& name, int64_t value);
/// "true" or "false".
void SetXmlBool(wxXmlNode* node, const wxString& name, bool value);
/// "%g" (six significant digits) with "." as decimal point whatever the locale.
void SetXmlDouble(wxXmlNode* node, const wxString& name, double value);

// The same for names given as ASCII literals, which thereby skip the C library's
// multibyte conversion that a wxString made from a `const char*` goes through.
wxXmlNode* AppendXmlChild(wxXmlNode* parent, const char* name);
wxXmlNode* AppendXmlChildAfter(wxXmlNode* parent, wxXmlNode* last, const char* name);
void SetXmlString(wxXmlNode* node, const char* name, const wxString& value);
void SetXmlInt(wxXmlNode* node, const char* name, int value);
void SetXmlInt64(wxXmlNode* node, const char* name, int64_t value);
void SetXmlBool(wxXmlNode* node, const char* name, bool value);
void SetXmlDouble(wxXmlNode* node, const char* name, double value);

// Readers return false and leave `value` untouched when the attribute is absent.
/// Decimal with optional sign and leading blanks. The value read is stored also when the
/// result is false: the number before trailing characters, 0 for no number, the nearest
/// limit on overflow. True only when the whole, non-empty text was one number in range.
bool GetXmlInt(const wxXmlNode* node, const wxString& name, int& value);
bool GetXmlInt64(const wxXmlNode* node, const wxString& name, int64_t& value);
/// `value` becomes true exactly for "true" in any letter case; returns `value`. Callers
/// preset the default and use `value`, not the result.
bool GetXmlBool(const wxXmlNode* node, const wxString& name, bool& value);
/// ParseDouble without limits.
bool GetXmlDouble(const wxXmlNode* node, const wxString& name, double& value);

/// Reads the whole text as a number, taking "," and the user's decimal point as decimal
/// point. False and 0 when it is not a number. Otherwise clamps to `minimum` and `maximum`,
/// each of which counts only when it is greater than -1.
bool ParseDouble(const wxString& text, double& value, double minimum, double maximum);

/// Replaces every "%name%" (case-sensitive) by `value`, which is not scanned again. True
/// when something was replaced.
bool ReplacePlaceholder(wxString& text, const wxString& name, const wxString& value);
bool ReplacePlaceholder(wxString& text, const wxString& name, int value);
wxString FormatPlaceholder(const wxString& text, const wxString& name, const wxString& value);
/// Both placeholders are replaced in one pass: neither value is scanned again.
wxString FormatPlaceholders(const wxString& text, const wxString& name1, const wxString& value1,
                            const wxString& name2, const wxString& value2);
/// Every {name, value} of the list in one pass: no value is scanned again, for its own name
/// or another's; names are matched with letter case, and other "%...%" texts stay.
wxString FormatPlaceholders(const wxString& text,
                            std::initializer_list<std::pair<wxString, wxString>> values);

} // namespace slx
