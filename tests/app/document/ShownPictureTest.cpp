// Pictures shown at the size they are drawn: decoded reduced as they are read to what a whole
// decode reduced the same way gives (by an independent reducer's count where it can tell), at
// a reduction that still covers the drawn size, decoded again larger when a zoom needs more
// and at full size only for those who need every pixel.
#include "app/document/CGraphicImage.h"
#include "app/document/CRichTextXMLHandler.h"
#include "app/document/RichTextLayout.h"
#include "app/core/EventPump.h"
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/CRichTextPicture.h"
#include "app/document/pictures/CRowReducer.h"
#include "app/document/pictures/KeptPicture.h"
#include "app/document/pictures/PictureDoor.h"

#include "app/paint/CPaintInfo.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/richtext/richtextbuffer.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::RunCommand;

/// The largest and the mean difference of two images' colours and alpha (opaque where one
/// has none); -1 when their sizes differ.
struct Difference
{
    int largest = -1;
    double mean = 0;
};

Difference compare(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize())
        return {};
    Difference difference{0, 0};
    long long sum = 0;
    long long count = 0;
    const auto add = [&](int x, int y) {
        difference.largest = std::max(difference.largest, std::abs(x - y));
        sum += std::abs(x - y);
        ++count;
    };
    for (int y = 0; y < a.GetHeight(); ++y) {
        for (int x = 0; x < a.GetWidth(); ++x) {
            add(a.GetRed(x, y), b.GetRed(x, y));
            add(a.GetGreen(x, y), b.GetGreen(x, y));
            add(a.GetBlue(x, y), b.GetBlue(x, y));
            add(a.HasAlpha() ? a.GetAlpha(x, y) : 255, b.HasAlpha() ? b.GetAlpha(x, y) : 255);
        }
    }
    difference.mean = double(sum) / double(count);
    return difference;
}

TEST(ShownPictureTest, ReducedDecodeIsTheWholeDecodeReducedTheSameWay)
{
    ScratchFolder folder;
    // Sides that no reduction divides, colours that change everywhere.
    const std::string gradient = "-size 203x157 plasma:fractal -seed 7";
    const struct
    {
        const char* name;
        int type;
        std::string make; // convert's arguments before the file
        const char* file;
        int largest; // the largest difference allowed, of a colour or an alpha
    } cases[] = {
        // The JPEG decoder scales in its transform, which differs a little from averaging.
        {"jpeg", wxBITMAP_TYPE_JPEG, gradient + " -quality 92", "p.jpg", 40},
        {"jpeg, cmyk", wxBITMAP_TYPE_JPEG, gradient + " -colorspace CMYK", "p.jpg", 40},
        {"png", wxBITMAP_TYPE_PNG, gradient, "p.png", 0},
        {"png with alpha, 16 bits", wxBITMAP_TYPE_PNG,
         gradient + " -alpha set -channel A -fx 'i/w' -depth 16", "p.png", 0},
        {"png, palette with a transparent colour", wxBITMAP_TYPE_PNG,
         gradient + " -colors 20 -fill red -draw 'rectangle 20,20 80,80' -transparent red PNG8:",
         "p.png", 0},
        {"png, interlaced with alpha", wxBITMAP_TYPE_PNG,
         gradient + " -alpha set -channel A -fx 'j/h' -interlace PNG", "p.png", 0},
        {"png, interlaced", wxBITMAP_TYPE_PNG, gradient + " -interlace PNG", "p.png", 0},
        {"bmp", wxBITMAP_TYPE_BMP, gradient, "p.bmp", 0},
        {"bmp, run-length", wxBITMAP_TYPE_BMP,
         gradient + " -type palette -compress RLE BMP3:", "p.bmp", 0},
        {"bmp, one bit", wxBITMAP_TYPE_BMP, gradient + " -monochrome BMP3:", "p.bmp", 0},
        {"gif", wxBITMAP_TYPE_GIF, gradient + " -colors 64", "p.gif", 0},
        {"gif, interlaced with a transparent colour", wxBITMAP_TYPE_GIF,
         gradient
             + " -colors 64 -fill red -draw 'rectangle 20,20 80,80' -transparent red "
               "-interlace GIF",
         "p.gif", 0},
        {"tiff, strips of 5 rows", wxBITMAP_TYPE_TIFF,
         gradient + " -compress lzw -define tiff:rows-per-strip=5", "p.tif", 0},
        {"tiff, tiles with alpha", wxBITMAP_TYPE_TIFF,
         gradient + " -alpha set -channel A -fx 'i/w' -define tiff:tile-geometry=32x16", "p.tif",
         0},
        {"tiff, stored from the bottom right", wxBITMAP_TYPE_TIFF,
         gradient + " -compress zip -orient bottom-right", "p.tif", 0},
        {"tiff, planes apart", wxBITMAP_TYPE_TIFF, gradient + " -interlace plane", "p.tif", 0},
        {"tiff, JPEG strips", wxBITMAP_TYPE_TIFF,
         gradient + " -compress jpeg -define tiff:rows-per-strip=16", "p.tif", 0},
    };
    for (const auto& c : cases) {
        const std::string path = folder / c.file;
        RunCommand("convert " + c.make + (c.make.ends_with(":") ? "" : " ") + "'" + path + "'");
        const std::string bytes = RunCommand("cat '" + path + "'");
        const wxImage whole = DecodePicture(bytes, c.type, "'whole'");
        ASSERT_TRUE(whole.IsOk()) << c.name;
        for (const unsigned reduction : {2u, 4u, 8u, 16u, 64u}) {
            SCOPED_TRACE(std::string(c.name) + " at 1/" + std::to_string(reduction));
            const wxImage reduced = DecodePicture(bytes, c.type, "'reduced'", reduction);
            ASSERT_TRUE(reduced.IsOk());
            EXPECT_EQ(reduced.GetSize(), ReducedPictureSize(whole.GetSize(), reduction));
            const wxImage expected = ReduceImage(whole, reduction);
            EXPECT_EQ(reduced.HasAlpha(), expected.HasAlpha());
            const Difference difference = compare(reduced, expected);
            EXPECT_GE(difference.largest, 0);
            EXPECT_LE(difference.largest, c.largest);
            EXPECT_LE(difference.mean, c.largest ? 3.0 : 0.0);
        }
    }
}

