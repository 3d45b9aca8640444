// Text with inline pictures and font weight switches.
#include "app/core/CSkinManager.h"
#include "app/paint/MarkupText.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imagpng.h>

namespace slx {
namespace {

// Checks two kinds of inline markup by their visible results. Font switches are judged by the
// width DrawFontMarkupText returns and by the weight left on the context, pictures by finding red
// pixels after DrawMarkupText has drawn through a skin made over a scratch folder.
TEST(MarkupTextTest, FontMarkupSwitchesWeightBetweenPieces)
{
    wxBitmap bitmap(200, 30, 24);
    wxMemoryDC dc(bitmap);
    const wxFont normal = wxFontInfo(12).FaceName("DejaVu Sans");
    const wxFont bold = wxFontInfo(12).FaceName("DejaVu Sans").Bold();
    dc.SetFont(bold);
    const int boldWidth = dc.GetTextExtent("WWW").GetWidth();
    dc.SetFont(normal);
    const int normalWidth = dc.GetTextExtent("WWW").GetWidth();
    // If both weights measured alike, the expected widths below could not tell a switch from none.
    ASSERT_NE(boldWidth, normalWidth);

    struct Case
    {
        const char* text;
        int width;
        wxFontWeight weightAfter;
    };
    // The markup itself takes no room: the third case is two normal pieces plus one bold. An
    // unknown word such as ITALIC is swallowed and leaves the weight alone.
    const Case cases[] = {
        {"WWW", normalWidth, wxFONTWEIGHT_NORMAL},
        {"font[BOLD]WWW", boldWidth, wxFONTWEIGHT_BOLD},
        {"WWWfont[BOLD]WWWfont[NORMAL]WWW", 2 * normalWidth + boldWidth, wxFONTWEIGHT_NORMAL},
        {"font[ITALIC]WWW", normalWidth, wxFONTWEIGHT_NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A call leaves the context at its last weight, bold after the second case, so each case
        // starts afresh.
        dc.SetFont(normal);
        EXPECT_EQ(c.width, DrawFontMarkupText(c.text, 0, 0, dc));
        EXPECT_EQ(c.weightAfter, dc.GetFont().GetWeight());
    }
}

TEST(MarkupTextTest, PicturesAreDrawnInPlaceOfTheirMarkup)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    ScratchFolder folder;
    wxImage red(6, 4);
    red.SetRGB(wxRect(0, 0, 6, 4), 255, 0, 0);
    ASSERT_TRUE(red.SaveFile(wxString::FromUTF8(folder.path() + "/dot.png"), wxBITMAP_TYPE_PNG));
    const tovu::P<CSkinManager> skin =
        CSkinManager::Create(wxFileName::DirName(wxString::FromUTF8(folder.path())));

    wxBitmap bitmap(100, 30, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(wxFontInfo(12));
        DrawMarkupText("img[dot.png]img[missing.png]img[dot.png]", dc, 5, *skin);
    }
    const wxImage image = bitmap.ConvertToImage();
    int redPixels = 0;
    wxRect box;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 100; ++x) {
            // The white ground also has red at 255; testing green as well keeps it out of the
            // count.
            if (image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 0) {
                ++redPixels;
                box = box.IsEmpty() ? wxRect(x, y, 1, 1) : box.Union(wxRect(x, y, 1, 1));
            }
        }
    }
    // Two pictures side by side from x = 2, centred on the text line; the missing one takes
    // no room.
    EXPECT_EQ(48, redPixels);
    // Two 6 by 4 pictures make 48 pixels, and a box 12 wide leaves no gap where the missing
    // picture was named.
    EXPECT_EQ(2, box.x);
    EXPECT_EQ(12, box.width);
    EXPECT_EQ(4, box.height);
    EXPECT_GT(box.y, 5);
}

} // namespace
} // namespace slx
