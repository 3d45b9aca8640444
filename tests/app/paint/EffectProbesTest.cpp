// The effect contexts checked against independent tools, painters we did not write, and a
// person's eye.
#include "app/core/CSkinManager.h"
#include "app/paint/CEffectDC.h"
#include "app/paint/CRecordingDC.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/richtext/richtextbuffer.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace slx {
namespace {

// Runs drawing code through CEffectDC and holds the result against something outside it: the draws
// a CRecordingDC logged, the same scene drawn straight to the bitmap, grey levels from the
// ppmtopgm program, or pictures saved for a person. RenderThrough is the shared path: it clears a
// bitmap, wraps it in an effect context unless told not to, applies the set-up, draws, and returns
// the pixels. The colour comparison needs ppmtopgm on the path, and the font size test needs a 96
// dpi display.
const wxColour kGround(10, 100, 200);

/// `draw` through an effect context on a bitmap of `size` filled with `ground`.
wxImage RenderThrough(const wxSize& size, const wxColour& ground,
                      const std::function<void(wxDC&)>& draw, bool throughEffects = true,
                      const std::function<void(CEffectDC&)>& setUp = {})
{
    wxBitmap bitmap(size, 24);
    {
        // The inner scope ends the memory context, and so releases the bitmap, before the pixels
        // are read back below.
        wxMemoryDC target(bitmap);
        target.SetBackground(wxBrush(ground));
        target.Clear();
        if (!throughEffects) {
            draw(target);
        } else {
            CEffectDC effects(target);
            // The set-up is optional: calling an empty std::function would throw. It runs before
            // the drawing so that the effect covers all of it.
            if (setUp)
                setUp(effects);
            draw(effects);
        }
    }
    return bitmap.ConvertToImage();
}

TEST(EffectProbesTest, OutlinedTextIsNineOutlineDrawsThenTheText)
{
    wxBitmap reference(10, 10, 24);
    wxMemoryDC measure(reference);
    // The recorder sits beneath the effect context, so it sees what the effect turns one call into
    // rather than the call itself.
    CRecordingDC recording(measure);
    CEffectDC effects(recording);
    effects.SetFont(wxFontInfo(12));
    effects.DrawOutlinedText("Hint", 20, 30, *wxRED, *wxBLUE);

    const std::vector<CRecordedDraw>& draws = recording.GetDraws();
    // This must stop the test on failure, because the checks below index up to draws[9].
    ASSERT_EQ(10u, draws.size());
    int i = 0;
    for (int dx = -1; dx <= 1; ++dx) {
        // The index runs as 3 * (dx + 1) + (dy + 1), so draw 5 has dx 0 and dy 1 and is expected
        // at (20, 31). The centre, draw 4, is outlined too, which makes nine draws rather than
        // eight.
        for (int dy = -1; dy <= 1; ++dy, ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(CRecordedDraw::Kind::Text, draws[i].kind);
            EXPECT_EQ(*wxBLUE, draws[i].textColour);
            EXPECT_EQ(wxPoint(20 + dx, 30 + dy), draws[i].box.GetPosition());
        }
    }
    // The text proper comes last, so it lies over the outline copies.
    EXPECT_EQ(*wxRED, draws[9].textColour);
    EXPECT_EQ(wxPoint(20, 30), draws[9].box.GetPosition());
    EXPECT_EQ("Hint", draws[9].text);
}

/// A standalone buffer needs a basic style with a font; it is laid out for the width first.
void DrawRichText(wxDC& dc)
{
    wxRichTextBuffer buffer;
    wxRichTextAttr style;
    style.SetFont(wxFontInfo(10).FaceName("Liberation Sans"));
    style.SetTextColour(*wxRED);
    buffer.SetBasicStyle(style);
    buffer.AddParagraph("Rich text in red");
    buffer.AddParagraph("and a second line");
    const wxRect rect(0, 0, 120, 60);
    wxRichTextDrawingContext context(&buffer);
    buffer.Invalidate(wxRICHTEXT_ALL);
    // The width is fixed at 120 logical units, so long lines wrap there while the height may grow.
    buffer.Layout(dc, context, rect, rect, wxRICHTEXT_FIXED_WIDTH | wxRICHTEXT_VARIABLE_HEIGHT);
    buffer.Draw(dc, context, buffer.GetOwnRange(), wxRichTextSelection(), rect, 0, 0);
}

TEST(EffectProbesTest, RichTextBufferIsSubjectToTheEffects)
{
    const wxSize size(260, 130);
    auto isColoured = [](const wxImage& image, int x, int y) {
        return image.GetRed(x, y) != image.GetGreen(x, y)
            || image.GetGreen(x, y) != image.GetBlue(x, y);
    };
    auto count = [](const wxImage& image, const std::function<bool(int, int)>& test) {
        int n = 0;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x)
                n += test(x, y) ? 1 : 0;
        }
        return n;
    };

    const wxImage grey = RenderThrough(size, *wxWHITE, DrawRichText, true,
                                       [](CEffectDC& dc) { dc.SetGreyscale(true); });
    // A blank picture would pass this check as well, so the next one asks for more than 50 dark
    // pixels as proof that text was drawn.
    EXPECT_EQ(0, count(grey, [&](int x, int y) { return isColoured(grey, x, y); }));
    EXPECT_GT(count(grey, [&](int x, int y) { return grey.GetRed(x, y) < 128; }), 50);

    auto scaled = [](wxDC& dc) {
        dc.SetUserScale(2, 2);
        DrawRichText(dc);
    };
    // The same scene is drawn once on the bitmap itself and once through an effect context with no
    // effect set; the two must match byte for byte.
    const wxImage direct = RenderThrough(size, *wxWHITE, scaled, false);
    const wxImage viaEffects = RenderThrough(size, *wxWHITE, scaled);
    EXPECT_GT(count(direct, [&](int x, int y) { return isColoured(direct, x, y); }), 50);
    // Text at twice the size reaches beyond the width it was laid out for.
    EXPECT_GT(count(direct, [&](int x, int y) { return x > 130 && isColoured(direct, x, y); }), 10);
    // memcmp reads the same length from both images, so their sizes have to agree first. The
    // length is 260 * 130 * 3 = 101400 bytes, three for each pixel.
    ASSERT_EQ(direct.GetSize(), viaEffects.GetSize());
    EXPECT_EQ(0,
              memcmp(direct.GetData(), viaEffects.GetData(),
                     size_t(size.GetWidth()) * size.GetHeight() * 3));
}

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened yields an empty string, which then fails the header comparison
    // in the caller.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(EffectProbesTest, GreyLevelsAgreeWithPpmtopgm)
{
    // None of these lies within 0.05 of a .5 boundary, under our weights or netpbm's.
    const wxColour colours[] = {
        wxColour(255, 0, 0),     wxColour(0, 255, 0),    wxColour(0, 0, 255),
        wxColour(200, 150, 100), wxColour(12, 34, 56),   wxColour(90, 180, 45),
        wxColour(250, 10, 130),  wxColour(33, 66, 99),   wxColour(255, 255, 255),
        wxColour(0, 0, 0),       wxColour(128, 64, 200),
    };
    const int count = static_cast<int>(std::size(colours));
    for (const wxColour& c : colours) {
        // Pure red gives 76.245, which is 0.255 away from the .5 boundary and passes. A colour
        // nearer than 0.05 could round differently under slightly different weights, so the guard
        // applies to colours added later too.
        const double level = 0.299 * c.Red() + 0.587 * c.Green() + 0.114 * c.Blue();
        ASSERT_GT(std::fabs(level - std::floor(level) - 0.5), 0.05) << c.GetAsString();
    }

    // A 16-bit PPM keeps ppmtopgm away from its 8-bit fast table.
    ScratchFolder folder;
    std::string ppm = "P6\n" + std::to_string(count) + " 1\n65535\n";
    for (const wxColour& c : colours) {
        for (const unsigned component : {c.Red(), c.Green(), c.Blue()}) {
            // Multiplying by 257 stretches 0..255 exactly onto 0..65535: 255 becomes 65535, and
            // 200 becomes 51400. The high byte goes first, as the format requires.
            const unsigned value = component * 257;
            ppm += char(value >> 8);
            ppm += char(value & 0xFF);
        }
    }
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the command reads the file.
    std::ofstream(folder / "colours.ppm", std::ios::binary) << ppm;
    const std::string command =
        "ppmtopgm '" + (folder / "colours.ppm") + "' > '" + (folder / "grey.pgm") + "'";
    ASSERT_EQ(0, std::system(command.c_str()));
    const std::string pgm = ReadFile(folder / "grey.pgm");
    const std::string header = "P5\n" + std::to_string(count) + " 1\n65535\n";
    ASSERT_EQ(header, pgm.substr(0, header.size()));
    // With a maximum above 255 each grey sample takes two bytes.
    ASSERT_EQ(header.size() + 2 * count, pgm.size());

    const wxImage image = RenderThrough(
        wxSize(count, 1), *wxBLACK,
        [&](wxDC& dc) {
            for (int i = 0; i < count; ++i) {
                // DrawPoint takes its colour from the pen. Column i holds colour i, matching
                // sample i of the PGM.
                dc.SetPen(wxPen(colours[i]));
                dc.DrawPoint(i, 0);
            }
        },
        true, [](CEffectDC& dc) { dc.SetGreyscale(true); });
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(colours[i].GetAsString());
        // Plain char may be signed, so bytes above 127 would turn negative without the cast.
        const auto high = static_cast<unsigned char>(pgm[header.size() + 2 * i]);
        const auto low = static_cast<unsigned char>(pgm[header.size() + 2 * i + 1]);
        // Undoes the factor of 257 and rounds to nearest: bytes 76 and 139 make 19595, which is
        // 76.245 after the division and 76 as a level.
        const int expected = static_cast<int>(std::floor((high * 256 + low) / 257.0 + 0.5));
        EXPECT_EQ(expected, image.GetRed(i, 0));
        EXPECT_EQ(expected, image.GetBlue(i, 0));
    }
}

