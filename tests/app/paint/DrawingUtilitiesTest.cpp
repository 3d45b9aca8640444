// Drawing, menu and control helpers.
#include "app/document/CRect.h"
#include "app/core/ControlUtilities.h"
#include "app/paint/DrawingUtilities.h"
#include "app/paint/TEffectDC.h"

#include "tests/app/paint/PixelProbes.h"

#include "framework/core/CErrors.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/toolbar.h>

#include <functional>
#include <set>

namespace slx {
namespace {

// Checks drawing, menu and control helpers: sizes, colours and labels are compared directly, while
// painted text and boxes are judged by the pixels they leave. The tests that paint text share one
// path: a small bitmap is selected into a memory context, cleared and drawn on, the inner scope
// ends to release the bitmap, and only then is it converted to an image and probed. The menu and
// list test builds real wxWidgets controls instead, so it needs an initialised toolkit. No test
// leaves state behind for another.
TEST(DrawingUtilitiesTest, ScaledPenRoundsMillimetresAtTheContextResolution)
{
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    // The expected widths hold only at 96 dots an inch, so any other resolution ends the test here
    // instead of failing case by case.
    ASSERT_EQ(96, dc.GetPPI().GetWidth());
    const wxPen pen(wxColour(10, 20, 30), 7, wxPENSTYLE_DOT);
    struct Case
    {
        double millimetres;
        int width;
    };
    // 0.00005 mm and an overflowing width keep the given pen.
    const Case cases[] = {{0.2, 1}, {10, 38}, {-0.00005, 7}, {0.00005, 7}, {1e300, 7}};
    // A width in pixels is millimetres times 96 / 25.4, rounded: 10 mm gives 37.8 and so 38, 0.2
    // mm gives 0.76 and so 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.millimetres);
        const wxPen scaled = MakeScaledPen(c.millimetres, pen, dc);
        EXPECT_EQ(c.width, scaled.GetWidth());
        EXPECT_EQ(pen.GetColour(), scaled.GetColour());
        EXPECT_EQ(wxPENSTYLE_DOT, scaled.GetStyle());
    }
}

// The first size is the box, the second the content. 200 x 100 is halved to 100 x 50, and 20 x 40
// is enlarged by 2.5 to 50 x 100, so small content grows to fill the box. An empty content size
// must come back as zero, not divide by it.
TEST(DrawingUtilitiesTest, FitSizeKeepsTheAspectRatio)
{
    EXPECT_EQ(wxSize(100, 50), FitSize(wxSize(100, 100), wxSize(200, 100)));
    EXPECT_EQ(wxSize(50, 100), FitSize(wxSize(100, 100), wxSize(20, 40)));
    EXPECT_EQ(wxSize(0, 0), FitSize(wxSize(100, 100), wxSize(0, 0)));
    // The sign is ignored and the tolerance itself is excluded: a value equal to it no longer
    // counts as zero.
    EXPECT_TRUE(IsZero(-0.00001, 0.0001));
    EXPECT_FALSE(IsZero(0.0001, 0.0001));
}

TEST(DrawingUtilitiesTest, GreyLevelsAreTruncatedToTheirLowEightBits)
{
    struct Case
    {
        wxColour colour;
        double weights[3];
        unsigned char level;
    };
    // The levels fit a weighted sum plus one half, cut toward zero and then to eight bits. Pure
    // green gives 149.685 and so 150; weights of 1 give 300, which wraps to 300 - 256 = 44; -2
    // becomes -1.5, then -1, which wraps to 255. Clamping the sum would break the last two cases.
    const Case cases[] = {
        {*wxWHITE, {0.299, 0.587, 0.114}, 255},
        {wxColour(255, 0, 0), {0.299, 0.587, 0.114}, 76},
        {wxColour(0, 255, 0), {0.299, 0.587, 0.114}, 150},
        {wxColour(200, 100, 0), {1, 1, 1}, 44},
        {wxColour(10, 0, 0), {-0.2, 0, 0}, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour.GetAsString());
        const wxColour grey = MakeGrey(c.colour, 77, c.weights[0], c.weights[1], c.weights[2]);
        EXPECT_EQ(c.level, grey.Red());
        EXPECT_EQ(c.level, grey.Green());
        EXPECT_EQ(c.level, grey.Blue());
        EXPECT_EQ(77, grey.Alpha());
    }
}

TEST(DrawingUtilitiesTest, HintFontCopiesKeepEveryAttribute)
{
    // The second font differs from the first in family, face, size, slant, weight and underline,
    // so an attribute that the copy drops or replaces with a default shows up in one of the two
    // rounds.
    const wxFont fonts[] = {
        MakeNonAntialiasedFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                               false, "Arial", wxFONTENCODING_DEFAULT),
        wxFont(wxFontInfo(13)
                   .Family(wxFONTFAMILY_ROMAN)
                   .FaceName("Liberation Serif")
                   .Italic()
                   .Bold()
                   .Underlined()),
    };
    for (const wxFont& font : fonts) {
        SCOPED_TRACE(font.GetNativeFontInfoDesc());
        ASSERT_TRUE(font.IsOk());
        const wxFont copy = CopyNonAntialiasedFont(font);
        EXPECT_EQ(font.GetPointSize(), copy.GetPointSize());
        EXPECT_EQ(font.GetFamily(), copy.GetFamily());
        EXPECT_EQ(font.GetStyle(), copy.GetStyle());
        EXPECT_EQ(font.GetWeight(), copy.GetWeight());
        EXPECT_EQ(font.GetUnderlined(), copy.GetUnderlined());
        EXPECT_EQ(font.GetFaceName(), copy.GetFaceName());
        EXPECT_EQ(font.GetEncoding(), copy.GetEncoding());
    }
}

