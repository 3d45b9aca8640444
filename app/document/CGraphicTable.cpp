/*
 * Holds a grid of rich-text cells, lays it out, paints it, edits its structure and stores it as
 * XML. Changes of lengths or structure mark the layout as outdated; the next Paint or FirstRowCut
 * then runs layout, which measures and places the rows with measureRow and placeRow. Painting, hit
 * tests and the search for cut rows read the positions left there, in millimetres from the table's
 * top-left corner. m_cells holds one list per row with one cell per column, hidden columns
 * included, so an edit of rows or columns has to change m_cells in step and number the parts
 * again.
 */
#include "app/document/CGraphicTable.h"

#include "app/document/CPictureTally.h"
#include "app/document/CContent.h"
#include "app/document/CZipCatalogue.h"
#include "app/document/CZipResources.h"
#include "app/document/GraphicType.h"
#include "app/document/RichTextLayout.h"

#include "app/core/CSkinManager.h"
#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/NumberFormatting.h"
#include "app/core/ToolkitText.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/XmlConversion.h"
#include "app/core/XmlTree.h"
#include "app/paint/CEffectGCDC.h"
#include "app/paint/CPaintInfo.h"
#include "app/paint/CPaintToDC.h"
#include "app/paint/DevicePixels.h"
#include "app/paint/DrawingUtilities.h"

#include "framework/core/CErrors.h"
#include "framework/core/String.h"

#include <wx/dc.h>
#include <wx/log.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace slx {
namespace {

// SetSize takes widths closer than this as equal, and InsertColumn replaces a width no greater
// than this by its default.
constexpr double kZeroLength = 0.0001;
constexpr double kNewColumnWidth = 20.0;
constexpr double kNewRowHeight = 10.0;
const char* const kRichTextElement = "attachment-richtextbuffer";

/// Rows are never laid out lower than this, whatever their height says.
constexpr double kMinimumRowHeight = 4.0;
/// A row may pass the frame's lower edge by this much and still count as fitting.
constexpr double kFitTolerance = 0.05;
/// Smaller turns are not applied to the cells' texts.
constexpr double kLeastRotation = 0.0001;
constexpr unsigned kHighlightedFrameColour = 7;

/// A length of the layout: negative and NaN count as 0.
double nonNegative(double value)
{
    // The comparison is false for NaN, which therefore takes the 0 branch; std::max(value, 0.0)
    // would hand the NaN on.
    return value > 0 ? value : 0;
}

/// Whole layout pixels of a length at `perMillimetre`, truncated and saturated, never negative.
int layoutPixels(double millimetres, double perMillimetre)
{
    // A length of 30.3 mm at 4 pixels per millimetre is 121.2 pixels and gives 121.
    return std::max(0, ToIntSaturated(millimetres * perMillimetre));
}

/// The margin a cell keeps: at most half its smaller side, so that its inner size is never
/// negative.
double usableMargin(double margin, double width, double height)
{
    // std::min would return a NaN margin unchanged, because comparisons with it are false, and
    // every position derived from it would be NaN too.
    if (std::isnan(margin))
        return 0;
    // A margin of 3 in a cell of 4 by 10 is cut to 2, which leaves an inner width of 0. A negative
    // margin passes unchanged and makes the inner area larger than the cell.
    return std::min(margin, nonNegative(std::min(width, height)) / 2);
}

/// The whole-pixel rectangle of `rect`, grown by `grow` pixels to the right and bottom;
/// empty when a side cannot be drawn.
std::optional<wxRect> toDeviceRect(const ttm::CRect& rect, int grow = 0)
{
    const std::optional<int> x = ToDevicePixel(rect.x);
    const std::optional<int> y = ToDevicePixel(rect.y);
    // The growth is added while the side is still a double, so a side at the edge of the range
    // fails the conversion instead of overflowing an int.
    const std::optional<int> w = ToDevicePixel(rect.width + grow);
    const std::optional<int> h = ToDevicePixel(rect.height + grow);
    if (!x || !y || !w || !h)
        return std::nullopt;
    return wxRect(*x, *y, *w, *h);
}

/// Throws the error of an index outside 0 .. count - 1.
void checkIndex(int index, size_t count, const char* method, const char* argument)
{
    // Methods that insert pass the size plus one as `count`, so that the place behind the last
    // element is accepted.
    if (index < 0 || static_cast<size_t>(index) >= count)
        throw tovu::CInvalidArgError(tovu::latin1String(method), tovu::latin1String(argument));
}

/// Throws unless first .. first + count - 1 lies in 0 .. size - 1 (an empty range anywhere
/// up to the size is allowed).
void checkRange(int count, int first, size_t size, const char* method)
{
    // The test of `first` against the size comes before the subtraction, which would otherwise
    // wrap around. With a size of 5 and first = 3, a count of 2 passes and a count of 3 throws.
    if (count < 0 || first < 0 || static_cast<size_t>(first) > size
        || static_cast<size_t>(count) > size - static_cast<size_t>(first))
        throw tovu::CInvalidArgError(tovu::latin1String(method), tovu::latin1String("count"));
}

/// True for the three alignment words; `align` is set only then.
bool parseVerticalAlign(std::string_view text, int& align)
{
    // The index of a word in this list becomes the alignment value, so the order has to agree with
    // kTop, kCenter and kBottom.
    static constexpr std::string_view words[] = {"top", "center", "bottom"};
    for (int i = 0; i < 3; ++i) {
        if (text == words[i]) {
            align = i;
            return true;
        }
    }
    return false;
}

/// A present attribute that is no number reads as 0; an absent one keeps `value`.
void readTableDouble(const CXmlNode* node, const char* name, double& value)
{
    if (node->HasAttribute(name) && !GetXmlDouble(node, name, value))
        value = 0;
}

void readString(const CXmlNode* node, const char* name, wxString& value)
{
    // The text is read into a local first, so that `value` changes only when the attribute is
    // present.
    wxString text;
    if (node->GetAttribute(name, &text))
        value = text;
}

/// The element children of a node, or none for a null node.
std::vector<const CXmlNode*> elementChildren(const CXmlNode* node)
{
    std::vector<const CXmlNode*> children;
    if (node == nullptr)
        return children;
    for (const CXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext()) {
        // Text and comments between the elements are nodes too. Counted as children they would
        // shift the cells, which ReadXml matches to the grid by their position alone.
        if (child->GetType() == wxXML_ELEMENT_NODE)
            children.push_back(child);
    }
    return children;
}

} // namespace