TEST(ShownPictureTest, ReductionAveragesBoxesAsAnIndependentScalerDoes)
{
    // ImageMagick's scaling by a whole factor averages each box of pixels.
    ScratchFolder folder;
    const std::string path = folder / "p.png";
    RunCommand("convert -size 200x120 plasma:fractal -seed 3 '" + path + "'");
    const std::string bytes = RunCommand("cat '" + path + "'");
    for (const unsigned reduction : {2u, 4u, 8u}) {
        SCOPED_TRACE(reduction);
        const wxImage ours = DecodePicture(bytes, wxBITMAP_TYPE_PNG, "'p'", reduction);
        const wxSize size = ReducedPictureSize(wxSize(200, 120), reduction);
        const std::string theirs =
            RunCommand("convert '" + path + "' -scale " + std::to_string(size.x) + "x"
                       + std::to_string(size.y) + "! -depth 8 rgb:-");
        ASSERT_EQ(theirs.size(), size_t(size.x) * size.y * 3);
        wxImage reference(size.x, size.y, false);
        std::copy(theirs.begin(), theirs.end(), reference.GetData());
        // It rounds in 16 bits.
        EXPECT_LE(compare(ours, reference).largest, 2);
    }
}

TEST(ShownPictureTest, ReductionCoversTheDrawnSize)
{
    const struct
    {
        wxSize picture;
        wxSize drawn;
        unsigned reduction;
    } cases[] = {
        {{3000, 2000}, {375, 250}, 8},
        {{3000, 2000}, {376, 250}, 4},
        {{3000, 2000}, {375, 251}, 4},
        {{3001, 2001}, {376, 251}, 8},
        {{3000, 2000}, {3000, 2000}, 1},
        {{3000, 2000}, {1501, 10}, 1},
        {{3000, 2000}, {6000, 4000}, 1},
        {{3000, 2000}, {0, 0}, kMaxPictureReduction},
        {{12000, 10000}, {1, 1}, kMaxPictureReduction},
        {{1, 1}, {1, 1}, kMaxPictureReduction},
        {{30000, 4000}, {100, 600}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.picture.x << "x" << c.picture.y << " over "
                                          << c.drawn.x << "x" << c.drawn.y);
        const unsigned reduction = PictureReductionFor(c.picture, c.drawn);
        EXPECT_EQ(reduction, c.reduction);
        const wxSize reduced = ReducedPictureSize(c.picture, reduction);
        EXPECT_TRUE(reduction == 1 || (reduced.x >= c.drawn.x && reduced.y >= c.drawn.y));
    }
}