TEST(EffectProbesTest, TenPointLineAtTheNaturalResolution)
{
    wxBitmap bitmap(10, 10, 24);
    wxMemoryDC dc(bitmap);
    // Fonts are laid out at the display's resolution: Xvfb runs at 96 dpi.
    ASSERT_EQ(wxSize(96, 96), dc.GetPPI());
    dc.SetFont(wxFontInfo(10).FaceName("Liberation Sans"));
    // Converts pixels to millimetres: 16 pixels at 96 dpi are 4.233 mm. One pixel is about 0.265
    // mm, so the tolerance admits no other whole height.
    const double millimetres = dc.GetCharHeight() * 25.4 / dc.GetPPI().GetHeight();
    EXPECT_NEAR(4.233, millimetres, 0.001);
}

/// Writes one picture per effect into the build tree, for a person to look at.
TEST(EffectProbesTest, WritesAPictureOfEachEffect)
{
    // Handlers are global to the process, so the lookup avoids registering a second one when
    // another test has already done so.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage picture(16, 16);
    picture.SetRGB(wxRect(0, 0, 16, 16), 0, 160, 0);
    picture.InitAlpha();
    for (int y = 0; y < 16; ++y) {
        // Makes an opaque disc around (8, 8) on a transparent square: (15, 8) has squared distance
        // 49 and shows, (0, 8) has 64 and does not.
        for (int x = 0; x < 16; ++x)
            picture.SetAlpha(x, y, (x - 8) * (x - 8) + (y - 8) * (y - 8) < 50 ? 255 : 0);
    }
    auto scene = [&](wxDC& dc) {
        dc.SetPen(wxPen(wxColour(200, 0, 0), 3));
        dc.SetBrush(wxBrush(wxColour(240, 200, 0)));
        dc.DrawRectangle(6, 6, 50, 30);
        dc.SetFont(wxFontInfo(14).Bold());
        dc.SetTextForeground(wxColour(0, 0, 160));
        dc.DrawText("Effect", 64, 10);
        dc.DrawBitmap(wxBitmap(picture), 130, 14);
    };
    // The context is handed a pointer to this brush, so it is kept in the test's scope, outliving
    // the drawing.
    const wxBrush fixed(wxColour(255, 0, 255));
    struct Case
    {
        const char* name;
        std::function<void(CEffectDC&)> setUp;
        std::function<void(wxDC&)> draw;
    };
    const std::vector<Case> cases = {
        {"plain", {}, scene},
        {"mask", [](CEffectDC& dc) { dc.SetMaskMode(true); }, scene},
        {"grey", [](CEffectDC& dc) { dc.SetGreyscale(true); }, scene},
        {"fixed-brush", [&](CEffectDC& dc) { dc.SetFixedBrush(&fixed); }, scene},
        {"outlined-text",
         {},
         [](wxDC& dc) {
             dc.SetFont(wxFontInfo(14).Bold());
             // The cast holds because RenderThrough passes the CEffectDC itself when effects are
             // on; a plain context would throw std::bad_cast.
             dynamic_cast<CEffectDC&>(dc).DrawOutlinedText("Outlined", 10, 10, *wxWHITE, *wxBLACK);
         }},
        {"circular-text",
         [](CEffectDC& dc) {
             dc.SetCircularText(true);
             dc.SetCircleCenter(80, 25);
             dc.SetCircleRadius(22);
             dc.SetCircleAngle(-M_PI / 2);
         },
         [](wxDC& dc) {
             dc.SetFont(wxFontInfo(9));
             // Short enough to stay on the first turn of so small a circle.
             dc.DrawText("runs clockwise", 0, 0);
         }},
        {"invert", [](CEffectDC& dc) { dc.SetLogicalFunction(wxINVERT); },
         [](wxDC& dc) {
             // wxINVERT asks for the destination to be flipped, which on kGround would mean (245,
             // 155, 55).
             dc.SetPen(wxPen(*wxWHITE, 5));
             dc.DrawLine(0, 25, 160, 25);
         }},
    };
    const wxString folder = wxFileName::GetCwd() + "/effect-probes";
    // With the full flag, missing parents are created and an existing folder counts as success, so
    // the test can be repeated in the same directory.
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxImage image = RenderThrough(wxSize(160, 50), kGround, c.draw, true, c.setUp);
        const wxString path = folder + "/" + c.name + ".png";
        ASSERT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
        // Loading the file again shows that it is a readable PNG of the right size; how the effect
        // looks is left to the viewer.
        wxImage back;
        ASSERT_TRUE(back.LoadFile(path, wxBITMAP_TYPE_PNG));
        EXPECT_EQ(image.GetSize(), back.GetSize());
    }

    ScratchFolder skinFolder;
    const tovu::P<CSkinManager> skin =
        CSkinManager::Create(wxFileName::DirName(wxString::FromUTF8(skinFolder.path())));
    for (const int style : {1, 2}) {
        const wxString path = wxString::Format("%s/styled-text-%d.png", folder, style);
        EXPECT_TRUE(skin->GetStyledText("Double click to edit!", style, 80)
                        ->ConvertToImage()
                        .SaveFile(path, wxBITMAP_TYPE_PNG));
    }
}

} // namespace
} // namespace slx
