// The table control: true-size geometry, background pattern and design, the inverted cell
// frame, mouse and keyboard selection, column-width drags, cell editing, and tables without
// rows or visible columns.
#include "app/core/CSkinManager.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicRectangle.h"
#include "app/document/CGraphicTable.h"
#include "app/editor/dialogs/CEditTextDialog.h"
#include "app/editor/dialogs/CRichTextCtrl.h"
#include "app/editor/dialogs/CTableCtrl.h"
#include "app/paint/CPaintInfo.h"
#include "app/paint/TEffectDC.h"
#include "tests/app/editor/DialogTestSupport.h"
#include "tests/app/support/WxTestSupport.h"

#include "framework/core/CErrors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace slx {
namespace {

/// The control with its inner state in reach.
class TestTableCtrl : public CTableCtrl
{
public:
    using CTableCtrl::CTableCtrl;
    using CTableCtrl::dragMode;
    using CTableCtrl::DrawCellSelection;
    using CTableCtrl::GetClientArea;
    using CTableCtrl::guideX;
    using CTableCtrl::pixelsPerMmX;
    using CTableCtrl::pixelsPerMmY;
};

/// A table with columns of `widths` mm (a negative width: a hidden column of that width) and
/// `rows` rows of 10 mm, its top-left at (5, 5) mm.
tovu::P<CGraphicTable> MakeTable(std::vector<double> widths, int rows)
{
    auto table = CGraphicTable::Create();
    // InitCells takes the column count first, while GetCell takes the row first.
    table->InitCells(static_cast<int>(widths.size()), rows);
    for (size_t i = 0; i < widths.size(); ++i) {
        table->GetColumn(static_cast<int>(i))->SetWidth(std::fabs(widths[i]));
        // A width of exactly 0 would also give a hidden column, since only positive widths are
        // visible.
        table->GetColumn(static_cast<int>(i))->SetVisible(widths[i] > 0);
    }
    for (int row = 0; row < rows; ++row)
        table->GetRow(row)->SetHeight(10);
    // Only the height is set anew, 30 mm for three rows; the width is passed back as it stands.
    table->SetSize(table->GetSize().x, rows * 10.0);
    table->SetTopLeft(5, 5);
    return table;
}

using Cell = std::pair<int, int>; // (column, row)

using dialogtest::EditorAnswers;
using dialogtest::FindText;

// The tests put a table into the control with Show, send it events through Mouse, Click and Key,
// and read the result back with Selected, Current and Rendered. These events go straight to the
// control's handlers and are finished when the call returns, so no waiting is needed between
// steps. Only a test that uses wxUIActionSimulator moves the real pointer and has to wait for the
// input.
class TableCtrlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "table", wxPoint(50, 50), wxSize(480, 360));
        ctrl = new TestTableCtrl(frame);
        frame->Show();
        dialogtest::Settle(100);
    }
    void TearDown() override
    {
        frame->Destroy();
        // Destroy only queues a top-level window for deletion, so the event loop gets a moment
        // before the next test opens its own frame.
        dialogtest::Settle(50);
    }

    TestTableCtrl& Show(const tovu::P<CGraphicTable>& table)
    {
        ctrl->SetTable(*table);
        ctrl->Relayout();
        return *ctrl;
    }

    /// The window point at the centre of the cell.
    wxPoint CellCentre(int column, int row) const
    {
        // Mind the order: GetCell and IsCellSelected take the row first, while SetCurrentCell and
        // the Cell pairs take the column first. GetCellRect is in table millimetres and the view
        // matrix turns it into window pixels.
        const ttm::CRect r =
            ctrl->GetViewMatrix().transformRect(ctrl->GetCellRect(*ctrl->GetCell(row, column)));
        return wxPoint(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
    }

    /// Window x of the right edge of column `column` (all columns before it visible).
    int ColumnEdge(int column) const
    {
        const auto col = ctrl->GetColumn(column);
        const ttm::CPoint topLeft = ctrl->GetTable()->GetTopLeft();
        // The column's position is relative to the table, so the table's left is added. No width
        // is added, because the position already stands for the right edge.
        return static_cast<int>(
            ctrl->GetViewMatrix()
                .transformPoint(ttm::CPoint(topLeft.x + col->GetPosition().x, 0))
                .x);
    }

    void Mouse(wxEventType type, const wxPoint& point, bool control = false, bool left = false)
    {
        // `left` is the state of the button during the event, not the button that caused it. A
        // motion event needs it to count as a drag.
        wxMouseEvent event(type);
        event.SetPosition(point);
        event.SetControlDown(control);
        event.SetLeftDown(left);
        event.SetEventObject(ctrl);
        ctrl->ProcessWindowEvent(event);
    }
    void Click(const wxPoint& point, bool control = false, wxEventType down = wxEVT_LEFT_DOWN)
    {
        Mouse(down, point, control);
        // The release must belong to the same button as the press; any press other than the left
        // one is followed by a right release.
        Mouse(down == wxEVT_LEFT_DOWN ? wxEVT_LEFT_UP : wxEVT_RIGHT_UP, point, control);
    }
    void Key(wxEventType type, int code, bool shift = false)
    {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        // The same code goes into both fields, so a handler finds it whether it reads the key code
        // or the character.
        event.m_uniChar = code;
        event.m_shiftDown = shift;
        event.SetId(ctrl->GetId()); // as the toolkit sends them
        event.SetEventObject(ctrl);
        ctrl->ProcessWindowEvent(event);
    }

    // The selection as (column, row) pairs, asked cell by cell. In a table of three columns a
    // selected row 2 gives {0, 2}, {1, 2}, {2, 2}. Without rows or columns the set is empty.
    std::set<Cell> Selected() const
    {
        std::set<Cell> cells;
        for (int row = 0; row < ctrl->GetRowCount(); ++row)
            for (int column = 0; column < ctrl->GetColumnCount(); ++column)
                if (ctrl->IsCellSelected(row, column))
                    cells.insert({column, row});
        return cells;
    }
    Cell Current() const
    {
        return {static_cast<int>(ctrl->GetCurrentColumn()),
                static_cast<int>(ctrl->GetCurrentRow())};
    }

    // Paints the control into a bitmap of its client size by calling Render directly, so the
    // result does not depend on what the display shows of the window.
    wxImage Rendered() const
    {
        const wxSize size = ctrl->GetClientSize();
        wxBitmap bitmap(size.x, size.y);
        {
            // The context must be gone before the bitmap is converted, hence the inner block.
            wxMemoryDC dc(bitmap);
            ctrl->Render(dc);
        }
        return bitmap.ConvertToImage();
    }

    wxFrame* frame = nullptr;
    TestTableCtrl* ctrl = nullptr;
};

