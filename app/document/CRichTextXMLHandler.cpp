/*
 * Saves a rich text buffer as XML, loads such XML back and counts the pixels its pictures will
 * take. Saving walks the object tree recursively and gathers UTF-8 in one string, which goes to
 * the stream at the end and before the data of a picture. Loading mends surrogate references,
 * parses, then walks the elements and appends paragraphs straight to the buffer, so the ranges
 * must be updated last. A picture that is refused is left out with a message while the rest of the
 * text loads. The pixel count of a stored text uses the same walk and the same picture reading as
 * loading, so both see the same pictures.
 */
#include "app/document/CRichTextXMLHandler.h"

#include "app/document/pictures/KeptPicture.h"
#include "app/document/pictures/PictureDoor.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/CRichTextPicture.h"

#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/XmlConversion.h"
#include "app/core/XmlParsing.h"
#include "app/core/XmlWriting.h"
#include "framework/core/CException.h"

#include <wx/colour.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/tokenzr.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace slx {

wxIMPLEMENT_DYNAMIC_CLASS(CRichTextXMLHandler, wxRichTextFileHandler);

namespace {

// Stored font codes of style and weight.
constexpr int kStyleNormal = 90;
constexpr int kWeightNormal = 90;
constexpr int kWeightLight = 91;
constexpr int kWeightBold = 92;

/// Larger documents are refused (the zip container caps its entries alike).
constexpr size_t kMaxDocumentSize = size_t(64) << 20;

// Halves of UTF-16 pairs, which are no characters by themselves. Reading tests a stored code with
// this before it builds a wxUniChar from it.
bool isSurrogate(wxUint32 code)
{
    return code >= 0xd800 && code <= 0xdfff;
}

/// Characters written as "symbol" elements: controls other than tab, line feed and carriage
/// return, and the code points XML cannot carry.
bool needsSymbol(wxUint32 code)
{
    // XML 1.0 forbids these codes even as references, so one of them in element text would make
    // the whole document unreadable. Code 7, for example, is stored as a symbol element whose
    // content is the decimal number 7.
    return (code < 32 && code != 9 && code != 10 && code != 13) || code == 0xfffe || code == 0xffff
        || isSurrogate(code) || code > 0x10ffff;
}

bool isEdgeCharacter(wxUniChar c)
{
    return c == ' ' || c == '"' || c == '\t' || c == '\n' || c == '\r';
}

// The scoped buffer may borrow the storage of the string, so the bytes are copied out by length
// before it goes.
std::string utf8(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

/// An attribute value: the characters XML cannot carry are dropped, tab, line feed and
/// carriage return are references so that parsers keep them.
wxString escapeAttribute(const wxString& value)
{
    // Characters beyond ASCII stay as they are here and leave as UTF-8 through AppendUtf8, whereas
    // escapeText turns them into references.
    wxString out;
    for (wxUniChar c : XmlSafeText(value)) {
        switch (c.GetValue()) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

/// Element text: markup characters escaped, everything beyond ASCII and the line-end
/// characters as references. A fragment with a blank, quote or line end at an edge is
/// enclosed in quotes, which reading strips.
wxString escapeText(const wxString& text)
{
    wxString out;
    for (wxUniChar c : text) {
        // The code decides between a plain character and a decimal reference: 233 is written as
        // the reference of that number, 65 as the letter itself. A carriage return needs the
        // reference because XML parsers turn a raw one into a line feed.
        const wxUint32 code = c.GetValue();
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else if (code >= 128 || code == '\n' || code == '\r')
            out += wxString::Format("&#%u;", code);
        else
            out += c;
    }
    // runText removes a trailing line feed and then one quote at either end, so a fragment with
    // such an edge needs a pair to lose. A text that begins with a quote gets a second one in
    // front; reading strips the added one and the original stays. A line feed at the end is
    // shielded by the closing quote in the same way.
    if (!text.empty() && (isEdgeCharacter(text[0]) || isEdgeCharacter(text.Last())))
        out = "\"" + out + "\"";
    return out;
}

// Two upper-case digits a channel: red 255, green 128, blue 0 gives #FF8000, the seven characters
// readColour expects. The alpha channel is not stored.
wxString colourText(const wxColour& colour)
{
    return wxString::Format("#%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue());
}

// Folds the numeric weights of the toolkit into the three stored codes: 600 and above become bold,
// 300 and below light, 400 and 500 normal. Finer steps are lost on the way: a semibold run comes
// back bold, a medium one normal.
int fontWeightCode(wxFontWeight weight)
{
    if (weight >= wxFONTWEIGHT_SEMIBOLD)
        return kWeightBold;
    if (weight <= wxFONTWEIGHT_LIGHT)
        return kWeightLight;
    return kWeightNormal;
}

// The inverse of fontWeightCode for its three codes; an unknown code reads as normal.
wxFontWeight fontWeight(int code)
{
    if (code == kWeightBold)
        return wxFONTWEIGHT_BOLD;
    if (code == kWeightLight)
        return wxFONTWEIGHT_LIGHT;
    return wxFONTWEIGHT_NORMAL;
}

/// Builds the document in UTF-8 in one string, handed to the stream in one write (and before
/// a picture's data, which the toolkit writes to the stream itself).
class Writer
{
public:
    // Keeps a reference, so the stream must outlive the writer. Nothing reaches it before the
    // first flush.
    explicit Writer(wxOutputStream& stream) : m_stream(stream) {}

    // Appends without escaping, so the text must already be well-formed markup.
    void put(const char* text) { m_out += text; }

    // The line feed and the two blanks a level fall between elements, where reading skips whatever
    // is not an element. They must stay out of text, symbol and data elements, whose content is
    // read whole.
    void indent(int level)
    {
        m_out += '\n';
        m_out.append(static_cast<size_t>(level) * 2, ' ');
    }

    // Dispatches on the dynamic type and recurses through the children of composites. An object
    // that is neither text, image nor composite leaves no trace in the document. A composite that
    // is neither layout box nor paragraph is named "object" and gets character attributes only.
    void writeObject(wxRichTextObject* object, int level)
    {
        if (auto* text = dynamic_cast<wxRichTextPlainText*>(object)) {
            writeText(text, level);
        } else if (auto* image = dynamic_cast<wxRichTextImage*>(object)) {
            writeImage(image, level);
        } else if (auto* composite = dynamic_cast<wxRichTextCompositeObject*>(object)) {
            const bool layout = dynamic_cast<wxRichTextParagraphLayoutBox*>(object) != nullptr;
            const bool paragraph = dynamic_cast<wxRichTextParagraph*>(object) != nullptr;
            const char* name = layout ? "paragraphlayout" : paragraph ? "paragraph" : "object";
            indent(level);
            m_out += '<';
            m_out += name;
            styleAttributes(object->GetAttributes(), layout || paragraph, m_out);
            // The static cast rests on the `layout` test before it.
            if (layout && static_cast<wxRichTextParagraphLayoutBox*>(object)->GetPartialParagraph())
                m_out += " partialparagraph=\"true\"";
            m_out += '>';
            for (wxRichTextObject* child : composite->GetChildren())
                writeObject(child, level + 1);
            indent(level);
            m_out += "</";
            m_out += name;
            m_out += '>';
        }
    }

    /// Hands what was built to the stream; false when it fails.
    bool flush()
    {
        // A short write counts as a failure. The string is emptied either way, so the next flush
        // starts with what was built after this one.
        m_stream.Write(m_out.data(), m_out.size());
        const bool written = m_stream.LastWrite() == m_out.size();
        m_out.clear();
        return written;
    }

private:
    // Splits a run at the characters that need a symbol element. The attributes are built once and
    // repeated on every piece, so each carries the full style of the run. A run of "ab", code 7
    // and "c" becomes a text of "ab", a symbol of 7 and a text of "c".
    void writeText(wxRichTextPlainText* run, int level)
    {
        std::string attributes;
        styleAttributes(run->GetAttributes(), false, attributes);
        const wxString text = run->GetText();
        size_t start = 0;
        for (size_t i = 0; i < text.length(); ++i) {
            const wxUint32 code = text[i].GetValue();
            if (!needsSymbol(code))
                continue;
            if (i > 0)
                writeElement("text", attributes, escapeText(text.substr(start, i - start)), level);
            writeElement("symbol", attributes, wxString::Format("%u", code), level);
            start = i + 1;
        }
        // A run that ends in a symbol has `start` at its length and needs no closing piece. An
        // empty run has it there from the outset, so it leaves no element at all.
        if (start < text.length())
            writeElement("text", attributes, escapeText(text.substr(start)), level);
    }

    // The content must come escaped. It stands directly between the tags, because any blank or
    // line end added here would become part of the text when it is read.
    void writeElement(const char* name, const std::string& attributes, const wxString& content,
                      int level)
    {
        indent(level);
        m_out += '<';
        m_out += name;
        m_out += attributes;
        m_out += '>';
        AppendUtf8(content, m_out);
        m_out += "</";
        m_out += name;
        m_out += '>';
    }

    void writeImage(wxRichTextImage* image, int level)
    {
        wxRichTextImageBlock& block = image->GetImageBlock();
        indent(level);
        // A picture without valid data still gets its element, but with no type and an empty data
        // element. Reading finds no digits there and passes over it without a message.
        if (block.IsOk()) {
            m_out += "<image imagetype=\"";
            m_out += std::to_string(block.GetImageType());
            m_out += "\">";
        } else {
            m_out += "<image>";
        }
        indent(level + 1);
        m_out += "<data>";
        // WriteHex goes straight to the stream, past the string built here. Without the flush
        // before it, the digits would land ahead of their own opening tag. When the flush fails,
        // the data is skipped.
        if (block.IsOk() && flush())
            block.WriteHex(m_stream);
        m_out += "</data>";
        indent(level);
        m_out += "</image>";
    }

    static void attribute(std::string& out, const char* name, const wxString& value)
    {
        out += ' ';
        out += name;
        out += "=\"";
        AppendUtf8(escapeAttribute(value), out);
        out += '"';
    }

    // Numbers hold no character that needs escaping, so they bypass escapeAttribute.
    static void attribute(std::string& out, const char* name, long value)
    {
        out += ' ';
        out += name;
        out += "=\"";
        out += std::to_string(value);
        out += '"';
    }

    /// Appends the attributes of the style to `out`.
    static void styleAttributes(const wxRichTextAttr& attr, bool paragraph, std::string& out)
    {
        // Properties that are not set are left out rather than written with a default, so that
        // reading leaves them unset and they go on being inherited. A colour must also be valid,
        // since an invalid one has no channels to write. Writing to `out` instead of the member
        // lets writeText reuse one result for several elements.
        if (attr.HasTextColour() && attr.GetTextColour().IsOk())
            attribute(out, "textcolor", colourText(attr.GetTextColour()));
        if (attr.HasBackgroundColour() && attr.GetBackgroundColour().IsOk())
            attribute(out, "bgcolor", colourText(attr.GetBackgroundColour()));
        if (attr.HasFontPointSize())
            attribute(out, "fontsize", attr.GetFontSize());
        if (attr.HasFontItalic())
            attribute(out, "fontstyle", static_cast<long>(attr.GetFontStyle()));
        if (attr.HasFontWeight())
            attribute(out, "fontweight", fontWeightCode(attr.GetFontWeight()));
        if (attr.HasFontUnderlined())
            attribute(out, "fontunderlined", attr.GetFontUnderlined() ? 1 : 0);
        if (attr.HasFontFaceName())
            attribute(out, "fontface", attr.GetFontFaceName());
        if (attr.HasTextEffects()) {
            attribute(out, "texteffects", attr.GetTextEffects());
            attribute(out, "texteffectflags", attr.GetTextEffectFlags());
        }
        if (!attr.GetCharacterStyleName().empty())
            attribute(out, "characterstyle", attr.GetCharacterStyleName());
        if (attr.HasURL())
            attribute(out, "url", attr.GetURL());
        // Runs and plain composites stop here; readStyle divides the attributes at the same point.
        if (!paragraph)
            return;

        if (attr.HasAlignment() || attr.GetAlignment() != 0)
            attribute(out, "alignment", static_cast<long>(attr.GetAlignment()));
        // One flag covers both indents, so they are written as a pair.
        if (attr.HasLeftIndent()) {
            attribute(out, "leftindent", attr.GetLeftIndent());
            attribute(out, "leftsubindent", attr.GetLeftSubIndent());
        }
        if (attr.HasRightIndent())
            attribute(out, "rightindent", attr.GetRightIndent());
        if (attr.HasParagraphSpacingAfter())
            attribute(out, "parspacingafter", attr.GetParagraphSpacingAfter());
        if (attr.HasParagraphSpacingBefore())
            attribute(out, "parspacingbefore", attr.GetParagraphSpacingBefore());
        if (attr.HasLineSpacing())
            attribute(out, "linespacing", attr.GetLineSpacing());
        if (attr.HasBulletStyle())
            attribute(out, "bulletstyle", attr.GetBulletStyle());
        if (attr.HasBulletNumber())
            attribute(out, "bulletnumber", attr.GetBulletNumber());
        if (attr.HasBulletText()) {
            const wxString& bullet = attr.GetBulletText();
            // A symbol bullet is stored as the code of its first character, so 8226 stands for a
            // round bullet. Any other bullet, and a symbol bullet whose text is empty, takes the
            // textual form.
            if (!bullet.empty() && (attr.GetBulletStyle() & wxTEXT_ATTR_BULLET_STYLE_SYMBOL))
                attribute(out, "bulletsymbol", static_cast<long>(bullet[0].GetValue()));
            else
                attribute(out, "bullettext", bullet);
            attribute(out, "bulletfont", attr.GetBulletFont());
        }
        if (attr.HasBulletName())
            attribute(out, "bulletname", attr.GetBulletName());
        if (!attr.GetParagraphStyleName().empty())
            attribute(out, "parstyle", attr.GetParagraphStyleName());
        if (!attr.GetListStyleName().empty())
            attribute(out, "liststyle", attr.GetListStyleName());
        if (attr.HasTabs()) {
            wxString tabs;
            // The comma goes in front of every position but the first: 100 and 200 give "100,200".
            for (size_t i = 0; i < attr.GetTabs().size(); ++i)
                tabs += (i ? "," : "") + wxString::Format("%d", attr.GetTabs()[i]);
            attribute(out, "tabs", tabs);
        }
        if (attr.HasPageBreak())
            attribute(out, "pagebreak", 1);
        if (attr.HasOutlineLevel())
            attribute(out, "outlinelevel", attr.GetOutlineLevel());
    }

    wxOutputStream& m_stream;
    // What was built since the last flush, in UTF-8.
    std::string m_out;
};

/// The names of the form as toolkit strings, made once: a literal would be converted at every
/// comparison.
namespace names {
const wxString alignment = wxS("alignment");
const wxString bgcolor = wxS("bgcolor");
const wxString bulletfont = wxS("bulletfont");
const wxString bulletname = wxS("bulletname");
const wxString bulletnumber = wxS("bulletnumber");
const wxString bulletstyle = wxS("bulletstyle");
const wxString bulletsymbol = wxS("bulletsymbol");
const wxString bullettext = wxS("bullettext");
const wxString characterstyle = wxS("characterstyle");
const wxString data = wxS("data");
const wxString fontface = wxS("fontface");
const wxString fontsize = wxS("fontsize");
const wxString fontstyle = wxS("fontstyle");
const wxString fontunderlined = wxS("fontunderlined");
const wxString fontweight = wxS("fontweight");
const wxString image = wxS("image");
const wxString imagetype = wxS("imagetype");
const wxString leftindent = wxS("leftindent");
const wxString leftsubindent = wxS("leftsubindent");
const wxString linespacing = wxS("linespacing");
const wxString liststyle = wxS("liststyle");
const wxString outlinelevel = wxS("outlinelevel");
const wxString pagebreak = wxS("pagebreak");
const wxString paragraph = wxS("paragraph");
const wxString paragraphlayout = wxS("paragraphlayout");
const wxString parspacingafter = wxS("parspacingafter");
const wxString parspacingbefore = wxS("parspacingbefore");
const wxString parstyle = wxS("parstyle");
const wxString partialparagraph = wxS("partialparagraph");
const wxString rightindent = wxS("rightindent");
const wxString stylesheet = wxS("stylesheet");
const wxString symbol = wxS("symbol");
const wxString tabs = wxS("tabs");
const wxString text = wxS("text");
const wxString textcolor = wxS("textcolor");
const wxString texteffectflags = wxS("texteffectflags");
const wxString texteffects = wxS("texteffects");
const wxString url = wxS("url");
} // namespace names

/// The C library's leading-digits conversion, saturated to int.
int readInt(const wxString& text)
{
    // Text without leading digits gives 0, and "12pt" gives 12. The clamp matters where long is
    // wider than int: 3000000000 becomes 2147483647 instead of wrapping to a negative number.
    const long value = std::strtol(utf8(text).c_str(), nullptr, 10);
    return static_cast<int>(std::max<long>(INT_MIN, std::min<long>(INT_MAX, value)));
}

wxColour readColour(const wxString& text)
{
    // "#FF8000" is read as one number and split by shifts into 255, 128 and 0. Text of another
    // length or with a wrong digit is looked up as a colour name, and an unknown name gives an
    // invalid colour, which saving leaves out.
    if (text.length() == 7 && text[0] == '#') {
        unsigned long rgb = 0;
        if (text.Mid(1).ToULong(&rgb, 16))
            return wxColour((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
    }
    return wxTheColourDatabase->Find(text);
}

// The counterpart of Writer::styleAttributes: an attribute that is present sets its property, one
// that is absent leaves it unset. Runs are read with `paragraph` false, so paragraph attributes on
// them are ignored.
wxRichTextAttr readStyle(const wxXmlNode* node, bool paragraph)
{
    wxRichTextAttr attr;
    wxString value;

    // The font first: its flags replace all others, as the attributes after it add theirs.
    long fontFlags = 0;
    wxString face;
    // An empty face name counts as none, so the run keeps the inherited face.
    if (node->GetAttribute(names::fontface, &face) && !face.empty())
        fontFlags |= wxTEXT_ATTR_FONT_FACE;
    int style = kStyleNormal;
    if (node->GetAttribute(names::fontstyle, &value)) {
        style = readInt(value);
        fontFlags |= wxTEXT_ATTR_FONT_ITALIC;
    }
    int size = 12;
    if (node->GetAttribute(names::fontsize, &value)) {
        const int read = readInt(value);
        // A size outside 1 to 1000 is dropped without its flag, and the inherited size applies
        // rather than the 12 set above.
        if (read >= 1 && read <= 1000) {
            size = read;
            fontFlags |= wxTEXT_ATTR_FONT_POINT_SIZE;
        }
    }
    int weight = kWeightNormal;
    if (node->GetAttribute(names::fontweight, &value)) {
        weight = readInt(value);
        fontFlags |= wxTEXT_ATTR_FONT_WEIGHT;
    }
    bool underlined = false;
    if (node->GetAttribute(names::fontunderlined, &value)) {
        underlined = readInt(value) != 0;
        fontFlags |= wxTEXT_ATTR_FONT_UNDERLINE;
    }
    // Each setter below also raises the flag of its property, even where the value is just the
    // default from above. SetFlags then cuts the flags down to those the element really held: with
    // only a weight stored, the size of 12 and the normal style stay in the object but do not
    // count. Since it overwrites the flags as a whole, nothing else may be set before it.
    if (fontFlags) {
        attr.SetFontPointSize(size);
        // Codes other than italic and slant read as normal.
        attr.SetFontStyle(style == wxFONTSTYLE_ITALIC      ? wxFONTSTYLE_ITALIC
                              : style == wxFONTSTYLE_SLANT ? wxFONTSTYLE_SLANT
                                                           : wxFONTSTYLE_NORMAL);
        attr.SetFontWeight(fontWeight(weight));
        attr.SetFontUnderlined(underlined);
        attr.SetFontFaceName(face);
        attr.SetFlags(fontFlags);
    }

    if (node->GetAttribute(names::textcolor, &value))
        attr.SetTextColour(readColour(value));
    if (node->GetAttribute(names::bgcolor, &value))
        attr.SetBackgroundColour(readColour(value));
    if (node->GetAttribute(names::texteffects, &value))
        attr.SetTextEffects(readInt(value));
    if (node->GetAttribute(names::texteffectflags, &value))
        attr.SetTextEffectFlags(readInt(value));
    if (node->GetAttribute(names::characterstyle, &value))
        attr.SetCharacterStyleName(value);
    if (node->GetAttribute(names::url, &value))
        attr.SetURL(value);
    if (!paragraph)
        return attr;

    if (node->GetAttribute(names::alignment, &value))
        attr.SetAlignment(static_cast<wxTextAttrAlignment>(readInt(value)));
    const bool hasLeft = node->HasAttribute(names::leftindent);
    const bool hasSub = node->HasAttribute(names::leftsubindent);
    // The setter takes both indents at once, so a missing one is passed as 0.
    if (hasLeft || hasSub) {
        attr.SetLeftIndent(hasLeft ? readInt(node->GetAttribute(names::leftindent)) : 0,
                           hasSub ? readInt(node->GetAttribute(names::leftsubindent)) : 0);
    }
    if (node->GetAttribute(names::rightindent, &value))
        attr.SetRightIndent(readInt(value));
    if (node->GetAttribute(names::parspacingafter, &value))
        attr.SetParagraphSpacingAfter(readInt(value));
    if (node->GetAttribute(names::parspacingbefore, &value))
        attr.SetParagraphSpacingBefore(readInt(value));
    if (node->GetAttribute(names::linespacing, &value))
        attr.SetLineSpacing(readInt(value));
    if (node->GetAttribute(names::bulletstyle, &value))
        attr.SetBulletStyle(readInt(value));
    if (node->GetAttribute(names::bulletnumber, &value))
        attr.SetBulletNumber(readInt(value));
    if (node->GetAttribute(names::bulletsymbol, &value)) {
        const int code = readInt(value);
        // An unusable code leaves the bullet text unset. The "bullettext" attribute is read after
        // this one and wins when an element holds both.
        if (code >= 1 && code <= 0x10ffff && !isSurrogate(static_cast<wxUint32>(code)))
            attr.SetBulletText(wxString(wxUniChar(static_cast<wxUint32>(code))));
    }
    if (node->GetAttribute(names::bullettext, &value))
        attr.SetBulletText(value);
    if (node->GetAttribute(names::bulletfont, &value))
        attr.SetBulletFont(value);
    if (node->GetAttribute(names::bulletname, &value))
        attr.SetBulletName(value);
    if (node->GetAttribute(names::parstyle, &value))
        attr.SetParagraphStyleName(value);
    if (node->GetAttribute(names::liststyle, &value))
        attr.SetListStyleName(value);
    if (node->GetAttribute(names::tabs, &value)) {
        wxArrayInt tabs;
        for (const wxString& tab : wxStringTokenize(value, ","))
            tabs.Add(readInt(tab));
        attr.SetTabs(tabs);
    }
    if (node->GetAttribute(names::pagebreak, &value))
        attr.SetPageBreak(readInt(value) != 0);
    if (node->GetAttribute(names::outlinelevel, &value))
        attr.SetOutlineLevel(readInt(value));
    return attr;
}

/// The content of the text and character-data children, each losing one trailing line
/// feed, then one leading and one trailing quote.
wxString runText(const wxXmlNode* node)
{
    wxString text;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_TEXT_NODE && child->GetType() != wxXML_CDATA_SECTION_NODE)
            continue;
        // The order matters: a line feed behind the closing quote would hide that quote from the
        // last test. A quoted "a " followed by a line feed first loses the line feed, then both
        // quotes, and keeps its blank. A part that is a single quote loses it at the start and has
        // nothing left for the end test.
        wxString part = child->GetContent();
        if (part.EndsWith("\n"))
            part.RemoveLast();
        if (part.StartsWith("\""))
            part.erase(0, 1);
        if (part.EndsWith("\""))
            part.RemoveLast();
        text += part;
    }
    return text;
}

/// Bytes of hexadecimal text; stops at the first character that is no digit pair.
std::string fromHex(const wxString& hex)
{
    std::string bytes;
    bytes.reserve(hex.length() / 2);
    auto digit = [](wxUniChar c) {
        const wxUint32 v = c.GetValue();
        if (v >= '0' && v <= '9')
            return int(v - '0');
        if (v >= 'a' && v <= 'f')
            return int(v - 'a' + 10);
        if (v >= 'A' && v <= 'F')
            return int(v - 'A' + 10);
        return -1;
    };
    // The bound leaves an odd last digit unread. "4A4" gives the one byte 74 (4 * 16 + 10), and
    // callers notice the damage because 3 characters are not twice 1 byte.
    for (size_t i = 0; i + 1 < hex.length(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0)
            break;
        bytes.push_back(static_cast<char>(high << 4 | low));
    }
    return bytes;
}

/// The picture data of an "image" element, as hexadecimal text and as bytes (as far as
/// the text runs in hexadecimal pairs: damaged data gives fewer than half its length), and
/// its type; false when it has none. Types other than the forms designs show where the
/// containers store them (PictureForm::inContainers) become wxBITMAP_TYPE_INVALID.
bool imageData(const wxXmlNode* node, long& type, wxString& hex, std::string& bytes)
{
    // The type of an element that names none.
    type = wxBITMAP_TYPE_PNG;
    node->GetAttribute(names::imagetype, wxString::Format("%d", wxBITMAP_TYPE_PNG)).ToLong(&type);
    const wxXmlNode* data = FindXmlChild(node, names::data);
    if (data) {
        // The digits are taken from the last child node alone, and not trimmed: a blank in front
        // of them stops fromHex at once and makes the data count as damaged.
        const wxXmlNode* last = data->GetChildren();
        while (last && last->GetNext())
            last = last->GetNext();
        if (last)
            hex = last->GetContent();
    }
    // No digits at all is not damage: both callers pass over such an element silently.
    if (hex.empty())
        return false;
    bytes = fromHex(hex);
    // The forms the attachments of the containers take; the toolkit would decode more.
    const PictureForm* form = FindPictureForm(static_cast<int>(type));
    // The result stays true with the invalid type, so the picture is not passed over here but goes
    // on to the caller's own check of type and data.
    if (!form || !form->inContainers)
        type = wxBITMAP_TYPE_INVALID;
    return true;
}

/// What is read of a document: its name in messages, and the messages of what was left out.
struct Import
{
    // Refers to the argument of LoadDocument, so an Import must not outlive that call.
    const wxString& name;
    // One message for each picture left out, separated by line feeds; empty when there was none.
    wxString leftOut;
};

// Ends in one of three ways: an element without data adds nothing, a damaged or refused picture
// adds a message to the log and to `import`, and a good one is appended to the paragraph. A bad
// picture therefore costs itself and not the text around it.
void importImage(const wxXmlNode* node, wxRichTextParagraph* paragraph, Import& import)
{
    long type = 0;
    wxString hex;
    std::string bytes;
    if (!imageData(node, type, hex, bytes))
        return;
    // Said after "the picture", which has no name of its own; the text's name comes quoted.
    const wxString name =
        FormatPlaceholder(LocalText("slx.RichText.PictureIn", "in %TEXT%"), "TEXT", import.name);
    const auto damaged = [&name] {
        return wxutil::CWXError(FormatPlaceholder(
            LocalText("slx.RichText.PictureDamaged", "The data of the picture %NAME% is damaged."),
            "NAME", name));
    };
    std::shared_ptr<const KeptPicture> picture;
    // Damage found here and refusals by KeptPicture::InText arrive as the same error type and
    // share one message. An exception of another type passes through to the caller of the load.
    try {
        // Data that is no whole run of hexadecimal pairs is damaged.
        if (hex.length() != 2 * bytes.size())
            throw damaged();
        // The bytes are moved away, so the length test has to come first and later code reads them
        // back from the picture.
        picture = KeptPicture::InText(std::move(bytes), static_cast<int>(type), name);
    } catch (const wxutil::CWXError& error) {
        const wxString message =
            FormatPlaceholder(LocalText("slx.RichText.PictureLeftOut", "%REASON% It was left out."),
                              "REASON", error.GetMessage());
        wxLogWarning("%s", message);
        if (!import.leftOut.empty())
            import.leftOut += "\n";
        import.leftOut += message;
        return;
    }
    // The bytes read above, not the toolkit's reading of the text, which asserts on damage.
    const std::string& kept = *picture->GetBytes();
    wxRichTextImageBlock block;
    // The block takes over this array and frees it with delete[], so it must come from new[] and
    // must not be freed here. For the same reason it gets a copy: the bytes of the shared picture
    // belong to that picture.
    auto* data = new unsigned char[kept.size()];
    std::memcpy(data, kept.data(), kept.size());
    block.SetData(data);
    block.SetDataSize(kept.size());
    block.SetImageType(static_cast<wxBitmapType>(type));
    paragraph->AppendChild(new CRichTextPicture(block, std::move(picture), paragraph));
}

void importParagraph(const wxXmlNode* node, wxRichTextBuffer* buffer, Import& import)
{
    // Appended before it is filled, so the buffer already owns the paragraph if an exception
    // leaves the import of one of its children. Children other than text, symbol and image
    // elements are ignored.
    auto* paragraph = new wxRichTextParagraph(buffer);
    buffer->AppendChild(paragraph);
    paragraph->SetAttributes(readStyle(node, true));
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString& element = child->GetName();
        if (element == names::text) {
            wxRichTextAttr attr = readStyle(child, false);
            paragraph->AppendChild(new wxRichTextPlainText(runText(child), paragraph, &attr));
        } else if (element == names::symbol) {
            const int code = readInt(runText(child));
            // Content without digits reads as 0 and is dropped here, together with surrogates and
            // codes beyond the Unicode range, none of which can become a character of the run.
            if (code < 1 || code > 0x10ffff || isSurrogate(static_cast<wxUint32>(code)))
                continue;
            wxRichTextAttr attr = readStyle(child, false);
            paragraph->AppendChild(new wxRichTextPlainText(
                wxString(wxUniChar(static_cast<wxUint32>(code))), paragraph, &attr));
        } else if (element == names::image) {
            importImage(child, paragraph, import);
        }
    }
}

/// Calls `visit` for every element that reading the document imports (style sheets are
/// skipped) and `image` for every picture of a paragraph. Recurses as deep as the document
/// nests, which ParseXmlDocument bounds.
template <class Visit, class Image>
void walkElement(const wxXmlNode* node, Visit&& visit, Image&& image)
{
    const wxString& name = node->GetName();
    if (name == names::stylesheet)
        return;
    // A false result ends the descent. LoadDocument answers so for paragraphs, whose children
    // importParagraph has read by then; PicturePixels answers true to get to the pictures.
    if (!visit(node))
        return;
    // Mirrors importParagraph, which takes images from the direct children of a paragraph. A
    // deeper search would count pictures that loading does not decode.
    if (name == names::paragraph) {
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == names::image)
                image(child);
        }
        return;
    }
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() == wxXML_ELEMENT_NODE)
            walkElement(child, visit, image);
    }
}