// A printed page that carries a JPEG's bytes beside its pixels lays the bytes over the pixels'
// shape: the pixels for a place keep the picture's shape, cover the place and are no more than
// decoded. A page that takes the pixels alone gets them at the place's size. Their scaling runs
// under the decode's watch.
TEST(ShownPictureTest, PixelsForAPlaceCoverOrFillItAndAreScaledUnderTheWatch)
{
    wxInitAllImageHandlers();
    wxImage photo(2400, 1600, false);
    for (int y = 0; y < 1600; ++y)
        for (int x = 0; x < 2400; ++x)
            photo.SetRGB(x, y, static_cast<unsigned char>(x / 10),
                         static_cast<unsigned char>(y / 7),
                         static_cast<unsigned char>((x + y) / 16));
    const auto kept =
        KeptPicture::Stored(std::make_shared<const std::string>(
                                testing_support::EncodePicture(photo, wxBITMAP_TYPE_JPEG)),
                            "photo.jpg", "'photo'");
    const struct
    {
        wxSize place;
        wxSize pixels; ///< DecodeToCover: the picture's shape
        wxSize filled; ///< DecodeToFill: the place's
    } cases[] = {
        // Decoded at a quarter (600 x 400), scaled to cover the square or to fill it.
        {{354, 354}, {531, 354}, {354, 354}},
        // Tall and wide places: decoded at a half, scaled by one factor or each side apart.
        {{177, 472}, {708, 472}, {177, 472}},
        {{709, 236}, {709, 473}, {709, 236}},
        // The decode's own reduction fits; a place larger than the picture takes it whole, a
        // side larger than it keeps the picture's pixels.
        {{600, 400}, {600, 400}, {600, 400}},
        {{3000, 3000}, {2400, 1600}, {2400, 1600}},
        {{3000, 100}, {2400, 1600}, {2400, 100}},
        // No side below a pixel.
        {{1, 1}, {2, 1}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.place.x << "x" << c.place.y);
        EXPECT_EQ(kept->DecodeToCover(c.place).GetSize(), c.pixels);
        EXPECT_EQ(kept->DecodeToFill(c.place).GetSize(), c.filled);
    }
    // Every row the scaling takes checks the watch the decode runs under.
    const auto interval = CDecodeWatch::interval;
    CDecodeWatch::interval = std::chrono::milliseconds(0);
    int checks = 0;
    SetUnwatchedDecodeRunner([&checks](const wxString&, const std::function<void()>& decode) {
        const CDecodeWatch watch([&checks] { ++checks; });
        decode();
        return true;
    });
    EXPECT_TRUE(kept->Decode(2).IsOk());
    const int decodeChecks = checks;
    checks = 0;
    EXPECT_EQ(kept->DecodeToCover({177, 472}).GetSize(), wxSize(708, 472));
    EXPECT_GE(checks, decodeChecks + 472);
    checks = 0;
    EXPECT_EQ(kept->DecodeToFill({177, 472}).GetSize(), wxSize(177, 472));
    SetUnwatchedDecodeRunner(nullptr);
    CDecodeWatch::interval = interval;
    EXPECT_GE(checks, decodeChecks + 472);
}

/// Paints `element` at `zoom` device pixels a millimetre.
void paint(CGraphicImage& element, double zoom, void* owner)
{
    wxBitmap target(400, 300, 24);
    wxMemoryDC dc(target);
    CPaintInfo info;
    info.dc = &dc;
    info.matrix = ttm::CMatrix::scaling(zoom, zoom);
    info.deviceRect = ttm::CRect(0, 0, 400, 300);
    info.owner = owner;
    element.Paint(info);
}

