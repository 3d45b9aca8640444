#include "app/core/XmlConversion.h"

#include "app/core/NumberConventions.h"
#include "app/core/ToolkitText.h"

#include "framework/core/CException.h"
#include "framework/core/NumberText.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cwchar>
#include <limits>
#include <string>
#include <vector>

namespace slx {

namespace {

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

void replaceAttribute(wxXmlNode* node, const wxString& name, const wxString& value)
{
    node->DeleteAttribute(name);
    node->AddAttribute(name, value);
}

/// The C library's wcstol rules in 64 bits, narrowed to [minimum, maximum].
bool readInteger(const wxXmlNode* node, const wxString& name, int64_t minimum, int64_t maximum,
                 int64_t& value)
{
    wxString text;
    if (!node || !node->GetAttribute(name, &text))
        return false;
    const std::wstring wide = text.ToStdWstring();
    wchar_t* end = nullptr;
    errno = 0;
    long long parsed = std::wcstoll(wide.c_str(), &end, 10);
    bool inRange = errno != ERANGE;
    if (parsed > maximum) {
        parsed = maximum;
        inRange = false;
    } else if (parsed < minimum) {
        parsed = minimum;
        inRange = false;
    }
    value = parsed;
    return !wide.empty() && end == wide.c_str() + wide.size() && inRange;
}

} // namespace

wxString XmlSafeText(const wxString& text)
{
    wxString safe;
    safe.reserve(text.length());
    for (auto it = text.begin(); it != text.end(); ++it) {
        uint32_t c = (*it).GetValue();
        if (isHighSurrogate(c)) {
            // Two halves of one character in separate units stay as that character.
            auto next = it + 1;
            if (next != text.end() && isLowSurrogate((*next).GetValue())) {
                c = 0x10000 + ((c - 0xD800) << 10) + ((*next).GetValue() - 0xDC00);
                it = next;
            }
        }
        if (isXmlChar(c))
            safe += wxUniChar(c);
    }
    return safe;
}

wxXmlNode* FindXmlChild(const wxXmlNode* node, const wxString& name)
{
    if (!node)
        return nullptr;
    // Element nodes only: the toolkit names text nodes "text", a name designs use too.
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName().CmpNoCase(name) == 0)
            return child;
    }
    return nullptr;
}

wxXmlNode* AppendXmlChild(wxXmlNode* parent, const wxString& name)
{
    auto* child = new wxXmlNode(wxXML_ELEMENT_NODE, XmlSafeText(name));
    parent->AddChild(child);
    return child;
}

wxXmlNode* AppendXmlChildAfter(wxXmlNode* parent, wxXmlNode* last, const wxString& name)
{
    if (!last)
        return AppendXmlChild(parent, name);
    wxASSERT(last->GetParent() == parent && !last->GetNext());
    auto* child = new wxXmlNode(wxXML_ELEMENT_NODE, XmlSafeText(name));
    last->SetNext(child);
    child->SetParent(parent);
    return child;
}

void SetXmlString(wxXmlNode* node, const wxString& name, const wxString& value)
{
    replaceAttribute(node, name, XmlSafeText(value));
}

void SetXmlInt(wxXmlNode* node, const wxString& name, int value)
{
    SetXmlInt64(node, name, value);
}

void SetXmlInt64(wxXmlNode* node, const wxString& name, int64_t value)
{
    char text[24];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    replaceAttribute(node, name, wxString::FromAscii(text, static_cast<size_t>(end.ptr - text)));
}

void SetXmlBool(wxXmlNode* node, const wxString& name, bool value)
{
    static const wxString yes = "true";
    static const wxString no = "false";
    replaceAttribute(node, name, value ? yes : no);
}

void SetXmlDouble(wxXmlNode* node, const wxString& name, double value)
{
    // As "%g" in the "C" locale.
    char text[32];
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    replaceAttribute(node, name, wxString::FromAscii(text, static_cast<size_t>(end.ptr - text)));
}

wxXmlNode* AppendXmlChild(wxXmlNode* parent, const char* name)
{
    return AppendXmlChild(parent, wxString::FromAscii(name));
}