// --- rows ---

tovu::P<CGraphicTable::CRow> CGraphicTable::CRow::Create(CGraphicTable* table)
{
    return tovu::adopt(new CRow(table));
}

void CGraphicTable::CRow::SetHeight(double height)
{
    m_height = height;
    m_table->SetLayoutNeeded();
}

wxString CGraphicTable::CRow::GetIndexText() const
{
    return wxString::Format("%d", m_index);
}

// Copies the laid-out height and position as well, so the row has usable values before the next
// layout. m_table is left alone: the row goes on belonging to its own table.
void CGraphicTable::CRow::Assign(const CRow& source)
{
    m_height = source.m_height;
    m_contentId = source.m_contentId;
    m_index = source.m_index;
    m_laidOutHeight = source.m_laidOutHeight;
    m_position = source.m_position;
    m_table->SetLayoutNeeded();
}

// --- columns ---

tovu::P<CGraphicTable::CCol> CGraphicTable::CCol::Create(CGraphicTable* table)
{
    return tovu::adopt(new CCol(table));
}

void CGraphicTable::CCol::SetWidth(double width)
{
    m_width = width;
    m_table->SetLayoutNeeded();
}

void CGraphicTable::CCol::SetVisible(bool visible)
{
    m_visible = visible;
    m_table->SetLayoutNeeded();
}

// A content id takes precedence over the name. Otherwise a named column reads, with the default
// pattern, "2 (Price)" and an unnamed one just "2"; the index counts from 0.
wxString CGraphicTable::CCol::GetDisplayName() const
{
    const wxString index = wxString::Format("%d", m_index);
    if (!m_contentId.empty())
        return ContentIdToStr(m_contentId);
    if (m_name.empty())
        return index;
    return FormatPlaceholders(LocalText("slx.CCol.ColumnX", "%INDEX% (%NAME%)"), "INDEX", index,
                              "NAME", m_name);
}

void CGraphicTable::CCol::Assign(const CCol& source)
{
    m_width = source.m_width;
    m_visible = source.m_visible;
    m_contentId = source.m_contentId;
    m_index = source.m_index;
    m_name = source.m_name;
    m_hiddenByTheme = source.m_hiddenByTheme;
    m_position = source.m_position;
    m_laidOutWidth = source.m_laidOutWidth;
    m_table->SetLayoutNeeded();
}

// --- cells ---

tovu::P<CGraphicTable::CCell> CGraphicTable::CCell::Create(CGraphicTable* table)
{
    return tovu::adopt(new CCell(table));
}

CGraphicTable::CCell::CCell(CGraphicTable* table) : CTableObject(table) {}

CGraphicTable::CCell::~CCell() = default;

// Makes the buffer from the stored XML on first use and keeps it, so later calls return the same
// object. The cell owns the buffer; the result is null when there is neither a buffer nor stored
// XML.
wxRichTextBuffer* CGraphicTable::CCell::GetBuffer() const
{
    if (!m_buffer && m_stored.HasXml())
        m_buffer = m_stored.MakeBuffer();
    return m_buffer.get();
}

bool CGraphicTable::CCell::HasUnreadableText() const
{
    // Called for its effect only: making the buffer is what finds out whether the stored text can
    // be read.
    GetBuffer();
    return m_stored.IsUnreadable();
}

wxString CGraphicTable::CCell::GetUnreadableTextReason() const
{
    return HasUnreadableText() ? m_stored.failure : wxString();
}

// Takes over the buffer and drops the stored XML with it. If the XML stayed, WriteXml would prefer
// it to the new text, and after a null buffer GetBuffer would bring the old text back.
void CGraphicTable::CCell::SetBuffer(std::unique_ptr<wxRichTextBuffer> buffer)
{
    m_buffer = std::move(buffer);
    m_stored = StoredRichText();
    m_table->SetLayoutNeeded();
}

void CGraphicTable::CCell::Clear()
{
    SetBuffer(nullptr);
}

void CGraphicTable::CCell::SetMargin(double margin)
{
    m_margin = margin;
    m_table->SetLayoutNeeded();
}

void CGraphicTable::CCell::SetVerticalAlign(int align)
{
    // Values out of range are moved to the nearest alignment instead of being refused, so a
    // negative one becomes kTop.
    m_verticalAlign = std::clamp(align, static_cast<int>(kTop), static_cast<int>(kBottom));
    m_table->SetLayoutNeeded();
}

ttm::CRect CGraphicTable::CCell::GetRect() const
{
    // This is the inner area, with the margin already taken off, as placeRow last stored it.
    return ttm::CRect(m_position.x, m_position.y, m_width, m_height);
}

// Distance in layout pixels from the top of the inner area to the top of the text. In a box 40
// pixels high, a text of 16 starts at 12 when centred and at 24 when aligned to the bottom. A text
// taller than its box gets a negative offset and sticks out at the top.
double CGraphicTable::CCell::textOffset() const
{
    if (m_verticalAlign == kCenter)
        return (m_layoutRect.height - m_contentSize.y) / 2;
    if (m_verticalAlign == kBottom)
        return m_layoutRect.height - m_contentSize.y;
    return 0;
}

// Anything other than blank plain text counts as visible, including objects of kinds not looked
// into here. Only a cell without a buffer, or one whose paragraphs hold nothing but white space,
// answers false.
bool CGraphicTable::CCell::showsText() const
{
    const wxRichTextBuffer* buffer = HasText() ? GetBuffer() : nullptr;
    if (!buffer)
        return false;
    for (const wxRichTextObject* paragraph : buffer->GetChildren()) {
        const auto* parts = dynamic_cast<const wxRichTextCompositeObject*>(paragraph);
        if (!parts)
            return true;
        for (const wxRichTextObject* part : parts->GetChildren()) {
            const auto* text = dynamic_cast<const wxRichTextPlainText*>(part);
            if (!text)
                return true;
            // Trim changes the string in place, so it works on a copy and the buffer keeps its
            // blanks.
            wxString words = text->GetText();
            if (!words.Trim(true).Trim(false).empty())
                return true;
        }
    }
    return false;
}