/// The elements of the document that reading it imports, in order (not "richtext-version").
template <class Visit, class Image>
void walkDocument(const wxXmlDocument& document, Visit&& visit, Image&& image)
{
    // Needs a document that has been parsed, since the root is used without a test. Both callers
    // check its name first.
    for (const wxXmlNode* child = document.GetRoot()->GetChildren(); child;
         child = child->GetNext()) {
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() != "richtext-version")
            walkElement(child, visit, image);
    }
}

/// The pixels a picture adds to a text's (StoredPictureCost): none for one whose header
/// cannot be read or that is beyond the limits, which is left out before it is decoded.
uint64_t countedPixels(const void* data, size_t size, int type)
{
    // The measure behind both BufferPicturePixels and PicturePixels, so a text counts alike as a
    // buffer and as stored XML.
    return StoredPictureCost(data, size, type).CountedPixels();
}

/// The value of the reference at `pos` ("&#123;" or "&#x7b;") and its length; 0 when none.
size_t parseReference(std::string_view text, size_t pos, unsigned long& value)
{
    // The caller has found the two opening characters at `pos`, which are skipped. With `pos` at 0
    // the first form has its digits at 2 to 4, `i` stops at the semicolon at 5 and the length is
    // 6. In the second the digits start at 3 and give 7 * 16 + 11 = 123.
    size_t i = pos + 2;
    int base = 10;
    if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    }
    const size_t digits = i;
    value = 0;
    // Eight digits are at most ffffffff, which fits an unsigned long of 32 bits, so the value
    // cannot overflow. A ninth digit is met where the semicolon should be, and the text then does
    // not count as a reference.
    while (i < text.size() && i - digits < 8) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (base == 10 ? !std::isdigit(c) : !std::isxdigit(c))
            break;
        value = value * base + (std::isdigit(c) ? c - '0' : (std::tolower(c) - 'a' + 10));
        ++i;
    }
    if (i == digits || i >= text.size() || text[i] != ';')
        return 0;
    return i + 1 - pos;
}