wxXmlNode* AppendXmlChildAfter(wxXmlNode* parent, wxXmlNode* last, const char* name)
{
    return AppendXmlChildAfter(parent, last, wxString::FromAscii(name));
}

void SetXmlString(wxXmlNode* node, const char* name, const wxString& value)
{
    SetXmlString(node, wxString::FromAscii(name), value);
}

void SetXmlInt(wxXmlNode* node, const char* name, int value)
{
    SetXmlInt64(node, wxString::FromAscii(name), value);
}

void SetXmlInt64(wxXmlNode* node, const char* name, int64_t value)
{
    SetXmlInt64(node, wxString::FromAscii(name), value);
}

void SetXmlBool(wxXmlNode* node, const char* name, bool value)
{
    SetXmlBool(node, wxString::FromAscii(name), value);
}

void SetXmlDouble(wxXmlNode* node, const char* name, double value)
{
    SetXmlDouble(node, wxString::FromAscii(name), value);
}

bool GetXmlInt(const wxXmlNode* node, const wxString& name, int& value)
{
    if (!node || !node->HasAttribute(name))
        return false;
    int64_t wide = 0;
    const bool result = readInteger(node, name, std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max(), wide);
    value = static_cast<int>(wide);
    return result;
}

bool GetXmlInt64(const wxXmlNode* node, const wxString& name, int64_t& value)
{
    if (!node || !node->HasAttribute(name))
        return false;
    return readInteger(node, name, std::numeric_limits<int64_t>::min(),
                       std::numeric_limits<int64_t>::max(), value);
}

bool GetXmlBool(const wxXmlNode* node, const wxString& name, bool& value)
{
    wxString text;
    if (!node || !node->GetAttribute(name, &text))
        return false;
    value = text.CmpNoCase("true") == 0;
    return value;
}

bool GetXmlDouble(const wxXmlNode* node, const wxString& name, double& value)
{
    wxString text;
    if (!node || !node->GetAttribute(name, &text))
        return false;
    return ParseDouble(text, value, -1, -1);
}

bool ParseDouble(const wxString& text, double& value, double minimum, double maximum)
{
    wxString number = text;
    const wxString point = CurrentDecimalSeparator();
    if (!point.empty() && point != ".")
        number.Replace(point, ".");
    number.Replace(",", ".");
    try {
        value = tovu::parseDouble(wxutil::ToString(number));
    } catch (const tovu::CException&) {
        value = 0;
        return false;
    }
    if (minimum > -1 && value < minimum)
        value = minimum;
    if (maximum > -1 && value > maximum)
        value = maximum;
    return true;
}

bool ReplacePlaceholder(wxString& text, const wxString& name, const wxString& value)
{
    return text.Replace("%" + name + "%", value, true) > 0;
}

bool ReplacePlaceholder(wxString& text, const wxString& name, int value)
{
    return ReplacePlaceholder(text, name, wxString::Format("%d", value));
}

wxString FormatPlaceholder(const wxString& text, const wxString& name, const wxString& value)
{
    wxString result = text;
    ReplacePlaceholder(result, name, value);
    return result;
}

wxString FormatPlaceholders(const wxString& text, const wxString& name1, const wxString& value1,
                            const wxString& name2, const wxString& value2)
{
    return FormatPlaceholders(text, {{name1, value1}, {name2, value2}});
}

wxString FormatPlaceholders(const wxString& text,
                            std::initializer_list<std::pair<wxString, wxString>> values)
{
    // One pass over the text, so that no value is searched for any placeholder.
    std::vector<std::pair<wxString, const wxString*>> marks;
    for (const auto& [name, value] : values)
        marks.emplace_back("%" + name + "%", &value);
    wxString result;
    size_t pos = 0;
    for (;;) {
        const size_t at = text.find('%', pos);
        if (at == wxString::npos)
            break;
        const auto mark = std::find_if(marks.begin(), marks.end(), [&](const auto& m) {
            return text.compare(at, m.first.length(), m.first) == 0;
        });
        if (mark != marks.end()) {
            result += text.substr(pos, at - pos) + *mark->second;
            pos = at + mark->first.length();
        } else {
            result += text.substr(pos, at + 1 - pos);
            pos = at + 1;
        }
    }
    return result + text.substr(pos);
}

} // namespace slx