/// The grey levels of black text drawn on white with the hint font.
std::set<int> TextGreys(const std::function<void(wxDC&, const wxFont&)>& select, bool effects)
{
    const wxFont font =
        MakeNonAntialiasedFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                               false, "Arial", wxFONTENCODING_DEFAULT);
    wxBitmap bitmap(120, 30, 24);
    {
        // The inner scope destroys the context before the conversion, because a bitmap should not
        // be read while a memory context still has it selected.
        TEffectDC<wxMemoryDC, wxBitmap&> effectDC(bitmap);
        // Both choices paint on the same bitmap: either through the effect layer or straight on
        // the memory context beneath it.
        wxDC& dc = effects ? static_cast<wxDC&>(effectDC) : effectDC.GetMemoryDC();
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetTextForeground(*wxBLACK);
        select(dc, font);
        dc.DrawText("Double click", 2, 2);
    }
    const wxImage image = bitmap.ConvertToImage();
    // One channel is enough, since black text on white shows any smoothing as a red value between
    // 0 and 255.
    std::set<int> greys;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x)
            greys.insert(image.GetRed(x, y));
    }
    return greys;
}

TEST(DrawingUtilitiesTest, HintFontsDrawCrispGlyphs)
{
    const auto crisp = [](wxDC& dc, const wxFont& font) { SelectNonAntialiasedFont(dc, font); };
    // Exactly the two levels 0 and 255 means that text was drawn and that no edge pixel was
    // blended. A blank bitmap would give 255 alone and fail too.
    EXPECT_EQ(TextGreys(crisp, false), (std::set<int>{0, 255}));
    EXPECT_EQ(TextGreys(crisp, true), (std::set<int>{0, 255}));
    // The same text in the context's own mode is smoothed: the count sees the difference.
    EXPECT_GT(TextGreys([](wxDC& dc, const wxFont& font) { dc.SetFont(font); }, false).size(), 10u);
}

// Splits the picture at width / 2 in whole numbers, so an odd width gives the extra column to the
// right: at width 3, column 0 is left and columns 1 and 2 are right.
wxBitmap filledBitmap(int width, int height, const wxColour& left, const wxColour& right)
{
    wxImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const wxColour& c = x < width / 2 ? left : right;
            image.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
        }
    }
    return wxBitmap(image);
}

