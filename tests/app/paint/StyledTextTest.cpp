// Styled-text bitmaps of the skin, word wrap and element hints.
#include "app/core/CSkinManager.h"
#include "app/core/CWXError.h"
#include "app/document/CRect.h"
#include "app/paint/CTextMeasureDC.h"
#include "app/paint/DrawingUtilities.h"
#include "app/paint/StyledText.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cmath>
#include <set>

namespace slx {
namespace {

// Checks how hint text is measured, wrapped, drawn as a bitmap and placed in an element's
// rectangle. The wrapping tests use a measuring DC with a fixed-width font, while the bitmap tests
// ask a skin made on a scratch folder for styled text. Expected bitmap sizes come from measuring
// the same text in the hint font, so they follow the fonts of the machine. Rendered bitmaps are
// turned into images and judged pixel by pixel, by alpha and grey level.
const wxFont& HintFont(int pointSize)
{
    // Fonts are made on first use and kept, indexed directly by point size, so only 0 to 8 are
    // valid; a larger size needs a longer array.
    static wxFont fonts[9];
    wxFont& font = fonts[pointSize];
    if (!font.IsOk())
        font = wxFont(pointSize, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                      false, "Arial");
    return font;
}

wxSize Measure(const wxString& text, int pointSize)
{
    CTextMeasureDC measure(HintFont(pointSize));
    return MeasureMultilineText(text, measure.GetDC());
}

// The folder must stay declared before the skin: the skin's initialiser reads its path, and
// members are destroyed in reverse, so the skin goes first.
class StyledTextTest : public ::testing::Test
{
protected:
    ScratchFolder folder;
    tovu::P<CSkinManager> skin =
        CSkinManager::Create(wxFileName::DirName(wxString::FromUTF8(folder.path())));
};

TEST(WrapTextTest, BreaksAfterTheLastBreakCharacterOrCutsTheWord)
{
    CTextMeasureDC measure(wxFontInfo(10).FaceName("DejaVu Sans Mono"));
    const int charWidth = measure.GetDC().GetTextExtent("a").GetWidth();
    // The cases count characters, which holds only if seven letters are exactly seven times as
    // wide as one. A proportional substitute font stops the test here.
    ASSERT_EQ(7 * charWidth, measure.GetDC().GetTextExtent("abcdefg").GetWidth());
    struct Case
    {
        const char* text;
        const char* wrapped;
    };
    // Seven characters fit on a line.
    const Case cases[] = {
        {"aaaa bbbb cccc", "aaaa \nbbbb \ncccc"},
        {"abcdefghij", "abcdefgh\nij"},
        {"ab,cd.efgh", "ab,cd.\nefgh"},
        {"what? yes-no", "what? \nyes-no"},
        {"fits", "fits"},
        {"", ""},
    };
    // "ab,cd.efgh" breaks after the full stop, the last break character among the first seven, not
    // after the comma. A word with no break character is cut after the character that overflows,
    // so "abcdefghij" leaves eight letters on its first line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wxString(c.wrapped), WrapText(measure, c.text, 7 * charWidth));
    }
}

TEST(WrapTextTest, MultilineMeasureTakesTheWidestLineAndSkipsEmptyOnes)
{
    CTextMeasureDC measure(wxFontInfo(10).FaceName("DejaVu Sans Mono"));
    wxDC& dc = measure.GetDC();
    const wxSize line = dc.GetTextExtent("abc");
    // Of the four pieces between the line ends two are empty and add no height, so the result is
    // two lines high and as wide as "abc".
    EXPECT_EQ(wxSize(line.GetWidth(), 2 * line.GetHeight()),
              MeasureMultilineText("ab\n\nabc\n", dc));
    EXPECT_EQ(wxSize(0, 0), MeasureMultilineText("", dc));
}

TEST_F(StyledTextTest, ShrinksThenWrapsToTheWidthAndCachesTheResult)
{
    const wxString text = "Double click to edit!";
    const wxSize at8 = Measure(text, 8);
    const wxSize at7 = Measure(text, 7);
    // The second case offers one pixel less than 8 points need. With the same four pixels to
    // spare, the text fits at 7 points only if it is at least one pixel narrower there.
    ASSERT_LT(at7.GetWidth(), at8.GetWidth());
    struct Case
    {
        const char* name;
        int maximumWidth;
        int pointSize;
        wxSize size;
    };
    // A text 100 pixels wide at 8 points needs a maximum of 104 and gives a bitmap 102 wide; at
    // 103 the next smaller font is taken.
    const Case cases[] = {
        {"fits at 8 points", at8.GetWidth() + 4, 8, at8 + wxSize(2, 2)},
        {"fits at 7 points", at8.GetWidth() + 3, 7, at7 + wxSize(2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxBitmap* bitmap = skin->GetStyledText(text, 1, c.maximumWidth);
        ASSERT_NE(nullptr, bitmap);
        EXPECT_EQ(c.size, bitmap->GetSize());
        // Comparing pointers, not pixels, shows that the second request is answered from the cache
        // and that the style is part of what tells entries apart.
        EXPECT_EQ(bitmap, skin->GetStyledText(text, 1, c.maximumWidth));
        EXPECT_NE(bitmap, skin->GetStyledText(text, 2, c.maximumWidth));
        // Kept under the key of the font it was drawn in: asking in that font finds it.
        EXPECT_EQ(bitmap,
                  skin->RenderStyledText(CopyNonAntialiasedFont(HintFont(c.pointSize)),
                                         wxColour(230, 230, 230), text, wxColour(50, 50, 50),
                                         c.maximumWidth));
    }

    // Nothing fits on one line even at 6 points: the text is wrapped within the width.
    wxBitmap* wrapped = skin->GetStyledText(text, 1, 40);
    // The limit applies to the text; the bitmap may be two pixels wider, as in the cases above.
    EXPECT_LE(wrapped->GetWidth(), 40 + 2);
    EXPECT_GE(wrapped->GetHeight(), 3 * Measure("D", 6).GetHeight());
    EXPECT_EQ(wrapped, skin->GetStyledText(text, 1, 40));
}

TEST_F(StyledTextTest, UnknownStyleIsAnError)
{
    // The values lie on both sides of the valid styles 1 and 2. ADD_FAILURE doesn't end the test,
    // so a style that is wrongly accepted still lets the others be tried.
    for (const int style : {0, 3, -1}) {
        SCOPED_TRACE(style);
        try {
            skin->GetStyledText("Hint", style, 100);
            ADD_FAILURE() << "no error";
        } catch (const wxutil::CWXError& error) {
            EXPECT_EQ("CSkinManager.GetStyledText: Unknown style", error.GetMessage());
        }
    }
}

TEST_F(StyledTextTest, DarkTextWithAHaloOnATransparentGround)
{
    struct Case
    {
        int style;
        unsigned char halo;
    };
    // Only opaque pixels are classed, text by a range of greys and halo by its exact grey. The
    // counts need only pass ten, so the test doesn't depend on the shapes of the glyphs.
    for (const Case c : {Case{1, 230}, Case{2, 200}}) {
        SCOPED_TRACE(c.style);
        const wxImage image = skin->GetStyledText("Click me!", c.style, 200)->ConvertToImage();
        ASSERT_TRUE(image.HasAlpha());
        int text = 0;
        int halo = 0;
        int clear = 0;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                const unsigned char alpha = image.GetAlpha(x, y);
                clear += alpha == 0 ? 1 : 0;
                if (alpha != 255)
                    continue;
                // Glyph strokes of 8 points are mostly edge: dark is enough.
                text += image.GetRed(x, y) < 128 && image.GetRed(x, y) >= 50 ? 1 : 0;
                halo += image.GetRed(x, y) == c.halo && image.GetBlue(x, y) == c.halo ? 1 : 0;
            }
        }
        EXPECT_GT(text, 10);
        EXPECT_GT(halo, 10);
        EXPECT_GT(clear, 10);
        // Only the outline reaches the bitmap's border: its corners stay clear.
        EXPECT_EQ(0, image.GetAlpha(image.GetWidth() - 1, image.GetHeight() - 1));
    }
}

TEST_F(StyledTextTest, HintsAreCrispTextInAHaloWithoutSmoothedEdges)
{
    for (const int style : {1, 2}) {
        SCOPED_TRACE(style);
        const wxImage image =
            skin->GetStyledText("Double click to edit!", style, 200)->ConvertToImage();
        ASSERT_TRUE(image.HasAlpha());
        std::set<int> alphas;
        std::set<int> greys;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                alphas.insert(image.GetAlpha(x, y));
                // The colour of a fully transparent pixel is never seen, so it is left out. The
                // sets must match exactly: a single blended grey or partial alpha from smoothing
                // fails the test.
                if (image.GetAlpha(x, y) != 0)
                    greys.insert(image.GetRed(x, y));
            }
        }
        EXPECT_EQ(alphas, (std::set<int>{0, 255}));
        EXPECT_EQ(greys, (std::set<int>{50, style == 1 ? 230 : 200}));
    }
}