// Inside a paint no events may be dispatched, so a long decode there could not be watched:
// where the program puts such decodes off, one that runs past its moment is stopped, the paint
// shows what was decoded before and the decode runs once, after it. A quick one is drawn.
TEST(ShownPictureTest, APaintPutsOffADecodeThatRunsLong)
{
    wxInitAllImageHandlers();
    wxImage photo(800, 600, false);
    const auto kept =
        KeptPicture::Stored(std::make_shared<const std::string>(
                                testing_support::EncodePicture(photo, wxBITMAP_TYPE_PNG)),
                            "photo.png", "'photo'");
    std::vector<std::function<void()>> putOff;
    SetPutOffDecodeRunner([&putOff](std::function<void()> later) { putOff.push_back(later); });
    const auto interval = CDecodeWatch::interval;
    const auto paintTime = CDecodeWatch::paintDecodeTime;
    {
        const CPaintScope painting;
        EXPECT_EQ(kept->Show(wxSize(25, 19)).GetWidth(), 25);
        // Every decode runs past its time from here on.
        CDecodeWatch::interval = CDecodeWatch::paintDecodeTime = std::chrono::milliseconds(0);
        EXPECT_EQ(kept->Show(wxSize(100, 75)).GetWidth(), 25);
        // Painted again before it ran: put off once.
        EXPECT_EQ(kept->Show(wxSize(100, 75)).GetWidth(), 25);
    }
    CDecodeWatch::interval = interval;
    CDecodeWatch::paintDecodeTime = paintTime;
    ASSERT_EQ(putOff.size(), 1u);
    putOff[0]();
    EXPECT_EQ(kept->GetShown().GetSize(), wxSize(100, 75));
    EXPECT_FALSE(kept->IsUnreadable());
    // Outside a paint nothing is put off.
    EXPECT_EQ(kept->Show(wxSize(400, 300)).GetSize(), wxSize(400, 300));
    EXPECT_EQ(putOff.size(), 1u);
    SetPutOffDecodeRunner(nullptr);
}

// A paint among the events that a watch's check lets be handled (a status window's work keeping
// its windows drawn) cannot watch a decode either: one that runs long there is put off as well.
// Run to its end unchecked, it held the status window undrawn and its Cancel unanswered.
TEST(ShownPictureTest, APaintInsideAWatchsCheckPutsOffADecodeThatRunsLong)
{
    wxInitAllImageHandlers();
    const auto kept =
        KeptPicture::Stored(std::make_shared<const std::string>(testing_support::EncodePicture(
                                wxImage(800, 600, false), wxBITMAP_TYPE_PNG)),
                            "photo.png", "'photo'");
    std::vector<std::function<void()>> putOff;
    SetPutOffDecodeRunner([&putOff](std::function<void()> later) { putOff.push_back(later); });
    const auto interval = CDecodeWatch::interval;
    const auto paintTime = CDecodeWatch::paintDecodeTime;
    // Every decode runs past its time.
    CDecodeWatch::interval = CDecodeWatch::paintDecodeTime = std::chrono::milliseconds(0);
    int checks = 0;
    {
        const CDecodeWatch work([&] {
            ++checks;
            const CPaintScope painting;
            kept->Show(wxSize(100, 75));
        });
        CDecodeWatch::Check();
    }
    CDecodeWatch::interval = interval;
    CDecodeWatch::paintDecodeTime = paintTime;
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(putOff.size(), 1u);
    EXPECT_FALSE(kept->GetShown().IsOk());
    SetPutOffDecodeRunner(nullptr);
}

/// Whether the middle of `bitmap` is opaque red.
bool isRed(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return false;
    const wxImage image = bitmap.ConvertToImage();
    const int x = image.GetWidth() / 2;
    const int y = image.GetHeight() / 2;
    return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 0
        && (!image.HasAlpha() || image.GetAlpha(x, y) == 255);
}