/// Joins surrogate-pair references (as texts written on Windows hold) into one character
/// and turns unpaired ones into U+FFFD: the parser rejects any surrogate reference.
std::string mendSurrogateReferences(std::string_view text)
{
    std::string out;
    // Enough for the result, which cannot grow: a surrogate reference takes at least 8 characters,
    // as its replacement does, and a pair of them shrinks to 10 or fewer.
    out.reserve(text.size());
    size_t pos = 0;
    for (;;) {
        const size_t found = text.find("&#", pos);
        if (found == std::string::npos)
            break;
        out.append(text, pos, found - pos);
        unsigned long high = 0;
        const size_t length = parseReference(text, found, high);
        // A reference to an ordinary character is copied unchanged. Where no reference can be
        // read, just the two opening characters are copied and the search goes on behind them.
        if (length == 0 || !isSurrogate(static_cast<wxUint32>(high))) {
            out.append(text, found, length ? length : 2);
            pos = found + (length ? length : 2);
            continue;
        }
        unsigned long low = 0;
        const size_t next = found + length;
        // `next` may equal the length of the text but not exceed it; the comparison then sees an
        // empty piece and finds no second half.
        const size_t lowLength =
            text.compare(next, 2, "&#") == 0 ? parseReference(text, next, low) : 0;
        // The first value is known to be a surrogate, so the upper bound alone makes it a leading
        // half. 55357 and 56832 (d83d and de00) give 0x10000 + (0x3d << 10) + 0x200 = 0x1f600,
        // written as 128512.
        if (high <= 0xdbff && lowLength && low >= 0xdc00 && low <= 0xdfff) {
            const unsigned long code = 0x10000 + ((high - 0xd800) << 10) + (low - 0xdc00);
            out += "&#" + std::to_string(code) + ";";
            pos = next + lowLength;
        } else {
            out += "&#65533;";
            // Just the unpaired reference is consumed. The one after it is examined afresh, as it
            // may be the leading half of a pair of its own.
            pos = next;
        }
    }
    out.append(text, pos, std::string::npos);
    return out;
}

} // namespace

