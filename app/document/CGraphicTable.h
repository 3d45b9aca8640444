// A grid of rows, columns and cells on a cover: each cell may hold formatted text, and rows,
// columns and cells can be bound to content ids, so that a table lists a disc's items.
#pragma once

#include "app/document/CGraphicElement.h"
#include "app/document/CPoint.h"
#include "app/document/CRect.h"
#include "app/document/CShownRichText.h"
#include "app/document/CZipCatalogue.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

class wxDC;
class wxRichTextBuffer;

namespace slx {

class CGraphicTable : public CGraphicElement
{
public:
    /// Most cells a table may hold; larger grids are refused.
    static constexpr int kMaxCells = 100000;
    /// Whether a grid of that many rows and columns stays within kMaxCells.
    static bool FitsCellLimit(size_t rows, size_t columns);

    /// Base of rows, columns and cells: a position in table coordinates (millimetres from
    /// the table's top-left corner, before rotation and mirroring) and the owning table,
    /// which it does not keep alive.
    class CTableObject : public tovu::CObject
    {
    public:
        ttm::CPoint GetPosition() const { return m_position; }
        void SetPosition(double x, double y) { m_position = ttm::CPoint(x, y); }
        CGraphicTable* GetTable() const { return m_table; }

    protected:
        explicit CTableObject(CGraphicTable* table) : m_table(table) {}

        ttm::CPoint m_position;
        CGraphicTable* m_table;
    };

    /// After a layout its position is (total width, y of its lower edge).
    class CRow : public CTableObject
    {
    public:
        static tovu::P<CRow> Create(CGraphicTable* table);

        double GetHeight() const { return m_height; }
        /// A negative height lets the row be as low as its text allows. Marks the layout.
        void SetHeight(double height);
        /// After a layout; a row after the first that ends past the frame has its own height
        /// (at least 4 mm) there until the table control lays it out.
        double GetLaidOutHeight() const { return m_laidOutHeight; }
        wxString GetContentId() const { return m_contentId; }
        void SetContentId(const wxString& contentId) { m_contentId = contentId; }
        int GetIndex() const { return m_index; }
        /// The index written in decimal.
        wxString GetIndexText() const;
        /// Copies height, content id, index, laid-out height and position; marks the layout.
        void Assign(const CRow& source);

    private:
        friend class CGraphicTable;
        explicit CRow(CGraphicTable* table) : CTableObject(table) {}

        double m_height = 10.0;
        double m_laidOutHeight = -1.0;
        wxString m_contentId;
        int m_index = -1;
    };

    /// After a layout a visible column's position is (x of its right edge, 0).
    class CCol : public CTableObject
    {
    public:
        static tovu::P<CCol> Create(CGraphicTable* table);

        double GetWidth() const { return m_width; }
        /// Marks the layout.
        void SetWidth(double width);
        bool IsVisible() const { return m_visible; }
        /// Marks the layout: an invisible column takes no space.
        void SetVisible(bool visible);
        bool IsHiddenByTheme() const { return m_hiddenByTheme; }
        void SetHiddenByTheme(bool hidden) { m_hiddenByTheme = hidden; }
        wxString GetContentId() const { return m_contentId; }
        void SetContentId(const wxString& contentId) { m_contentId = contentId; }
        wxString GetName() const { return m_name; }
        void SetName(const wxString& name) { m_name = name; }
        int GetIndex() const { return m_index; }
        double GetLaidOutWidth() const { return m_laidOutWidth; }
        /// The content id's display name, else the index with the name, else the index.
        wxString GetDisplayName() const;
        /// Copies everything but the owning table; marks the layout.
        void Assign(const CCol& source);

    private:
        friend class CGraphicTable;
        explicit CCol(CGraphicTable* table) : CTableObject(table) {}

        double m_width = 0.0;
        bool m_visible = true;
        bool m_hiddenByTheme = false;
        wxString m_contentId;
        wxString m_name;
        int m_index = -1;
        double m_laidOutWidth = 0.0;
    };

    /// After a layout its position is its inner top-left corner (inside the margin).
    class CCell : public CTableObject
    {
    public:
        enum VerticalAlign : int { kTop = 0, kCenter = 1, kBottom = 2 };

        static tovu::P<CCell> Create(CGraphicTable* table);
        ~CCell() override;

        /// Null when the cell has no text; stays owned by the cell. A text read from a file
        /// is kept as its stored XML until it is first asked for here.
        wxRichTextBuffer* GetBuffer() const;
        bool HasText() const { return m_buffer || m_stored.HasXml(); }
        /// Whether the cell's stored text could not be read in full: it shows what could be
        /// read and is saved back as stored until the cell gets a new text. Reads it first.
        bool HasUnreadableText() const;
        /// Why, when it could not; empty otherwise.
        wxString GetUnreadableTextReason() const;
        /// Takes ownership; null leaves the cell without text. Marks the layout.
        void SetBuffer(std::unique_ptr<wxRichTextBuffer> buffer);
        /// Deletes the text.
        virtual void Clear();