// A text's picture is decoded where the text is laid out, as an image element's: inside a
// paint one that runs long is put off, its place kept and its frame shown, and it is drawn
// once decoded.
TEST(ShownPictureTest, APaintPutsOffATextsPictureThatDecodesLong)
{
    wxInitAllImageHandlers();
    wxImage red(800, 600);
    red.SetRGB(wxRect(0, 0, 800, 600), 255, 0, 0);
    const std::string png = testing_support::EncodePicture(red, wxBITMAP_TYPE_PNG);
    const auto document = [](const std::string& bytes) {
        std::string hex;
        for (const unsigned char c : bytes)
            hex += wxString::Format("%02X", c).ToStdString();
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<richtext version=\"1.0.0.0\">"
               "<paragraphlayout><paragraph><image imagetype=\"15\"><data>"
            + hex + "</data></image></paragraph></paragraphlayout></richtext>\n";
    };
    const struct
    {
        const char* name;
        std::string bytes;
        /// Whether the text is read inside the paint, where the check of its picture is
        /// left to the picture's decode.
        bool readInThePaint;
    } cases[] = {
        {"read before", png, false},
        {"read inside the paint", png, true},
        {"read inside the paint, cut short", png.substr(0, png.size() * 7 / 10), true},
    };
    std::vector<std::function<void()>> putOff;
    SetPutOffDecodeRunner([&putOff](std::function<void()> later) { putOff.push_back(later); });
    const auto interval = CDecodeWatch::interval;
    const auto paintTime = CDecodeWatch::paintDecodeTime;
    wxBitmap canvas(400, 300);
    wxMemoryDC dc(canvas);
    const wxLogNull quiet;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        putOff.clear();
        wxRichTextBuffer buffer;
        const auto read = [&] {
            ASSERT_TRUE(CRichTextXMLHandler().LoadDocument(&buffer, document(c.bytes),
                                                           "'title.xml'", nullptr));
        };
        if (!c.readInThePaint)
            read();
        CRichTextPicture* picture = nullptr;
        {
            const CPaintScope painting;
            CDecodeWatch::interval = CDecodeWatch::paintDecodeTime = std::chrono::milliseconds(0);
            if (c.readInThePaint)
                read();
            auto* paragraph = static_cast<wxRichTextParagraph*>(buffer.GetChild(0));
            picture = dynamic_cast<CRichTextPicture*>(paragraph->GetChild(0));
            ASSERT_NE(picture, nullptr);
            const wxSize laidOut = LayoutRichText(buffer, dc, 400, 300);
            DrawRichText(buffer, dc, 400, 300);
            // Put off once, its place kept (the text is as tall as with the picture) and its
            // frame shown, or the eighth its check decoded as the text was read.
            EXPECT_EQ(putOff.size(), 1u);
            EXPECT_EQ(isRed(picture->GetImageCache()), !c.readInThePaint);
            EXPECT_GE(laidOut.y, 280);
            DrawRichText(buffer, dc, 400, 300);
            EXPECT_EQ(putOff.size(), 1u);
        }
        CDecodeWatch::interval = interval;
        CDecodeWatch::paintDecodeTime = paintTime;
        ASSERT_EQ(putOff.size(), 1u);
        putOff[0]();
        const bool damaged = c.bytes.size() < png.size();
        // Damage the check left to the decode is found there, and said.
        EXPECT_EQ(picture->GetPicture()->IsUnreadable(), damaged);
        EXPECT_EQ(picture->GetPicture()->GetFailure().Contains("damaged"), damaged);
        {
            // The paint after the decode draws the picture, or nothing; nothing is decoded or
            // laid out anew.
            const CPaintScope painting;
            DrawRichText(buffer, dc, 400, 300);
        }
        EXPECT_EQ(isRed(picture->GetImageCache()), !damaged);
        EXPECT_EQ(putOff.size(), 1u);
    }
    SetPutOffDecodeRunner(nullptr);
}

