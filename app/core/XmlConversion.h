// The number and boolean forms of the program's XML files, child elements and number input,
// decided in one place.
#pragma once

#include <wx/string.h>

#include <cstdint>

class wxXmlNode;

namespace slx {

class CXmlNode;

/// `text` without the characters XML 1.0 cannot carry (controls other than tab, line feed
/// and carriage return, U+FFFE, U+FFFF, unpaired surrogates). Every text written into an
/// XML document passes through it: the toolkit writes them raw and then cannot load the file.
wxString XmlSafeText(const wxString& text);

/// The first element child whose name equals `name` ignoring case; null when none.
CXmlNode* FindXmlChild(const CXmlNode* node, const char* name);
CXmlNode* FindXmlChild(const CXmlNode* node, const wxString& name);
/// The same in the toolkit's tree (rich texts).
wxXmlNode* FindXmlChild(const wxXmlNode* node, const wxString& name);
/// A new empty element appended as the parent's last child. A name given as `const char*`
/// is kept as that pointer: a literal, or another text that outlives the document.
CXmlNode* AppendXmlChild(CXmlNode* parent, const wxString& name);
CXmlNode* AppendXmlChild(CXmlNode* parent, const char* name);

// Writers replace an attribute of the same name, which thereby moves to the end of the
// node's attributes. A name given as `const char*` is kept as AppendXmlChild keeps it.
void SetXmlString(CXmlNode* node, const wxString& name, const wxString& value);
void SetXmlInt(CXmlNode* node, const wxString& name, int value);
void SetXmlInt64(CXmlNode* node, const wxString& name, int64_t value);
/// "true" or "false".
void SetXmlBool(CXmlNode* node, const wxString& name, bool value);
/// "%g" (six significant digits) with "." as decimal point whatever the locale.
void SetXmlDouble(CXmlNode* node, const wxString& name, double value);
void SetXmlString(CXmlNode* node, const char* name, const wxString& value);
void SetXmlInt(CXmlNode* node, const char* name, int value);
void SetXmlInt64(CXmlNode* node, const char* name, int64_t value);
void SetXmlBool(CXmlNode* node, const char* name, bool value);
void SetXmlDouble(CXmlNode* node, const char* name, double value);

// Readers return false and leave `value` untouched when the attribute is absent. They read
// the stored UTF-8 as it is.
/// Decimal with optional sign and leading blanks. The value read is stored also when the
/// result is false: the number before trailing characters, 0 for no number, the nearest
/// limit on overflow. True only when the whole, non-empty text was one number in range.
bool GetXmlInt(const CXmlNode* node, const char* name, int& value);
bool GetXmlInt64(const CXmlNode* node, const char* name, int64_t& value);
/// `value` becomes true exactly for "true" in any letter case; returns `value`. Callers
/// preset the default and use `value`, not the result.
bool GetXmlBool(const CXmlNode* node, const char* name, bool& value);
/// ParseDouble without limits.
bool GetXmlDouble(const CXmlNode* node, const char* name, double& value);
bool GetXmlInt(const CXmlNode* node, const wxString& name, int& value);
bool GetXmlInt64(const CXmlNode* node, const wxString& name, int64_t& value);
bool GetXmlBool(const CXmlNode* node, const wxString& name, bool& value);
bool GetXmlDouble(const CXmlNode* node, const wxString& name, double& value);

/// Reads the whole text as a number, taking "," and the user's decimal point as decimal
/// point. False and 0 when it is not a number. Otherwise clamps to `minimum` and `maximum`,
/// each of which counts only when it is greater than -1.
bool ParseDouble(const wxString& text, double& value, double minimum, double maximum);

} // namespace slx
