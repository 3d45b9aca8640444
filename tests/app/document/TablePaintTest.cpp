// The table's layout and drawing: rows that grow with their texts, invisible columns, the
// paint modes, selection and the hit tests that read the layout.
#include "app/document/CGraphicTable.h"

#include "tests/app/document/PaintProbes.h"

#include "app/paint/CPaintInfo.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace slx {
namespace {

using Table = CGraphicTable;
using testing_support::Ink;
using testing_support::InkOf;
using testing_support::IsColour;
using testing_support::kNatural;
using testing_support::PaintElement;

std::unique_ptr<wxRichTextBuffer> text(const wxString& lines, const wxColour& colour = *wxBLACK)
{
    return std::make_unique<wxRichTextBuffer>(testing_support::MakeText(lines, colour));
}

/// A table `tableHeight` mm high (by default as high as its rows) with columns of `widths`
/// mm and `rows` rows of `height` mm, its top-left corner at (5, 5) mm.
tovu::P<Table> grid(std::initializer_list<double> widths, int rows, double height,
                    double tableHeight = -1)
{
    auto table = Table::Create();
    table->InitCells(static_cast<int>(widths.size()), rows);
    int column = 0;
    for (const double width : widths)
        table->GetColumn(column++)->SetWidth(width);
    for (int row = 0; row < rows; ++row)
        table->GetRow(row)->SetHeight(height);
    table->SetSize(table->GetSize().x, tableHeight < 0 ? rows * height : tableHeight);
    table->SetTopLeft(5, 5);
    return table;
}

/// The height in mm that `lines` take in a 40 mm wide cell.
double textHeight(const wxString& lines)
{
    auto table = grid({40}, 1, -1);
    table->GetCell(0, 0)->SetBuffer(text(lines));
    PaintElement(*table);
    return table->GetRow(0)->GetLaidOutHeight();
}

/// Device pixels of a point `mm` from the table's top-left corner at (5, 5) mm.
int px(double mm)
{
    return static_cast<int>(std::floor((5 + mm) * kNatural));
}

/// The pixels of table coordinates (x, y, width, height) in mm.
wxRect area(double x, double y, double width, double height)
{
    return wxRect(px(x), px(y), px(x + width) - px(x), px(y + height) - px(y));
}

TEST(TablePaintTest, RowsGrowToTheirTallestTextAndNoLowerThanFourMillimetres)
{
    const double one = textHeight("Track");
    const double three = textHeight("One\nTwo\nThree");
    ASSERT_GT(one, 4);
    ASSERT_GT(three, 2.5 * one);
    struct Case
    {
        const char* name;
        double rowHeight;
        const char* lines; ///< nullptr: no text
        double margin;
        double expected;
    };
    const Case cases[] = {
        {"short text in a high row", 3 * one, "Track", 0, 3 * one},
        {"empty cells in a row as low as possible", -1, nullptr, 0, 4},
        {"a row as low as its text", -1, "Track", 0, one},
        {"a taller text", one, "One\nTwo\nThree", 0, three},
        // Taller than the inner height, not the row: the text reaches into the margin.
        {"text within the row but not its inner height", three + 1, "One\nTwo\nThree", 2,
         three + 1},
        {"text taller than the row grows it by both margins", three - 1, "One\nTwo\nThree", 2,
         three + 4},
        {"a column narrower than a pixel lays nothing out", 45, "One\nTwo\nThree", 19.95, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = grid({40, 20}, 2, c.rowHeight);
        if (c.lines != nullptr)
            table->GetCell(0, 0)->SetBuffer(text(c.lines));
        table->GetCell(0, 0)->SetMargin(c.margin);
        PaintElement(*table);
        EXPECT_FALSE(table->IsLayoutNeeded());
        EXPECT_NEAR(table->GetRow(0)->GetLaidOutHeight(), c.expected, 1e-9);
        const double second = std::max(c.rowHeight, 4.0);
        EXPECT_DOUBLE_EQ(table->GetRow(1)->GetLaidOutHeight(), second);
        EXPECT_NEAR(table->GetTotalHeight(), c.expected + second, 1e-9);
        EXPECT_NEAR(table->GetRow(1)->GetPosition().y, c.expected + second, 1e-9);
        const ttm::CRect cell = table->GetCell(0, 0)->GetRect();
        EXPECT_DOUBLE_EQ(cell.x, c.margin);
        EXPECT_NEAR(cell.height, c.expected - 2 * c.margin, 1e-9);
    }
}

TEST(TablePaintTest, OnlyTheRowsTheFrameShowsAreMeasuredAndTheyDrawAsInAWholeLayout)
{
    // Ten rows of 5 mm, each with a text of three lines, in a frame that shows two of them
    // grown to their texts and part of a third.
    constexpr int kRows = 10;
    const double three = textHeight("Row 0\nTwo\nThree");
    ASSERT_GT(three, 10);
    const auto make = [three](double frame) {
        auto table = grid({40, 20}, kRows, 5, frame);
        for (int row = 0; row < kRows; ++row)
            table->GetCell(row, 0)->SetBuffer(text(wxString::Format("Row %d\nTwo\nThree", row)));
        return table;
    };
    wxBitmap bitmap(1, 1);
    wxMemoryDC measure(bitmap);
    const auto expectMeasured = [three](const Table& table, int measured) {
        for (int row = 0; row < kRows; ++row) {
            SCOPED_TRACE(testing::Message() << "row " << row);
            const bool grown = row < measured;
            EXPECT_NEAR(table.GetRow(row)->GetLaidOutHeight(), grown ? three : 5, 1e-9);
            EXPECT_EQ(table.GetCell(row, 0)->GetContentSize().y > 0, grown);
            EXPECT_NEAR(table.GetRow(row)->GetPosition().y,
                        std::min(row + 1, measured) * three + std::max(row + 1 - measured, 0) * 5,
                        1e-9);
        }
    };

    auto shown = make(2.5 * three);
    const wxImage lazy = PaintElement(*shown);
    // The partly shown row is the first cut and is measured; the notice needs no more.
    expectMeasured(*shown, 3);
    EXPECT_EQ(shown->FirstRowCut(measure), 2);

    // Laid out whole by the table control, the table draws the same pixels.
    auto whole = make(2.5 * three);
    PaintElement(*whole, PaintModeTableControl);
    expectMeasured(*whole, kRows);
    const wxImage complete = PaintElement(*whole);
    ASSERT_GT(InkOf(lazy).count, 100);
    // The partly shown row's first line.
    EXPECT_GT(InkOf(lazy, testing_support::IsInk, area(0, 2 * three, 40, 0.5 * three)).count, 20);
    EXPECT_TRUE(std::equal(lazy.GetData(), lazy.GetData() + lazy.GetWidth() * lazy.GetHeight() * 3,
                           complete.GetData()));
    EXPECT_EQ(whole->FirstRowCut(measure), 2);

    // A frame grown to hold five rows has them measured at the next paint, and by the
    // notice's count alone.
    for (const bool paint : {true, false}) {
        SCOPED_TRACE(paint ? "painted" : "counted");
        auto grown = make(2.5 * three);
        PaintElement(*grown);
        grown->SetSize(grown->GetSize().x, 5 * three);
        if (paint)
            PaintElement(*grown);
        EXPECT_EQ(grown->FirstRowCut(measure), 5);
        expectMeasured(*grown, 6);
    }
}

TEST(TablePaintTest, ARowCountsAsCutOnlyWhenSomeOfItsTextIs)
{
    // Rows three lines high with a line each; the frame ends two lines into the third row,
    // whose box passes it; the fifth row is empty.
    const double one = textHeight("Track");
    struct Case
    {
        const char* name;
        int align;
        const char* third;
        std::vector<int> cut;
    };
    const Case cases[] = {
        {"a line at the top of the row passing the frame prints whole",
         Table::CCell::kTop,
         "Track",
         {3}},
        {"a line at its bottom is cut", Table::CCell::kBottom, "Track", {2, 3}},
        {"a blank text is no text", Table::CCell::kBottom, " \t ", {3}},
    };
    wxBitmap bitmap(1, 1);
    wxMemoryDC measure(bitmap);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = grid({40, 20}, 5, 3 * one, 8 * one);
        for (int row = 0; row < 4; ++row)
            table->GetCell(row, 1)->SetBuffer(text(row == 2 ? c.third : "Track"));
        table->GetCell(2, 1)->SetVerticalAlign(c.align);
        EXPECT_EQ(table->FirstRowCut(measure), 2);
        EXPECT_EQ(table->RowsWithTextCut(measure), c.cut);
    }
}

TEST(TablePaintTest, LayoutSizesAreNeverNegativeAndSaturate)
{
    const double huge = 1e300;
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        double width;
        double height;
        double margin;
        double cellWidth;
        double cellHeight;
        double rowHeight;
    };
    const Case cases[] = {
        {"margin wider than half the column", 10, 30, 8, 0, 20, 30},
        {"margin higher than half the row", 40, 8, 5, 32, 0, 8},
        {"negative column width", -20, 10, 0, 0, 10, 10},
        {"not a number", nan, nan, nan, 0, 4, 4},
        {"huge sizes", huge, huge, 1, huge - 2, huge - 2, huge},
        {"infinite sizes", inf, inf, 1, inf, inf, inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = grid({10}, 1, 10);
        table->GetColumn(0)->SetWidth(c.width);
        table->GetRow(0)->SetHeight(c.height);
        table->GetCell(0, 0)->SetBuffer(text("Track"));
        table->GetCell(0, 0)->SetMargin(c.margin);
        for (int mode : {PaintModeView, PaintModeTableControl})
            PaintElement(*table, mode);
        const auto cell = table->GetCell(0, 0);
        EXPECT_DOUBLE_EQ(cell->GetRect().width, c.cellWidth);
        EXPECT_DOUBLE_EQ(cell->GetRect().height, c.cellHeight);
        EXPECT_DOUBLE_EQ(table->GetRow(0)->GetLaidOutHeight(), c.rowHeight);
        EXPECT_GE(cell->GetLayoutRect().width, 0);
        EXPECT_GE(cell->GetLayoutRect().height, 0);
    }
}

TEST(TablePaintTest, EveryTextLiesInItsCellAtItsAlignment)
{
    // Three columns aligned top, centre and bottom; a selected cell; the grid of the table
    // control; twice the natural size.
    const double scale = 2 * kNatural;
    auto table = grid({28, 36, 30}, 3, 14);
    const char* const words[] = {"No.",  "Title", "Length", "1",    "Intro",
                                 "3:12", "2",     "Finale", "11:40"};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const auto cell = table->GetCell(row, column);
            cell->SetBuffer(text(words[row * 3 + column]));
            cell->SetMargin(1);
            cell->SetVerticalAlign(column);
        }
    }
    table->GetCell(1, 1)->SetSelected(true);
    const wxImage image = testing_support::PaintOn(760, 370, scale, [&table](CPaintInfo& info) {
        info.paintMode = PaintModeTableControl;
        table->Paint(info);
    });
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    EXPECT_TRUE(
        image.SaveFile(wxString::FromUTF8(TEST_OUTPUT_DIR "/table.png"), wxBITMAP_TYPE_PNG));

    // Text only: neither the grey grid nor the selection.
    const auto isText = [](const wxImage& picture, int x, int y) {
        return picture.GetRed(x, y) < 100 && picture.GetGreen(x, y) < 100
            && picture.GetBlue(x, y) < 100;
    };
    int inside = 0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE(testing::Message() << "cell " << row << ", " << column);
            const ttm::CRect cell = table->GetCell(row, column)->GetRect();
            const ttm::CRect device(std::floor((5 + cell.x) * scale),
                                    std::floor((5 + cell.y) * scale), cell.width * scale,
                                    cell.height * scale);
            const wxRect pixels(static_cast<int>(device.x) - 1, static_cast<int>(device.y) - 1,
                                static_cast<int>(device.width) + 3,
                                static_cast<int>(device.height) + 3);
            const Ink ink = InkOf(image, isText, pixels);
            ASSERT_GT(ink.count, 10);
            inside += ink.count;
            const double centre = device.y + device.height / 2;
            const double third = device.height / 6;
            if (column == CGraphicTable::CCell::kTop)
                EXPECT_LT(ink.y, centre - third);
            else if (column == CGraphicTable::CCell::kCenter)
                EXPECT_NEAR(ink.y, centre, third);
            else
                EXPECT_GT(ink.y, centre + third);
        }
    }
    EXPECT_EQ(InkOf(image, isText).count, inside);
}

