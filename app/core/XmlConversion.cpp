/*
 * Finds and adds XML elements and turns attribute texts into typed values and back. Writers drop
 * characters XML cannot hold and format numbers independently of the locale. Readers look the
 * attribute up, leave the caller's value alone when it is missing, and otherwise parse it strictly
 * to its end. The overloads taking a wxString name convert it and pass on to the narrow ones,
 * where the work is done. Plain ASCII texts take short paths without string objects; other texts
 * fall back to the toolkit's functions or to ParseDouble.
 */
#include "app/core/XmlConversion.h"

#include "app/core/NumberConventions.h"
#include "app/core/ToolkitText.h"
#include "app/core/XmlTree.h"
#include "app/core/XmlWriting.h"

#include "framework/core/CException.h"
#include "framework/core/NumberText.h"

#include <wx/xml/xml.h>

#include <charconv>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <locale.h>
#include <limits>
#include <string>

namespace slx {

namespace {

// The characters XML 1.0 allows: of the control characters below 0x20 only tab, line feed and
// carriage return, and neither surrogate halves nor 0xFFFE and 0xFFFF.
bool isXmlChar(uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
        || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool isHighSurrogate(uint32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(uint32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

/// The character at `c` of the UTF-32 text ending at `end`, two halves of one character in
/// separate units joined; `c` moves past it.
uint32_t nextCode(const wchar_t*& c, const wchar_t* end)
{
    uint32_t code = static_cast<uint32_t>(*c++);
    // The halves 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. A half without its
    // partner is returned as it is, and isXmlChar then rejects it.
    if (isHighSurrogate(code) && c != end && isLowSurrogate(static_cast<uint32_t>(*c)))
        code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<uint32_t>(*c++) - 0xDC00);
    return code;
}

/// `text` as XmlSafeText keeps it, in UTF-8 into a buffer reused by the thread.
std::string_view safeUtf8(const wxString& text)
{
    // The returned view points into this buffer, so the next call on the same thread overwrites
    // it: use or copy one result before asking for another.
    thread_local std::string out;
    out.clear();
    const wchar_t* c = text.wc_str();
    const wchar_t* const end = c + text.length();
    while (c != end) {
        const uint32_t code = nextCode(c, end);
        if (isXmlChar(code))
            AppendUtf8Code(code, out);
    }
    return out;
}

bool isAscii(const char* text)
{
    for (; *text; ++text) {
        // Plain char may be signed, in which case bytes from 0x80 up would compare as negative
        // without the cast.
        if (static_cast<unsigned char>(*text) >= 0x80)
            return false;
    }
    return true;
}

unsigned char asciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c | 0x20) : c;
}

/// Names compared as the toolkit's CmpNoCase compares them.
bool sameNameNoCase(const char* a, const char* b)
{
    const char* x = a;
    const char* y = b;
    for (;; ++x, ++y) {
        const auto cx = static_cast<unsigned char>(*x);
        const auto cy = static_cast<unsigned char>(*y);
        // Letter case beyond ASCII needs the toolkit, so the first such byte hands over both whole
        // names, not just their rest. Names that differ earlier never get here.
        if (cx >= 0x80 || cy >= 0x80)
            return wxString::FromUTF8(a).CmpNoCase(wxString::FromUTF8(b)) == 0;
        if (asciiLower(cx) != asciiLower(cy))
            return false;
        // Both bytes are equal here, so one zero means both names end. A name that is only the
        // beginning of the other has already failed above, its zero against a letter.
        if (cx == 0)
            return true;
    }
}

/// The C library's wcstol rules in 64 bits, narrowed to [minimum, maximum].
bool readInteger(const char* text, int64_t minimum, int64_t maximum, int64_t& value)
{
    char* end = nullptr;
    // strtoll sets errno only on failure, so an older ERANGE would otherwise be taken for this
    // number's.
    errno = 0;
    long long parsed = 0;
    bool whole = false;
    if (isAscii(text)) {
        parsed = std::strtoll(text, &end, 10);
        // The number must reach the end of the text: "12" passes, "12abc" yields 12 but fails, and
        // an empty text yields 0 and fails.
        whole = *text && *end == '\0';
    } else {
        // Blanks other than ASCII ones are the wide function's to tell.
        const std::wstring wide = wxString::FromUTF8(text).ToStdWstring();
        wchar_t* wideEnd = nullptr;
        parsed = std::wcstoll(wide.c_str(), &wideEnd, 10);
        whole = !wide.empty() && wideEnd == wide.c_str() + wide.size();
    }
    // Out of range still delivers the nearest limit together with false: for an int, "3000000000"
    // gives 2147483647. With 64-bit limits the two branches below never apply, as strtoll has
    // already stopped at the limit and set ERANGE.
    bool inRange = errno != ERANGE;
    if (parsed > maximum) {
        parsed = maximum;
        inRange = false;
    } else if (parsed < minimum) {
        parsed = minimum;
        inRange = false;
    }
    value = parsed;
    return whole && inRange;
}

/// The number of a text made only of digits, signs, decimal points and "e": the forms
/// tovu::parseDouble takes with "." as point, read without building a string object.
bool parsePlainDouble(std::string_view text, double& value)
{
    // Created once and kept for the life of the process. With it strtod_l reads "." as the point
    // whatever locale the program has set.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    char number[64];
    // `number` never grows longer than `text`, so this one check leaves room for all the copying
    // below and the closing zero.
    if (text.size() >= sizeof number)
        return false;
    size_t at = 0;
    size_t length = 0;
    // Copies a run of digits and returns how many there were, zero being no error by itself.
    const auto digits = [&] {
        const size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            number[length++] = text[at++];
        return at - start;
    };
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        number[length++] = text[at++];
    size_t count = digits();
    if (at < text.size() && text[at] == '.') {
        number[length++] = text[at++];
        count += digits();
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "-" do not.
    if (count == 0)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        number[length++] = 'e';
        ++at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+'))
            number[length++] = text[at++];
        if (digits() == 0)
            return false;
    }
    if (at != text.size())
        return false;
    number[length] = '\0';
    char* end = nullptr;
    value = strtod_l(number, &end, cLocale);
    // A number too large for a double, such as "1e999", comes back infinite and counts as
    // unreadable.
    return end == number + length && !std::isinf(value);
}

/// GetXmlDouble's reading: ParseDouble without limits on UTF-8 text.
bool parseUtf8Double(std::string_view text, double& value)
{
    // Texts of other characters, the user's own decimal point among them, take the long way.
    const wxString point = CurrentDecimalSeparator();
    // Compared as wide characters: a narrow literal would be converted for each number.
    const bool plainPoint = point.empty() || point == L"." || point == L",";
    // With only these characters let through, blanks and words such as "nan" go to ParseDouble. An
    // empty text counts as plain and fails for want of a digit.
    const bool plain = plainPoint && std::all_of(text.begin(), text.end(), [](char c) {
                           return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'
                               || c == ',' || c == 'e' || c == 'E';
                       });
    if (!plain)
        return ParseDouble(wxString::FromUTF8(text.data(), text.size()), value, -1, -1);
    char copy[64];
    if (text.size() + 1 >= sizeof copy)
        return ParseDouble(wxString::FromUTF8(text.data(), text.size()), value, -1, -1);
    // "1,5" is read as 1.5, but "1,234.5" becomes "1.234.5", whose second point makes it fail:
    // there are no thousands separators.
    std::replace_copy(text.begin(), text.end(), copy, ',', '.');
    if (!parsePlainDouble(std::string_view(copy, text.size()), value)) {
        value = 0;
        return false;
    }
    return true;
}

} // namespace

// Forbidden characters are left out, not replaced: "a", 0x01, "b" becomes "ab". safeUtf8 applies
// the same filter, so a change to one belongs in both.
wxString XmlSafeText(const wxString& text)
{
    wxString safe;
    safe.reserve(text.length());
    const wchar_t* c = text.wc_str();
    const wchar_t* const end = c + text.length();
    while (c != end) {
        const uint32_t code = nextCode(c, end);
        if (isXmlChar(code))
            safe += wxUniChar(code);
    }
    return safe;
}

// The first match in document order wins, and only direct children are searched. A null node gives
// null, so lookups can be chained without checks between them.
CXmlNode* FindXmlChild(const CXmlNode* node, const char* name)
{
    if (!node)
        return nullptr;
    // Element nodes only: text nodes are named "text", a name designs use too.
    for (CXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->IsElement() && sameNameNoCase(child->Name(), name))
            return child;
    }
    return nullptr;
}