/// Rows holding pixels that are pure red (the icon) and dark grey (the hint text).
struct HintRows
{
    int iconTop = -1;
    int iconBottom = -1;
    int textTop = -1;
};

// Draws the hint on white and scans the rows from the top. White also has red at 255, so the icon
// is told by its green of 0; the limit of 100 takes in the text's grey 50 and leaves out the
// halo's 230. A row that stays -1 means the part wasn't drawn.
HintRows DrawHint(const ttm::CRect& rect, CSkinManager& skin, const wxBitmap& icon)
{
    wxBitmap bitmap(120, 100, 24);
    {
        // The inner block ends the DC's life, which releases the bitmap before it is converted to
        // an image.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        DrawElementHint(rect, dc, "Click me!", false, &icon, skin);
    }
    const wxImage image = bitmap.ConvertToImage();
    HintRows rows;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int red = image.GetRed(x, y);
            const int green = image.GetGreen(x, y);
            if (red == 255 && green == 0) {
                rows.iconTop = rows.iconTop < 0 ? y : rows.iconTop;
                rows.iconBottom = y;
            } else if (red < 100 && green < 100 && rows.textTop < 0) {
                rows.textTop = y;
            }
        }
    }
    return rows;
}

TEST_F(StyledTextTest, ElementHintShowsIconAndTextAsFarAsTheyFit)
{
    wxImage red(22, 22);
    red.SetRGB(wxRect(0, 0, 22, 22), 255, 0, 0);
    const wxBitmap icon(red);
    const int textHeight = skin->GetStyledText("Click me!", 1, 110)->GetHeight();
    struct Case
    {
        const char* name;
        ttm::CRect rect;
        bool icon;
        bool text;
    };
    // The rectangles are given as left, top, width and height. "flat" is exactly as high as icon
    // and text together and still loses the icon, and "tiny" is exactly as high as the text and
    // shows nothing: a part needs more room than its bare height.
    const Case cases[] = {
        {"tall", {5, 5, 110, 90}, true, true},
        {"flat", {5, 5, 110, 22.0 + textHeight}, false, true},
        {"tiny", {5, 5, 110, static_cast<double>(textHeight)}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HintRows rows = DrawHint(c.rect, *skin, icon);
        EXPECT_EQ(c.icon, rows.iconTop >= 0);
        EXPECT_EQ(c.text, rows.textTop >= 0);
        // With a text 15 pixels high the block is 37 high and starts at 50 - 18.5 = 31.5, rounded
        // down to 31. The icon then fills rows 31 to 52 and the text begins below.
        if (c.icon && c.text) {
            // The block of icon and text is centred on the rectangle's middle (y = 50).
            EXPECT_EQ(std::floor(50 - (22 + textHeight) / 2.0), rows.iconTop);
            EXPECT_EQ(rows.iconTop + 21, rows.iconBottom);
            EXPECT_GT(rows.textTop, rows.iconBottom);
        }
    }
}

} // namespace
} // namespace slx