TEST(TablePaintTest, InvisibleColumnsTakeNoSpaceAndAreNeitherDrawnNorHit)
{
    auto table = grid({20, 30, 25}, 1, 12);
    table->GetCell(0, 1)->SetBuffer(text("Hidden words"));
    table->GetColumn(1)->SetVisible(false);
    EXPECT_DOUBLE_EQ(table->GetSize().x, 45);

    const wxImage image = PaintElement(*table, PaintModeTableControl);
    EXPECT_EQ(InkOf(image, IsColour(*wxBLACK)).count, 0);
    EXPECT_DOUBLE_EQ(table->GetTotalWidth(), 45);
    EXPECT_DOUBLE_EQ(table->GetColumn(2)->GetPosition().x, 45);
    EXPECT_EQ(table->GetCellAt(25, 5), table->GetCell(0, 2));
    EXPECT_EQ(table->GetColumnAt(25), table->GetColumn(2));
    EXPECT_DOUBLE_EQ(table->GetCell(0, 2)->GetRect().x, 20);
}

TEST(TablePaintTest, HitTestsFindTheLaidOutCellsWithTheirEdges)
{
    // Columns 20 and 30 mm, rows 10 and 15 mm, the second column's cells with a 2 mm margin.
    auto table = grid({20, 30}, 2, 10);
    table->GetRow(1)->SetHeight(15);
    table->GetCell(0, 1)->SetMargin(2);
    table->GetCell(1, 1)->SetMargin(2);
    EXPECT_EQ(table->GetCellAt(5, 5), nullptr); // nothing before the first paint
    PaintElement(*table);
    struct Case
    {
        double x;
        double y;
        int cellRow; ///< -1: no cell
        int cellColumn;
        int column; ///< GetColumnAt(x), -1: none
        int row;    ///< GetRowAt(y), -1: none
    };
    const Case cases[] = {
        {0, 0, 0, 0, -1, -1},      // left and top edges belong to the cell, not the strips
        {19.9, 9.9, 0, 0, 0, 0},   //
        {20, 5, -1, -1, -1, 0},    // a column's right edge
        {21, 5, -1, -1, 1, 0},     // in the margin
        {22, 2, 0, 1, 1, 0},       // the inner corner
        {47.99, 7.99, 0, 1, 1, 0}, //
        {48, 5, -1, -1, 1, 0},     // the inner right edge
        {10, 10, 1, 0, 0, -1},     // a row's lower edge
        {30, 22.9, 1, 1, 1, 1},    //
        {10, 25, -1, -1, 0, -1},   // below the table
        {50, 5, -1, -1, -1, 0},    // right of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const auto cell = table->GetCellAt(c.x, c.y);
        EXPECT_EQ(cell, c.cellRow < 0 ? nullptr : table->GetCell(c.cellRow, c.cellColumn));
        const auto column = table->GetColumnAt(c.x);
        EXPECT_EQ(column, c.column < 0 ? nullptr : table->GetColumn(c.column));
        const auto row = table->GetRowAt(c.y);
        EXPECT_EQ(row, c.row < 0 ? nullptr : table->GetRow(c.row));
    }
}