CXmlNode* FindXmlChild(const CXmlNode* node, const wxString& name)
{
    return FindXmlChild(node, name.utf8_string().c_str());
}

wxXmlNode* FindXmlChild(const wxXmlNode* node, const wxString& name)
{
    if (!node)
        return nullptr;
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName().CmpNoCase(name) == 0)
            return child;
    }
    return nullptr;
}

CXmlNode* AppendXmlChild(CXmlNode* parent, const wxString& name)
{
    CXmlDocument& document = parent->GetDocument();
    // The name is copied into the document because safeUtf8's buffer is reused by the next call.
    CXmlNode* child = document.NewNode(wxXML_ELEMENT_NODE, document.Copy(safeUtf8(name)));
    CXmlDocument::Append(parent, child);
    return child;
}

CXmlNode* AppendXmlChild(CXmlNode* parent, const char* name)
{
    return parent->AppendChild(name);
}

void SetXmlString(CXmlNode* node, const wxString& name, const wxString& value)
{
    // The document's own copy of the name is passed on, not a pointer into a temporary conversion.
    // The other setters taking a wxString do the same.
    SetXmlString(node, node->GetDocument().Copy(name), value);
}

void SetXmlInt(CXmlNode* node, const wxString& name, int value)
{
    SetXmlInt64(node, name, value);
}