        double GetMargin() const { return m_margin; }
        /// Millimetres kept free on every side. Marks the layout.
        void SetMargin(double margin);
        int GetVerticalAlign() const { return m_verticalAlign; }
        /// Values outside top .. bottom are clamped into it. Marks the layout.
        void SetVerticalAlign(int align);
        wxString GetContentId() const { return m_contentId; }
        void SetContentId(const wxString& contentId) { m_contentId = contentId; }
        bool IsSelected() const { return m_selected; }
        void SetSelected(bool selected) { m_selected = selected; }
        int GetRowIndex() const { return m_rowIndex; }
        int GetColumnIndex() const { return m_columnIndex; }
        /// The inner rectangle of the last layout, in table coordinates.
        ttm::CRect GetRect() const;
        /// The rectangle, in device pixels, the text was last laid out in.
        ttm::CRect GetLayoutRect() const { return m_layoutRect; }
        /// Width and height, in device pixels, of the last laid-out text.
        ttm::CPoint GetContentSize() const { return m_contentSize; }
        /// Copies margin, content id and alignment, and a copy of the source's text when it
        /// has one (a source without text leaves this cell's text as it is). Marks the layout.
        void Assign(const CCell& source);

    private:
        friend class CGraphicTable;
        explicit CCell(CGraphicTable* table);

        /// Layout pixels from the top of the laid-out rectangle to the top of the text, by
        /// the vertical alignment.
        double textOffset() const;
        /// Whether the text shows more than blanks; a picture in it counts.
        bool showsText() const;

        mutable std::unique_ptr<wxRichTextBuffer> m_buffer;
        /// The text as last laid out and drawn.
        mutable CShownRichText m_shown;
        /// The text as read while no buffer is made from it.
        mutable StoredRichText m_stored;
        double m_width = 0;
        double m_height = 0;
        ttm::CRect m_layoutRect;
        ttm::CPoint m_contentSize;
        double m_margin = 0;
        int m_verticalAlign = kTop;
        wxString m_contentId;
        bool m_selected = false;
        int m_rowIndex = -1;
        int m_columnIndex = -1;
    };

    static tovu::P<CGraphicTable> Create();

    /// (sum of the visible columns' widths, stored height).
    ttm::CPoint GetSize() const override;
    /// A new width scales every column so that the visible ones take it, keeping their
    /// proportions; without visible width to scale, only the height is stored.
    void SetSize(double width, double height) override;
    /// Lays the table out first when it changed: rows grow to their cells' texts (at least
    /// 4 mm). Cells whose top-left corner lies outside the table are drawn only in the table
    /// control, which also shows the grid. Elsewhere only the rows up to the first that ends
    /// past the frame are measured; the rows after it take their own heights until the table
    /// control paints the table or the frame grows to reach them.
    void Paint(CPaintInfo& info) override;
    /// True exactly when there are no rows.
    bool IsEmpty() const override;
    /// Whether a cell's text could not be read in full (CCell::HasUnreadableText).
    bool HasUnreadableText() const override;
    wxString GetUnreadableTextReason() const override;
    /// The pictures in its cells' texts, at every use.
    void TallyPictures(CPictureTally& tally) const override;
    /// The own hint, else a prompt to edit the table, whatever the edit flags.
    wxString GetHint() const override;
    /// Copies the element part and, from another table, its rows, columns and cells.
    void Assign(const CGraphicBase& source) override;
    void WriteXml(CXmlNode* node, CZipResources* attachments) const override;
    /// Replaces the grid by the one read. Surplus cells are ignored and missing ones made
    /// with defaults; an alignment that is missing or unknown reads as top and is logged.
    /// Throws wxutil::CWXError when the grid would exceed kMaxCells, and CBudgetError when
    /// the missing cells pass what the archive may declare.
    void ReadXml(const CXmlNode* node, CZipCatalogue* attachments) override;
    int GetType() const override;
    /// Removes all rows with their cells; the columns stay.
    void Clear() override;

    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // Indices start at 0; one outside the range throws tovu::CInvalidArgError.
    tovu::P<CCol> GetColumn(int index) const;
    tovu::P<CRow> GetRow(int index) const;
    tovu::P<CCell> GetCell(int row, int column) const;