void CGraphicTable::CCell::Assign(const CCell& source)
{
    m_margin = source.m_margin;
    m_contentId = source.m_contentId;
    m_verticalAlign = source.m_verticalAlign;
    m_table->SetLayoutNeeded();
    // A text not read yet, or one that cannot be read in full, stays as it is stored.
    if (source.m_stored.HasXml()) {
        m_stored = source.m_stored;
        // A buffer made from this cell's former text must go, or GetBuffer would return it instead
        // of reading the copied XML.
        m_buffer.reset();
    } else if (source.m_buffer) {
        m_stored = StoredRichText();
    } else {
        // A source without any text leaves this cell's text as it is. For an exact copy the cell
        // has to be empty beforehand, as in CGraphicTable::Assign, where InitCells makes new cells
        // first.
        return;
    }
    if (source.m_buffer) {
        // The cell gets a buffer of its own, because each cell owns and lays out its text
        // separately. Marking it invalid as a whole forces a fresh layout for this cell's width.
        m_buffer.reset(CSkinManager::GetInstance()->CreateRichTextBuffer(source.m_buffer.get()));
        m_buffer->Invalidate(wxRICHTEXT_ALL);
    }
}

// --- the table ---

tovu::P<CGraphicTable> CGraphicTable::Create()
{
    return tovu::adopt(new CGraphicTable());
}

CGraphicTable::CGraphicTable()
{
    m_editFlags |= kSelectable | kDoubleClickEdits;
}

CGraphicTable::~CGraphicTable()
{
    m_cells.clear();
    m_columns.clear();
    m_rows.clear();
}

// The width is the sum of the visible columns and the height is that of the frame, which the rows
// may exceed. Visible columns of 30 and 30 with a hidden one of 20 give a width of 60.
ttm::CPoint CGraphicTable::GetSize() const
{
    double width = 0;
    for (const auto& column : m_columns) {
        if (column->m_visible)
            width += column->m_width;
    }
    return ttm::CPoint(width, m_size.y);
}

void CGraphicTable::SetSize(double width, double height)
{
    // With the width unchanged the layout is kept. A taller frame is noticed later by needsLayout,
    // which compares the last measured row with the frame.
    if (std::abs(width - GetSize().x) < kZeroLength) {
        m_size = ttm::CPoint(width, height);
        NotifyChanged();
        return;
    }
    const double visibleWidth = GetSize().x;
    // Nothing to scale: widths read from files may also cancel each other out.
    if (std::abs(visibleWidth) < kZeroLength) {
        m_size.y = height;
        NotifyChanged();
        return;
    }
    m_size = ttm::CPoint(0, height);
    NotifyChanged();
    // Hidden columns are scaled as well and keep their proportion for when they are shown again:
    // going from 60 to 90 gives a factor of 1.5, and a hidden column of 20 becomes 30. The old
    // width has to be taken before the loop, since the loop changes what GetSize returns.
    const double factor = width / visibleWidth;
    for (const auto& column : m_columns)
        column->SetWidth(column->m_width * factor);
    InvalidateLayout();
}

// A table without rows shows a frame and a hint in the editor modes and nothing elsewhere.
// Otherwise the layout is brought up to date first, because all drawing reads its results; then
// come the cells, the grid lines of the table control and the highlight frame, so that the lines
// lie above the selection fills.
void CGraphicTable::Paint(CPaintInfo& info)
{
    const ttm::CRect device = info.matrix.transformRect(GetBounds()).roundOut();
    const bool editor =
        info.paintMode == PaintModeEditor || info.paintMode == PaintModeEditorAlternate;
    const bool highlighted = (GetEditFlags() & kHovered) != 0;
    CSkinManager* skin = CSkinManager::GetInstance();
    if (m_rows.empty()) {
        if (!editor)
            return;
        info.dc->SetPen(wxPen(skin->GetColour(kHighlightedFrameColour), 1, wxPENSTYLE_SOLID));
        info.dc->SetBrush(*wxTRANSPARENT_BRUSH);
        if (const std::optional<wxRect> frame = toDeviceRect(device))
            info.dc->DrawRectangle(*frame);
        DrawElementHint(device, *info.dc,
                        LocalText("slx.GraphicTable.ClickToEdit", "Double click to edit!"),
                        highlighted, skin->GetBitmap("22x22_ClickTable.png"));
        return;
    }

    const wxRealPoint k = PixelsPerMillimetre(*info.dc);
    // Cells are laid out at the context's own resolution and stretched when drawn: a matrix of 8
    // pixels per millimetre on a context with 4 gives a factor of 2. A zoom thus changes this
    // factor and not the line breaks. kMirrorY turns the horizontal scale around and kMirrorX the
    // vertical one.
    const double scaleX = info.matrix(0, 0) / k.x * (GetFlag(kMirrorY) ? -1 : 1);
    const double scaleY = info.matrix(1, 1) / k.y * (GetFlag(kMirrorX) ? -1 : 1);
    // Font tracking stays off: it keeps the last font of a face, and cells mix bold and
    // plain text of one face (the header and item rows of a table of contents).
    CEffectGCDC effects(*info.dc);
    if (!IsColoured())
        effects.SetGreyscale(true);
    UseAntialiasedText(effects);
    // The table control also shows the rows beyond the frame, so there all of them have to be
    // measured.
    const bool everyRow = info.paintMode == PaintModeTableControl;
    if (needsLayout(k, everyRow))
        layout(effects, k, everyRow);

    const ttm::CPoint size = GetSize();
    // Maps the table's own coordinates, from (0, 0) to its size, onto the rectangle around the
    // centre and adds rotation and mirroring. Cells and grid lines go through the same matrix and
    // therefore stay aligned.
    const ttm::CMatrix tableToDevice = CPaintToDC::MakeMatrix(
        m_rotation, GetFlag(kMirrorY), GetFlag(kMirrorX), info.matrix,
        ttm::CRect(m_center.x - size.x / 2, m_center.y - size.y / 2, size.x, size.y),
        ttm::CRect(0, 0, size.x, size.y));
    effects.DestroyClippingRegion();
    // The table control is not clipped, as it would lose the rows below the frame.
    if (info.paintMode != PaintModeTableControl) {
        // A table whose device rectangle cannot be clipped to is too far off to be seen.
        const std::optional<wxRect> clip = toDeviceRect(device, 1);
        if (!clip)
            return;
        effects.SetClippingRegion(*clip);
    }
    effects.SetFont(
        wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, "Arial"));
    paintCells(info, effects, tableToDevice, scaleX, scaleY);
    // paintCells leaves the matrix of its last cell in the context, while the grid and the
    // highlight frame are given in device coordinates.
    effects.ResetTransformMatrix();
    // Lines stay crisp on screen; a printout keeps them smooth.
    if (!info.printing)
        UseSmoothLines(effects, false);
    if (info.paintMode == PaintModeTableControl)
        paintGrid(effects, tableToDevice);
    effects.DestroyClippingRegion();
    if (editor && highlighted) {
        effects.SetPen(wxPen(skin->GetColour(kHighlightedFrameColour), 1, wxPENSTYLE_SOLID));
        effects.SetBrush(*wxTRANSPARENT_BRUSH);
        if (const std::optional<wxRect> frame = toDeviceRect(device))
            effects.DrawRectangle(*frame);
    }
}

