// The canvas of the table editor: one table shown at its printed size over the design around
// it, with bands of row and column labels, cell selection, column-width drags and cell editing.
#pragma once

#include "app/document/CGraphicTable.h"
#include "app/editor/view/CView.h"

#include "framework/core/P.h"

#include <cstdint>
#include <memory>

class wxBitmap;
class wxKeyEvent;
class wxMouseCaptureLostEvent;

namespace slx {

struct CellTabPlace;

/// Works on its own copy of the table (SetTable) and changes only that copy; the caller reads
/// it back with GetTable. Selection lives in the cells' selected flags of the copy. Row and
/// column indices count from 0; a table without rows, or without visible columns, is legal:
/// the current cell then does not exist and every input leaves the table alone.
class CTableCtrl : public CView
{
public:
    static constexpr int kWindowId = 107;

    explicit CTableCtrl(wxWindow* parent);
    ~CTableCtrl() override;

    // Set-up, in this order, then Relayout once the window has its final size.
    /// The caller repaints.
    void SetShowContentIds(bool show);
    /// The design painted around the table, and its element that stands for the table (hidden
    /// while the design is painted).
    void SetBackground(CGraphicContainer* background, CGraphicBase* element);
    /// The mask the background design is painted through; null for none. The table copy
    /// itself is painted unmasked.
    void SetMask(CGraphicDocumentMask* mask) override;
    /// Shows a copy of `source` at true size, its top-left at the drawing area's top-left.
    void SetTable(const CGraphicTable& source);
    /// Handed to the text editor: 0 design editor, 1 theme editor.
    void SetEditMode(int mode);

    tovu::P<CGraphicTable> GetTable() const { return table; }
    /// Whether the copy changed since SetTable: by this control (rows, columns, widths,
    /// visibility, accepted cell edits) or by a caller that said so (MarkChanged). Selection
    /// and the current cell are no change.
    bool IsChanged() const { return changed; }
    /// Records a change that the caller made to the copy.
    void MarkChanged() { changed = true; }
    double GetCurrentColumn() const { return currentColumn; }
    double GetCurrentRow() const { return currentRow; }

    int GetColumnCount() const;
    int GetRowCount() const;
    /// Indices outside the table throw tovu::CInvalidArgError.
    tovu::P<CGraphicTable::CCell> GetCell(int row, int column) const;
    tovu::P<CGraphicTable::CCol> GetColumn(int index) const;
    tovu::P<CGraphicTable::CRow> GetRow(int index) const;
    /// Null when the current indices name no cell (a table without rows or columns).
    tovu::P<CGraphicTable::CCell> GetCurrentCell() const;
    /// Makes the cell current, scrolls it into view and repaints; indices that name no cell
    /// change nothing.
    void SetCurrentCell(double column, double row);
    /// World coordinates (millimetres) of the cell's area as last laid out.
    ttm::CRect GetCellRect(const CGraphicTable::CCell& cell) const;
    /// False for indices outside the table.
    bool IsCellSelected(int row, int column) const;
    // These repaint; an index outside the table selects nothing.
    void SelectRow(int row, bool selected);
    void SelectColumn(int column, bool selected);
    void SelectAll(bool selected);

    // Structure changes keep the table's top-left where it was (RemoveRows excepted: rows do
    // not move it). Indices and counts are clipped to the table.
    /// False when nothing was removed. The current cell moves left when its column went.
    bool RemoveColumns(int first, int count);
    /// False when nothing was removed. The current cell moves up when its row went.
    bool RemoveRows(int first, int count);
    /// A column of the table's default width before `index` (at the end for the count).
    void InsertColumn(int index);
    /// Neither repaints nor relays out: the caller does both.
    void SetColumnVisible(int index, bool visible);
    /// Lays the table out off screen for the current size (row heights follow the texts)
    /// and updates the scrollable area. Needed after changes the control did not make.
    void Relayout();
    /// Edits the cell's text in the text editor over the cell; `initialKey` (may be null) is
    /// typed into it first. True when the user accepted; the cell is changed only then.
    bool EditCell(CGraphicTable::CCell& cell, wxKeyEvent* initialKey);

