// Writing the program's XML documents as UTF-8 into one buffer.
#pragma once

#include <string>

class wxString;
class wxXmlDocument;

namespace slx {

/// Appends `document` to `out` in UTF-8, byte for byte as the toolkit's
/// wxXmlDocument::Save(stream, indentStep) writes it with the file encoding "utf-8" (and no
/// DOCTYPE, which the program never sets), but without a conversion and a stream call per
/// name and text. False when the document has no root or a name or text holds a character
/// UTF-8 cannot carry (a surrogate or a value past U+10FFFF), where the toolkit's writer
/// leaves an attribute half written and reports success; `out` then holds a part.
bool WriteXmlDocument(const wxXmlDocument& document, int indentStep, std::string& out);

/// Appends `text` to `out` in UTF-8. False when it holds a character UTF-8 cannot carry;
/// `out` then holds the part before it.
bool AppendUtf8(const wxString& text, std::string& out);

} // namespace slx