TEST(TablePaintTest, ModesDecideOnCellsBelowTheTableTheGridAndTheFrame)
{
    const wxColour grey(128, 128, 128);
    struct Case
    {
        const char* name;
        int mode;
        bool hovered;
        bool lowRow;
        bool grid;
        bool frame;
    };
    const Case cases[] = {
        {"view", PaintModeView, true, false, false, false},
        {"editor", PaintModeEditor, false, false, false, false},
        {"editor, hovered", PaintModeEditor, true, false, false, true},
        {"theme editor, hovered", PaintModeEditorAlternate, true, false, false, true},
        {"print preview", PaintModePrintPreview, true, false, false, false},
        {"printout", PaintModePrintedPage, false, false, false, false},
        {"table control", PaintModeTableControl, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three rows of 8 mm in a table of 10 mm: the last row starts below the table.
        auto table = grid({30, 20}, 3, 8, 10);
        for (int row = 0; row < 3; ++row)
            table->GetCell(row, 0)->SetBuffer(text("Wide"));
        if (c.hovered)
            table->SetEditFlags(table->GetEditFlags() | CGraphicBase::kHovered);
        const wxImage image = PaintElement(*table, c.mode);
        EXPECT_GT(InkOf(image, testing_support::IsInk, area(0, 0, 30, 8)).count, 20);
        EXPECT_EQ(InkOf(image, testing_support::IsInk, area(0, 17, 30, 6)).count > 0, c.lowRow);
        // The grid's line between the second and third row, right of the texts.
        const Ink line =
            InkOf(image, IsColour(grey), wxRect(px(31), px(16) - 1, px(49) - px(31), 3));
        EXPECT_EQ(line.count > 20, c.grid) << line.count;
        // The solid frame's right edge beside the first row.
        const Ink edge = InkOf(image, IsColour(grey), wxRect(px(50) - 1, px(1), 3, px(7) - px(1)));
        EXPECT_EQ(edge.count >= px(7) - px(1), c.frame) << edge.count;
    }
}

TEST(TablePaintTest, SelectedCellsAreFilledWhereTheyAreDrawn)
{
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    auto table = grid({30, 20}, 3, 8, 10);
    table->GetCell(0, 1)->SetSelected(true);
    table->GetCell(2, 1)->SetSelected(true);
    table->GetCell(0, 1)->SetBuffer(text("Text"));
    // The text moves to the bottom, the fill stays on the cell.
    table->GetCell(0, 1)->SetVerticalAlign(CGraphicTable::CCell::kBottom);
    for (int mode : {PaintModeView, PaintModeTableControl}) {
        SCOPED_TRACE(mode);
        const wxImage image = PaintElement(*table, mode);
        const Ink first = InkOf(image, IsColour(highlight), area(30, 0, 20, 8));
        // The fill covers the cell, less the text drawn on it.
        EXPECT_GT(first.count, 0.7 * 20 * 8 * kNatural * kNatural);
        EXPECT_GT(InkOf(image, IsColour(*wxBLACK), area(30, 0, 20, 8)).count, 10);
        const Ink third = InkOf(image, IsColour(highlight), area(30, 16, 20, 8));
        EXPECT_EQ(third.count > 0, mode == PaintModeTableControl);
        EXPECT_EQ(InkOf(image, IsColour(highlight), area(0, 0, 30, 24)).count, 0);
        EXPECT_EQ(InkOf(image, IsColour(highlight), area(30, 8.5, 20, 7)).count, 0);
    }
}

TEST(TablePaintTest, EmptyTableShowsItsFrameAndHintOnlyInTheEditors)
{
    for (int mode : {PaintModeView, PaintModeEditor, PaintModeEditorAlternate,
                     PaintModePrintPreview, PaintModePrintedPage, PaintModeTableControl}) {
        SCOPED_TRACE(mode);
        auto table = grid({40}, 0, 10, 30);
        const wxImage image = PaintElement(*table, mode);
        const bool editor = mode == PaintModeEditor || mode == PaintModeEditorAlternate;
        const Ink frame = InkOf(image, IsColour(wxColour(128, 128, 128)));
        EXPECT_EQ(frame.count > 2 * 150, editor);
        // The hint inside the frame.
        EXPECT_EQ(InkOf(image, testing_support::IsInk, area(2, 2, 36, 26)).count > 20, editor);
    }
}

TEST(TablePaintTest, EachCellKeepsItsOwnFontWeight)
{
    // The same word bold above and plain below: bold takes clearly more ink.
    auto table = grid({40}, 2, 8);
    std::unique_ptr<wxRichTextBuffer> bold = text("Weight");
    wxRichTextAttr style;
    style.SetFontWeight(wxFONTWEIGHT_BOLD);
    bold->SetStyle(wxRichTextRange(0, bold->GetOwnRange().GetEnd()), style);
    table->GetCell(0, 0)->SetBuffer(std::move(bold));
    table->GetCell(1, 0)->SetBuffer(text("Weight"));
    const wxImage image = PaintElement(*table);
    const int boldInk = InkOf(image, testing_support::IsInk, area(0, 0, 40, 8)).count;
    const int plainInk = InkOf(image, testing_support::IsInk, area(0, 8, 40, 8)).count;
    EXPECT_GT(plainInk, 50);
    EXPECT_LT(plainInk, 0.85 * boldInk);
}

TEST(TablePaintTest, UncolouredTablesDrawGreyText)
{
    auto table = grid({40}, 1, 10);
    table->GetCell(0, 0)->SetBuffer(text("Red text", *wxRED));
    const auto red = [](const wxImage& image, int x, int y) {
        return image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 80;
    };
    EXPECT_GT(InkOf(PaintElement(*table), red).count, 20);
    table->SetColoured(false);
    const wxImage grey = PaintElement(*table);
    EXPECT_EQ(InkOf(grey, red).count, 0);
    EXPECT_GT(InkOf(grey).count, 20);
}

TEST(TablePaintTest, TextStaysInItsCornerWhenTheTableTurnsAndMirrors)
{
    // One 40 x 30 mm cell with a short text in its top-left corner, the table centred on
    // (25, 25) mm. The text must land where the grid puts the cell's top-left corner.
    struct Case
    {
        double rotation;
        bool mirrorX;
        bool mirrorY;
        int right; ///< 1 when the corner lies right of the centre, -1 left
        int low;   ///< 1 below the centre, -1 above
    };
    const Case cases[] = {
        {0, false, false, -1, -1}, {0, false, true, 1, -1},   {0, true, false, -1, 1},
        {0, true, true, 1, 1},     {90, false, false, 1, -1}, {90, false, true, 1, 1},
        {90, true, false, -1, -1}, {90, true, true, -1, 1},
    };
    const double centre = 25 * kNatural;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " degrees, mirror-x " << c.mirrorX
                                        << ", mirror-y " << c.mirrorY);
        auto table = grid({40}, 1, 30);
        table->GetCell(0, 0)->SetBuffer(text("Wo"));
        table->SetCenter(25, 25);
        table->SetRotation(c.rotation);
        table->SetFlag(CGraphicBase::kMirrorX, c.mirrorX);
        table->SetFlag(CGraphicBase::kMirrorY, c.mirrorY);
        const Ink ink = InkOf(PaintElement(*table));
        ASSERT_GT(ink.count, 20);
        EXPECT_EQ(ink.x > centre ? 1 : -1, c.right) << ink.x;
        EXPECT_EQ(ink.y > centre ? 1 : -1, c.low) << ink.y;
        EXPECT_GT(std::abs(ink.x - centre), 8 * kNatural);
        EXPECT_GT(std::abs(ink.y - centre), 5 * kNatural);
    }
}

