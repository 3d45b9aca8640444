// The grid's data source on the content page: copies of the content items, one row each,
// with the columns of the content type.
#pragma once

#include "app/document/CContent.h"
#include "app/document/CContentItem.h"

#include "framework/core/P.h"

#include <wx/grid.h>

#include <vector>

namespace slx {

/// Used by one grid at a time, which does not own it. Indexes outside the rows or columns
/// are the caller's error.
class CContentGridTable : public wxGridTableBase
{
public:
    /// No rows; the columns Title and Duration.
    CContentGridTable();

    int GetNumberRows() override;
    int GetNumberCols() override;
    /// The item has no value of the column's data type.
    bool IsEmptyCell(int row, int col) override;
    wxString GetValue(int row, int col) override;
    /// A size or duration that does not parse clears the value's flag.
    void SetValue(int row, int col, const wxString& value) override;
    void Clear() override;
    bool InsertRows(size_t pos = 0, size_t numRows = 1) override;
    /// Refused: rows come by InsertRows.
    bool AppendRows(size_t numRows = 1) override;
    bool DeleteRows(size_t pos = 0, size_t numRows = 1) override;
    /// Columns follow the content type only: refused.
    bool InsertCols(size_t pos = 0, size_t numCols = 1) override;
    bool AppendCols(size_t numCols = 1) override;
    bool DeleteCols(size_t pos = 0, size_t numCols = 1) override;
    /// Rows are numbered from 1.
    wxString GetRowLabelValue(int row) override;
    wxString GetColLabelValue(int col) override;
    void SetRowLabelValue(int, const wxString&) override {}
    void SetColLabelValue(int, const wxString&) override {}

    /// Audio and video: Title, Duration; data: Filename (display), Size; backup: Title;
    /// other values: no columns.
    void SetContentType(int contentType);
    /// The data type shown in column `col`.
    int GetColumnType(int col) const { return m_columns.at(size_t(col)); }
    /// Replaces the rows by copies of the content's items.
    void LoadContent(const CContent& content);
    /// Replaces the content's items by copies of the rows.
    void SaveContent(CContent& content) const;
    void SwapItems(int a, int b);
    tovu::P<CContentItem> GetItem(int row) const;

private:
    void notify(int message, int position, int count);

    std::vector<int> m_columns;
    std::vector<tovu::P<CContentItem>> m_items;
};

/// Draws a cell's text cut at the cell's border: it never runs into empty neighbours.
class CGridCellStringRenderer : public wxGridCellStringRenderer
{
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxGridCellRenderer* Clone() const override { return new CGridCellStringRenderer; }
};

} // namespace slx