/// "rgb(r, g, b)": compared as text, so that a failure shows the colours.
std::string Rgb(const wxColour& colour)
{
    return colour.GetAsString(wxC2S_CSS_SYNTAX).ToStdString();
}

// There is no bounds check, so callers must keep x and y inside the image.
std::string PixelOf(const wxImage& image, int x, int y)
{
    return Rgb(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)));
}

/// The display's resolution as xdpyinfo reports it, or 0.
int DisplayDpi()
{
    wxArrayString output;
    wxArrayString errors;
    // A synchronous run returns the program's exit code, or -1 when it could not be started; both
    // failures end up as 0 here.
    if (wxExecute("xdpyinfo", output, errors, wxEXEC_SYNC) != 0)
        return 0;
    // Only the first number, the horizontal one, is used: "resolution: 96x96 dots per inch" gives
    // 96.
    const std::regex resolution(R"(resolution:\s+(\d+)x(\d+) dots per inch)");
    for (const wxString& line : output) {
        std::smatch match;
        const std::string text = line.ToStdString();
        if (std::regex_search(text, match, resolution))
            return std::stoi(match[1]);
    }
    return 0;
}

TEST_F(TableCtrlTest, ShowsTheTableAtItsPrintedSizeBelowTheBandsWhateverTheWindowSize)
{
    const int dpi = DisplayDpi();
    ASSERT_GT(dpi, 0);
    // An inch has 25.4 mm, so a display of 96 dots per inch gives about 3.78 pixels per mm.
    EXPECT_NEAR(dpi, ctrl->pixelsPerMmX * 25.4, 1e-9);
    EXPECT_NEAR(dpi, ctrl->pixelsPerMmY * 25.4, 1e-9);
    EXPECT_EQ(CTableCtrl::kWindowId, ctrl->GetId());

    Show(MakeTable({30, 20}, 3));
    const wxSize client = ctrl->GetClientSize();
    const ttm::CRect area = ctrl->GetClientArea();
    // The left band takes 42 pixels and the top band 22; a client area of 400 by 300 would leave
    // 358 by 278 for the table.
    EXPECT_TRUE(area.equals(ttm::CRect(42, 22, client.x - 42, client.y - 22), 1e-9));
    // The first round keeps the frame's size and the second adds 200 pixels each way. The expected
    // values are the same for both, so a view that fitted itself to the window would fail.
    for (int grow : {0, 200}) {
        SCOPED_TRACE(grow);
        frame->SetSize(wxSize(480 + grow, 360 + grow));
        dialogtest::Settle(50);
        const ttm::CMatrix& m = ctrl->GetViewMatrix();
        // The table's top-left lands at the drawing area's top-left (client area + margin 4).
        const ttm::CPoint origin = m.transformPoint(ttm::CPoint(5, 5));
        // 42 + 4 across, and 22 + 4 down in the next check.
        EXPECT_NEAR(46, origin.x, 1e-9);
        EXPECT_NEAR(26, origin.y, 1e-9);
        // The distance between two points 1 mm apart is the scale itself, whatever the origin is.
        const ttm::CPoint oneMm = m.transformPoint(ttm::CPoint(6, 6));
        EXPECT_NEAR(ctrl->pixelsPerMmX, oneMm.x - origin.x, 1e-9);
        EXPECT_NEAR(ctrl->pixelsPerMmY, oneMm.y - origin.y, 1e-9);
    }
}