// Works in steps: rows measured by an earlier call keep their place, and the loop goes on behind
// them. Only a raised m_layoutNeeded or another scale starts again from the first row.
void CGraphicTable::layout(wxDC& dc, const wxRealPoint& k, bool everyRow)
{
    // The cells' boxes in pixels follow the scale.
    if (k != m_layoutScale)
        m_layoutNeeded = true;
    m_layoutScale = k;
    if (m_layoutNeeded) {
        double x = 0;
        for (const auto& column : m_columns) {
            if (!column->m_visible)
                continue;
            column->m_laidOutWidth = nonNegative(column->m_width);
            x += column->m_laidOutWidth;
            // The position holds the column's right edge: visible widths of 20 and 30 give 20 and
            // 50. Hidden columns are passed over and keep old values, so readers have to test
            // m_visible first.
            column->m_position = ttm::CPoint(x, 0);
        }
        m_totalWidth = x;
        m_measuredRows = 0;
        m_layoutNeeded = false;
    }

    // Rows are measured up to the first that ends past the frame: the later ones are drawn
    // only in the table control, and they cannot fit whatever their texts.
    double y = m_measuredRows == 0 ? 0 : m_rows[m_measuredRows - 1]->m_position.y;
    // A row's position holds its lower edge, which is the top of the next row, so the work can
    // resume from the last measured row alone.
    size_t row = m_measuredRows;
    for (; row < m_rows.size(); ++row) {
        // The first row is measured in any case. With a frame of 50 and rows of 20 the lower edges
        // are 20, 40 and 60; the third row is still measured, and the loop stops before the
        // fourth.
        if (!everyRow && row > 0 && endsPastFrame(row - 1))
            break;
        y = placeRow(row, y, measureRow(row, dc, k), &dc, k);
    }
    // The rows from here on are placed with their nominal height and without text layout. Their
    // positions are provisional until a later call, which starts at this index, measures them.
    m_measuredRows = row;
    for (; row < m_rows.size(); ++row)
        y = placeRow(row, y, m_rows[row]->m_height, nullptr, k);
    m_totalHeight = y;
}

// Returns the height without storing it in the row. The texts are laid out here against a height
// that may still grow, so placeRow lays them out again with the final one.
double CGraphicTable::measureRow(size_t row, wxDC& dc, const wxRealPoint& k) const
{
    // The row grows until the tallest text of its cells fits.
    double height = m_rows[row]->m_height;
    for (size_t column = 0; column < m_columns.size(); ++column) {
        const CCol& col = *m_columns[column];
        CCell& cell = *m_cells[row][column];
        if (!col.m_visible || !cell.HasText())
            continue;
        // The row's height is still open: only the width bounds the margin here.
        const double margin = usableMargin(cell.m_margin, col.m_laidOutWidth,
                                           std::numeric_limits<double>::infinity());
        // A column of 30 mm with a margin of 1 mm leaves 28 mm, which is 112 pixels at 4 pixels
        // per millimetre.
        const int width = layoutPixels(col.m_laidOutWidth - 2 * margin, k.x);
        if (width < 1)
            continue;
        const wxSize text = cell.m_shown.Layout(*cell.GetBuffer(), dc, width,
                                                layoutPixels(height - 2 * margin, k.y));
        const double textHeight = text.y / k.y;
        if (textHeight > height)
            height = textHeight + 2 * margin;
    }
    return height;
}

// Stores the final boxes of the row and its cells and returns the row's lower edge, which the
// caller passes on as the next `top`. Without a context the boxes are set but no text is laid out.
// m_totalWidth and the columns' positions must be up to date before the call.
double CGraphicTable::placeRow(size_t row, double top, double height, wxDC* dc,
                               const wxRealPoint& k)
{
    CRow& laidOut = *m_rows[row];
    // Written so that a NaN height fails the comparison and gets the minimum as well.
    laidOut.m_laidOutHeight = height >= kMinimumRowHeight ? height : kMinimumRowHeight;
    const double bottom = top + laidOut.m_laidOutHeight;
    laidOut.m_position = ttm::CPoint(m_totalWidth, bottom);

    // Cells fill their row and column less the margin, and their texts are laid out there.
    const double rowHeight = laidOut.m_laidOutHeight;
    double x = 0;
    for (size_t column = 0; column < m_columns.size(); ++column) {
        const CCol& col = *m_columns[column];
        if (!col.m_visible)
            continue;
        CCell& cell = *m_cells[row][column];
        const double margin = usableMargin(cell.m_margin, col.m_laidOutWidth, rowHeight);
        // In a row starting at 0, a column from 20 to 50 with a margin of 1 puts the cell at (21,
        // 1) with a width of 28.
        cell.m_position = ttm::CPoint(x + margin, top + margin);
        cell.m_width = nonNegative(col.m_laidOutWidth - 2 * margin);
        cell.m_height = nonNegative(rowHeight - 2 * margin);
        const int width = layoutPixels(cell.m_width, k.x);
        const int cellHeight = layoutPixels(cell.m_height, k.y);
        cell.m_layoutRect = ttm::CRect(0, 0, width, cellHeight);
        // Reset first, so that a cell whose text is not laid out now does not keep the extent of
        // an earlier text, which textOffset would go on using.
        cell.m_contentSize = ttm::CPoint();
        if (dc != nullptr && cell.HasText() && width >= 1) {
            const wxSize text = cell.m_shown.Layout(*cell.GetBuffer(), *dc, width, cellHeight);
            cell.m_contentSize = ttm::CPoint(text.x, text.y);
        }
        // The right edge of this column is the left edge of the next visible one.
        x = col.m_position.x;
    }
    return bottom;
}

bool CGraphicTable::endsPastFrame(size_t row) const
{
    // With a frame height of 50, a row ending at 50.04 still fits and one ending at 50.06 does
    // not.
    return m_rows[row]->m_position.y > m_size.y + kFitTolerance;
}