    /// A new grid of default columns, rows and cells; does not mark the layout. Throws
    /// wxutil::CWXError when it would exceed kMaxCells.
    void InitCells(int columnCount, int rowCount);
    /// Inserts before `index` (at the end for the count) a column of `width`, or of 20 mm
    /// when the width is not positive, with a new cell in every row.
    void InsertColumn(int index, double width);
    /// Removes the columns first .. first + count - 1 with their cells.
    void RemoveColumns(int count, int first);
    /// Inserts before `index` (at the end for the count) a row as high as the one at the
    /// index (the last row at the end; 10 mm in a table without rows).
    void InsertRow(int index);
    tovu::P<CRow> AppendRow(double height);
    /// Removes the rows first .. first + count - 1 with their cells.
    void RemoveRows(int count, int first);
    void SwapRows(int a, int b);
    /// Lays out every cell's text again at the next paint.
    void InvalidateLayout();
    /// Sets the indices of rows, columns and cells to their places.
    void Renumber();

    /// Lays the table out on `dc` as a paint would, where it needs it, and gives the index of
    /// the first row that runs past the table's frame (the rows after it do too, and are not
    /// measured); the row count when every row fits.
    int FirstRowCut(wxDC& dc);
    /// Lays the table out as FirstRowCut does and gives the rows, in order, of which some text
    /// does not print whole: its ink, drawn at a printer's resolution, reaches below the
    /// frame, or its cell lies outside the frame and is not drawn at all. A row whose lower
    /// edge alone passes the frame does not count, nor does a text whose box alone does (the
    /// room below its last line), nor a blank text.
    std::vector<int> RowsWithTextCut(wxDC& dc);

    bool IsLayoutNeeded() const { return m_layoutNeeded; }
    void SetLayoutNeeded() { m_layoutNeeded = true; }
    double GetTotalWidth() const { return m_totalWidth; }
    double GetTotalHeight() const { return m_totalHeight; }

    // Hit tests in table coordinates against the last layout: meaningful after a paint.
    /// The first cell whose inner rectangle holds the point, right and bottom edges excluded.
    tovu::P<CCell> GetCellAt(double x, double y) const;
    /// The first visible column strictly between its edges.
    tovu::P<CCol> GetColumnAt(double x) const;
    /// The first row strictly between its edges.
    tovu::P<CRow> GetRowAt(double y) const;

    /// "top", "center", "bottom"; "unknown" for other values.
    static wxString VerticalAlignToXml(int align);
    /// Exactly "top", "center" or "bottom" (case-sensitive); anything else throws
    /// wxutil::CWXError.
    static int VerticalAlignFromXml(const wxString& text);

protected:
    CGraphicTable();
    ~CGraphicTable() override;

private:
    /// Throws when a grid of that many rows and columns would exceed kMaxCells.
    static void checkGridSize(size_t rows, size_t columns);
    std::vector<tovu::P<CCell>> newCellList();
    /// Positions and sizes of columns, rows and cells, with the cells' texts laid out on `dc`
    /// at `k` pixels per millimetre: in every row, or (continuing the last layout) in the
    /// rows up to the first that ends past the frame; later rows take their own heights.
    void layout(wxDC& dc, const wxRealPoint& k, bool everyRow);
    /// The height the row's texts need, at least its own.
    double measureRow(size_t row, wxDC& dc, const wxRealPoint& k) const;
    /// Places the row at `top` with `height` (at least 4 mm) and its cells in it, laying
    /// their texts out when `dc` is given; returns the row's lower edge.
    double placeRow(size_t row, double top, double height, wxDC* dc, const wxRealPoint& k);
    /// Whether the laid-out row's lower edge lies past the frame (beyond the tolerance).
    bool endsPastFrame(size_t row) const;
    /// Whether the laid-out text of the cell leaves ink past the frame's lower edge (beyond
    /// the tolerance).
    bool inksBelowFrame(const CCell& cell) const;
    /// Whether a paint at `k` pixels per millimetre (of every row, or of those the frame
    /// shows) has rows to lay out; all of them when the last layout had another scale.
    bool needsLayout(const wxRealPoint& k, bool everyRow) const;
    void paintCells(CPaintInfo& info, wxDC& dc, const ttm::CMatrix& tableToDevice, double scaleX,
                    double scaleY) const;
    void paintGrid(wxDC& dc, const ttm::CMatrix& tableToDevice) const;

    std::vector<tovu::P<CRow>> m_rows;
    std::vector<tovu::P<CCol>> m_columns;
    std::vector<std::vector<tovu::P<CCell>>> m_cells;
    bool m_layoutNeeded = true;
    /// Pixels per millimetre of the last layout.
    wxRealPoint m_layoutScale{1, 1};
    /// Rows from the first whose heights come from their texts; the rest have their own.
    size_t m_measuredRows = 0;
    double m_totalWidth = 0;
    double m_totalHeight = 0;
};

} // namespace slx
