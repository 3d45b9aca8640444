/*
 * Turns a theme's design calls into elements of one item's document. The geometry methods split
 * the item into front, back and spines from the current format, in millimetres, and the Add
 * methods place pictures, texts and a track list on the rectangles a theme derives from them. All
 * elements pass through add, which tags them with their region and appends them to the document,
 * so the order of calls is the order of the elements. Styles become rich text buffers on the way,
 * and pictures go through StoredPicture, which keeps the encoded bytes for saving.
 */
#include "resources/themes/CThemeDesigner.h"

#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicTableContent.h"
#include "app/document/CGraphicText.h"
#include "app/document/CGraphicTextCircle.h"
#include "app/document/CSheetItemFormat.h"
#include "app/document/pictures/PictureDoor.h"
#include "app/document/pictures/RememberedPictures.h"

#include "app/core/Enumerations.h"

#include <wx/mstream.h>
#include <wx/richtext/richtextbuffer.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace slx::themes {

namespace {

/// Opaque pictures are stored at this JPEG quality: gradients stay free of blocks.
constexpr int kJpegQuality = 88;

/// The table of contents' columns, in its order, with their share of the width.
struct Column
{
    // The share is a relative width, not a percentage: the five add up to 162. `figure` marks
    // number columns, which are right-aligned and use the style for figures.
    const char* header;
    double share;
    bool figure;
};
// AddTrackList indexes this array with the table's own column numbers, so order and count must
// match the table, and kDurationColumn and kSizeColumn must point at their entries here.
constexpr Column kColumns[] = {
    {"_(No.)", 7, true},       {"_(Title)", 60, false}, {"_(File)", 60, false},
    {"_(Duration)", 17, true}, {"_(Size)", 18, true},
};
constexpr int kDurationColumn = 3;
constexpr double kRowsThatFit = 16;
/// Millimetres of a line of text per point of its size, with the font's spacing.
constexpr double kLineMillimetres = 0.3528 * 1.2;
constexpr double kCellMargin = 0.4;
/// Tenths of a millimetre between a number and the title after it.
constexpr int kTextIndent = 12;
constexpr int kSizeColumn = 4;

// Font sizes end up as whole points: a subtitle of 20 x 0.38 = 7.6 points is set at 8. Paragraph
// spacing is cleared so that none adds to the height of a line.
wxRichTextAttr richStyle(const CTextStyle& style)
{
    wxRichTextAttr attr;
    attr.SetFontFaceName(style.face);
    attr.SetFontPointSize(static_cast<int>(std::lround(style.points)));
    attr.SetFontWeight(style.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    attr.SetFontStyle(style.italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    attr.SetFontUnderlined(false);
    attr.SetTextColour(style.colour);
    attr.SetAlignment(style.alignment);
    attr.SetLineSpacing(style.lineSpacing);
    attr.SetLeftIndent(style.leftIndent);
    attr.SetParagraphSpacingBefore(0);
    attr.SetParagraphSpacingAfter(0);
    if (style.capitals) {
        // The flags say which effects this attribute decides and the effects say which of them are
        // on; capitals need both.
        attr.SetTextEffects(wxTEXT_ATTR_EFFECT_CAPITALS);
        attr.SetTextEffectFlags(wxTEXT_ATTR_EFFECT_CAPITALS);
    }
    return attr;
}

/// One paragraph of `text` in `style`; the paragraph carries the style itself, since the
/// model's copy of a buffer takes the skin's basic style.
std::unique_ptr<wxRichTextBuffer> richText(const wxString& text, const CTextStyle& style)
{
    // The paragraph has to exist before SetStyle, which applies to the range the buffer covers at
    // that moment.
    auto buffer = std::make_unique<wxRichTextBuffer>();
    const wxRichTextAttr attr = richStyle(style);
    buffer->SetBasicStyle(attr);
    buffer->AddParagraph(text);
    buffer->SetStyle(buffer->GetOwnRange(), attr);
    return buffer;
}

/// The element's size before turning by `rotation` (quarter turns only) to cover `rect`.
ttm::CPoint unturnedSize(const ttm::CRect& rect, double rotation)
{
    // Holds for 90, -90 and 270, which swap width and height; 0 and 180 do not. The exact
    // comparison works because quarter turns are exact in a double.
    const bool across = std::fmod(std::fabs(rotation), 180.0) == 90.0;
    return across ? ttm::CPoint(rect.height, rect.width) : ttm::CPoint(rect.width, rect.height);
}

} // namespace

// This and the next two methods return a changed copy, so a theme can derive variants, and chain
// the calls, without touching the shared style.
CTextStyle CTextStyle::With(double newPoints) const
{
    CTextStyle result = *this;
    result.points = newPoints;
    return result;
}

CTextStyle CTextStyle::Aligned(wxTextAttrAlignment newAlignment) const
{
    CTextStyle result = *this;
    result.alignment = newAlignment;
    return result;
}

CTextStyle CTextStyle::Coloured(const wxColour& newColour) const
{
    CTextStyle result = *this;
    result.colour = newColour;
    return result;
}

CThemeDesigner::CThemeDesigner(const tovu::P<CThemeItem>& item) : m_item(item) {}

int CThemeDesigner::GetKind() const
{
    return m_item->GetFormat()->GetType();
}

// The format's flag counts just for the three kinds that can fold; for other kinds it is ignored
// even when set.
bool CThemeDesigner::IsFolded() const
{
    const int kind = GetKind();
    const bool foldable =
        kind == ItemType::Booklet || kind == ItemType::SlimCase || kind == ItemType::JewelCaseFront;
    return foldable && m_item->GetFormat()->folded;
}

double CThemeDesigner::GetWidth() const
{
    return m_item->GetFormat()->width;
}

double CThemeDesigner::GetHeight() const
{
    return m_item->GetFormat()->height;
}

ttm::CRect CThemeDesigner::GetItemRect() const
{
    return ttm::CRect(0, 0, GetWidth(), GetHeight());
}

double CThemeDesigner::GetInnerDiameter() const
{
    return m_item->GetFormat()->innerDiameter;
}

// On a case wrap the front is the right-hand part, past the spine: with a width of 273 and a fold
// of 14 it starts at 143.5 and is 129.5 wide. On a jewel case back it is the body between the two
// folds, 137 of 150 mm. On a folded sheet it starts at the fold, and otherwise it is the whole
// item without a region name.
CFace CThemeDesigner::GetFront() const
{
    const double width = GetWidth();
    const double height = GetHeight();
    const double fold = m_item->GetFormat()->widthFold;
    switch (GetKind()) {
    case ItemType::DVDCase:
    case ItemType::BluRayCase:
        return {ttm::CRect(width / 2 + fold / 2, 0, width / 2 - fold / 2, height), "front"};
    case ItemType::JewelCaseBack:
        return {ttm::CRect(fold, 0, width - 2 * fold, height), "body"};
    default:
        if (IsFolded())
            return {ttm::CRect(fold, 0, width - fold, height), "front"};
        return {GetItemRect(), wxString()};
    }
}

// The left-hand counterpart of GetFront: 0 to 129.5 on a DVD wrap. A jewel case back returns the
// same body for both, so callers must not design it twice. Discs and unfolded sheets have no back.
std::optional<CFace> CThemeDesigner::GetBack() const
{
    const double width = GetWidth();
    const double height = GetHeight();
    const double fold = m_item->GetFormat()->widthFold;
    switch (GetKind()) {
    case ItemType::DVDCase:
    case ItemType::BluRayCase:
        return CFace{ttm::CRect(0, 0, width / 2 - fold / 2, height), "back"};
    case ItemType::JewelCaseBack:
        return GetFront();
    case ItemType::Disc:
        return std::nullopt;
    default:
        if (IsFolded())
            return CFace{ttm::CRect(0, 0, fold, height), "back"};
        return std::nullopt;
    }
}

// The last value is the rotation of the text. A case spine lies in the middle, 129.5 to 143.5 on a
// DVD wrap. The two folds of a jewel case back turn in opposite directions, -90 on the left and 90
// on the right. Other kinds return an empty list, so loops over the spines simply do nothing.
std::vector<CFace> CThemeDesigner::GetSpines() const
{
    const double width = GetWidth();
    const double height = GetHeight();
    const double fold = m_item->GetFormat()->widthFold;
    switch (GetKind()) {
    case ItemType::DVDCase:
    case ItemType::BluRayCase:
        return {{ttm::CRect(width / 2 - fold / 2, 0, fold, height), "spine", 90}};
    case ItemType::JewelCaseBack:
        return {{ttm::CRect(0, 0, fold, height), "fold-left", -90},
                {ttm::CRect(width - fold, 0, fold, height), "fold-right", 90}};
    default:
        return {};
    }
}

void CThemeDesigner::AddBackground(const wxImage& picture)
{
    const tovu::P<CGraphicImage> image =
        CGraphicImage::Create(GetItemRect(), StoredPicture(picture));
    add(image, "background");
}

void CThemeDesigner::AddPicture(const wxImage& picture, const ttm::CRect& rect,
                                const wxString& region)
{
    add(CGraphicImage::Create(rect, StoredPicture(picture)), region);
}

// A text that starts with "$", such as "$title", also becomes the element's content id, while the
// text itself stays in the buffer. Other texts are plain and get no id.
void CThemeDesigner::AddText(const wxString& text, const CTextStyle& style, const ttm::CRect& rect,
                             const wxString& region, double rotation)
{
    const tovu::P<CGraphicText> element = CGraphicText::Create();
    element->SetRichTextBuffer(*richText(text, style));
    if (text.StartsWith("$"))
        element->SetContentId(text);
    element->SetRotation(rotation);
    // The size is that of the unturned element and the position is set by the centre, so that
    // after the turn it covers `rect`. A spine box 14 wide and 100 high at 90 degrees becomes an
    // element of 100 x 14 around the same centre.
    const ttm::CPoint size = unturnedSize(rect, rotation);
    element->SetSize(size.x, size.y);
    element->SetCenter(rect.x + rect.width / 2, rect.y + rect.height / 2);
    add(element, region);
}

void CThemeDesigner::AddCircleText(const wxString& text, const CTextStyle& style, double cx,
                                   double cy, double diameter, double rotation)
{
    const tovu::P<CGraphicTextCircle> element = CGraphicTextCircle::Create();
    element->SetRichTextBuffer(*richText(text, style));
    if (text.StartsWith("$"))
        element->SetContentId(text);
    // Width and height are equal, so a rotation needs no swapped size here, and any angle fits.
    element->SetRotation(rotation);
    element->SetSize(diameter, diameter);
    element->SetCenter(cx, cy);
    add(element, wxString());
}

// Starts from the default table, styles its title row and item row column by column, then drops
// the title row or appends a total row as the style asks. Both are optional, and each is left out
// when it has no value.
void CThemeDesigner::AddTrackList(const CTrackListStyle& style, const ttm::CRect& rect,
                                  const wxString& region)
{
    const tovu::P<CGraphicTableContent> table = CGraphicTableContent::Create();
    const int columns = table->GetColumnCount();
    // Sixteen rows fit, twelve tracks with the titles and the total to spare, but never
    // lower than a line of text: a row too low for its text grows by its margins.
    const double line = std::max(style.text.points, style.figures.points) * kLineMillimetres;
    // The style's row height is capped at a sixteenth of the area, but a line of text with its
    // margins wins over both. For 8 points the minimum is 8 x 0.3528 x 1.2 + 0.8, about 4.2 mm; an
    // area 105 mm high caps rows at about 6.6 mm.
    const double rowHeight =
        std::max(line + 2 * kCellMargin, std::min(style.rowHeight, rect.height / kRowsThatFit));
    // Row 0 holds the column titles, row 1 the item template.
    for (int c = 0; c < columns; ++c) {
        const Column& column = kColumns[c];
        table->GetColumn(c)->SetWidth(column.share);
        const wxTextAttrAlignment alignment =
            column.figure ? wxTEXT_ALIGNMENT_RIGHT : wxTEXT_ALIGNMENT_LEFT;
        // A copy for this column, so the indent set below does not carry over to the next one.
        CTextStyle text = column.figure ? style.figures : style.text;
        // Titles and names keep clear of the numbers before them.
        if (!column.figure)
            text.leftIndent = kTextIndent;
        // The cell already has the content id of its column; the same id is written as its text,
        // so it must be read from the cell before the buffer is replaced.
        const tovu::P<CGraphicTable::CCell> item = table->GetCell(1, c);
        item->SetBuffer(richText(item->GetContentId(), text.Aligned(alignment)));
        item->SetMargin(kCellMargin);
        item->SetVerticalAlign(1);
        if (style.header) {
            const tovu::P<CGraphicTable::CCell> header = table->GetCell(0, c);
            // The title takes the alignment and indent of the cells below it, so both start or end
            // on the same line.
            CTextStyle title = style.header->Aligned(alignment);
            title.leftIndent = text.leftIndent;
            header->SetBuffer(richText(column.header, title));
            header->SetMargin(kCellMargin);
            header->SetVerticalAlign(2);
        }
    }
    // The item row gets its height while it is still row 1; removing the title row first would
    // move it to index 0.
    table->GetRow(1)->SetHeight(rowHeight);
    if (style.header)
        table->GetRow(0)->SetHeight(rowHeight * 1.3);
    else
        table->RemoveRows(1, 0);
    if (style.total) {
        const tovu::P<CGraphicTable::CRow> row = table->AppendRow(rowHeight * 1.6);
        // Read after the row was appended, so it is the right index with or without a title row.
        const int last = table->GetRowCount() - 1;
        // Just the two columns that can be summed are filled, each with an id that serves as both
        // content id and text. They are right-aligned like the figures above them.
        for (const int c : {kDurationColumn, kSizeColumn}) {
            const tovu::P<CGraphicTable::CCell> cell = table->GetCell(last, c);
            const wxString id =
                c == kDurationColumn ? "$items-total-duration" : "$items-total-size";
            cell->SetContentId(id);
            cell->SetBuffer(richText(id, style.total->Aligned(wxTEXT_ALIGNMENT_RIGHT)));
            cell->SetMargin(kCellMargin);
            cell->SetVerticalAlign(2);
        }
    }
    table->SetSize(rect.width, rect.height);
    table->SetTopLeft(rect.x, rect.y);
    add(table, region);
}

// An empty region leaves the element untagged, as for the texts of a disc or of an unfolded cover.
void CThemeDesigner::add(const tovu::P<CGraphicElement>& element, const wxString& region)
{
    if (!region.empty())
        element->SetTag(region, true);
    m_item->GetDocument()->AddElement(element);
}

// Negative distances grow the rectangle: -4 makes it 8 mm wider and higher. Nothing is clamped, so
// a distance above half a side gives a negative size.
ttm::CRect Inset(const ttm::CRect& rect, double dx, double dy)
{
    return ttm::CRect(rect.x + dx, rect.y + dy, rect.width - 2 * dx, rect.height - 2 * dy);
}

// Position and size are fractions of `rect`, not millimetres: 0.06, 0.3, 0.88, 0.34 of a 120 mm
// square at the origin gives x 7.2, y 36, width 105.6 and height 40.8.
ttm::CRect Part(const ttm::CRect& rect, double x, double y, double width, double height)
{
    return ttm::CRect(rect.x + x * rect.width, rect.y + y * rect.height, width * rect.width,
                      height * rect.height);
}

// Encodes an opaque picture as JPEG and builds the bitmap from the decoded result, so what is
// shown matches the bytes that will be stored. JPEG holds neither alpha nor a mask, so pictures
// with one are returned as plain bitmaps, as are those that fail to encode.
wxBitmap StoredPicture(const wxImage& picture)
{
    if (picture.HasAlpha() || picture.HasMask())
        return wxBitmap(picture);
    // The option goes on a copy because the caller's picture is const.
    wxImage toStore = picture;
    toStore.SetOption(wxIMAGE_OPTION_QUALITY, kJpegQuality);
    wxMemoryOutputStream out;
    if (!toStore.SaveFile(out, wxBITMAP_TYPE_JPEG))
        return wxBitmap(picture);
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    // Has to decode before the bytes are moved into the shared string further down, which leaves
    // `bytes` without its content.
    const wxImage decoded = DecodePicture(bytes, wxBITMAP_TYPE_JPEG, "picture");
    const wxBitmap bitmap(decoded);
    // Saving the theme then writes these bytes instead of encoding the picture again.
    RememberEncodedPicture(bitmap, bitmap.ConvertToImage(),
                           {std::make_shared<const std::string>(std::move(bytes)), "jpg"});
    return bitmap;
}

} // namespace slx::themes