TEST(DrawingUtilitiesTest, AlphaMaskTakesTheMaskRedUpToTheMaximum)
{
    const wxBitmap picture = filledBitmap(4, 2, wxColour(1, 2, 3), wxColour(4, 5, 6));
    // The mask is larger than the picture, which is allowed. Its green and blue run against its
    // red, so reading another channel would give 255 or 0 instead of the expected alpha.
    const wxBitmap mask = filledBitmap(6, 3, wxColour(40, 255, 255), wxColour(250, 0, 0));
    const wxImage masked = ApplyAlphaMask(picture, mask, 200).ConvertToImage();
    ASSERT_TRUE(masked.HasAlpha());
    // The maximum is a cap, not a scale: 40 stays 40 and 250 is cut to 200, where scaling by 200 /
    // 255 would give about 31 and 196.
    EXPECT_EQ(40, masked.GetAlpha(0, 0));
    EXPECT_EQ(200, masked.GetAlpha(3, 1));
    EXPECT_EQ(4, masked.GetRed(3, 1));

    // A mask smaller than the picture on either axis is refused: first one column short, then one
    // row short.
    EXPECT_THROW(ApplyAlphaMask(picture, filledBitmap(3, 2, *wxRED, *wxRED), 255),
                 tovu::CInvalidArgError);
    EXPECT_THROW(ApplyAlphaMask(picture, filledBitmap(4, 1, *wxRED, *wxRED), 255),
                 tovu::CInvalidArgError);
}

wxImage textImage(const wxString& text, const ttm::CRect& rect, wxSize* extent)
{
    wxBitmap bitmap(80, 40, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        dc.SetTextForeground(*wxBLACK);
        *extent = dc.GetTextExtent(text);
        // The extent is stored before this call because a negative width is replaced by the
        // measured one. That rectangle is 40 high, so only its width can keep the text out.
        DrawTextCentered(text, rect.width < 0 ? ttm::CRect(0, 0, extent->GetWidth(), 40) : rect,
                         dc);
    }
    return bitmap.ConvertToImage();
}

TEST(DrawingUtilitiesTest, CentredTextNeedsRoomOnBothAxes)
{
    wxSize extent;
    // A negative width stands for "exactly as wide as the text".
    EXPECT_EQ(
        0, testing_support::CountDarkPixels(textImage("Wide", ttm::CRect(0, 0, -1, 0), &extent)));
    // The height argument is computed before the call runs, so it uses the extent stored by the
    // call above; swapping the two checks would pass a height taken from an unset extent. Here the
    // width is ample and only the height is too tight.
    EXPECT_EQ(0,
              testing_support::CountDarkPixels(
                  textImage("Wide", ttm::CRect(0, 0, 80, extent.GetHeight()), &extent)));
    const wxImage drawn = textImage("Wide", ttm::CRect(0, 0, 80, 40), &extent);
    EXPECT_GT(testing_support::CountDarkPixels(drawn), 0);
    // Centred: nothing dark in the left and right margins.
    const int margin = (80 - extent.GetWidth()) / 2;
    // With text 30 wide the margin is 25, so columns 24 and 55 are probed, just outside the text's
    // columns 25 to 54.
    for (int y = 0; y < 40; ++y) {
        EXPECT_GT(drawn.GetRed(margin - 1, y), 127) << y;
        EXPECT_GT(drawn.GetRed(80 - margin, y), 127) << y;
    }
}

TEST(DrawingUtilitiesTest, ContentIdLabelBoxesTheText)
{
    wxBitmap bitmap(80, 30, 24);
    wxSize extent;
    {
        wxMemoryDC dc(bitmap);
        // On blue, each part of the label has its own signature: the black edge has no blue, the
        // white inside has full red, and the untouched background has blue without red.
        dc.SetBackground(wxBrush(wxColour(0, 0, 255)));
        dc.Clear();
        // The position is cut to whole pixels, 3.7 to 3 and 2.9 to 2, and the flag adds the star
        // that the extent below includes.
        DrawContentIdLabel("12", true, 3.7, 2.9, dc);
        extent = dc.GetTextExtent("12*");
    }
    const wxImage image = bitmap.ConvertToImage();
    // The box spans (3, 2) to (3 + w + 4 - 1, 2 + h + 1 - 1): black edges, white inside.
    const int right = 3 + extent.GetWidth() + 3;
    const int bottom = 2 + extent.GetHeight();
    const wxPoint edges[] = {{3, 6}, {8, 2}, {right, 6}, {8, bottom}};
    for (const wxPoint& p : edges) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(0, image.GetBlue(p.x, p.y));
    }
    EXPECT_EQ(255, image.GetBlue(right + 2, 6));
    EXPECT_EQ(0, image.GetRed(right + 2, 6));
    EXPECT_EQ(255, image.GetBlue(8, bottom + 2));
    EXPECT_EQ(255, image.GetRed(4, 3));
    // Only strong red with little green counts, which rules out the white inside and the blue
    // background. The loops stay within the black edges, so a hit must come from the text.
    bool red = false;
    for (int y = 3; y < 2 + extent.GetHeight(); ++y) {
        for (int x = 4; x < 3 + extent.GetWidth() + 3; ++x)
            red = red || (image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 80);
    }
    EXPECT_TRUE(red);
}