CRichTextXMLHandler::CRichTextXMLHandler()
    : wxRichTextFileHandler("XML", "xml", wxRICHTEXT_TYPE_XML)
{}

bool CRichTextXMLHandler::DoSaveFile(wxRichTextBuffer* buffer, wxOutputStream& stream)
{
    if (!stream.IsOk())
        return false;
    Writer writer(stream);
    writer.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    writer.put("<richtext version=\"1.0.0.0\" xmlns=\"http://www.wxwidgets.org\">");
    // The buffer is itself a paragraph layout box, so it becomes the outermost "paragraphlayout"
    // element, and its partial-paragraph mark is saved with it.
    writer.writeObject(buffer, 1);
    writer.put("\n</richtext>\n");
    return writer.flush() && stream.IsOk();
}

bool CRichTextXMLHandler::DoLoadFile(wxRichTextBuffer* buffer, wxInputStream& stream)
{
    if (!stream.IsOk())
        return false;
    std::string text;
    char chunk[65536];
    // Reading goes on until the text is past the limit, by less than one chunk of 65536 bytes. The
    // excess makes LoadDocument refuse the document by its size; stopping exactly at the limit
    // would pass on a cut-off text as if it were complete.
    while (text.size() <= kMaxDocumentSize) {
        stream.Read(chunk, sizeof chunk);
        if (stream.LastRead() == 0)
            break;
        text.append(chunk, stream.LastRead());
    }
    try {
        return LoadDocument(buffer, text, "'richtext'");
    } catch (const tovu::CException&) {
        // Too deep: the buffer is left empty, as for any document that cannot be read.
        buffer->UpdateRanges();
        return false;
    }
}