TEST(TablePaintTest, AlignmentMovesTheTextAlongThePagesVertical)
{
    // A 40 x 20 mm cell; bottom alignment moves a one-line text down by the free height.
    const double free = 20 - textHeight("Wo");
    struct Case
    {
        double rotation;
        int align;
        double down; ///< mm
    };
    const Case cases[] = {
        {0, 1, free / 2},
        {0, 2, free},
        {90, 1, free / 2},
        {90, 2, free},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " degrees, alignment " << c.align);
        const auto inkAt = [&c](int align) {
            auto table = grid({40}, 1, 20);
            table->GetCell(0, 0)->SetBuffer(text("Wo"));
            table->GetCell(0, 0)->SetVerticalAlign(align);
            table->SetCenter(30, 30);
            table->SetRotation(c.rotation);
            return InkOf(PaintElement(*table));
        };
        const Ink top = inkAt(CGraphicTable::CCell::kTop);
        const Ink moved = inkAt(c.align);
        ASSERT_GT(top.count, 20);
        EXPECT_NEAR(moved.count, top.count, top.count / 5);
        EXPECT_NEAR(moved.x - top.x, 0, 1);
        EXPECT_NEAR(moved.y - top.y, c.down * kNatural, 2);
    }
}

} // namespace
} // namespace slx
