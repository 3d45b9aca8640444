/*
 * Keeps a disc's title, subtitle, type and items, moves them to and from XML, and turns
 * placeholder texts into what a design shows. ExpandContentId cuts a text at its dollar signs and
 * answers each piece from the content's own fields, from a walk over the items, or through
 * expandItem for one row. An item's type is not an attribute of its own but the name of its XML
 * element, so writing and reading must agree on those names. The free functions at the end deal
 * with the placeholder names alone and need no content.
 */
#include "app/document/CContent.h"

#include "app/core/Enumerations.h"
#include "app/core/LocalText.h"
#include "app/core/NumberFormatting.h"
#include "app/core/XmlConversion.h"
#include "app/core/XmlTree.h"

#include <wx/arrstr.h>
#include <wx/datetime.h>

#include <array>
#include <cmath>

namespace slx {

namespace {

struct ContentIdEntry
{
    // Includes the leading "$" and is compared through isId, so case does not matter.
    const char* id;
    const char* key;
    const char* english;
};

// ContentIdToStr scans this from the top. The row count is spelled out: with fewer rows than 12
// the rest would hold null pointers, which that scan would hand to isId. Two ids share the English
// name "Title", so a display name cannot be mapped back to its id.
constexpr std::array<ContentIdEntry, 12> kContentIds = {{
    {"$title", "slx.ContentId.ContentTitle", "Title"},
    {"$type-string", "slx.ContentId.ContentTypeStr", "Content-Type"},
    {"$current-date", "slx.ContentId.ContentCurrentDate", "Current Date"},
    {"$subtitle", "slx.ContentId.ContentSubtitle", "Subtitle"},
    {"$items", "slx.ContentId.ContentItems", "Content"},
    {"$item-title", "slx.ContentId.ContentItemsTitle", "Title"},
    {"$item-duration", "slx.ContentId.ContentItemsDuration", "Duration"},
    {"$item-filename", "slx.ContentId.ContentItemDisplayFileName", "Display-Filename"},
    {"$item-size", "slx.ContentId.ContentItemSize", "Size"},
    {"$item-index", "slx.ContentId.ContentItemIndex", "Index"},
    {"$items-total-duration", "slx.ContentId.ContentItemsTotalDuration", "Total Duration"},
    {"$items-total-size", "slx.ContentId.ContentItemsTotalSize", "Total Size"},
}};

bool isId(const wxString& text, const char* id)
{
    return text.CmpNoCase(id) == 0;
}

/// The comma-separated parameters up to the last non-empty one; commas alone give one
/// empty parameter.
std::vector<wxString> splitParameters(const wxString& text)
{
    // No parameters at all lets expandItems use its default for each of them.
    if (text.empty())
        return {};
    // The '\0' switches off wxSplit's escape character, so a backslash in a parameter stays an
    // ordinary character.
    const wxArrayString pieces = wxSplit(text, ',', '\0');
    std::vector<wxString> parts(pieces.begin(), pieces.end());
    // Only empty parts at the end go, those between others keep their position: "-,true,," gives
    // {"-", "true"}, while "-,,20" gives {"-", "", "20"}.
    while (!parts.empty() && parts.back().empty())
        parts.pop_back();
    // Keeps "$items(,)" apart from "$items()": the first joins the titles with an empty separator,
    // the second with the default "*".
    if (parts.empty())
        parts.emplace_back();
    return parts;
}

size_t leadingSpaces(const wxString& text)
{
    size_t count = 0;
    while (count < text.length() && text[count] == ' ')
        ++count;
    return count;
}

size_t trailingSpaces(const wxString& text)
{
    size_t count = 0;
    // The length test comes first, so the index cannot run below zero on a text that is empty or
    // all spaces.
    while (count < text.length() && text[text.length() - 1 - count] == ' ')
        ++count;
    return count;
}

} // namespace

tovu::P<CContent> CContent::Create()
{
    return tovu::adopt(new CContent());
}

tovu::P<CContentItem> CContent::GetItem(int index) const
{
    wxASSERT(index >= 0 && index < GetItemCount());
    return m_items[static_cast<size_t>(index)];
}

void CContent::AddItem(const tovu::P<CContentItem>& item)
{
    // This changes the caller's item, not a copy. The flag has to be set along with the title,
    // since expandItems skips items without it and CContentItem::WriteXml would leave the title
    // out.
    if (item->title.empty() && !item->displayFileName.empty()) {
        item->title = item->displayFileName;
        item->hasTitle = true;
    }
    m_items.push_back(item);
}

void CContent::Clear()
{
    title.clear();
    subtitle.clear();
    m_items.clear();
    type = ContentType::Audio;
}

void CContent::WriteXml(CXmlNode* node, CZipResources* resources) const
{
    SetXmlString(node, "title", XmlSafeText(title));
    SetXmlString(node, "sub-title", XmlSafeText(subtitle));
    SetXmlString(node, "type", ContentTypeToXml(type));
    // Each item becomes a child named by its own type, which may differ from the type of the
    // content written above.
    CXmlNode* items = AppendXmlChild(node, "items");
    for (const auto& item : m_items)
        item->WriteXml(AppendXmlChild(items, ContentTypeToXml(item->type)), resources);
}

void CContent::ReadXml(const CXmlNode* node, CZipCatalogue* catalogue)
{
    m_items.clear();
    node->GetAttribute("title", &title);
    node->GetAttribute("sub-title", &subtitle);
    const wxString typeKey = node->GetAttribute("type");
    // An absent or empty type keeps the current one; a key that is not known falls back to audio.
    if (!typeKey.empty())
        type = IsContentTypeXml(typeKey) ? ContentTypeFromXml(typeKey) : ContentType::Audio;
    // The old items are gone by now, so a node without "items" leaves an empty list.
    const CXmlNode* items = FindXmlChild(node, "items");
    if (!items)
        return;
    for (const CXmlNode* child = items->GetChildren(); child; child = child->GetNext()) {
        // Text nodes, comments and elements not named after a content type are passed over without
        // an error.
        if (child->GetType() != wxXML_ELEMENT_NODE || !IsContentTypeXml(child->GetName()))
            continue;
        auto item = CContentItem::Create();
        // CContentItem::ReadXml does not read the type, so it has to be set here from the
        // element's name.
        item->type = ContentTypeFromXml(child->GetName());
        item->ReadXml(child, catalogue);
        // Bypasses AddItem on purpose of the flags: an item stored without a title keeps hasTitle
        // false, even if it has a display file name.
        m_items.push_back(item);
    }
}

// Whatever stands before the first "$" is dropped, and a text without "$" gives the empty text.
// With row 1 and an item titled "Song", "Nr $item-index $item-title" falls into "item-index " and
// "item-title" and becomes "2 Song".
wxString CContent::ExpandContentId(const wxString& text, int row) const
{
    wxString result;
    const size_t first = text.find('$');
    if (first == wxString::npos)
        return result;

    // A "(" anywhere makes the text before it the name of every piece.
    wxString sharedName;
    std::vector<wxString> parameters;
    const size_t open = text.find('(');
    if (open != wxString::npos) {
        sharedName = text.substr(0, open);
        const size_t close = text.find(')', open + 1);
        // Without a closing bracket the list stays empty, and expandItems works with its defaults.
        if (close != wxString::npos)
            parameters = splitParameters(text.substr(open + 1, close - open - 1));
    }

    size_t start = first + 1;
    for (;;) {
        const size_t next = text.find('$', start);
        const wxString piece =
            text.substr(start, next == wxString::npos ? wxString::npos : next - start);
        const size_t leading = leadingSpaces(piece);
        result.append(leading, ' ');
        wxString name = open != wxString::npos ? sharedName : "$" + piece;
        // Lets "$title " match "$title". The spaces cut off here are put back after the value from
        // the untrimmed piece.
        if (open == wxString::npos)
            name.Trim(true);

        // Names that concern the whole content are tried first. The rest goes to expandItem, which
        // gives the empty text for a name it does not know, so an unknown placeholder vanishes
        // from the result.
        if (isId(name, "$title"))
            result += title;
        else if (isId(name, "$subtitle"))
            result += subtitle;
        else if (isId(name, "$type-string"))
            result += ContentTypeToStr(type);
        else if (isId(name, "$current-date"))
            result += wxDateTime::Now().Format("%x");
        else if (isId(name, "$items"))
            result += expandItems(parameters);
        else if (isId(name, "$items-total-size")) {
            // Items of unknown size count as nothing, so a list without sizes shows the text for
            // 0.
            int64_t total = 0;
            for (const auto& item : m_items) {
                if (item->hasSize)
                    total += item->size;
            }
            result += FormatSizeKB(total);
        } else if (isId(name, "$items-total-duration")) {
            double total = 0;
            for (const auto& item : m_items) {
                // The fraction is cut after each addition, not once at the end: 2.7 and 3.6 give
                // 2, then 5.6 cut to 5, where the plain sum 6.3 would give 6.
                if (item->hasDuration)
                    total = std::trunc(total + item->duration);
            }
            result += FormatDuration(total);
        } else
            result += expandItem(name, row);

        // A piece of spaces only is both leading and trailing: its spaces come twice.
        result.append(trailingSpaces(piece), ' ');
        // The last piece has been handled by now. A "$" at the very end of the text yields one
        // more, empty piece, which adds nothing.
        if (next == wxString::npos)
            break;
        start = next + 1;
    }
    return result;
}

wxString CContent::expandItem(const wxString& name, int row) const
{
    if (row < 0 || row >= GetItemCount())
        return wxString();
    const CContentItem& item = *m_items[static_cast<size_t>(row)];
    // Rows count from 0, the shown index from 1.
    if (isId(name, "$item-index"))
        return wxString::Format("%d", row + 1);
    if (isId(name, "$item-title"))
        return item.title;
    if (isId(name, "$item-filename"))
        return item.displayFileName;
    // The flag decides, not the value: a known duration of 0 is shown, an unknown one is not.
    if (isId(name, "$item-duration"))
        return item.hasDuration ? FormatDuration(item.duration) : wxString();
    if (isId(name, "$item-size"))
        return item.hasSize ? FormatSizeKB(item.size) : wxString();
    return wxString();
}

wxString CContent::expandItems(const std::vector<wxString>& parameters) const
{
    // The parameters are, in order, separator, numbering, length limit and ellipsis. "$items(;
    // ,true,10,...)" with the titles "Overture" and "Second Movement" gives "1 Overture; 2 Second
    // ...": 8 characters are below the limit, 15 are cut to 10 - 3 = 7 before the ellipsis.
    const wxString separator = parameters.size() > 0 ? parameters[0] : wxString("*");
    const bool numbered = parameters.size() > 1 && parameters[1].CmpNoCase("true") == 0;
    double limit = -1;
    // -1 stands for no limit, also when the parameter cannot be parsed.
    if (parameters.size() > 2 && !ParseDouble(parameters[2], limit, -1, 100))
        limit = -1;
    const wxString ellipsis = parameters.size() > 3 ? parameters[3] : wxString("..");

    wxString text;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const CContentItem& item = *m_items[i];
        if (!item.hasTitle)
            continue;
        // Depends on the text so far rather than on `i`, so untitled items at the start leave no
        // stray separator.
        if (!text.empty())
            text += separator;
        // The number is the position in the whole list, untitled items included, and so agrees
        // with "$item-index".
        if (numbered)
            text += wxString::Format("%d ", static_cast<int>(i) + 1);
        const double length = static_cast<double>(item.title.length());
        // A title exactly as long as the limit is shortened too: at limit 10 with the default
        // "..", 10 characters become 8 and the two dots.
        if (limit == -1 || length < limit) {
            text += item.title;
            continue;
        }
        const double kept = std::trunc(limit - static_cast<double>(ellipsis.length()));
        // A negative count must not reach the cast to size_t, so the title then stays whole.
        text += kept < 0 ? item.title : item.title.Left(static_cast<size_t>(kept));
        text += ellipsis;
    }
    return text;
}

// Items of a data disc are described by file name and size, those of other types by title. Ids
// that do not concern a single item, and unknown ones, count as available. ExpandContentId does
// not ask this function and expands an id for any content type.
bool CContent::IsContentIdAvailable(const wxString& id) const
{
    const bool audioOrVideo = type == ContentType::Audio || type == ContentType::Video;
    if (isId(id, "$item-title"))
        return type != ContentType::Data;
    if (isId(id, "$item-index") || isId(id, "$item-duration"))
        return audioOrVideo;
    if (isId(id, "$item-filename") || isId(id, "$item-size"))
        return type == ContentType::Data;
    return true;
}

wxString ContentIdToStr(const wxString& id)
{
    for (const ContentIdEntry& entry : kContentIds) {
        if (isId(id, entry.id))
            return LocalText(entry.key, entry.english);
    }
    return id;
}

// The id must match as a whole; a text that combines several placeholders gets no sample.
wxString ContentIdSampleText(const wxString& id)
{
    if (isId(id, "$title"))
        return "This is a nice long title so we need space";
    if (isId(id, "$type-string"))
        return "This is the content type";
    if (isId(id, "$subtitle"))
        return "This is a nice long subtitle so we need space";
    return wxString();
}

} // namespace slx