TEST(DrawingUtilitiesTest, MenusAndToolsCarryTheAcceleratorAfterATab)
{
    wxMenu menu;
    EXPECT_EQ("Paste\tCtrl+V",
              AppendMenuItem(menu, 10009, "Paste", nullptr, "Ctrl+V")->GetItemLabel());
    // An empty accelerator must leave no trailing tab in the label.
    EXPECT_EQ("Paste", AppendMenuItem(menu, 10010, "Paste", nullptr, "")->GetItemLabel());
    EXPECT_EQ(wxITEM_NORMAL, AppendMenuItem(menu, 10011, "Copy")->GetKind());
    const wxBitmap picture(16, 16);
    EXPECT_TRUE(AppendMenuItem(menu, 10012, "Cut", &picture)->GetBitmap().IsOk());
    wxMenuItem* check = AppendCheckMenuItem(menu, 10013, "Bold", "Ctrl+B");
    EXPECT_EQ(wxITEM_CHECK, check->GetKind());
    EXPECT_EQ("Bold\tCtrl+B", check->GetItemLabel());
    // The menu owns the submenu once it is appended, so the test does not delete it.
    auto* sub = new wxMenu;
    wxMenuItem* opener = AppendSubMenu(menu, sub, "Arrange", nullptr);
    EXPECT_EQ(sub, opener->GetSubMenu());
    EXPECT_EQ("Arrange", opener->GetItemLabel());

    auto* frame = new wxFrame(nullptr, wxID_ANY, "tools");
    wxToolBar* bar = frame->CreateToolBar();
    wxToolBarToolBase* tool = AddTool(*bar, 5, "Bold", picture, "Ctrl+B");
    EXPECT_EQ("Bold\tCtrl+B", tool->GetLabel());
    // The accelerator goes into the label alone; the short help keeps the plain text.
    EXPECT_EQ("Bold", tool->GetShortHelp());
    EXPECT_EQ("", tool->GetLongHelp());
    EXPECT_EQ(wxITEM_NORMAL, tool->GetKind());
    EXPECT_EQ("Italic", AddTool(*bar, 6, "Italic", picture)->GetLabel());

    auto* panel = new wxPanel(frame);
    EXPECT_EQ(frame, GetTopLevelParent(panel));
    EXPECT_EQ(frame, GetTopLevelParent(frame));
    // A window that is itself top-level is its own answer, and null is passed back as null.
    EXPECT_EQ(nullptr, GetTopLevelParent(nullptr));

    auto* list = new wxListCtrl(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_LIST);
    for (int i = 0; i < 7; ++i)
        list->InsertItem(i, wxString::Format("item %d", i));
    EXPECT_EQ(-1, GetSelectedListItem(*list));
    // Item 5 is selected before item 2, so the expected 2 shows that the lowest index wins, not
    // the earliest selection.
    list->SetItemState(5, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_EQ(2, GetSelectedListItem(*list));
    // Destroying the frame also destroys its children: the toolbar, the panel and the list.
    frame->Destroy();
}

wxImage textLinesImage(const wxString& text)
{
    wxBitmap bitmap(40, 60, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetTextForeground(*wxBLACK);
        dc.SetFont(wxFontInfo(12));
        DrawTextLines(dc, text, 2, 2);
    }
    return bitmap.ConvertToImage();
}

TEST(DrawingUtilitiesTest, TextLinesSkipEmptyLines)
{
    const wxImage twoLines = textLinesImage("A\nB");
    const wxImage withGap = textLinesImage("\nA\n\nB\n");
    const wxImage oneLine = textLinesImage("A");
    // Leading, doubled and trailing breaks take up no height, so both images must match byte for
    // byte, at three bytes a pixel.
    EXPECT_EQ(0, memcmp(twoLines.GetData(), withGap.GetData(), 40 * 60 * 3));
    // Guards the comparison above, which would also hold if both images lacked the second line.
    EXPECT_GT(testing_support::CountDarkPixels(twoLines),
              testing_support::CountDarkPixels(oneLine));
}

} // namespace
} // namespace slx