TEST_F(TableCtrlTest, BehindTheTableLiesAnEightPixelPatternAndTheDesignWithoutItsOwnTable)
{
    // The design: a red rectangle beside the table, and a blue one standing for the table.
    auto design = CGraphicDocument::Create();
    // Both shapes lie to the right of the table, which ends at x 55 mm, so the probes at their
    // centres cannot hit the table's own painting.
    auto beside = CGraphicRectangle::Create(wxPen(*wxRED), wxBrush(*wxRED), 70, 60, 20, 20);
    auto standIn = CGraphicRectangle::Create(wxPen(*wxBLUE), wxBrush(*wxBLUE), 70, 30, 20, 20);
    design->AddElement(beside);
    design->AddElement(standIn);
    ctrl->SetBackground(design.get(), standIn.get());
    Show(MakeTable({30, 20}, 3));
    const wxImage image = Rendered();
    const ttm::CMatrix& m = ctrl->GetViewMatrix();

    const auto at = [&](double x, double y) {
        const ttm::CPoint p = m.transformPoint(ttm::CPoint(x, y));
        return PixelOf(image, static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_EQ(Rgb(*wxRED), at(80, 70));
    EXPECT_TRUE(standIn->GetFlag(CGraphicBase::kVisible));

    // Squares alternate grey 210 and white along a row; each row starts in the colour the
    // row above ended in.
    const int squaresPerRow = (image.GetWidth() + 7) / 8;
    const wxColour grey(210, 210, 210);
    int probes = 0;
    // A patch starting at x 400 and y 200, away from the table and from both shapes.
    for (int sy = 25; sy < 35; ++sy) {
        for (int sx = 50; sx < 54; ++sx) {
            const int x = sx * 8 + 3;
            const int y = sy * 8 + 3;
            // The client area depends on the window's borders, so squares near the right and
            // bottom edges are skipped. The probe count further down makes sure that enough were
            // left.
            if (x >= image.GetWidth() - 20 || y >= image.GetHeight() - 20)
                continue;
            SCOPED_TRACE(testing::Message() << "square " << sx << ", " << sy);
            // Going one row down shifts the colour by the squares in a row plus one. With 60
            // squares, square 59 of row 0 is odd and white, and square 0 of row 1 gives 61, also
            // odd and white.
            const bool isGrey = (sy * (squaresPerRow + 1) + sx) % 2 == 0;
            // Two opposite corners with the same expected colour show that the square is a full
            // eight pixels wide and high.
            for (const wxPoint& corner : {wxPoint(sx * 8, sy * 8), wxPoint(sx * 8 + 7, sy * 8 + 7)})
                EXPECT_EQ(Rgb(isGrey ? grey : *wxWHITE), PixelOf(image, corner.x, corner.y));
            ++probes;
        }
    }
    EXPECT_GT(probes, 10);
    // Where the blue stand-in lies, the pattern shows.
    EXPECT_THAT(at(80, 40), testing::AnyOf(Rgb(grey), Rgb(*wxWHITE)));
}

// Each row starts in the colour the row above ended in, so the squares form a checkerboard
// only when a row holds an even number of them.
TEST_F(TableCtrlTest, ThePatternRowsAreACheckerboardForAnEvenSquareCountAndStripesForAnOdd)
{
    // 480 pixels hold 60 squares and 472 hold 59.
    for (const int width : {480, 472}) {
        const bool even = (width / 8) % 2 == 0;
        SCOPED_TRACE(testing::Message() << width << " pixels wide");
        frame->SetClientSize(width, 360);
        // The window system applies a new size in its own time, and the exact pixel positions
        // below hold only for the full width.
        EXPECT_TRUE(testsupport::WaitFor("the frame to take its new size", [&] {
            return ctrl->GetClientSize() == wxSize(width, 360);
        }));
        Show(MakeTable({30}, 2));
        const wxImage image = Rendered();
        ASSERT_EQ(wxSize(width, 360), image.GetSize());
        const std::string grey = Rgb(wxColour(210, 210, 210));
        const std::string white = Rgb(*wxWHITE);
        // Squares 50 and 51 of rows 30 and 31, away from the bands and the table.
        EXPECT_NE(PixelOf(image, 403, 243), PixelOf(image, 411, 243));
        // With 60 squares a row ends in the other colour than it began with, so the next row is
        // reversed and neighbours above each other differ. With 59 it ends in its starting colour,
        // the next row repeats it, and the squares line up as stripes.
        EXPECT_EQ(even, PixelOf(image, 403, 243) != PixelOf(image, 403, 251));
        // The width is a multiple of 8: whole squares reach the right and bottom edges (under
        // the window's 1-pixel outline).
        const std::pair<wxPoint, wxPoint> lastSquares[] = {
            {wxPoint(width - 2, 240), wxPoint(width - 8, 247)},
            {wxPoint(400, 358), wxPoint(407, 352)},
        };
        // At width 480 the last square covers x 472 to 479, and 478 is compared with 472. A square
        // that was cut short or left unpainted would differ at its far side.
        for (const auto& [edge, start] : lastSquares) {
            SCOPED_TRACE(testing::Message() << "at " << edge.x << "," << edge.y);
            EXPECT_THAT(PixelOf(image, edge.x, edge.y), testing::AnyOf(grey, white));
            EXPECT_EQ(PixelOf(image, start.x, start.y), PixelOf(image, edge.x, edge.y));
        }
    }
}

TEST_F(TableCtrlTest, TheBandsLabelEveryRowAndOnlyTheVisibleColumns)
{
    frame->SetSize(wxSize(560, 360));
    // The visible columns are 0 and 2. They keep their numbers, so the cell texts, the name and
    // the current cell below use index 2 for the second one shown.
    auto table = MakeTable({30, -25, 40}, 4); // column 1 hidden
    table->GetCell(0, 0)->SetBuffer(dialogtest::MakeBuffer({"Title"}));
    table->GetCell(1, 2)->SetBuffer(dialogtest::MakeBuffer({"Two lines", "of text"}));
    table->GetColumn(2)->SetName("Length");
    auto design = CGraphicDocument::Create();
    design->AddElement(CGraphicRectangle::Create(wxPen(*wxBLACK), wxBrush(wxColour(120, 160, 220)),
                                                 0, 0, 110, 60));
    ctrl->SetBackground(design.get(), nullptr);
    Show(table);
    ctrl->SelectRow(2, true);
    ctrl->SetCurrentCell(2, 1);
    const wxImage image = Rendered();

    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const int first = ColumnEdge(0);
    // Column 2 follows directly on column 0, so its right edge is 40 mm further on, without the
    // hidden 25 mm.
    const int second = static_cast<int>(first + 40 * ctrl->pixelsPerMmX);
    EXPECT_EQ(Rgb(shadow), PixelOf(image, first, 10));
    EXPECT_EQ(Rgb(shadow), PixelOf(image, second, 10));
    // An edge line would be here if the hidden column still had its place in the band.
    EXPECT_NE(Rgb(shadow), PixelOf(image, static_cast<int>(first + 25 * ctrl->pixelsPerMmX), 10));
    // Counts pixels with a red value below 100 as text. GetRight and GetBottom are the last pixels
    // inside the rectangle, so the loops leave out its last column and row.
    const auto darkIn = [&](const wxRect& rect) {
        int dark = 0;
        for (int y = rect.y; y < rect.GetBottom(); ++y)
            for (int x = rect.x; x < rect.GetRight(); ++x)
                dark += image.GetRed(x, y) < 100 ? 1 : 0;
        return dark;
    };
    // All four rows must show a number in the left band, at the height of their own cells.
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const int y = CellCentre(0, row).y;
        EXPECT_GT(darkIn(wxRect(2, y - 5, 38, 10)), 0); // its number
    }
    // The strip keeps 5 pixels away from the edge lines on either side, so that they are not
    // counted as text.
    EXPECT_GT(darkIn(wxRect(first + 5, 2, second - first - 10, 18)), 0); // "2 (Length)"
    frame->Refresh();
    dialogtest::SaveScreenshot(*frame, "table-control");
}

TEST_F(TableCtrlTest, ContentIdsAreLabelledInCellsAndBandsOnlyWhenAskedFor)
{
    auto table = MakeTable({30, 20}, 3);
    table->GetCell(1, 1)->SetContentId("$item-title");
    table->GetRow(2)->SetContentId("$items");
    table->GetColumn(0)->SetContentId("$title");
    Show(table);
    // The same table is rendered twice with only the switch changed between, so a pixel that
    // differs can come only from the labels.
    const wxImage plain = Rendered();
    ctrl->SetShowContentIds(true);
    const wxImage labelled = Rendered();

    const auto differs = [&](const wxRect& rect) {
        for (int y = rect.y; y < rect.GetBottom(); ++y)
            for (int x = rect.x; x < rect.GetRight(); ++x)
                if (PixelOf(plain, x, y) != PixelOf(labelled, x, y))
                    return true;
        return false;
    };
    const ttm::CRect cell =
        ctrl->GetViewMatrix().transformRect(ctrl->GetCellRect(*ctrl->GetCell(1, 1)));
    const wxPoint corner(static_cast<int>(cell.x), static_cast<int>(cell.y));
    // A cell's label starts in its top left corner; the cell without an id is compared around its
    // centre instead.
    EXPECT_TRUE(differs(wxRect(corner, wxSize(12, 8))));
    EXPECT_FALSE(differs(wxRect(CellCentre(0, 0) - wxPoint(10, 5), wxSize(20, 10))));
    // The left band's label sits above the row's number, so the strip lies 12 pixels above the
    // row's centre.
    EXPECT_TRUE(differs(wxRect(2, CellCentre(0, 2).y - 12, 10, 8)));  // row 2's label
    EXPECT_FALSE(differs(wxRect(2, CellCentre(0, 0).y - 12, 10, 8))); // row 0 has none
    EXPECT_TRUE(differs(wxRect(CellCentre(0, 0).x - 50, 3, 12, 8)));  // column 0's label
}

TEST_F(TableCtrlTest, TheCurrentCellIsScrolledIntoView)
{
    // Forty rows of 10 mm make 400 mm, far more than the window can show at printed size.
    Show(MakeTable({30, 20}, 40));
    ctrl->SetCurrentCell(1, 39);
    const ttm::CRect cell =
        ctrl->GetViewMatrix().transformRect(ctrl->GetCellRect(*ctrl->GetCell(39, 1)));
    const ttm::CRect area = ctrl->GetDrawingArea();
    EXPECT_GE(cell.y, area.y);
    // One pixel is allowed for rounding when the view is moved.
    EXPECT_LE(cell.bottom(), area.bottom() + 1);
    EXPECT_GT(cell.y, area.y + 100); // scrolled to the bottom, not the top
}

/// A design whose painting fails.
class FailingDocument : public CGraphicDocument
{
public:
    static tovu::P<FailingDocument> Create() { return tovu::adopt(new FailingDocument); }
    void Paint(CPaintInfo&) override
    {
        // Notes whether the element is hidden at the moment of painting, before the exception
        // leaves. `element` must be set before the first paint, since it is used unchecked.
        hiddenWhilePainted = !element->GetFlag(CGraphicBase::kVisible);
        throw tovu::CInvalidArgError(tovu::latin1Literal("Paint"), tovu::latin1Literal("info"));
    }
    tovu::P<CGraphicBase> element;
    bool hiddenWhilePainted = false;
};

TEST_F(TableCtrlTest, TheDesignsTableIsVisibleAgainWhenPaintingTheDesignFails)
{
    auto design = FailingDocument::Create();
    design->element = CGraphicRectangle::Create(wxPen(*wxBLUE), wxBrush(*wxBLUE), 5, 5, 20, 20);
    design->AddElement(design->element);
    ctrl->SetTable(*MakeTable({30}, 1)); // before the design: no failing paint yet
    ctrl->SetBackground(design.get(), design->element.get());
    wxBitmap bitmap(100, 100);
    wxMemoryDC dc(bitmap);
    // Render is called directly, so the exception arrives here and does not pass through the event
    // loop.
    EXPECT_THROW(ctrl->Render(dc), tovu::CInvalidArgError);
    ctrl->SetBackground(nullptr, nullptr); // before the window paints again
    // Both checks are needed: an element that had never been hidden would also be visible at the
    // end.
    EXPECT_TRUE(design->hiddenWhilePainted);
    EXPECT_TRUE(design->element->GetFlag(CGraphicBase::kVisible));
}

TEST_F(TableCtrlTest, TheCellFrameAndTheGuideInvertWhatLiesUnderThemAndASecondDrawRestoresIt)
{
    Show(MakeTable({30, 20}, 3));
    ctrl->SetCurrentCell(1, 1);
    // Setting the two fields puts the control in the middle of a column drag without any mouse
    // events, so the guide line is drawn at x 300 along with the cell frame.
    ctrl->dragMode = 1;
    ctrl->guideX = 300;
    const wxSize size = ctrl->GetClientSize();
    wxBitmap bitmap(size.x, size.y);
    const wxColour fill(10, 100, 200);
    // On the kind of context the view renders into.
    const auto draw = [&](bool frame) {
        // The context lives for one call only, so the bitmap is free again when it is converted
        // after each draw. Calling with false fills the ground and calling with true draws the
        // frame and the guide; here `frame` hides the fixture's member.
        TEffectDC<wxMemoryDC, wxBitmap&> dc(bitmap);
        if (!frame) {
            dc.SetBackground(wxBrush(fill));
            dc.Clear();
            return;
        }
        CPaintInfo info;
        info.dc = &dc;
        info.matrix = ctrl->GetViewMatrix();
        ctrl->DrawCellSelection(info);
    };
    draw(false);
    const wxImage before = bitmap.ConvertToImage();

    const ttm::CRect cell =
        ctrl->GetViewMatrix().transformRect(ctrl->GetCellRect(*ctrl->GetCell(1, 1)));
    const int left = static_cast<int>(std::floor(cell.x));
    const int midY = static_cast<int>(std::floor(cell.y + cell.height / 2));
    const int guideY = static_cast<int>(ctrl->GetClientArea().y) + 40;
    draw(true);
    const wxImage once = bitmap.ConvertToImage();
    // Each channel is taken from 255: 10, 100, 200 become 245, 155, 55.
    const std::string inverted = Rgb(wxColour(245, 155, 55));
    EXPECT_EQ(inverted, PixelOf(once, left, midY));
    // Five pixels inside the border the fill is untouched, so only an outline is inverted and not
    // the whole cell.
    EXPECT_EQ(Rgb(fill), PixelOf(once, left + 5, midY));
    EXPECT_EQ(inverted, PixelOf(once, 300, guideY));
    EXPECT_EQ(Rgb(fill), PixelOf(once, 302, guideY));

    draw(true);
    const wxImage twice = bitmap.ConvertToImage();
    // Compares all pixels at three bytes each. Inverting twice gives the first value again, 10 to
    // 245 to 10, which is what lets a frame or guide be removed by drawing it once more.
    EXPECT_EQ(0, memcmp(before.GetData(), twice.GetData(), size.x * size.y * 3));
}

TEST_F(TableCtrlTest, TheRenderedFrameInvertsThePatternAtTheCurrentCell)
{
    Show(MakeTable({30, 20}, 3));
    ctrl->SetCurrentCell(1, 2);
    const wxImage image = Rendered();
    const ttm::CRect cell =
        ctrl->GetViewMatrix().transformRect(ctrl->GetCellRect(*ctrl->GetCell(2, 1)));
    const int x = static_cast<int>(std::floor(cell.x));
    const int y = static_cast<int>(std::floor(cell.y + cell.height / 2));
    // Grey 210 inverts to 45 and white to black.
    EXPECT_THAT(PixelOf(image, x, y), testing::AnyOf(Rgb(wxColour(45, 45, 45)), Rgb(*wxBLACK)));
    // Six pixels inside the frame the pattern keeps its own colours.
    EXPECT_THAT(PixelOf(image, x + 6, y),
                testing::AnyOf(Rgb(wxColour(210, 210, 210)), Rgb(*wxWHITE)));
}

TEST_F(TableCtrlTest, ClicksInTheBandsAndCellsSelectAsTheKeysSay)
{
    Show(MakeTable({30, 20, 25}, 4));
    // Inside both bands, which are 42 pixels wide and 22 high. The row labels share its x and the
    // column labels its y.
    const wxPoint corner(20, 10);
    const auto rowLabel = [&](int row) { return wxPoint(20, CellCentre(0, row).y); };
    const auto columnLabel = [&](int column) { return wxPoint(CellCentre(column, 0).x, 10); };
    const std::set<Cell> all = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1},
                                {0, 2}, {1, 2}, {2, 2}, {0, 3}, {1, 3}, {2, 3}};

    Click(corner);
    EXPECT_EQ(all, Selected());
    Click(corner); // the current cell is selected now: clears all
    EXPECT_TRUE(Selected().empty());

    Click(rowLabel(1));
    EXPECT_EQ((std::set<Cell>{{0, 1}, {1, 1}, {2, 1}}), Selected());
    Click(rowLabel(3), true);
    Click(rowLabel(1), true); // a selected row toggles off, the other stays
    EXPECT_EQ((std::set<Cell>{{0, 3}, {1, 3}, {2, 3}}), Selected());
    // Without Ctrl a band click replaces the selection, so row 3 is gone and only the column
    // remains.
    Click(columnLabel(2));
    EXPECT_EQ((std::set<Cell>{{2, 0}, {2, 1}, {2, 2}, {2, 3}}), Selected());

    Click(CellCentre(0, 2), true); // Ctrl adds, the current cell stays
    EXPECT_EQ((std::set<Cell>{{2, 0}, {2, 1}, {2, 2}, {2, 3}, {0, 2}}), Selected());
    // The clicks in the bands have not moved the current cell either; it is still the first one.
    EXPECT_EQ(Cell(0, 0), Current());
    Click(CellCentre(1, 3), false, wxEVT_RIGHT_DOWN); // right acts as left: clears and moves
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Cell(1, 3), Current());

    Click(wxPoint(460, 300)); // beyond the table: only the clearing
    EXPECT_EQ(Cell(1, 3), Current());
}