    // Input. Table coordinates are millimetres from the table's top-left.
    tovu::P<CGraphicTable::CCell> GetCellAt(double x, double y) const;
    tovu::P<CGraphicTable::CCol> GetColumnAt(double x) const;
    tovu::P<CGraphicTable::CRow> GetRowAt(double y) const;
    /// The visible column whose right edge lies within 4 pixels of the window x, or -1.
    int FindColumnEdge(int windowX);
    /// Captures the mouse until EndColumnDrag.
    void StartColumnDrag(int column);
    /// Gives the dragged column the width up to the guide line when that lies right of the
    /// column's left edge; releases the mouse.
    void EndColumnDrag();
    // Move the current cell: left and right to the next visible column, up and down in the
    // current column, next and previous through the rows' visible cells without wrapping.
    // Tab and Shift+Tab move next and previous, and leave the control for the next and
    // previous control after the last cell and before the first; Ctrl+Tab and Ctrl+Shift+Tab
    // leave it from any cell, and every Tab leaves a table without a cell to walk.
    void MoveLeft();
    void MoveRight();
    void MoveUp();
    void MoveDown();
    void MoveNext();
    void MovePrevious();

    static constexpr double columnBandHeight = 20.0;
    static constexpr double rowBandWidth = 40.0;

protected:
    ttm::CRect GetClientArea() const override;
    void DrawBackground(CPaintInfo& info, int width, int height) override;
    void PaintContent(CPaintInfo& info) override;
    void DrawRulers(CPaintInfo& info) override;
    void OnMouseMove(wxMouseEvent& event) override;
    void OnMouseDown(wxMouseEvent& event) override;
    void OnMouseUp(wxMouseEvent& event) override;
    void OnElementDoubleClick(wxMouseEvent& event, CGraphicBase* object) override;
    CPaintInfo& InitPaintInfo(CPaintInfo& info) override;
    /// Maps the zoom rectangle's top-left to the drawing area's at the screen's resolution.
    void UpdateMatrix() override;
    /// Ignores `rect`: the scrollable area is the table with its laid-out height.
    void SetVisibleRect(const ttm::CRect& rect) override;
    /// The current cell's frame and, during a column drag, the guide line; both invert the
    /// pixels under them, so drawing a figure twice removes it.
    virtual void DrawCellSelection(CPaintInfo& info);
    virtual void DrawContentIds(CPaintInfo& info);

    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);

    tovu::P<CGraphicTable> table;
    double currentColumn = 0;
    double currentRow = 0;
    double pixelsPerMmX = 0;
    double pixelsPerMmY = 0;
    /// The pattern and the design around the table, for backgroundWorldRect.
    std::unique_ptr<wxBitmap> backgroundBitmap;
    /// 0 none, 1 a column-width drag.
    std::int32_t dragMode = 0;
    bool showContentIds = false;
    std::int32_t draggedColumn = 0;
    /// Window x of the drag guide; 0 for none.
    std::int32_t guideX = 0;
    /// Cell indices (column, row, columns, rows) selected by the last mouse drag.
    ttm::CRect range;
    tovu::P<CGraphicContainer> backgroundDocument;
    tovu::P<CGraphicBase> hiddenElement;
    tovu::P<CGraphicDocumentMask> backgroundMask;
    ttm::CRect backgroundWorldRect;
    /// From a press in this window until its release.
    bool buttonDown = false;
    std::int32_t editMode = 0;
    bool changed = false;

private:
    /// The table coordinates of a window point, or false while the matrix is singular.
    bool WindowToTable(const wxPoint& point, ttm::CPoint& table) const;
    /// Sets the flag of every cell of the block of cell indices that lies inside the table.
    void SelectBlock(const ttm::CRect& block, bool selected);
    void ExtendRange(const wxPoint& point);
    void UpdateTableCursor(const wxPoint& point);
    bool IsColumnVisible(int column) const;
    /// The first visible column from `from` in steps of `step`, or -1.
    int FindVisibleColumn(int from, int step) const;
    /// Where the current cell lies in the walk of MoveNext and MovePrevious.
    CellTabPlace GetTabPlace() const;

    wxDECLARE_EVENT_TABLE();
};

} // namespace slx
