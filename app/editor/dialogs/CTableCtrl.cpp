/*
 * Shows a table as the one element of a document of its own and lets the user select, resize and
 * edit it in place over a checkerboard or a background document. SetTable works on a copy of the
 * caller's table, and each edit marks it in `changed`. Mouse positions go from window pixels
 * through the view matrix to world millimetres and then to offsets from the table's corner, where
 * cells are looked up. Hit tests, scrolling and the rulers all read sizes from the last layout, so
 * changes to columns, rows or text are followed by Relayout, which renders once off screen.
 * Painting puts the frame of the current cell and the drag guide over the content by inverting
 * pixels.
 */
#include "app/editor/dialogs/CTableCtrl.h"

#include "app/core/CSkinManager.h"
#include "app/core/CellTabbing.h"
#include "app/core/ErrorReporting.h"
#include "app/document/CGraphicDocument.h"
#include "app/editor/dialogs/CEditTextDialog.h"
#include "app/paint/CPaintInfo.h"
#include "app/paint/DrawingUtilities.h"
#include "app/paint/TEffectDC.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>

namespace slx {

namespace {

constexpr double kMillimetresPerInch = 25.4;
/// Squares of the background pattern, in pixels.
constexpr int kPatternSquare = 8;
/// A column edge is hit within this many pixels.
constexpr double kEdgeReach = 4.0;
/// Device coordinates far outside any window; huge world values must not overflow.
constexpr double kTableDeviceLimit = 1.0e6;

// Converts to a whole device coordinate, cutting the fraction towards zero: both 0.7 and -0.7 give
// 0. FloorToDevice is for places where the side matters.
int ToTableDevice(double value)
{
    // NaN compares false with both limits, so the clamp would let it through, and its conversion
    // to int is undefined.
    if (std::isnan(value))
        return static_cast<int>(-kTableDeviceLimit);
    return static_cast<int>(std::clamp(value, -kTableDeviceLimit, kTableDeviceLimit));
}

// Rounds down on both sides of zero: -0.5 gives -1, where ToTableDevice alone would give 0. This
// keeps a frame from shifting by a pixel as it crosses the window's edge.
int FloorToDevice(double value)
{
    return ToTableDevice(std::floor(value));
}

wxFont BandFont()
{
    return wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Arial");
}

// The skin's cursor goes first; the toolkit's stock cursor stands in where the skin has none for
// this id.
wxCursor StockCursor(wxStockCursor id)
{
    if (const wxCursor* cursor = CSkinManager::GetInstance()->GetCursor(id))
        return *cursor;
    return wxCursor(id);
}

/// Hides an element and notifies its listeners; gives it its visibility back when it goes,
/// also when painting fails.
class HiddenElement
{
public:
    // A null element is allowed and makes the whole object do nothing. The old visibility is read
    // before the flag is cleared, so an element that was already hidden stays hidden afterwards.
    explicit HiddenElement(CGraphicBase* element)
        : m_element(element), m_wasVisible(element && element->GetFlag(CGraphicBase::kVisible))
    {
        if (!m_element)
            return;
        m_element->SetFlag(CGraphicBase::kVisible, false);
        m_element->NotifyChanged();
    }
    ~HiddenElement()
    {
        if (!m_element)
            return;
        m_element->SetFlag(CGraphicBase::kVisible, m_wasVisible);
        m_element->NotifyChanged();
    }
    // A second copy would restore and notify twice, and the first one to go would show the element
    // too early.
    HiddenElement(const HiddenElement&) = delete;
    HiddenElement& operator=(const HiddenElement&) = delete;

private:
    // Not owned: the element must outlive this object.
    CGraphicBase* m_element;
    bool m_wasVisible;
};

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CTableCtrl, CView)
    EVT_KEY_DOWN(CTableCtrl::OnKeyDown)
    EVT_CHAR(CTableCtrl::OnChar)
    EVT_MOUSE_CAPTURE_LOST(CTableCtrl::OnMouseCaptureLost)
wxEND_EVENT_TABLE()
// clang-format on

CTableCtrl::CTableCtrl(wxWindow* parent)
    : CView(parent, kWindowId, wxDefaultSize), table(CGraphicTable::Create())
{
    // The screen's resolution gives the scale of the view. At 96 pixels per inch it is 96 / 25.4,
    // about 3.78 pixels per millimetre.
    wxClientDC dc(this);
    const wxSize ppi = dc.GetPPI();
    pixelsPerMmX = ppi.x / kMillimetresPerInch;
    pixelsPerMmY = ppi.y / kMillimetresPerInch;
    showRulers = true;
    Refresh();
    // The scroll bars are laid out again only when the mode really changes.
    if (scrollBarMode != 3) {
        scrollBarMode = 3;
        LayoutScrollBars();
        UpdateScrollBars();
    }
    marginLeft = marginTop = marginRight = marginBottom = 4;
}

CTableCtrl::~CTableCtrl()
{
    // A window must not go while it holds the mouse (a column drag under way).
    if (HasCapture())
        ReleaseMouse();
}

// Asks for no repaint; the labels come or go with the next one.
void CTableCtrl::SetShowContentIds(bool show)
{
    showContentIds = show;
}

// Sets what is painted behind the table, and the element of it to leave out while that is painted.
// Dropping the cached picture makes the next DrawBackground build a new one; no repaint is asked
// for here.
void CTableCtrl::SetBackground(CGraphicContainer* background, CGraphicBase* element)
{
    backgroundDocument = tovu::P<CGraphicContainer>(background);
    hiddenElement = tovu::P<CGraphicBase>(element);
    backgroundBitmap.reset();
}

void CTableCtrl::SetMask(CGraphicDocumentMask* newMask)
{
    backgroundMask = tovu::P<CGraphicDocumentMask>(newMask);
    backgroundBitmap.reset();
}

// Works on a fresh table filled from `source`, so edits do not reach the caller's table. Cells
// fetched earlier belong to the table that is replaced here.
void CTableCtrl::SetTable(const CGraphicTable& source)
{
    table = CGraphicTable::Create();
    table->Assign(source);
    changed = false;
    const tovu::P<CGraphicDocument> shown = CGraphicDocument::Create();
    shown->AddElement(table);
    SetDocument(shown.get());
    const ttm::CRect bounds = table->GetBounds();
    const ttm::CRect area = GetDrawingArea();
    // The zoom rectangle starts at the table's corner and is as large as the drawing area measured
    // in millimetres. An area 378 pixels wide at 3.78 pixels per millimetre gives a width of 100.
    SetZoomRect(bounds.x, bounds.y, area.width / pixelsPerMmX, area.height / pixelsPerMmY);
    SetVisibleRect(ttm::CRect());
    // Row heights are known after a layout, so this comes after the document and zoom are in
    // place; it also sets the visible rectangle again from the new heights.
    Relayout();
    Refresh();
}

void CTableCtrl::SetEditMode(int mode)
{
    editMode = mode;
}

int CTableCtrl::GetColumnCount() const
{
    return table->GetColumnCount();
}

int CTableCtrl::GetRowCount() const
{
    return table->GetRowCount();
}

// The indexes are passed on unchecked; callers keep them within GetRowCount and GetColumnCount.
tovu::P<CGraphicTable::CCell> CTableCtrl::GetCell(int row, int column) const
{
    return table->GetCell(row, column);
}

tovu::P<CGraphicTable::CCol> CTableCtrl::GetColumn(int index) const
{
    return table->GetColumn(index);
}

tovu::P<CGraphicTable::CRow> CTableCtrl::GetRow(int index) const
{
    return table->GetRow(index);
}

// Empty when the current position lies outside the table, as it can after a smaller table was set
// or the last row was removed. Callers must test the result.
tovu::P<CGraphicTable::CCell> CTableCtrl::GetCurrentCell() const
{
    const int column = static_cast<int>(currentColumn);
    const int row = static_cast<int>(currentRow);
    if (column < 0 || row < 0 || column >= GetColumnCount() || row >= GetRowCount())
        return {};
    return table->GetCell(row, column);
}

// A position outside the table is ignored and the old one stays. A hidden column may become
// current, but the view does not scroll to it. The scroll uses the cell's laid-out rectangle, so
// after a structural change Relayout has to come first.
void CTableCtrl::SetCurrentCell(double column, double row)
{
    const int c = static_cast<int>(column);
    const int r = static_cast<int>(row);
    if (c < 0 || r < 0 || c >= GetColumnCount() || r >= GetRowCount())
        return;
    currentColumn = c;
    currentRow = r;
    // A hidden column has no place in the last layout to scroll to.
    if (IsColumnVisible(c)) {
        ttm::CRect rect = GetCellRect(*table->GetCell(r, c));
        rect.x += 1;
        rect.y += 1;
        ScrollIntoView(rect);
    }
    Refresh(false);
}

// A cell's own rectangle is relative to the table's corner; adding the corner gives world
// coordinates, which the view matrix expects.
ttm::CRect CTableCtrl::GetCellRect(const CGraphicTable::CCell& cell) const
{
    const ttm::CPoint topLeft = table->GetTopLeft();
    ttm::CRect rect = cell.GetRect();
    rect.x += topLeft.x;
    rect.y += topLeft.y;
    return rect;
}

// Positions outside the table count as not selected, so asking for row 0 of a table without rows
// is allowed.
bool CTableCtrl::IsCellSelected(int row, int column) const
{
    if (row < 0 || column < 0 || row >= GetRowCount() || column >= GetColumnCount())
        return false;
    return table->GetCell(row, column)->IsSelected();
}

void CTableCtrl::SelectRow(int row, bool selected)
{
    SelectBlock(ttm::CRect(0, row, GetColumnCount(), 1), selected);
    Refresh(false);
}

void CTableCtrl::SelectColumn(int column, bool selected)
{
    SelectBlock(ttm::CRect(column, 0, 1, GetRowCount()), selected);
    Refresh(false);
}

void CTableCtrl::SelectAll(bool selected)
{
    SelectBlock(ttm::CRect(0, 0, GetColumnCount(), GetRowCount()), selected);
    Refresh(false);
}

// The rectangle holds indexes, not lengths: x and y are the first column and row, width and height
// the number of each. It is clipped to the table: x = -1 with width 3 covers columns 0 and 1.
// Nothing is repainted here; the callers do that once for the whole block.
void CTableCtrl::SelectBlock(const ttm::CRect& block, bool selected)
{
    const int firstColumn = std::max(0, static_cast<int>(block.x));
    const int firstRow = std::max(0, static_cast<int>(block.y));
    const int endColumn = std::min(GetColumnCount(), static_cast<int>(block.x + block.width));
    const int endRow = std::min(GetRowCount(), static_cast<int>(block.y + block.height));
    for (int row = firstRow; row < endRow; ++row)
        for (int column = firstColumn; column < endColumn; ++column)
            table->GetCell(row, column)->SetSelected(selected);
}

// Returns false, with nothing changed, for a first index outside the table or a count below one. A
// count that is too large is cut: with 5 columns, first 3 and count 10 removes 2.
bool CTableCtrl::RemoveColumns(int first, int count)
{
    const int columns = GetColumnCount();
    if (first < 0 || first >= columns || count <= 0)
        return false;
    count = std::min(count, columns - first);
    // The corner is read before the change and put back after it, so the table keeps its place
    // whatever the change does to its bounds.
    const ttm::CPoint topLeft = table->GetTopLeft();
    table->RemoveColumns(count, first);
    table->SetTopLeft(topLeft.x, topLeft.y);
    changed = true;
    // With 5 columns, the last one current and 2 removed, the index goes from 4 to 2. When no
    // column is left it becomes -1, which GetCurrentCell answers with an empty result.
    if (currentColumn >= GetColumnCount())
        currentColumn = GetColumnCount() - 1;
    Refresh();
    Relayout();
    // After Relayout, because scrolling to the cell needs its new rectangle.
    SetCurrentCell(currentColumn, currentRow);
    return true;
}

// Works as RemoveColumns does, with the same cut of the count and the same order of steps, but
// leaves the table's corner alone.
bool CTableCtrl::RemoveRows(int first, int count)
{
    const int rows = GetRowCount();
    if (first < 0 || first >= rows || count <= 0)
        return false;
    count = std::min(count, rows - first);
    table->RemoveRows(count, first);
    changed = true;
    if (currentRow >= GetRowCount())
        currentRow = GetRowCount() - 1;
    Refresh();
    Relayout();
    SetCurrentCell(currentColumn, currentRow);
    return true;
}

// The index is brought into range, so a large one appends. The current column keeps its number,
// which may now name another column.
void CTableCtrl::InsertColumn(int index)
{
    index = std::clamp(index, 0, GetColumnCount());
    const ttm::CPoint topLeft = table->GetTopLeft();
    table->InsertColumn(index, -1);
    table->SetTopLeft(topLeft.x, topLeft.y);
    changed = true;
    Refresh();
    Relayout();
}

// Marks the layout as due without running it. Until Relayout or a paint has run, laid-out
// positions and the visible rectangle are still the old ones.
void CTableCtrl::SetColumnVisible(int index, bool visible)
{
    if (index < 0 || index >= GetColumnCount())
        return;
    const ttm::CPoint topLeft = table->GetTopLeft();
    table->GetColumn(index)->SetVisible(visible);
    changed = true;
    table->SetLayoutNeeded();
    table->SetTopLeft(topLeft.x, topLeft.y);
}

// Renders the view into a bitmap that is then thrown away; what counts is the layout done on the
// way. With it, sizes are up to date at once instead of at the next paint on screen.
void CTableCtrl::Relayout()
{
    const wxSize size = GetClientSize();
    // A bitmap needs a positive size. A window without one skips the render, and the visible
    // rectangle is then taken from the sizes there are.
    if (size.x > 0 && size.y > 0) {
        wxBitmap bitmap(size.x, size.y);
        wxMemoryDC dc(bitmap);
        // Render draws through the view matrix, so it is brought up to date with the zoom and
        // drawing area first.
        UpdateMatrix();
        Render(dc);
        dc.SelectObject(wxNullBitmap);
    }
    SetVisibleRect(ttm::CRect());
}

// Opens the text editor over the cell and returns whether the user accepted. `initialKey` is the
// key that started the editing, or null when it was started by Return or a double click. The cell
// is held by reference, so the caller must keep it alive throughout.
bool CTableCtrl::EditCell(CGraphicTable::CCell& cell, wxKeyEvent* initialKey)
{
    // The toolkit owns the frame: it goes with Destroy, on every way out.
    struct Editor
    {
        CEditTextDialog* frame;
        ~Editor() { frame->Destroy(); }
    } editor{new CEditTextDialog(this, wxRESIZE_BORDER | wxCLOSE_BOX | wxCLIP_CHILDREN, false)};

    CSkinManager* skin = CSkinManager::GetInstance();
    // The dialog edits a copy, so a cancelled edit leaves the cell's own text untouched.
    const std::unique_ptr<wxRichTextBuffer> copy(skin->CreateRichTextBuffer(cell.GetBuffer()));

    const ttm::CRect world = GetCellRect(cell);
    UpdateMatrix();
    const ttm::CMatrix& m = viewMatrix.current();
    const ttm::CPoint topLeft = m.transformPoint(ttm::CPoint(world.x, world.y));
    const ttm::CPoint bottomRight = m.transformPoint(ttm::CPoint(world.right(), world.bottom()));
    // Built from two corner points, the rectangle includes both: corners at x = 100 and x = 150
    // give a width of 51.
    const wxRect screen(
        ClientToScreen(wxPoint(ToTableDevice(topLeft.x), ToTableDevice(topLeft.y))),
        ClientToScreen(wxPoint(ToTableDevice(bottomRight.x), ToTableDevice(bottomRight.y))));

    const bool accepted = editor.frame->Execute(editMode, copy.get(), screen, initialKey);
    if (accepted) {
        // The cell takes over a buffer of its own, since `copy` is freed when this method ends.
        // Invalidating it makes its text be laid out again for the cell.
        std::unique_ptr<wxRichTextBuffer> edited(skin->CreateRichTextBuffer(copy.get()));
        edited->Invalidate(wxRICHTEXT_ALL);
        cell.SetBuffer(std::move(edited));
        changed = true;
        table->SetLayoutNeeded();
        Refresh();
        Relayout();
    }
    // The keyboard comes back to the table whether or not the edit was accepted, so that arrow
    // keys and typing go on working.
    SetFocus();
    return accepted;
}

// Takes offsets from the table's corner, as WindowToTable gives them, not world coordinates. The
// same holds for GetColumnAt and GetRowAt.
tovu::P<CGraphicTable::CCell> CTableCtrl::GetCellAt(double x, double y) const
{
    return table->GetCellAt(x, y);
}

tovu::P<CGraphicTable::CCol> CTableCtrl::GetColumnAt(double x) const
{
    return table->GetColumnAt(x);
}

tovu::P<CGraphicTable::CRow> CTableCtrl::GetRowAt(double y) const
{
    return table->GetRowAt(y);
}

// Returns the visible column whose right edge lies near `windowX`, or -1. It walks the columns
// from the left, adding up laid-out widths, and maps each edge to pixels. With an edge at 100,
// positions 97 to 103 hit and 96 does not. Where two edges are in reach, the left one wins. Hidden
// columns take no width and cannot be caught.
int CTableCtrl::FindColumnEdge(int windowX)
{
    if (!document)
        return -1;
    const ttm::CRect bounds = document->GetBounds();
    const ttm::CMatrix& m = viewMatrix.current();
    ttm::CRect rect(bounds.x, bounds.y, 0, columnBandHeight);
    for (int index = 0; index < GetColumnCount(); ++index) {
        const tovu::P<CGraphicTable::CCol> column = table->GetColumn(index);
        if (!column->IsVisible())
            continue;
        rect.width = column->GetLaidOutWidth();
        const ttm::CRect mapped = m.transformRect(rect);
        if (std::fabs(windowX - (mapped.x + mapped.width)) < kEdgeReach)
            return index;
        rect.x += rect.width;
    }
    return -1;
}

void CTableCtrl::StartColumnDrag(int column)
{
    // With the mouse captured, motion and the release still arrive when the pointer leaves the
    // window. The test avoids capturing twice.
    if (!HasCapture())
        CaptureMouse();
    draggedColumn = column;
    // Zero means no guide yet: DrawCellSelection draws the line once a motion has given it a
    // position.
    guideX = 0;
    dragMode = 1;
    Refresh(false);
}

// Gives the dragged column the width up to the guide and leaves drag mode. It is called for a
// released button and for a lost capture; in the second case there is nothing to release, hence
// the test.
void CTableCtrl::EndColumnDrag()
{
    if (HasCapture())
        ReleaseMouse();
    // The index is checked again because columns may have gone since the drag began.
    if (draggedColumn >= 0 && draggedColumn < GetColumnCount()) {
        const ttm::CPoint topLeft = table->GetTopLeft();
        ttm::CPoint guide;
        const tovu::P<CGraphicTable::CCol> column = table->GetColumn(draggedColumn);
        // The column's position is taken as its right edge, so its width is subtracted to get the
        // left one. With the corner at 10, position 60 and width 20, the left edge is 50, and a
        // guide at 75 gives a new width of 25.
        const double left = topLeft.x + column->GetPosition().x - column->GetLaidOutWidth();
        // A guide at or left of the column's left edge would give a width of zero or less, so the
        // old width stays. It also stays when the view matrix cannot be inverted.
        if (TryWindowToWorld(ttm::CPoint(guideX, 0), guide) && guide.x > left) {
            column->SetWidth(guide.x - left);
            changed = true;
            table->SetLayoutNeeded();
            table->SetTopLeft(topLeft.x, topLeft.y);
            Relayout();
        }
    }
    dragMode = 0;
    guideX = 0;
    Refresh(false);
}

bool CTableCtrl::IsColumnVisible(int column) const
{
    return column >= 0 && column < GetColumnCount() && table->GetColumn(column)->IsVisible();
}

// Looks from `from` onwards for a visible column and returns -1 when it runs off either end; a
// start outside the table gives -1 at once. `step` must be 1 or -1, since 0 would never leave a
// hidden column. With column 1 hidden, a start at 1 and step 1 gives 2.
int CTableCtrl::FindVisibleColumn(int from, int step) const
{
    for (int column = from; column >= 0 && column < GetColumnCount(); column += step)
        if (IsColumnVisible(column))
            return column;
    return -1;
}

// Hidden columns are passed over, and at the leftmost visible column the current cell stays.
// MoveRight mirrors this.
void CTableCtrl::MoveLeft()
{
    const int column = FindVisibleColumn(static_cast<int>(currentColumn) - 1, -1);
    if (column >= 0)
        SetCurrentCell(column, currentRow);
}

void CTableCtrl::MoveRight()
{
    const int column = FindVisibleColumn(static_cast<int>(currentColumn) + 1, 1);
    if (column >= 0)
        SetCurrentCell(column, currentRow);
}

void CTableCtrl::MoveUp()
{
    if (currentRow > 0)
        SetCurrentCell(currentColumn, currentRow - 1);
}

void CTableCtrl::MoveDown()
{
    if (currentRow < GetRowCount() - 1)
        SetCurrentCell(currentColumn, currentRow + 1);
}

// Goes on in reading order: past the last visible column it wraps to the first visible one of the
// next row. On the last cell it does nothing. MovePrevious is the same path backwards.
void CTableCtrl::MoveNext()
{
    const int right = FindVisibleColumn(static_cast<int>(currentColumn) + 1, 1);
    if (right >= 0) {
        SetCurrentCell(right, currentRow);
        return;
    }
    const int first = FindVisibleColumn(0, 1);
    if (first >= 0 && currentRow + 1 < GetRowCount())
        SetCurrentCell(first, currentRow + 1);
}

void CTableCtrl::MovePrevious()
{
    const int left = FindVisibleColumn(static_cast<int>(currentColumn) - 1, -1);
    if (left >= 0) {
        SetCurrentCell(left, currentRow);
        return;
    }
    const int last = FindVisibleColumn(GetColumnCount() - 1, -1);
    if (last >= 0 && currentRow > 0)
        SetCurrentCell(last, currentRow - 1);
}

// Tells the Tab handling where the current cell stands. `first` and `last` are true exactly where
// MovePrevious and MoveNext find no further cell, judged by visible columns: with the last column
// hidden, the one before it already counts as last.
CellTabPlace CTableCtrl::GetTabPlace() const
{
    const int column = static_cast<int>(currentColumn);
    return {.onCell = GetCurrentCell() && FindVisibleColumn(0, 1) >= 0,
            .first = currentRow <= 0 && FindVisibleColumn(column - 1, -1) < 0,
            .last = currentRow >= GetRowCount() - 1 && FindVisibleColumn(column + 1, 1) < 0};
}

// The part of the window left for the table. With rulers shown, each band and 2 more pixels are
// taken off: a row band of 30 in a window 400 wide leaves x = 32 and width 368.
ttm::CRect CTableCtrl::GetClientArea() const
{
    const wxSize size = GetClientSize();
    if (!showRulers)
        return ttm::CRect(0, 0, size.x, size.y);
    return ttm::CRect(rowBandWidth + 2, columnBandHeight + 2, size.x - (rowBandWidth + 2),
                      size.y - (columnBandHeight + 2));
}

// Paints the checkerboard and the background document into a bitmap and reuses it for later
// paints, since painting a whole document each time would be slow. It is built again when the
// visible world rectangle moves by more than the tolerance, the window size changes, or
// SetBackground or SetMask dropped it.
void CTableCtrl::DrawBackground(CPaintInfo& info, int width, int height)
{
    ttm::CRect world = backgroundWorldRect;
    try {
        world = GetVisibleWorldRect();
    } catch (const ttm::CNotInvertable&) {
        // The cached picture stays until the matrix can be inverted again.
    }
    if (!world.equals(backgroundWorldRect, 0.001)) {
        backgroundBitmap.reset();
        backgroundWorldRect = world;
    }
    if (!backgroundBitmap || backgroundBitmap->GetWidth() != width
        || backgroundBitmap->GetHeight() != height) {
        backgroundBitmap.reset();
        // The new bitmap is stored only after it is fully painted. If painting throws, no
        // half-finished picture is kept and the next paint starts over.
        auto bitmap = std::make_unique<wxBitmap>(width, height);
        {
            // The inner block ends this context, and with it the hold on the bitmap, before the
            // bitmap is moved into the cache.
            TEffectDC<wxMemoryDC, wxBitmap&> dc(*bitmap);
            const wxColour grey(210, 210, 210);
            bool isGrey = true;
            for (int y = 0; y < height; y += kPatternSquare) {
                for (int x = 0; x < width; x += kPatternSquare) {
                    // Filled without an outline: an antialiased outline of width 1 would
                    // blend each square's edge pixels with its neighbour.
                    dc.SetPen(*wxTRANSPARENT_PEN);
                    dc.SetBrush(wxBrush(isGrey ? grey : *wxWHITE, wxBRUSHSTYLE_SOLID));
                    dc.DrawRectangle(x, y, kPatternSquare, kPatternSquare);
                    isGrey = !isGrey;
                }
                // A row starts in the colour the row above ended in: a checkerboard when a
                // row holds an even number of squares, vertical stripes when it holds an odd.
                isGrey = !isGrey;
            }
            if (backgroundDocument) {
                CPaintInfo backgroundInfo(&dc, info, this);
                // Lives until the document is painted, then gives the element its visibility back.
                const HiddenElement hidden(hiddenElement.get());
                if (backgroundMask)
                    backgroundMask->PaintMasked(backgroundInfo, *backgroundDocument);
                else
                    backgroundDocument->Paint(backgroundInfo);
            }
        }
        backgroundBitmap = std::move(bitmap);
    }
    info.dc->DrawBitmap(*backgroundBitmap, 0, 0, false);
}

// The order matters: the selection frame inverts what is already there, so the content must be
// drawn before it, and the labels go on top of both.
void CTableCtrl::PaintContent(CPaintInfo& info)
{
    CView::PaintContent(info);
    DrawCellSelection(info);
    if (showContentIds)
        DrawContentIds(info);
}

// Draws the frame of the current cell and, during a column drag, the guide line. The marks of
// selected cells are not drawn here.
void CTableCtrl::DrawCellSelection(CPaintInfo& info)
{
    wxDC& dc = *info.dc;
    // Inverting with white: a second draw of the same figure gives the pixels back, as long
    // as no pixel is only partly covered. Whole-pixel figures with square corners and ends
    // keep the antialiased context from blending any.
    dc.SetLogicalFunction(wxINVERT);
    const tovu::P<CGraphicTable::CCell> cell = GetCurrentCell();
    if (cell && IsColumnVisible(cell->GetColumnIndex())) {
        const ttm::CRect r = info.matrix.transformRect(GetCellRect(*cell));
        wxPen pen(*wxWHITE, 2, wxPENSTYLE_SOLID);
        pen.SetJoin(wxJOIN_MITER); // round corners would cover their pixels in part
        dc.SetPen(pen);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(FloorToDevice(r.x), FloorToDevice(r.y), FloorToDevice(r.width) + 1,
                         FloorToDevice(r.height) + 1);
    }
    if (dragMode == 1 && guideX > 0) {
        const ttm::CRect area = GetClientArea();
        // A one-pixel column: a line of width 1 would straddle pixel edges at its ends.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        const int top = ToTableDevice(area.y);
        dc.DrawRectangle(guideX, top, 1, ToTableDevice(area.bottom()) - top);
    }
    // Back to plain copying, or everything drawn later through this context would be inverted too.
    dc.SetLogicalFunction(wxCOPY);
}

// Labels each visible cell that has a content id. Hidden columns are passed over because their
// cells have no place in the layout.
void CTableCtrl::DrawContentIds(CPaintInfo& info)
{
    for (int row = 0; row < GetRowCount(); ++row) {
        for (int column = 0; column < GetColumnCount(); ++column) {
            if (!IsColumnVisible(column))
                continue;
            const tovu::P<CGraphicTable::CCell> cell = table->GetCell(row, column);
            const wxString id = cell->GetContentId();
            if (id.empty())
                continue;
            const ttm::CRect r = info.matrix.transformRect(GetCellRect(*cell));
            DrawContentIdLabel(id, false, std::floor(r.x), std::floor(r.y), *info.dc);
        }
    }
}

// Draws the row band, then the column band, which covers the corner they share. Both step through
// the laid-out sizes in world units from the same origin and map each piece with the paint matrix,
// so the labels follow the table when it scrolls or the window changes.
void CTableCtrl::DrawRulers(CPaintInfo& info)
{
    wxDC& dc = *info.dc;
    const wxSize client = GetClientSize();
    const int cw = client.x;
    const int ch = client.y;
    const int band = static_cast<int>(rowBandWidth);
    const int header = static_cast<int>(columnBandHeight);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxPen shadow(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 1, wxPENSTYLE_SOLID);
    const ttm::CRect area = GetDrawingArea();
    const ttm::CMatrix& m = info.matrix;
    const ttm::CPoint origin = document ? document->GetBounds().getAnchor(0) : table->GetTopLeft();
    dc.SetFont(BandFont());
    dc.SetTextForeground(*wxBLACK);

    // Row band: one label per row, numbered from 0.
    dc.SetPen(wxPen(face, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(face, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(1, 1, band, ch - 2);
    dc.SetPen(shadow);
    // A rectangle without size is mapped just to find the pixel position of the table's upper
    // edge.
    const int top = ToTableDevice(m.transformRect(ttm::CRect(origin.x, origin.y, 0, 0)).y);
    dc.DrawLine(1, top, band + 1, top);
    // Keeps the labels and lines of rows scrolled out of view from running into the column band.
    dc.SetClippingRegion(1, ToTableDevice(area.y), band + 1, ToTableDevice(area.height));
    double y = origin.y;
    for (int index = 0; index < GetRowCount(); ++index) {
        const tovu::P<CGraphicTable::CRow> row = table->GetRow(index);
        // A negative height counts as zero, so that `y` never runs backwards and SetVisibleRect,
        // which does the same, arrives at the same total.
        const double height = std::max(0.0, row->GetLaidOutHeight());
        const ttm::CRect mapped = m.transformRect(ttm::CRect(origin.x, y, 0, height));
        DrawTextCentered(row->GetIndexText(), ttm::CRect(1, mapped.y, band, mapped.height), dc);
        if (showContentIds && !row->GetContentId().empty())
            DrawContentIdLabel(row->GetContentId(), false, 3, mapped.y + 2, dc);
        const int bottom = ToTableDevice(mapped.y + mapped.height);
        dc.DrawLine(1, bottom, band + 1, bottom);
        y += height;
    }
    // Clipping regions add up by intersection, so the row band's must go before the column band
    // sets its own.
    dc.DestroyClippingRegion();

    // Column band: one label per visible column; hidden ones take no room.
    dc.SetPen(wxPen(face, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(face, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(1, 1, cw - 2, header);
    dc.SetPen(shadow);
    dc.SetClippingRegion(ToTableDevice(area.x - 2), 1, ToTableDevice(area.width), header + 1);
    const int left = ToTableDevice(m.transformRect(ttm::CRect(origin.x, origin.y, 0, header)).x);
    dc.DrawLine(left, 1, left, header + 1);
    double x = origin.x;
    for (int index = 0; index < GetColumnCount(); ++index) {
        const tovu::P<CGraphicTable::CCol> column = table->GetColumn(index);
        if (!column->IsVisible())
            continue;
        const double width = column->GetLaidOutWidth();
        const ttm::CRect mapped = m.transformRect(ttm::CRect(x, origin.y, width, header));
        DrawTextCentered(column->GetDisplayName(), ttm::CRect(mapped.x, 1, mapped.width, header),
                         dc);
        if (showContentIds && !column->GetContentId().empty())
            DrawContentIdLabel(column->GetContentId(), false, mapped.x + 2, 3, dc);
        const int right = ToTableDevice(mapped.x + mapped.width);
        dc.DrawLine(right, 1, right, header + 1);
        x += width;
    }
    dc.DestroyClippingRegion();

    // These two lines part the bands from the table. They come last, with no clipping, so that
    // they run the full length.
    dc.DrawLine(band + 1, header + 1, cw - 1, header + 1);
    dc.DrawLine(band + 1, header + 1, band + 1, ch - 1);
}

// Converts window pixels to an offset from the table's corner. With the corner at (10, 5), the
// world point (25, 9) becomes (15, 4). Returns false and leaves `tablePoint` alone when the view
// matrix cannot be inverted.
bool CTableCtrl::WindowToTable(const wxPoint& point, ttm::CPoint& tablePoint) const
{
    ttm::CPoint world;
    if (!TryWindowToWorld(ttm::CPoint(point.x, point.y), world))
        return false;
    const ttm::CPoint topLeft = table->GetTopLeft();
    tablePoint = ttm::CPoint(world.x - topLeft.x, world.y - topLeft.y);
    return true;
}

void CTableCtrl::OnMouseDown(wxMouseEvent& event)
{
    RunReported("CTableCtrl::OnMouseDown", [&] {
        // Remembers that the press began in this window; OnMouseMove extends a selection only
        // then, not when the pointer comes in with a button already held.
        buttonDown = true;
        SetFocus();
        if (!document)
            return;
        const wxPoint point = event.GetPosition();
        ttm::CPoint t;
        if (!WindowToTable(point, t))
            return;
        const bool inHeader = point.y < columnBandHeight;
        const bool inRowBand = point.x < rowBandWidth;
        // The corner of the two bands switches the whole table. The current cell's state decides
        // the direction, and without a current cell everything is selected.
        if (inHeader && inRowBand) {
            const tovu::P<CGraphicTable::CCell> current = GetCurrentCell();
            SelectAll(!(current && current->IsSelected()));
            return;
        }
        // A plain press drops the old selection before the tests below read it. A plain click on a
        // band therefore always selects, while with Ctrl the click toggles, going by the first
        // cell of that column or row.
        if (!event.ControlDown())
            SelectAll(false);
        if (inHeader) {
            // An edge is tried before the column itself, so a press near an edge starts a resize
            // and does not select.
            const int edge = FindColumnEdge(point.x);
            if (edge >= 0)
                StartColumnDrag(edge);
            else if (const tovu::P<CGraphicTable::CCol> column = GetColumnAt(t.x))
                SelectColumn(column->GetIndex(), !IsCellSelected(0, column->GetIndex()));
        } else if (inRowBand) {
            if (const tovu::P<CGraphicTable::CRow> row = GetRowAt(t.y))
                SelectRow(row->GetIndex(), !IsCellSelected(row->GetIndex(), 0));
        } else if (const tovu::P<CGraphicTable::CCell> cell = GetCellAt(t.x, t.y)) {
            // Ctrl adds the cell to the selection without moving the current cell; a plain click
            // moves the current cell without selecting it.
            if (event.ControlDown()) {
                cell->SetSelected(true);
                Refresh(false);
            } else {
                SetCurrentCell(cell->GetColumnIndex(), cell->GetRowIndex());
            }
        }
    });
}

// Selects the block between the current cell and the one under the pointer. The block of the
// previous call is cleared first, so the selection shrinks again when the pointer goes back.
void CTableCtrl::ExtendRange(const wxPoint& point)
{
    ttm::CPoint t;
    if (!WindowToTable(point, t))
        return;
    const tovu::P<CGraphicTable::CCell> hovered = GetCellAt(t.x, t.y);
    const tovu::P<CGraphicTable::CCell> current = GetCurrentCell();
    // On the current cell itself nothing changes, so a small movement within it does not select
    // it.
    if (!hovered || !current || hovered.get() == current.get())
        return;
    // The previous range may name cells that are gone since: SelectBlock clips.
    SelectBlock(range, false);
    range = ttm::CRect(current->GetColumnIndex(), current->GetRowIndex(), 1, 1);
    // The union works in every direction: current column 3, row 2 and hovered column 1, row 4 give
    // x = 1, y = 2, width 3 and height 3.
    range.unite(ttm::CRect(hovered->GetColumnIndex(), hovered->GetRowIndex(), 1, 1));
    SelectBlock(range, true);
    Refresh(false);
}

void CTableCtrl::OnMouseMove(wxMouseEvent& event)
{
    RunReported("CTableCtrl::OnMouseMove", [&] {
        const wxPoint point = event.GetPosition();
        if (dragMode == 1) {
            guideX = point.x;
        } else if (dragMode == 0 && event.LeftIsDown() && buttonDown && currentColumn >= 0
                   && currentRow >= 0 && point.x >= rowBandWidth && point.y >= columnBandHeight) {
            ExtendRange(point);
        }
        CView::OnMouseMove(event);
        // After the base handler, so that the cursor chosen here is the one that stays.
        UpdateTableCursor(point);
    });
}

// Over the corner where the two bands meet no cursor is set, and the one shown last remains.
void CTableCtrl::UpdateTableCursor(const wxPoint& point)
{
    if (dragMode == 1) {
        SetCursor(StockCursor(wxCURSOR_SIZEWE));
        return;
    }
    if (dragMode != 0) {
        SetCursor(*wxSTANDARD_CURSOR);
        return;
    }
    const bool inHeader = point.y < columnBandHeight;
    const bool inRowBand = point.x < rowBandWidth;
    if (inHeader && !inRowBand)
        SetCursor(StockCursor(FindColumnEdge(point.x) >= 0 ? wxCURSOR_SIZEWE : wxCURSOR_HAND));
    else if (inRowBand && !inHeader)
        SetCursor(StockCursor(wxCURSOR_HAND));
    else if (!inHeader && !inRowBand)
        SetCursor(*wxSTANDARD_CURSOR);
}

void CTableCtrl::OnMouseUp(wxMouseEvent& event)
{
    RunReported("CTableCtrl::OnMouseUp", [&] {
        buttonDown = false;
        if (dragMode == 1) {
            // The width goes where the button was let go, also with no motion reported there.
            guideX = event.GetPosition().x;
            EndColumnDrag();
        }
    });
    // Handled as a motion too, which picks the cursor for the place of the release. With
    // `buttonDown` already cleared, it cannot extend the selection.
    OnMouseMove(event);
}

// The element passed in is not used; the cell is found again from the pointer's position.
void CTableCtrl::OnElementDoubleClick(wxMouseEvent& event, CGraphicBase*)
{
    RunReported("CTableCtrl::OnElementDoubleClick", [&] {
        ttm::CPoint t;
        if (!document || !WindowToTable(event.GetPosition(), t))
            return;
        if (const tovu::P<CGraphicTable::CCell> cell = GetCellAt(t.x, t.y))
            EditCell(*cell, nullptr);
    });
}

// Keys handled here are not skipped, so they give no character event. All others are skipped and
// reach OnChar, which is how typing opens the editor.
void CTableCtrl::OnKeyDown(wxKeyEvent& event)
{
    RunReported("CTableCtrl::OnKeyDown", [&] {
        switch (event.GetKeyCode()) {
        case WXK_LEFT:
            MoveLeft();
            break;
        case WXK_RIGHT:
            MoveRight();
            break;
        case WXK_UP:
            MoveUp();
            break;
        case WXK_DOWN:
            MoveDown();
            break;
        case WXK_TAB:
            // Tab walks through the cells until GetTabPlace reports an end or Ctrl is weighed in;
            // then the focus may leave the control instead.
            if (TabLeavesCells(GetTabPlace(), event.ShiftDown(), event.ControlDown()))
                TabOutOf(*this, event.ShiftDown());
            else if (event.ShiftDown())
                MovePrevious();
            else
                MoveNext();
            break;
        case WXK_RETURN:
            // Moves on only after an accepted edit; a cancelled one stays on its cell.
            if (const tovu::P<CGraphicTable::CCell> cell = GetCurrentCell())
                if (EditCell(*cell, nullptr))
                    MoveNext();
            break;
        default:
            event.Skip();
        }
    });
}

void CTableCtrl::OnChar(wxKeyEvent& event)
{
    RunReported("CTableCtrl::OnChar", [&] {
        const int code = event.GetKeyCode();
        // Plain letters, digits and Backspace start an edit, and the key goes along to the editor.
        // Other characters are passed on. With no current cell, a starting key is taken and has no
        // effect.
        const bool starts = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')
            || (code >= '0' && code <= '9') || code == WXK_BACK;
        const tovu::P<CGraphicTable::CCell> cell = GetCurrentCell();
        if (!starts) {
            event.Skip();
            return;
        }
        if (cell)
            EditCell(*cell, &event);
    });
}

// The toolkit expects a window that captures the mouse to handle this. The drag ends as if the
// button had been released at the last guide position.
void CTableCtrl::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    RunReported("CTableCtrl::OnMouseCaptureLost", [&] {
        if (dragMode == 1)
            EndColumnDrag();
    });
}

// The base fills in the information first; the mode set afterwards replaces whatever it chose.
CPaintInfo& CTableCtrl::InitPaintInfo(CPaintInfo& info)
{
    CView::InitPaintInfo(info);
    info.paintMode = PaintModeTableControl;
    return info;
}

// Builds the map from world millimetres to window pixels: subtract the zoom corner, scale, then
// add the drawing area's corner. With zoom x = 10, 3.78 pixels per millimetre and the area at 32,
// world x = 20 lands at 69.8. Only the corner of the zoom rectangle is used, so its size does not
// change the scale.
void CTableCtrl::UpdateMatrix()
{
    const ttm::CRect area = GetDrawingArea();
    const ttm::CRect zoom = GetZoomRect(true);
    viewMatrix.reset();
    viewMatrix.push(ttm::CMatrix::translation(area.x, area.y));
    viewMatrix.push(ttm::CMatrix::scaling(pixelsPerMmX, pixelsPerMmY));
    viewMatrix.push(ttm::CMatrix::translation(-zoom.x, -zoom.y));
}

// The argument is ignored: the rectangle is the table's bounds with the height taken as the sum of
// the laid-out rows. It is right only after a layout, which is why Relayout calls this last.
void CTableCtrl::SetVisibleRect(const ttm::CRect&)
{
    ttm::CRect rect = table->GetBounds();
    rect.height = 0;
    for (int index = 0; index < GetRowCount(); ++index)
        rect.height += std::max(0.0, table->GetRow(index)->GetLaidOutHeight());
    visibleRect = rect;
}

} // namespace slx
