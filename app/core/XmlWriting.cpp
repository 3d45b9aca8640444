#include "app/core/XmlWriting.h"

#include <wx/xml/xml.h>

#include <cstdint>

namespace slx {

namespace {

enum class Escape { kNone, kText, kAttribute };

/// Appends the character `code` in UTF-8; false for a surrogate or a value past U+10FFFF.
bool appendCode(uint32_t code, std::string& out)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xc0 | code >> 6));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    } else if (code < 0x10000) {
        if (code >= 0xd800 && code < 0xe000)
            return false;
        out.push_back(static_cast<char>(0xe0 | code >> 12));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    } else if (code < 0x110000) {
        out.push_back(static_cast<char>(0xf0 | code >> 18));
        out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    } else {
        return false;
    }
    return true;
}

class Writer
{
public:
    Writer(std::string& out, int indentStep) : m_out(out), m_indentStep(indentStep) {}

    bool node(const wxXmlNode* node, int indent)
    {
        switch (node->GetType()) {
        case wxXML_TEXT_NODE:
            if (node->GetNoConversion()) {
                // The toolkit writes such a text's characters truncated to bytes.
                for (const wchar_t c : node->GetContent().ToStdWstring())
                    m_out.push_back(static_cast<char>(c));
                return true;
            }
            return text(node->GetContent(), Escape::kText);
        case wxXML_CDATA_SECTION_NODE:
            m_out += "<![CDATA[";
            if (!text(node->GetContent(), Escape::kNone))
                return false;
            m_out += "]]>";
            return true;
        case wxXML_COMMENT_NODE:
            m_out += "<!--";
            if (!text(node->GetContent(), Escape::kNone))
                return false;
            m_out += "-->";
            return true;
        case wxXML_PI_NODE:
            m_out += "<?";
            if (!text(node->GetName(), Escape::kNone))
                return false;
            m_out += ' ';
            if (!text(node->GetContent(), Escape::kNone))
                return false;
            m_out += "?>";
            return true;
        case wxXML_ELEMENT_NODE:
            return element(node, indent);
        default:
            return false;
        }
    }

    /// Appends `value` in UTF-8 as it stands.
    bool plain(const wxString& value) { return text(value, Escape::kNone); }

private:
    bool element(const wxXmlNode* node, int indent)
    {
        m_out += '<';
        if (!text(node->GetName(), Escape::kNone))
            return false;
        for (const wxXmlAttribute* attribute = node->GetAttributes(); attribute;
             attribute = attribute->GetNext()) {
            m_out += ' ';
            if (!text(attribute->GetName(), Escape::kNone))
                return false;
            m_out += "=\"";
            if (!text(attribute->GetValue(), Escape::kAttribute))
                return false;
            m_out += '"';
        }
        const wxXmlNode* child = node->GetChildren();
        if (!child) {
            m_out += "/>";
            return true;
        }
        m_out += '>';
        const wxXmlNode* last = nullptr;
        for (; child; child = child->GetNext()) {
            if (m_indentStep >= 0 && child->GetType() != wxXML_TEXT_NODE)
                indentation(indent + m_indentStep);
            if (!this->node(child, indent + m_indentStep))
                return false;
            last = child;
        }
        if (m_indentStep >= 0 && last->GetType() != wxXML_TEXT_NODE)
            indentation(indent);
        m_out += "</";
        if (!text(node->GetName(), Escape::kNone))
            return false;
        m_out += '>';
        return true;
    }

    void indentation(int indent)
    {
        m_out += '\n';
        m_out.append(static_cast<size_t>(indent), ' ');
    }

    /// Appends `value` in UTF-8 with the escapes of `escape`.
    bool text(const wxString& value, Escape escape)
    {
        const wchar_t* c = value.wc_str();
        const wchar_t* const end = c + value.length();
        for (; c != end; ++c) {
            const auto code = static_cast<uint32_t>(*c);
            if (code < 0x80 && escape != Escape::kNone
                && this->escape(static_cast<char>(code), escape))
                continue;
            if (!appendCode(code, m_out))
                return false;
        }
        return true;
    }

    /// Appends the entity for `c` when it needs one.
    bool escape(char c, Escape escape)
    {
        switch (c) {
        case '<':
            m_out += "&lt;";
            return true;
        case '>':
            m_out += "&gt;";
            return true;
        case '&':
            m_out += "&amp;";
            return true;
        case '\r':
            m_out += "&#xD;";
            return true;
        default:
            break;
        }
        if (escape != Escape::kAttribute)
            return false;
        switch (c) {
        case '"':
            m_out += "&quot;";
            return true;
        case '\t':
            m_out += "&#x9;";
            return true;
        case '\n':
            m_out += "&#xA;";
            return true;
        default:
            return false;
        }
    }

    std::string& m_out;
    const int m_indentStep;
};

} // namespace

bool AppendUtf8(const wxString& text, std::string& out)
{
    const wchar_t* c = text.wc_str();
    const wchar_t* const end = c + text.length();
    for (; c != end; ++c) {
        if (!appendCode(static_cast<uint32_t>(*c), out))
            return false;
    }
    return true;
}

bool WriteXmlDocument(const wxXmlDocument& document, int indentStep, std::string& out)
{
    if (!document.IsOk())
        return false;
    Writer writer(out, indentStep);
    out += "<?xml version=\"";
    if (!writer.plain(document.GetVersion()))
        return false;
    out += "\" encoding=\"";
    if (!writer.plain(document.GetFileEncoding()))
        return false;
    out += "\"?>\n";
    // The root and whatever comes before or after it, a line each.
    for (const wxXmlNode* node = document.GetDocumentNode()->GetChildren(); node;
         node = node->GetNext()) {
        if (!writer.node(node, 0))
            return false;
        out += '\n';
    }
    return true;
}

} // namespace slx