bool CRichTextXMLHandler::LoadDocument(wxRichTextBuffer* buffer, std::string_view text,
                                       const wxString& name, wxString* leftOut)
{
    // The old content goes before anything is parsed, so a load that fails leaves the buffer empty
    // and not as it was. False means a text that is too large, cannot be parsed or has another
    // root element; pictures left out do not make it false.
    buffer->ResetAndClearCommands();
    buffer->Clear();
    bool loaded = false;
    Import import{name, wxString()};
    if (text.size() <= kMaxDocumentSize) {
        const std::string mended = mendSurrogateReferences(text);
        wxXmlDocument document;
        if (ParseXmlDocument(document, mended.data(), mended.size(), name)
            && document.GetRoot()->GetName() == "richtext") {
            loaded = true;
            // A paragraph imports its own children; the other elements are walked through.
            walkDocument(
                document,
                [&](const wxXmlNode* node) {
                    if (node->GetName() == names::paragraph) {
                        importParagraph(node, buffer, import);
                        return false;
                    }
                    // The mark can stand on a layout box at any depth that is walked, and it is
                    // set on the buffer itself. Boxes create no object of their own: their
                    // paragraphs all go directly into the buffer.
                    if (node->GetName() == names::paragraphlayout
                        && node->GetAttribute(names::partialparagraph) == "true")
                        buffer->SetPartialParagraph(true);
                    return true;
                },
                [](const wxXmlNode*) {});
        } else {
            buffer->ResetAndClearCommands();
        }
    }
    // Paragraphs and runs were appended without positions, so the ranges are computed once here
    // for the whole buffer, also when it stayed empty.
    buffer->UpdateRanges();
    // Set on every normal return, to an empty string when no picture was left out. An exception
    // skips it.
    if (leftOut)
        *leftOut = import.leftOut;
    return loaded;
}