void SetXmlInt64(CXmlNode* node, const wxString& name, int64_t value)
{
    SetXmlInt64(node, node->GetDocument().Copy(name), value);
}

void SetXmlBool(CXmlNode* node, const wxString& name, bool value)
{
    SetXmlBool(node, node->GetDocument().Copy(name), value);
}

void SetXmlDouble(CXmlNode* node, const wxString& name, double value)
{
    SetXmlDouble(node, node->GetDocument().Copy(name), value);
}

void SetXmlString(CXmlNode* node, const char* name, const wxString& value)
{
    node->SetAttribute(name, safeUtf8(value));
}

void SetXmlInt(CXmlNode* node, const char* name, int value)
{
    SetXmlInt64(node, name, value);
}

void SetXmlInt64(CXmlNode* node, const char* name, int64_t value)
{
    // The longest value, "-9223372036854775808", takes 20 characters, so to_chars cannot run out
    // of room. It writes no closing zero, hence the length taken from `end.ptr`.
    char text[24];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    node->SetAttribute(name, std::string_view(text, static_cast<size_t>(end.ptr - text)));
}

void SetXmlBool(CXmlNode* node, const char* name, bool value)
{
    node->SetAttribute(name, std::string_view(value ? "true" : "false"));
}

void SetXmlDouble(CXmlNode* node, const char* name, double value)
{
    // As "%g" in the "C" locale.
    char text[32];
    // Six significant digits are kept, so reading back may give a rounded value: 0.1234567 is
    // written as "0.123457" and 1234567 as "1.23457e+06".
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    node->SetAttribute(name, std::string_view(text, static_cast<size_t>(end.ptr - text)));
}

bool GetXmlInt(const CXmlNode* node, const char* name, int& value)
{
    const char* text = node ? node->FindAttribute(name) : nullptr;
    if (!text)
        return false;
    int64_t wide = 0;
    const bool result =
        readInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), wide);
    // Written even when the reading failed, so "abc" sets 0 and returns false; only a missing
    // attribute keeps the caller's default. The limits passed above ensure the cast loses nothing.
    value = static_cast<int>(wide);
    return result;
}

bool GetXmlInt64(const CXmlNode* node, const char* name, int64_t& value)
{
    const char* text = node ? node->FindAttribute(name) : nullptr;
    if (!text)
        return false;
    return readInteger(text, std::numeric_limits<int64_t>::min(),
                       std::numeric_limits<int64_t>::max(), value);
}

bool GetXmlBool(const CXmlNode* node, const char* name, bool& value)
{
    const char* text = node ? node->FindAttribute(name) : nullptr;
    if (!text)
        return false;
    value = sameNameNoCase(text, "true");
    // False is returned for a missing attribute and for any text but "true" in either letter case,
    // "1" included. The two differ only in `value`, which a missing attribute leaves untouched.
    return value;
}

bool GetXmlDouble(const CXmlNode* node, const char* name, double& value)
{
    const char* text = node ? node->FindAttribute(name) : nullptr;
    if (!text)
        return false;
    // An unreadable text sets `value` to 0 and returns false.
    return parseUtf8Double(text, value);
}

bool GetXmlInt(const CXmlNode* node, const wxString& name, int& value)
{
    return GetXmlInt(node, name.utf8_string().c_str(), value);
}

bool GetXmlInt64(const CXmlNode* node, const wxString& name, int64_t& value)
{
    return GetXmlInt64(node, name.utf8_string().c_str(), value);
}

bool GetXmlBool(const CXmlNode* node, const wxString& name, bool& value)
{
    return GetXmlBool(node, name.utf8_string().c_str(), value);
}

bool GetXmlDouble(const CXmlNode* node, const wxString& name, double& value)
{
    return GetXmlDouble(node, name.utf8_string().c_str(), value);
}

bool ParseDouble(const wxString& text, double& value, double minimum, double maximum)
{
    wxString number = text;
    const wxString point = CurrentDecimalSeparator();
    // The user's own decimal point is replaced first and the comma after it, so both are accepted
    // whatever the setting.
    if (!point.empty() && point != ".")
        number.Replace(point, ".");
    number.Replace(",", ".");
    try {
        value = tovu::parseDouble(wxutil::ToString(number));
    } catch (const tovu::CException&) {
        value = 0;
        return false;
    }
    // A limit of -1 or below is switched off. Otherwise the value is moved to the limit and still
    // counts as read: 12 with a maximum of 10 gives 10 and true.
    if (minimum > -1 && value < minimum)
        value = minimum;
    if (maximum > -1 && value > maximum)
        value = maximum;
    return true;
}

} // namespace slx
