/*
 * Feeds a wxGrid with content items, one per row, and takes the user's edits back into them. The
 * content type selects the columns, and each cell is found by looking up the column's data type
 * and then the matching field of the row's item. A "has" flag beside each field tells an unset
 * value from a zero or empty one. LoadContent and SaveContent copy the items in and out, so edits
 * stay in the table until they are saved.
 */
#include "app/disc/CContentGridTable.h"

#include "app/disc/ContentLimits.h"

#include "app/core/Enumerations.h"
#include "app/core/NumberFormatting.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace slx {

using tovu::P;

namespace {

P<CContentItem> copyOf(const CContentItem& item)
{
    P<CContentItem> copy = CContentItem::Create();
    copy->Assign(item);
    return copy;
}

/// Sizes beyond the 64-bit range and durations that are not finite are stored capped.
int64_t cappedSize(double bytes)
{
    // NaN compares false with everything and would slip past both range checks, so it is tested by
    // name.
    if (std::isnan(bytes) || bytes <= 0.0)
        return 0;
    // The limit lies just below 2^63, about 9.223e18, because converting a double outside the
    // range of int64_t is undefined: 9.1e18 is converted, 9.3e18 becomes the maximum.
    if (bytes >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    return int64_t(bytes);
}

} // namespace

// The same columns that SetContentType chooses for audio and video.
CContentGridTable::CContentGridTable() : m_columns{DataType::Title, DataType::Duration} {}

int CContentGridTable::GetNumberRows()
{
    return int(m_items.size());
}

int CContentGridTable::GetNumberCols()
{
    return int(m_columns.size());
}

bool CContentGridTable::IsEmptyCell(int row, int col)
{
    // Both lookups use at(), so a row or column outside the table throws std::out_of_range.
    const CContentItem& item = *m_items.at(size_t(row));
    switch (m_columns.at(size_t(col))) {
    case DataType::Size:
        return !item.hasSize;
    case DataType::Duration:
        return !item.hasDuration;
    case DataType::Title:
        return !item.hasTitle;
    case DataType::Filename:
        return !item.hasFile;
    case DataType::DisplayFilename:
        return !item.hasDisplayFileName;
    default:
        return true;
    }
}

wxString CContentGridTable::GetValue(int row, int col)
{
    // Unset fields end here, so the cases below format only values whose flag is set.
    if (IsEmptyCell(row, col))
        return wxString();
    const CContentItem& item = *m_items.at(size_t(row));
    switch (m_columns.at(size_t(col))) {
    case DataType::Size:
        // A negative size, such as the -1 used elsewhere for an unknown one, is shown as 0.
        return FormatSizeKB(std::max<int64_t>(item.size, 0));
    case DataType::Duration:
        // The cap applies to the display; the item keeps its full duration.
        return FormatDuration(CapDuration(item.duration));
    case DataType::Title:
        return item.title;
    case DataType::Filename:
        return item.file.GetFullPath();
    case DataType::DisplayFilename:
        return item.displayFileName;
    default:
        return wxString();
    }
}

void CContentGridTable::SetValue(int row, int col, const wxString& value)
{
    CContentItem& item = *m_items.at(size_t(row));
    switch (m_columns.at(size_t(col))) {
    case DataType::Size: {
        double bytes = 0.0;
        // Text that does not parse clears the flag, and the cell then counts as empty.
        item.hasSize = ParseSize(value, bytes);
        item.size = cappedSize(bytes);
        break;
    }
    case DataType::Duration: {
        double seconds = 0.0;
        // An infinite or NaN result is treated like a parse failure: the flag is cleared and the
        // duration stored as 0.
        item.hasDuration = ParseDuration(value, seconds) && std::isfinite(seconds);
        item.duration = item.hasDuration ? seconds : 0.0;
        break;
    }
    case DataType::Title:
        item.title = value;
        // Set even for an empty string: a title the user has blanked is still a title that was
        // given.
        item.hasTitle = true;
        break;
    case DataType::Filename:
        item.file = wxFileName(value);
        item.hasFile = true;
        break;
    case DataType::DisplayFilename:
        item.displayFileName = value;
        item.hasDisplayFileName = true;
        break;
    default:
        break;
    }
}

void CContentGridTable::notify(int message, int position, int count)
{
    // Without a grid attached there is nobody to tell, and the table works on its own.
    if (wxGrid* grid = GetView()) {
        wxGridTableMessage note(this, message, position, count);
        grid->ProcessTableMessage(note);
    }
}

void CContentGridTable::Clear()
{
    notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, int(m_items.size()));
    m_items.clear();
}

bool CContentGridTable::InsertRows(size_t pos, size_t numRows)
{
    // A position past the end is pulled back to it, so inserting at 10 into 3 rows adds at 3. This
    // is the way to append, since AppendRows refuses.
    pos = std::min(pos, m_items.size());
    notify(wxGRIDTABLE_NOTIFY_ROWS_INSERTED, int(pos), int(numRows));
    for (size_t i = 0; i < numRows; ++i)
        m_items.insert(m_items.begin() + std::ptrdiff_t(pos + i), CContentItem::Create());
    return true;
}