// Looks at images directly inside the children of the buffer, the two levels at which loading
// places them. An image nested deeper in another object is not counted.
uint64_t CRichTextXMLHandler::BufferPicturePixels(const wxRichTextBuffer& buffer)
{
    uint64_t pixels = 0;
    for (const wxRichTextObject* paragraph : buffer.GetChildren()) {
        // dynamic_cast: wxDynamicCast static-casts before it checks the type.
        const auto* composite = dynamic_cast<const wxRichTextCompositeObject*>(paragraph);
        if (!composite)
            continue;
        for (const wxRichTextObject* child : composite->GetChildren()) {
            const auto* image = dynamic_cast<const wxRichTextImage*>(child);
            if (!image)
                continue;
            // The block as it is written; const only in name.
            auto& block = const_cast<wxRichTextImage*>(image)->GetImageBlock();
            if (block.IsOk())
                pixels += countedPixels(block.GetData(), block.GetDataSize(), block.GetImageType());
        }
    }
    return pixels;
}

// Counts what loading the text would decode without building a buffer. A text that is too large,
// cannot be parsed or has another root counts 0, since LoadDocument refuses it as well. An
// exception of the parser passes to the caller. `name` is a function so that the name is made only
// when a parse needs it.
uint64_t CRichTextXMLHandler::PicturePixels(std::string_view text,
                                            const std::function<wxString()>& name)
{
    // An element named "image" is written so, never through a reference.
    if (text.size() > kMaxDocumentSize || text.find("<image") == std::string_view::npos)
        return 0;
    const std::string mended = mendSurrogateReferences(text);
    wxXmlDocument document;
    if (!ParseXmlDocument(document, mended.data(), mended.size(), name())
        || document.GetRoot()->GetName() != "richtext")
        return 0;
    uint64_t pixels = 0;
    // Answering true for every element lets the walk reach the pictures of all paragraphs, which
    // LoadDocument handles in importParagraph instead.
    walkDocument(
        document, [](const wxXmlNode*) { return true; },
        [&](const wxXmlNode* node) {
            long type = 0;
            wxString hex;
            std::string bytes;
            // Damaged data is left out as well.
            if (!imageData(node, type, hex, bytes) || hex.length() != 2 * bytes.size())
                return;
            pixels += countedPixels(bytes.data(), bytes.size(), static_cast<int>(type));
        });
    return pixels;
}

} // namespace slx