TEST_F(TableCtrlTest, DraggingFromTheCurrentCellSelectsTheBlockBetweenThemWithTheLeftButtonOnly)
{
    Show(MakeTable({30, 20, 25}, 4));
    // The press makes (1, 0) the current cell, which stays the fixed corner of the block during
    // the drag.
    Mouse(wxEVT_LEFT_DOWN, CellCentre(1, 0));
    // This goes left and down from the start, so the block must work with its corners in either
    // order: columns 0 to 1 and rows 0 to 2, six cells.
    Mouse(wxEVT_MOTION, CellCentre(0, 2), false, true);
    const std::set<Cell> block = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}};
    EXPECT_EQ(block, Selected());
    Mouse(wxEVT_MOTION, CellCentre(1, 0), false, true); // back over the current cell
    // Returning to the starting cell does not shrink the block to one cell; the last range stays.
    EXPECT_EQ(block, Selected());
    // The block now spans columns 1 to 2 and rows 0 to 1, and cells such as (0, 2) from the range
    // before must be released.
    Mouse(wxEVT_MOTION, CellCentre(2, 1), false, true); // the previous block is cleared
    EXPECT_EQ((std::set<Cell>{{1, 0}, {2, 0}, {1, 1}, {2, 1}}), Selected());
    Mouse(wxEVT_LEFT_UP, CellCentre(2, 1));

    // A range left over from a larger table clears without touching missing cells.
    ctrl->RemoveRows(1, 3);
    Mouse(wxEVT_LEFT_DOWN, CellCentre(0, 0));
    Mouse(wxEVT_MOTION, CellCentre(2, 0), false, true);
    EXPECT_EQ((std::set<Cell>{{0, 0}, {1, 0}, {2, 0}}), Selected());
    Mouse(wxEVT_LEFT_UP, CellCentre(2, 0));

    // With the right button held no range is made.
    Click(CellCentre(0, 0));
    Mouse(wxEVT_RIGHT_DOWN, CellCentre(0, 0));
    // The left button is not marked as held, so the motion is no drag.
    Mouse(wxEVT_MOTION, CellCentre(2, 0));
    EXPECT_TRUE(Selected().empty());
}