bool CGraphicTable::needsLayout(const wxRealPoint& k, bool everyRow) const
{
    if (m_layoutNeeded || k != m_layoutScale)
        return true;
    if (m_measuredRows >= m_rows.size())
        return false;
    // Some rows are still unmeasured here. They matter when all rows are wanted, when nothing has
    // been measured yet, or when the last measured row ends inside the frame, as happens after the
    // frame has grown.
    return everyRow || m_measuredRows == 0 || !endsPastFrame(m_measuredRows - 1);
}

// Brings the layout up to date itself, with the same text setting as Paint, and so does not depend
// on an earlier paint. The result is the row count when all rows fit.
int CGraphicTable::FirstRowCut(wxDC& dc)
{
    const wxRealPoint k = PixelsPerMillimetre(dc);
    if (needsLayout(k, false)) {
        CEffectGCDC effects(dc);
        UseAntialiasedText(effects);
        layout(effects, k, false);
    }
    // Laid-out rows are at least kMinimumRowHeight high, so the lower edges rise from row to row
    // and the first hit is where the table is cut.
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (endsPastFrame(row))
            return static_cast<int>(row);
    }
    return GetRowCount();
}

bool CGraphicTable::inksBelowFrame(const CCell& cell) const
{
    // Pixels of the layout from the top of the text's box to the frame's lower edge.
    const double limit =
        (GetSize().y + kFitTolerance - cell.m_position.y) * m_layoutScale.y - cell.textOffset();
    // A text box that ends inside the frame settles the question cheaply. For a frame of 50 and a
    // top-aligned cell at 45 with 4 pixels per millimetre, the limit is 5.05 * 4 = 20.2 pixels.
    if (cell.m_contentSize.y <= limit)
        return false;
    // A box that passes the limit may do so with blank space alone, so the drawn text itself is
    // examined below it.
    return cell.m_shown.InksBelow(*cell.GetBuffer(), static_cast<int>(cell.m_layoutRect.width),
                                  static_cast<int>(cell.m_contentSize.y), limit,
                                  kPrintDotsPerMillimetre / m_layoutScale.y);
}

std::vector<int> CGraphicTable::RowsWithTextCut(wxDC& dc)
{
    // This call must come first: it also makes sure that the cell positions and text extents read
    // below are current. Rows before the result end inside the frame and need no check.
    const int first = FirstRowCut(dc);
    const ttm::CPoint size = GetSize();
    std::vector<int> cut;
    for (int row = first; row < GetRowCount(); ++row) {
        for (size_t column = 0; column < m_columns.size(); ++column) {
            const CCell& cell = *m_cells[row][column];
            if (!m_columns[column]->m_visible || !cell.showsText())
                continue;
            // As a paint draws it: only a cell whose corner lies in the frame, clipped there.
            const bool drawn = cell.m_position.x >= 0 && cell.m_position.x < size.x
                && cell.m_position.y >= 0 && cell.m_position.y < size.y;
            // A cell that starts outside the frame is not painted at all, so its text counts as
            // cut without a look at its ink. One such cell is enough to report the row, and the
            // break keeps it from being listed twice.
            if (!drawn || inksBelowFrame(cell)) {
                cut.push_back(row);
                break;
            }
        }
    }
    return cut;
}

void CGraphicTable::paintCells(CPaintInfo& info, wxDC& dc, const ttm::CMatrix& tableToDevice,
                               double scaleX, double scaleY) const
{
    const ttm::CPoint size = GetSize();
    const bool everyCell = info.paintMode == PaintModeTableControl;
    // The grid mirrors before it turns and the text layout after: with one mirror flag the
    // text turns the other way to stay upright in its cell.
    double rotation = std::abs(m_rotation) >= kLeastRotation ? m_rotation : 0;
    if (GetFlag(kMirrorX) != GetFlag(kMirrorY))
        rotation = -rotation;
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    for (const auto& cellList : m_cells) {
        for (size_t column = 0; column < m_columns.size(); ++column) {
            if (!m_columns[column]->m_visible)
                continue;
            const CCell& cell = *cellList[column];
            // The corner of the inner area decides. A cell that starts inside the frame and runs
            // over its edge is drawn and left to the clipping region, whereas one that starts
            // below the frame is dropped whole.
            const bool inside = cell.m_position.x >= 0 && cell.m_position.x < size.x
                && cell.m_position.y >= 0 && cell.m_position.y < size.y;
            if (!inside && !everyCell)
                continue;
            const ttm::CRect device = tableToDevice.transformRect(cell.GetRect()).roundOut();
            // Cells too far off to be placed in whole pixels are not drawn.
            if (!toDeviceRect(device))
                continue;
            // These sides are in layout pixels, while `device` is in pixels of the target; scaleX
            // and scaleY in the matrix bridge the two.
            const double width = cell.m_layoutRect.width;
            const double height = cell.m_layoutRect.height;
            const double offset = cell.textOffset();
            // The text is placed around the centre because this point is the same for a turned
            // cell and for the upright rectangle that encloses it, while the corners differ.
            const double centreX = device.x + device.width / 2;
            const double centreY = device.y + device.height / 2;
            // The fill covers the inner area; only the text moves with the alignment.
            if (cell.m_selected) {
                dc.SetTransformMatrix(
                    TextLayoutMatrix(centreX, centreY, scaleX, scaleY, rotation, width, height));
                dc.SetPen(wxPen(highlight, 1, wxPENSTYLE_SOLID));
                dc.SetBrush(wxBrush(highlight, wxBRUSHSTYLE_SOLID));
                dc.DrawRectangle(0, 0, static_cast<int>(width), static_cast<int>(height));
            }
            dc.SetTransformMatrix(TextLayoutMatrix(centreX, centreY, scaleX, scaleY, rotation,
                                                   width, height, offset));
            // A dirty buffer has no valid layout and is left out rather than drawn with outdated
            // lines. The member is tested instead of calling GetBuffer, so painting never builds a
            // buffer.
            if (cell.m_buffer && width >= 1 && !cell.m_buffer->IsDirty())
                cell.m_shown.Draw(*cell.m_buffer, dc, static_cast<int>(width),
                                  static_cast<int>(height));
        }
    }
}