bool CContentGridTable::AppendRows(size_t)
{
    return false;
}

bool CContentGridTable::DeleteRows(size_t pos, size_t numRows)
{
    if (pos >= m_items.size())
        return false;
    // The check above keeps pos below the size, so the subtraction cannot wrap. With 4 rows,
    // deleting 5 from row 2 removes the last 2.
    numRows = std::min(numRows, m_items.size() - pos);
    notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, int(pos), int(numRows));
    m_items.erase(m_items.begin() + std::ptrdiff_t(pos),
                  m_items.begin() + std::ptrdiff_t(pos + numRows));
    return true;
}

bool CContentGridTable::InsertCols(size_t, size_t)
{
    // Columns follow from the content type alone, so the grid's requests to add or remove them are
    // all refused.
    return false;
}

bool CContentGridTable::AppendCols(size_t)
{
    return false;
}

bool CContentGridTable::DeleteCols(size_t, size_t)
{
    return false;
}

wxString CContentGridTable::GetRowLabelValue(int row)
{
    // Rows count from 0 inside and from 1 on screen.
    return wxString::Format("%d", row + 1);
}

wxString CContentGridTable::GetColLabelValue(int col)
{
    return DataTypeToStr(m_columns.at(size_t(col)));
}

void CContentGridTable::SetContentType(int contentType)
{
    // Taken before the switch replaces the columns, as the messages to the grid are built from the
    // difference. The items are not touched: fields without a column in the new type keep their
    // values.
    const int oldCount = int(m_columns.size());
    switch (contentType) {
    case ContentType::Audio:
    case ContentType::Video:
        m_columns = {DataType::Title, DataType::Duration};
        break;
    case ContentType::Data:
        m_columns = {DataType::DisplayFilename, DataType::Size};
        break;
    case ContentType::Backup:
        m_columns = {DataType::Title};
        break;
    default:
        m_columns.clear();
        break;
    }
    if (wxGrid* grid = GetView()) {
        // The grid keeps its own column count: tell it how that changed.
        const int newCount = int(m_columns.size());
        if (newCount > oldCount) {
            wxGridTableMessage note(this, wxGRIDTABLE_NOTIFY_COLS_APPENDED, newCount - oldCount);
            grid->ProcessTableMessage(note);
        } else if (newCount < oldCount) {
            // Columns are reported as removed from the end: going from audio to backup, 2 columns
            // to 1, deletes one at position 1. Equal counts, as from audio to data, send no column
            // message, and the refresh below redraws the cells.
            wxGridTableMessage note(this, wxGRIDTABLE_NOTIFY_COLS_DELETED, newCount,
                                    oldCount - newCount);
            grid->ProcessTableMessage(note);
        }
        notify(wxGRIDTABLE_NOTIFY_ROWS_INSERTED, 0, 0);
        grid->Refresh(false);
    }
}

void CContentGridTable::LoadContent(const CContent& content)
{
    Clear();
    for (int i = 0; i < content.GetItemCount(); ++i)
        m_items.push_back(copyOf(*content.GetItem(i)));
}

void CContentGridTable::SaveContent(CContent& content) const
{
    // These three are held over the Clear and put back, because the table keeps only the items and
    // could not supply them.
    const wxString title = content.title;
    const wxString subtitle = content.subtitle;
    const int type = content.type;
    content.Clear();
    content.title = title;
    content.subtitle = subtitle;
    content.type = type;
    for (const P<CContentItem>& item : m_items)
        content.AddItem(copyOf(*item));
}

void CContentGridTable::SwapItems(int a, int b)
{
    // Only the pointers change places. The number of rows stays the same, so a repaint is enough
    // and no table message is sent.
    std::swap(m_items.at(size_t(a)), m_items.at(size_t(b)));
    if (wxGrid* grid = GetView()) {
        grid->ForceRefresh();
    }
}

P<CContentItem> CContentGridTable::GetItem(int row) const
{
    // This is the table's own item and not a copy: a change made through it alters the row, but
    // does not repaint the grid.
    return m_items.at(size_t(row));
}

void CGridCellStringRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect,
                                   int row, int col, bool isSelected)
{
    wxRect inner = rect;
    inner.Deflate(1);
    // The base class paints the cell's background over the whole rectangle, so it has to run
    // before the text is drawn.
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    SetTextColoursAndFont(grid, attr, dc, isSelected);
    int horizontal = wxALIGN_LEFT;
    int vertical = wxALIGN_CENTRE_VERTICAL;
    attr.GetAlignment(&horizontal, &vertical);
    // Keeps long text inside the cell, one pixel in from its edges; the clipping ends when `clip`
    // goes out of scope.
    wxDCClipper clip(dc, inner);
    grid.DrawTextRectangle(dc, grid.GetCellValue(row, col), inner, horizontal, vertical);
}

} // namespace slx