TEST_F(TableCtrlTest, RealMouseAndKeysSelectARangeAndMoveTheCurrentCell)
{
    Show(MakeTable({30, 20, 25}, 4));
    wxUIActionSimulator input;
    // Real input arrives through the event queue, so each step waits until it has been handled
    // before the next one starts.
    const auto moveTo = [&](const wxPoint& point) {
        input.MouseMove(ctrl->ClientToScreen(point));
        EXPECT_TRUE(testsupport::InputHandled());
    };
    moveTo(CellCentre(0, 1));
    input.MouseDown();
    EXPECT_TRUE(testsupport::InputHandled());
    // A step between start and end, so that the control sees the pointer travel and not a single
    // jump.
    moveTo(CellCentre(1, 1) + wxPoint(5, 5));
    moveTo(CellCentre(2, 2));
    input.MouseUp();
    EXPECT_TRUE(testsupport::InputHandled());
    EXPECT_EQ((std::set<Cell>{{0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}), Selected());
    EXPECT_EQ(Cell(0, 1), Current());
    // The press must also have given the control the keyboard focus, or the keys below would go
    // elsewhere.
    EXPECT_EQ(ctrl, wxWindow::FindFocus());

    // From (0, 1) this leads down to (0, 2), right to (1, 2) and with Tab to (2, 2).
    for (int key : {int(WXK_DOWN), int(WXK_RIGHT), int(WXK_TAB)})
        input.Char(key);
    EXPECT_TRUE(testsupport::InputHandled());
    EXPECT_EQ(Cell(2, 2), Current());
}

// One press in the column band near the right edge of column 0, and what becomes of that column.
// Where `drags` is false the test ends after the press, so the release and the width are not used.
struct ColumnDrag
{
    const char* name;
    int pressFromEdge;  // window pixels from column 0's right edge
    // Measured from the table's left side, so the test adds the 5 mm at which the table starts.
    double releaseAtMm; // table x of the release
    bool drags;
    double width; // column 0's width afterwards
};

class TableCtrlColumnDragTest : public TableCtrlTest, public testing::WithParamInterface<ColumnDrag>
{};

TEST_P(TableCtrlColumnDragTest, APressOnAColumnEdgeDragsItsWidth)
{
    const ColumnDrag& c = GetParam();
    Show(MakeTable({30, 20}, 2));
    const int edge = ColumnEdge(0);
    Mouse(wxEVT_LEFT_DOWN, wxPoint(edge + c.pressFromEdge, 10));
    EXPECT_EQ(c.drags ? 1 : 0, ctrl->dragMode);
    if (!c.drags) {
        EXPECT_TRUE(ctrl->IsCellSelected(0, 0)); // a click beside the edge picks the column
        return;
    }
    // A release at 42 mm is 47 mm in the table's coordinates; rounding gives the nearest whole
    // pixel.
    const int releaseX = static_cast<int>(
        std::lround(ctrl->GetViewMatrix().transformPoint(ttm::CPoint(5 + c.releaseAtMm, 0)).x));
    // Halfway to the release, so that the last motion and the release have different positions.
    const int movedX = (edge + releaseX) / 2;
    // The pointer has left the band by now, and the drag must go on all the same.
    Mouse(wxEVT_MOTION, wxPoint(movedX, 200), false, true);
    EXPECT_EQ(movedX, ctrl->guideX); // the event's x, not the screen cursor's
    // IsSameAs compares the shared data and not the look, so the cursor must be the one the skin
    // manager hands out.
    EXPECT_TRUE(
        ctrl->GetCursor().IsSameAs(*CSkinManager::GetInstance()->GetCursor(wxCURSOR_SIZEWE)));
    // The release comes further on than the last motion seen: the width follows the release.
    Mouse(wxEVT_LEFT_UP, wxPoint(releaseX, 200));
    EXPECT_EQ(0, ctrl->dragMode);
    EXPECT_EQ(0, ctrl->guideX);
    EXPECT_FALSE(ctrl->HasCapture());
    // The mouse works in whole pixels, and at 96 dots per inch one pixel is about 0.26 mm, hence
    // the tolerance.
    EXPECT_NEAR(c.width, ctrl->GetColumn(0)->GetWidth(), 0.3);
    // The neighbour is moved but not resized, and the table's corner stays where it was.
    EXPECT_NEAR(20, ctrl->GetColumn(1)->GetWidth(), 1e-9);
    const ttm::CPoint topLeft = ctrl->GetTable()->GetTopLeft();
    EXPECT_NEAR(5, topLeft.x, 1e-9);
    EXPECT_NEAR(5, topLeft.y, 1e-9);
}

// Three pixels to either side of the edge still grab it, five do not. A release left of the
// column's start would mean a negative width, so the column keeps its 30 mm.
INSTANTIATE_TEST_SUITE_P(Drags, TableCtrlColumnDragTest,
                         testing::Values(ColumnDrag{"Wider", -3, 42, true, 42},
                                         ColumnDrag{"Narrower", 3, 12, true, 12},
                                         ColumnDrag{"LeftOfTheLeftEdgeKeepsIt", -3, -4, true, 30},
                                         ColumnDrag{"FivePixelsAwaySelects", -5, 0, false, 30}),
                         [](const testing::TestParamInfo<ColumnDrag>& info) {
                             // The name becomes part of the test's name, so it may hold only
                             // letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(TableCtrlTest, LosingTheMouseCaptureEndsAColumnDrag)
{
    Show(MakeTable({30, 20}, 2));
    ctrl->StartColumnDrag(0);
    EXPECT_TRUE(ctrl->HasCapture());
    ctrl->ReleaseMouse(); // the toolkit sends capture-lost only to another window's grab
    wxMouseCaptureLostEvent lost(ctrl->GetId());
    ctrl->ProcessWindowEvent(lost);
    // The drag ends without a release, so the width in the next check must be the old one.
    EXPECT_EQ(0, ctrl->dragMode);
    EXPECT_NEAR(30, ctrl->GetColumn(0)->GetWidth(), 1e-9);
}

TEST_F(TableCtrlTest, AControlDestroyedDuringAColumnDragLetsTheMouseGo)
{
    Show(MakeTable({30, 20}, 2));
    ctrl->StartColumnDrag(1);
    // The capture must be held before the control goes, otherwise the check after it would prove
    // nothing.
    ASSERT_EQ(ctrl, wxWindow::GetCapture());
    // A child window is deleted at once, so `ctrl` must not be used from here on; TearDown touches
    // only the frame.
    ctrl->Destroy();
    EXPECT_EQ(nullptr, wxWindow::GetCapture());
}

// One key press and the current cell before and after it, both as (column, row).
struct KeyCase
{
    const char* name;
    Cell from;
    int key;
    bool shift;
    Cell to;
};

class TableCtrlKeyTest : public TableCtrlTest, public testing::WithParamInterface<KeyCase>
{};

TEST_P(TableCtrlKeyTest, KeysMoveTheCurrentCellOverVisibleColumns)
{
    const KeyCase& c = GetParam();
    Show(MakeTable({20, -20, 20}, 3)); // column 1 hidden
    ctrl->SetCurrentCell(c.from.first, c.from.second);
    // Some cases start in the hidden column, so this makes sure that such a cell can be current at
    // all.
    ASSERT_EQ(c.from, Current());
    Key(wxEVT_KEY_DOWN, c.key, c.shift);
    EXPECT_EQ(c.to, Current());
}

// Left, right and Tab skip the hidden column, while up and down stay in it. Tab from (2, 0) wraps
// to (0, 1) and Shift+Tab goes back the same way; at either end of the table the current cell
// stays.
INSTANTIATE_TEST_SUITE_P(
    Keys, TableCtrlKeyTest,
    testing::Values(KeyCase{"RightSkipsHidden", {0, 0}, WXK_RIGHT, false, {2, 0}},
                    KeyCase{"LeftSkipsHidden", {2, 1}, WXK_LEFT, false, {0, 1}},
                    KeyCase{"LeftAtTheStart", {0, 1}, WXK_LEFT, false, {0, 1}},
                    KeyCase{"UpKeepsAHiddenColumn", {1, 1}, WXK_UP, false, {1, 0}},
                    KeyCase{"DownKeepsAHiddenColumn", {1, 1}, WXK_DOWN, false, {1, 2}},
                    KeyCase{"DownOnTheLastRow", {0, 2}, WXK_DOWN, false, {0, 2}},
                    KeyCase{"TabWrapsToTheNextRow", {2, 0}, WXK_TAB, false, {0, 1}},
                    KeyCase{"TabSkipsHidden", {0, 1}, WXK_TAB, false, {2, 1}},
                    KeyCase{"TabOnTheLastCell", {2, 2}, WXK_TAB, false, {2, 2}},
                    KeyCase{"ShiftTabWrapsBack", {0, 1}, WXK_TAB, true, {2, 0}},
                    KeyCase{"ShiftTabOnTheFirstCell", {0, 0}, WXK_TAB, true, {0, 0}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(TableCtrlTest, ReturnEditsTheCellInAnEditorLaidOverItAndTheTextLandsInTheCell)
{
    Show(MakeTable({30, 20}, 2));
    ctrl->SetCurrentCell(1, 0);
    const ttm::CRect cell =
        ctrl->GetViewMatrix().transformRect(ctrl->GetCellRect(*ctrl->GetCell(0, 1)));
    const wxPoint cellOnScreen =
        ctrl->ClientToScreen(wxPoint(static_cast<int>(cell.x), static_cast<int>(cell.y)));
    wxPoint textOnScreen;
    // Set up before the key is sent, because the editor is modal: Key returns only after this
    // function has closed it.
    EditorAnswers answers([&](CEditTextDialog& editor) {
        CRichTextCtrl* text = FindText(editor);
        ASSERT_NE(nullptr, text);
        textOnScreen = text->GetScreenPosition();
        EXPECT_EQ(nullptr, editor.GetMenuBar());
        dialogtest::SaveScreenshot(editor, "table-cell-editor");
        text->WriteText("Hello");
        editor.EndModal(wxID_OK);
    });
    Key(wxEVT_KEY_DOWN, WXK_RETURN);
    EXPECT_EQ(1, answers.opened);
    // The text control starts 4 pixels left of and above the cell: for a cell at (300, 200) on the
    // screen it is at (296, 196).
    EXPECT_EQ(cellOnScreen - wxPoint(4, 4), textOnScreen);
    ASSERT_NE(nullptr, ctrl->GetCell(0, 1)->GetBuffer());
    EXPECT_EQ("Hello", ctrl->GetCell(0, 1)->GetBuffer()->GetText());
    // The edited cell was the last of its row, so the next one is the first of row 1.
    EXPECT_EQ(Cell(0, 1), Current()); // accepted: on to the next cell
    EXPECT_EQ(ctrl, wxWindow::FindFocus());
    // The row grew to the text and the picture shows it in the cell.
    EXPECT_GT(ctrl->GetRow(0)->GetLaidOutHeight(), 4.0);
}

TEST_F(TableCtrlTest, CancellingTheEditorLeavesTheCellAndTheCurrentCell)
{
    Show(MakeTable({30, 20}, 2));
    ctrl->GetCell(0, 0)->SetBuffer(dialogtest::MakeBuffer({"before"}));
    EditorAnswers answers([&](CEditTextDialog& editor) {
        // The text is really changed before the cancel, so the check below shows that the change
        // was dropped.
        FindText(editor)->WriteText(" after");
        editor.EndModal(wxID_CANCEL);
    });
    Key(wxEVT_KEY_DOWN, WXK_RETURN);
    EXPECT_EQ(1, answers.opened);
    EXPECT_EQ("before", ctrl->GetCell(0, 0)->GetBuffer()->GetText());
    EXPECT_EQ(Cell(0, 0), Current());
}

TEST_F(TableCtrlTest, TypingALetterStartsEditingWithItAndOtherCharactersPassOn)
{
    Show(MakeTable({30, 20}, 2));
    wxString typed;
    EditorAnswers answers([&](CEditTextDialog& editor) {
        // Nothing is written here: the text read is what the key press itself put into the editor.
        typed = FindText(editor)->GetValue();
        editor.EndModal(wxID_OK);
    });
    // Neither a minus sign nor a space may open the editor.
    for (int code : {'-', ' '})
        Key(wxEVT_CHAR, code);
    EXPECT_EQ(0, answers.opened);
    Key(wxEVT_CHAR, 'x');
    EXPECT_EQ(1, answers.opened);
    EXPECT_EQ("x", typed);
    EXPECT_EQ("x", ctrl->GetCell(0, 0)->GetBuffer()->GetText());
}

TEST_F(TableCtrlTest, ADoubleClickEditsTheCellUnderThePointer)
{
    Show(MakeTable({30, 20}, 2));
    EditorAnswers answers([&](CEditTextDialog& editor) {
        FindText(editor)->WriteText("dbl");
        editor.EndModal(wxID_OK);
    });
    // The current cell is still (0, 0), so the text can land in (1, 1) only if the pointer decides
    // which cell is edited.
    Mouse(wxEVT_LEFT_DCLICK, CellCentre(1, 1));
    EXPECT_EQ(1, answers.opened);
    EXPECT_EQ("dbl", ctrl->GetCell(1, 1)->GetBuffer()->GetText());
    Mouse(wxEVT_LEFT_DCLICK, wxPoint(460, 300)); // no cell there
    EXPECT_EQ(1, answers.opened);
}

TEST_F(TableCtrlTest, StructureChangesKeepTheTopLeftAndACurrentCellThatExists)
{
    Show(MakeTable({30, 20, 25}, 4));
    ctrl->SetCurrentCell(2, 3);

    EXPECT_TRUE(ctrl->RemoveColumns(2, 1)); // the current cell's column, the last one
    // Column 2 no longer exists, so the current cell moves to the last column that does and keeps
    // its row.
    EXPECT_EQ(Cell(1, 3), Current());
    EXPECT_EQ(2, ctrl->GetColumnCount());
    // Five rows are asked for from row 2 on, but only rows 2 and 3 exist, so two go and two
    // remain.
    EXPECT_TRUE(ctrl->RemoveRows(2, 5)); // clipped to the rows there are
    EXPECT_EQ(2, ctrl->GetRowCount());
    EXPECT_EQ(Cell(1, 1), Current());
    // Row 2 is now past the end. Nothing can be removed there, nor at a negative index, and the
    // result says so.
    EXPECT_FALSE(ctrl->RemoveRows(2, 1));
    EXPECT_FALSE(ctrl->RemoveColumns(-1, 1));

    ctrl->InsertColumn(0);
    EXPECT_EQ(3, ctrl->GetColumnCount());
    // The new column takes index 0 with a width of 20 mm and pushes the old first one, 30 mm wide,
    // to index 1.
    EXPECT_NEAR(20, ctrl->GetColumn(0)->GetWidth(), 1e-9);
    EXPECT_NEAR(30, ctrl->GetColumn(1)->GetWidth(), 1e-9);
    // This hides the column of the current cell, which remains current, as the last check shows.
    ctrl->SetColumnVisible(1, false);
    ctrl->Relayout();
    const ttm::CPoint topLeft = ctrl->GetTable()->GetTopLeft();
    EXPECT_NEAR(5, topLeft.x, 1e-9);
    EXPECT_NEAR(5, topLeft.y, 1e-9);

    ctrl->SetCurrentCell(7, 0); // no such cell
    EXPECT_EQ(Cell(1, 1), Current());
}

// A table that lacks rows, columns or visible columns; negative widths stand for hidden columns as
// in MakeTable.
struct OddTable
{
    const char* name;
    std::vector<double> widths;
    int rows;
};

class TableCtrlOddTableTest : public TableCtrlTest, public testing::WithParamInterface<OddTable>
{};

TEST_P(TableCtrlOddTableTest, TakesEveryInputWithoutTouchingMissingCells)
{
    const OddTable& c = GetParam();
    Show(MakeTable(c.widths, c.rows));
    // Any editor that does open is cancelled at once, so the test never waits for an answer.
    EditorAnswers answers([](CEditTextDialog& editor) { editor.EndModal(wxID_CANCEL); });
    // One point each in the corner, the top band, the left band and the cell area, and one far
    // beyond the table.
    const std::vector<wxPoint> points = {{20, 10}, {100, 10}, {20, 60}, {100, 60}, {460, 300}};
    for (const wxPoint& point : points) {
        for (bool control : {false, true}) {
            Click(point, control);
            Click(point, control, wxEVT_RIGHT_DOWN);
        }
        Mouse(wxEVT_LEFT_DOWN, point);
        // The drag runs 30 pixels down and right, so from a band it leads into the cell area.
        Mouse(wxEVT_MOTION, wxPoint(point.x + 30, point.y + 30), false, true);
        Mouse(wxEVT_LEFT_UP, wxPoint(point.x + 30, point.y + 30));
        Mouse(wxEVT_LEFT_DCLICK, point);
    }
    for (int code : {WXK_LEFT, WXK_RIGHT, WXK_UP, WXK_DOWN, WXK_TAB, WXK_RETURN})
        for (bool shift : {false, true})
            Key(wxEVT_KEY_DOWN, code, shift);
    // A letter, a digit, Backspace and a character that starts no editing.
    for (int code : {int('x'), int('7'), int(WXK_BACK), int('-')})
        Key(wxEVT_CHAR, code);
    ctrl->SelectAll(true);
    ctrl->SelectRow(0, true);
    ctrl->SelectColumn(0, true);
    // Index 9 lies outside all these tables, and asking about such a cell must answer false.
    ctrl->SelectRow(9, true);
    ctrl->SelectColumn(9, true);
    EXPECT_FALSE(ctrl->IsCellSelected(0, 9));
    ctrl->SetCurrentCell(0, 0);
    // Column 0 may be missing or hidden here; starting and ending a drag on it must still leave
    // the mouse free, as the last check shows.
    ctrl->StartColumnDrag(0);
    ctrl->EndColumnDrag();
    // An index far past the end, followed by removals that ask for more than there is.
    ctrl->InsertColumn(99);
    ctrl->RemoveColumns(0, 99);
    ctrl->RemoveRows(0, 99);
    // With all rows and columns gone there is no cell to be current, and painting must still work.
    EXPECT_EQ(nullptr, ctrl->GetCurrentCell());
    const wxImage image = Rendered();
    EXPECT_TRUE(image.IsOk());
    EXPECT_FALSE(ctrl->HasCapture());
}

INSTANTIATE_TEST_SUITE_P(Tables, TableCtrlOddTableTest,
                         testing::Values(OddTable{"WithoutRows", {30, 20}, 0},
                                         OddTable{"WithoutColumns", {}, 3},
                                         OddTable{"WithoutVisibleColumns", {-30, -20}, 3}),
                         [](const testing::TestParamInfo<OddTable>& info) {
                             // The name completes the test's name, so it must be unique within the
                             // suite.
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace slx