void CGraphicTable::paintGrid(wxDC& dc, const ttm::CMatrix& tableToDevice) const
{
    dc.SetPen(wxPen(wxColour(128, 128, 128), 1, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    CPaintMatrixDC painter(&dc, tableToDevice);
    // Rows and columns hold only their lower and right edges, so the top and left borders of the
    // grid need lines of their own.
    painter.DrawLine(0, 0, m_totalWidth, 0);
    painter.DrawLine(0, 0, 0, m_totalHeight);
    for (const auto& row : m_rows)
        painter.DrawLine(0, row->m_position.y, m_totalWidth, row->m_position.y);
    for (const auto& column : m_columns) {
        if (column->m_visible)
            painter.DrawLine(column->m_position.x, 0, column->m_position.x, m_totalHeight);
    }
}

bool CGraphicTable::IsEmpty() const
{
    return m_rows.empty();
}

bool CGraphicTable::HasUnreadableText() const
{
    bool unreadable = false;
    // Every cell is read: the reasons are asked for next.
    for (const auto& row : m_cells) {
        // The call stands to the left of the ||, otherwise the cells after the first unreadable
        // one would be skipped.
        for (const auto& cell : row)
            unreadable = cell->HasUnreadableText() || unreadable;
    }
    return unreadable;
}

wxString CGraphicTable::GetUnreadableTextReason() const
{
    wxString reasons;
    for (const auto& row : m_cells) {
        for (const auto& cell : row) {
            const wxString reason = cell->GetUnreadableTextReason();
            if (reason.empty())
                continue;
            if (!reasons.empty())
                reasons += '\n';
            reasons += reason;
        }
    }
    return reasons;
}

void CGraphicTable::TallyPictures(CPictureTally& tally) const
{
    for (const auto& row : m_cells) {
        // The member is passed as it is, possibly null, so that counting pictures does not make
        // buffers for texts nobody has used yet.
        for (const auto& cell : row)
            tally.AddPixels(cell->m_stored.PicturePixels(cell->m_buffer.get()));
    }
}

wxString CGraphicTable::GetHint() const
{
    if (!m_hint.empty())
        return m_hint;
    return LocalText("slx.CGraphicElement.ClickToEditTable", "Double click to edit table");
}

void CGraphicTable::Assign(const CGraphicBase& source)
{
    CGraphicElement::Assign(source);
    const auto* table = dynamic_cast<const CGraphicTable*>(&source);
    // Assigning the table to itself has to stop here, since InitCells would destroy the very cells
    // to be copied.
    if (table == nullptr || table == this)
        return;
    InitCells(table->GetColumnCount(), table->GetRowCount());
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_columns[i]->Assign(*table->m_columns[i]);
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->Assign(*table->m_rows[i]);
    for (size_t row = 0; row < m_rows.size(); ++row) {
        for (size_t column = 0; column < m_columns.size(); ++column)
            m_cells[row][column]->Assign(*table->m_cells[row][column]);
    }
    // The rows and columns have taken over the source's indices, so the parts are numbered again
    // for this grid.
    Renumber();
}

void CGraphicTable::WriteXml(CXmlNode* node, CZipResources* attachments) const
{
    CGraphicElement::WriteXml(node, attachments);
    if (!m_rows.empty()) {
        CXmlNode* rows = AppendXmlChild(node, "rows");
        for (const auto& row : m_rows) {
            CXmlNode* rowNode = AppendXmlChild(rows, "row");
            SetXmlDouble(rowNode, "height", row->m_height);
            if (!row->m_contentId.empty())
                SetXmlString(rowNode, "content-id", row->m_contentId);
        }
    }
    if (!m_columns.empty()) {
        CXmlNode* columns = AppendXmlChild(node, "cols");
        for (const auto& column : m_columns) {
            CXmlNode* columnNode = AppendXmlChild(columns, "col");
            SetXmlDouble(columnNode, "width", column->m_width);
            SetXmlBool(columnNode, "visible", column->m_visible);
            if (!column->m_contentId.empty())
                SetXmlString(columnNode, "content-id", column->m_contentId);
            SetXmlString(columnNode, "name", column->m_name);
            // Written only when set; without the attribute ReadXml leaves the column's default.
            if (column->m_hiddenByTheme)
                SetXmlBool(columnNode, "hidden-by-theme", true);
        }
    }
    if (m_rows.empty() || m_columns.empty())
        return;
    CXmlNode* cells = AppendXmlChild(node, "cells");
    // The cells carry no row or column number. ReadXml assigns them by their order, so they must
    // be written row after row and with hidden columns included.
    for (const auto& cellList : m_cells) {
        for (const auto& cell : cellList) {
            CXmlNode* cellNode = AppendXmlChild(cells, "cell");
            // A text not used since it was read, or one that cannot be read in full, is
            // written back as it was read.
            if (attachments != nullptr && cell->m_stored.HasXml())
                attachments->WriteRichTextXml(cellNode, kRichTextElement, *cell->m_stored.xml);
            else if (attachments != nullptr && cell->m_buffer)
                attachments->WriteRichText(cellNode, kRichTextElement, *cell->m_buffer);
            SetXmlDouble(cellNode, "margin", cell->m_margin);
            if (!cell->m_contentId.empty())
                SetXmlString(cellNode, "content-id", cell->m_contentId);
            SetXmlString(cellNode, "vertical-align", VerticalAlignToXml(cell->m_verticalAlign));
        }
    }
}

void CGraphicTable::ReadXml(const CXmlNode* node, CZipCatalogue* attachments)
{
    CGraphicElement::ReadXml(node, attachments);
    const std::vector<const CXmlNode*> rowNodes = elementChildren(FindXmlChild(node, "rows"));
    const std::vector<const CXmlNode*> columnNodes = elementChildren(FindXmlChild(node, "cols"));
    const std::vector<const CXmlNode*> cellNodes = elementChildren(FindXmlChild(node, "cells"));
    // The check comes before anything is created, and it bounds the product computed below, which
    // therefore cannot overflow.
    checkGridSize(rowNodes.size(), columnNodes.size());
    // Cells the grid declares and the document does not hold are made all the same: they
    // count before they take their memory (those it holds counted as its elements).
    const size_t declared = rowNodes.size() * columnNodes.size();
    // A grid of 10 rows and 4 columns with 30 stored cells counts 10 parts here.
    if (attachments != nullptr && declared > cellNodes.size())
        attachments->SpendParts(declared - cellNodes.size());

    // Drops the former content after the size check, so a grid that is too large throws while the
    // old rows and cells are still in place.
    InitCells(0, 0);
    for (const CXmlNode* rowNode : rowNodes) {
        auto row = CRow::Create(this);
        readTableDouble(rowNode, "height", row->m_height);
        readString(rowNode, "content-id", row->m_contentId);
        m_rows.push_back(row);
    }
    for (const CXmlNode* columnNode : columnNodes) {
        auto column = CCol::Create(this);
        readTableDouble(columnNode, "width", column->m_width);
        GetXmlBool(columnNode, "visible", column->m_visible);
        readString(columnNode, "content-id", column->m_contentId);
        readString(columnNode, "name", column->m_name);
        GetXmlBool(columnNode, "hidden-by-theme", column->m_hiddenByTheme);
        m_columns.push_back(column);
    }
    // Cells fill the grid row by row: surplus ones are ignored and missing ones get
    // defaults, so that no file can leave the grid incomplete.
    const size_t gridSize = m_rows.size() * m_columns.size();
    unsigned long misaligned = 0;
    wxString firstAlign;
    for (size_t i = 0; i < gridSize; ++i) {
        // A new list starts with the first cell of each row, with 3 columns at cells 0, 3 and 6.
        // Without columns gridSize is 0, so the division by zero is not reached.
        if (i % m_columns.size() == 0)
            m_cells.emplace_back();
        auto cell = CCell::Create(this);
        m_cells.back().push_back(cell);
        if (i >= cellNodes.size())
            continue;
        const CXmlNode* cellNode = cellNodes[i];
        // The buffer is made when the text is first laid out, drawn or edited.
        if (attachments != nullptr) {
            attachments->ReadRichTextXml(cellNode, kRichTextElement, cell->m_stored);
        }
        readTableDouble(cellNode, "margin", cell->m_margin);
        readString(cellNode, "content-id", cell->m_contentId);
        // Read as stored: made into a wxString only for the warning.
        const char* stored = cellNode->FindAttribute("vertical-align");
        const std::string_view align = stored ? stored : "";
        // The short circuit raises the counter only for a word that is not recognised, and the
        // first such word is kept for the warning. The cell then keeps the alignment it was
        // created with.
        if (!parseVerticalAlign(align, cell->m_verticalAlign) && misaligned++ == 0)
            firstAlign = wxString::FromUTF8(align.data(), align.size());
    }
    // One warning for the table, however many of its cells it concerns.
    if (misaligned == 1)
        wxLogWarning("A table cell has the vertical alignment '%s' and is aligned to the top.",
                     firstAlign);
    else if (misaligned > 1)
        wxLogWarning("%lu table cells have an unknown vertical alignment (the first '%s') and "
                     "are aligned to the top.",
                     misaligned, firstAlign);
    // Without columns the loop above has made no lists, yet m_cells still needs one, if empty, for
    // each row.
    if (m_columns.empty())
        m_cells.resize(m_rows.size());
    if (cellNodes.size() > gridSize)
        wxLogWarning("A table holds %lu cells more than its grid and they are left out.",
                     static_cast<unsigned long>(cellNodes.size() - gridSize));
    // The lengths were written straight into the members, past the setters that ask for a new
    // layout.
    m_layoutNeeded = true;
    Renumber();
}

int CGraphicTable::GetType() const
{
    return GraphicType::Table;
}

// The columns stay, so AppendRow can fill the same table anew.
void CGraphicTable::Clear()
{
    m_cells.clear();
    m_rows.clear();
}

tovu::P<CGraphicTable::CCol> CGraphicTable::GetColumn(int index) const
{
    checkIndex(index, m_columns.size(), "CGraphicTable::GetColumn", "index");
    return m_columns[index];
}

tovu::P<CGraphicTable::CRow> CGraphicTable::GetRow(int index) const
{
    checkIndex(index, m_rows.size(), "CGraphicTable::GetRow", "index");
    return m_rows[index];
}

tovu::P<CGraphicTable::CCell> CGraphicTable::GetCell(int row, int column) const
{
    checkIndex(row, m_rows.size(), "CGraphicTable::GetCell", "row");
    checkIndex(column, m_columns.size(), "CGraphicTable::GetCell", "column");
    return m_cells[row][column];
}

bool CGraphicTable::FitsCellLimit(size_t rows, size_t columns)
{
    const size_t limit = kMaxCells;
    // Each count is tested alone first, so that the product of two huge counts cannot wrap around
    // to a small number and pass.
    return rows <= limit && columns <= limit
        && std::max<size_t>(rows, 1) * std::max<size_t>(columns, 1) <= limit;
}

void CGraphicTable::checkGridSize(size_t rows, size_t columns)
{
    if (!FitsCellLimit(rows, columns))
        throw wxutil::CWXError(wxString::Format(
            "A table of %lu rows and %lu columns exceeds the limit of %d cells.",
            static_cast<unsigned long>(rows), static_cast<unsigned long>(columns), kMaxCells));
}

// Makes one cell for each present column, so the columns have to be complete before the first
// call, as in InitCells. The cells are not numbered yet; that is left to the caller.
std::vector<tovu::P<CGraphicTable::CCell>> CGraphicTable::newCellList()
{
    std::vector<tovu::P<CCell>> cells;
    cells.reserve(m_columns.size());
    for (size_t i = 0; i < m_columns.size(); ++i)
        cells.push_back(CCell::Create(this));
    return cells;
}

void CGraphicTable::InitCells(int columnCount, int rowCount)
{
    // Negative counts are refused here because checkGridSize takes unsigned values and would
    // report them as an enormous table.
    if (columnCount < 0 || rowCount < 0)
        throw tovu::CInvalidArgError(tovu::latin1String("CGraphicTable::InitCells"),
                                     tovu::latin1String("count"));
    checkGridSize(rowCount, columnCount);
    m_cells.clear();
    m_columns.clear();
    m_rows.clear();
    for (int i = 0; i < columnCount; ++i)
        m_columns.push_back(CCol::Create(this));
    for (int i = 0; i < rowCount; ++i) {
        m_rows.push_back(CRow::Create(this));
        m_cells.push_back(newCellList());
    }
    Renumber();
}

void CGraphicTable::InsertColumn(int index, double width)
{
    checkIndex(index, m_columns.size() + 1, "CGraphicTable::InsertColumn", "index");
    checkGridSize(m_rows.size(), m_columns.size() + 1);
    auto column = CCol::Create(this);
    // A width of 0, a negative one and NaN all fail the comparison and give the default of 20.
    column->m_width = width > kZeroLength ? width : kNewColumnWidth;
    m_columns.insert(m_columns.begin() + index, column);
    // Each row gets its new cell at the same index, which keeps the cell lists parallel to
    // m_columns.
    for (auto& cellList : m_cells)
        cellList.insert(cellList.begin() + index, CCell::Create(this));
    m_layoutNeeded = true;
    Renumber();
}

void CGraphicTable::RemoveColumns(int count, int first)
{
    checkRange(count, first, m_columns.size(), "CGraphicTable::RemoveColumns");
    // Removing 2 columns from index 1 of 4 leaves the former columns 0 and 3; the same range is
    // then taken out of each cell list.
    m_columns.erase(m_columns.begin() + first, m_columns.begin() + first + count);
    for (auto& cellList : m_cells)
        cellList.erase(cellList.begin() + first, cellList.begin() + first + count);
    m_layoutNeeded = true;
    Renumber();
}

void CGraphicTable::InsertRow(int index)
{
    checkIndex(index, m_rows.size() + 1, "CGraphicTable::InsertRow", "index");
    checkGridSize(m_rows.size() + 1, m_columns.size());
    auto row = CRow::Create(this);
    // The new row takes the height of the row it pushes down, or of the last one when it goes to
    // the end. With heights of 8 and 12, inserting at 0 gives 8, and at 1 or 2 gives 12.
    if (!m_rows.empty())
        row->m_height = m_rows[std::min<size_t>(index, m_rows.size() - 1)]->m_height;
    else
        row->m_height = kNewRowHeight;
    row->m_laidOutHeight = row->m_height;
    m_rows.insert(m_rows.begin() + index, row);
    m_cells.insert(m_cells.begin() + index, newCellList());
    m_layoutNeeded = true;
    Renumber();
}

tovu::P<CGraphicTable::CRow> CGraphicTable::AppendRow(double height)
{
    checkGridSize(m_rows.size() + 1, m_columns.size());
    auto row = CRow::Create(this);
    // The height is stored as given, without the default that InsertRow has for an empty table;
    // the layout raises a height that is too small.
    row->m_height = height;
    m_rows.push_back(row);
    m_cells.push_back(newCellList());
    m_layoutNeeded = true;
    // Only the new row is numbered: tables filled a row at a time stay linear.
    const int index = static_cast<int>(m_rows.size() - 1);
    row->m_index = index;
    for (size_t column = 0; column < m_cells.back().size(); ++column) {
        m_cells.back()[column]->m_rowIndex = index;
        m_cells.back()[column]->m_columnIndex = static_cast<int>(column);
    }
    return row;
}

void CGraphicTable::RemoveRows(int count, int first)
{
    checkRange(count, first, m_rows.size(), "CGraphicTable::RemoveRows");
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + first + count);
    m_cells.erase(m_cells.begin() + first, m_cells.begin() + first + count);
    m_layoutNeeded = true;
    Renumber();
}

void CGraphicTable::SwapRows(int a, int b)
{
    checkIndex(a, m_rows.size(), "CGraphicTable::SwapRows", "a");
    checkIndex(b, m_rows.size(), "CGraphicTable::SwapRows", "b");
    std::swap(m_rows[a], m_rows[b]);
    // The cell list moves along with its row, so heights and texts stay together.
    std::swap(m_cells[a], m_cells[b]);
    m_layoutNeeded = true;
    Renumber();
}

// Besides asking for a new layout, this marks the existing buffers as dirty, so their lines are
// broken anew; until then paintCells leaves them out. Cells without a buffer have no lines to
// discard.
void CGraphicTable::InvalidateLayout()
{
    m_layoutNeeded = true;
    for (const auto& cellList : m_cells) {
        for (const auto& cell : cellList) {
            if (cell->m_buffer)
                cell->m_buffer->Invalidate(wxRICHTEXT_ALL);
        }
    }
}

// Rows, columns and cells each store their own index, so this must follow any edit that shifts
// them. It visits the whole grid, which is why AppendRow does without it.
void CGraphicTable::Renumber()
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->m_index = static_cast<int>(i);
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_columns[i]->m_index = static_cast<int>(i);
    for (size_t row = 0; row < m_cells.size(); ++row) {
        for (size_t column = 0; column < m_cells[row].size(); ++column) {
            m_cells[row][column]->m_rowIndex = static_cast<int>(row);
            m_cells[row][column]->m_columnIndex = static_cast<int>(column);
        }
    }
}