// A picture kept as its pixels (a GIF, BMP or TIFF inserted or pasted from another program) is
// decoded at the reduction whose longer side still covers what a design keeps: its whole pixels
// at the pixel limit took near a gigabyte. A picture kept as its bytes keeps its size.
TEST(ShownPictureTest, APictureKeptAsItsPixelsIsKeptNoLargerThanADesignKeeps)
{
    using testing_support::UncompressedGif;
    wxInitAllImageHandlers();
    const int side = kMaxKeptPictureSide;
    const auto gif = [](int width, int height) {
        return UncompressedGif(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    };
    const struct
    {
        const char* name;
        std::string bytes;
        int type;
        wxSize kept;
    } cases[] = {
        {"twice as wide and more", gif(2 * side + 100, 20), wxBITMAP_TYPE_GIF,
         wxSize(side + 50, 10)},
        {"four times as tall", gif(20, 4 * side), wxBITMAP_TYPE_GIF, wxSize(5, side)},
        {"halved, short of the side", gif(2 * side - 2, 8), wxBITMAP_TYPE_GIF,
         wxSize(2 * side - 2, 8)},
        {"a run-length BMP as wide as the side", testing_support::RunLengthBmp(side, 40),
         wxBITMAP_TYPE_BMP, wxSize(side, 40)},
        {"a PNG, kept as its bytes",
         testing_support::EncodePicture(wxImage(2 * side + 100, 20), wxBITMAP_TYPE_PNG),
         wxBITMAP_TYPE_PNG, wxSize(2 * side + 100, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto kept = KeptPicture::Decoded(c.bytes, c.type, "'sent'");
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->GetSize(), c.kept);
    }
}

TEST(ShownPictureTest, ShownPictureFollowsTheZoomInAndIsKeptOnTheWayOut)
{
    wxInitAllImageHandlers();
    wxImage photo(1600, 1200, false);
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x)
            photo.SetRGB(x, y, x / 7, y / 5, (x + y) / 11);
    const std::string bytes = testing_support::EncodePicture(photo, wxBITMAP_TYPE_JPEG);
    const auto element = CGraphicImage::Create();
    element->SetSize(40, 30);
    element->SetPicture(KeptPicture::Decoded(bytes, wxBITMAP_TYPE_JPEG, "'photo'"));
    const std::shared_ptr<const KeptPicture> kept = element->GetPicture();
    ASSERT_TRUE(kept);
    // Kept as its bytes, checked at an eighth: that decode is shown until more is needed.
    const wxBitmap checkedIn = kept->GetShown();
    EXPECT_EQ(checkedIn.GetSize(), wxSize(200, 150));
    EXPECT_EQ(element->GetPictureSize(), wxSize(1600, 1200));

    const struct
    {
        double zoom; // device pixels a millimetre: the box is 40 x 30 mm
        wxSize shown;
    } steps[] = {
        {2.5, {200, 150}},  // 100 x 75 pixels: an eighth
        {9.9, {400, 300}},  // 396 x 297: a quarter
        {2.5, {400, 300}},  // zoomed out again: the larger picture stays
        {16, {800, 600}},   // 640 x 480: a half
        {45, {1600, 1200}}, // 1800 x 1350: all of it
    };
    int owner = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.zoom);
        paint(*element, step.zoom, &owner);
        EXPECT_EQ(kept->GetShown().GetSize(), step.shown);
        // The first paint decodes nothing anew.
        if (&step == &steps[0]) {
            EXPECT_TRUE(kept->GetShown().IsSameAs(checkedIn));
        }
    }
    // A check whether a picture read from a file decodes takes the decode the design page
    // draws at 96 dpi (40 x 30 mm: 152 x 114 pixels), which its paint then uses.
    const auto fresh = CGraphicImage::Create();
    fresh->SetSize(40, 30);
    fresh->SetPicture(
        KeptPicture::Stored(std::make_shared<const std::string>(bytes), "photo.jpg", "'photo'"));
    EXPECT_FALSE(fresh->GetPicture()->IsChecked());
    EXPECT_FALSE(fresh->HasUnreadablePicture());
    const wxBitmap checked = fresh->GetPicture()->GetShown();
    EXPECT_EQ(checked.GetSize(), wxSize(200, 150));
    paint(*fresh, 96 / 25.4, &owner);
    EXPECT_TRUE(fresh->GetPicture()->GetShown().IsSameAs(checked));
    // Those who need every pixel get a whole decode of their own, which is not kept.
    const wxBitmap whole = fresh->GetBitmap();
    EXPECT_EQ(whole.GetSize(), wxSize(1600, 1200));
    EXPECT_TRUE(fresh->GetPicture()->GetShown().IsSameAs(checked));
}

} // namespace
} // namespace slx