// Takes a point in the table's own unrotated coordinates and relies on the last layout. The
// margins belong to no cell, so a point between two inner areas gives null.
tovu::P<CGraphicTable::CCell> CGraphicTable::GetCellAt(double x, double y) const
{
    for (const auto& cellList : m_cells) {
        for (size_t column = 0; column < m_columns.size(); ++column) {
            if (!m_columns[column]->m_visible)
                continue;
            const CCell& cell = *cellList[column];
            if (x >= cell.m_position.x && y >= cell.m_position.y
                && x < cell.m_position.x + cell.m_width && y < cell.m_position.y + cell.m_height)
                return cellList[column];
        }
    }
    return nullptr;
}

tovu::P<CGraphicTable::CCol> CGraphicTable::GetColumnAt(double x) const
{
    for (const auto& column : m_columns) {
        const double right = column->m_position.x;
        // Both comparisons are strict, so a point exactly on a line belongs to no column: with
        // edges at 20 and 50, x = 20 gives null and x = 20.1 the second column.
        if (column->m_visible && right - column->m_laidOutWidth < x && x < right)
            return column;
    }
    return nullptr;
}

tovu::P<CGraphicTable::CRow> CGraphicTable::GetRowAt(double y) const
{
    for (const auto& row : m_rows) {
        const double bottom = row->m_position.y;
        // As with columns, the stored position is the far edge, and a point on the line between
        // two rows finds neither.
        if (bottom - row->m_laidOutHeight < y && y < bottom)
            return row;
    }
    return nullptr;
}

wxString CGraphicTable::VerticalAlignToXml(int align)
{
    switch (align) {
    case CCell::kTop:
        return "top";
    case CCell::kCenter:
        return "center";
    case CCell::kBottom:
        return "bottom";
    default:
        // parseVerticalAlign does not know this word, so it does not read back as an alignment.
        return "unknown";
    }
}

int CGraphicTable::VerticalAlignFromXml(const wxString& text)
{
    int align = CCell::kTop;
    // Here an unknown word is an error, whereas ReadXml only warns and keeps the default.
    if (!parseVerticalAlign(text.utf8_string(), align))
        throw wxutil::CWXError("VerticalAlignFromXml. Unknown Align String");
    return align;
}

} // namespace slx
