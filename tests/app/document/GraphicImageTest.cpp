// The picture element: turned, mirrored and greyed caches checked against netpbm, placement
// on the device, the cache per owner, transparent hits and pictures stored in a zip.
#include "app/document/CGraphicDocument.h"
#include "tests/app/core/XmlTreeSupport.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CZipCatalogue.h"
#include "app/document/CZipResources.h"
#include "app/document/CZipWriter.h"
#include "app/document/GraphicElements.h"
#include "app/document/GraphicType.h"
#include "app/document/pictures/KeptPicture.h"

#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/document/TestElements.h"

#include "app/core/CSkinManager.h"
#include "app/core/XmlConversion.h"
#include "app/paint/CPaintInfo.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::EncodePicture;
using testing_support::RunCommand;

// The strays count and the pixel checks compare for exact equality, so the fills use these
// saturated colours. White is also the background that the paint helper clears to.
const wxColour kWhite(255, 255, 255);
const wxColour kRed(255, 0, 0);
const wxColour kBlue(0, 0, 255);

/// 5 x 3 pixels, each of another colour. ppmtopgm weighs the channels in 256ths
/// (77, 150, 29): these colours give the same grey level under both sets of weights, none of
/// them near a rounding boundary.
wxImage distinctColours()
{
    // For the first colour, 203, 24, 62, the weights in 256ths give 21029 / 256 = 82.14 and the
    // decimal weights 0.299, 0.587, 0.114 give 81.85; both round to 82. A colour added here must
    // pass the same check, or the grey cases differ by one level.
    static const unsigned char colours[15][3] = {
        {203, 24, 62},  {11, 218, 87},   {40, 70, 238},  {255, 255, 0}, {120, 0, 200},
        {0, 0, 0},      {244, 247, 244}, {90, 160, 20},  {33, 66, 99},  {180, 116, 62},
        {71, 195, 214}, {234, 95, 134},  {20, 155, 238}, {141, 88, 35}, {62, 58, 171},
    };
    wxImage image(5, 3);
    // The table is read row by row: entry 7 lands at x = 7 % 5 = 2, y = 7 / 5 = 1. No row or
    // column repeats another, so a wrong turn or mirror shows up in the comparison.
    for (int i = 0; i < 15; ++i)
        image.SetRGB(i % 5, i / 5, colours[i][0], colours[i][1], colours[i][2]);
    return image;
}

wxImage filled(int width, int height, const wxColour& colour)
{
    // The image has no alpha channel. That matters to the zip tests, where an opaque picture is
    // stored as JPEG and one with alpha as PNG.
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    return image;
}

/// The left half fully transparent, the right half opaque red.
wxImage halfTransparent(int width, int height)
{
    wxImage image = filled(width, height, kRed);
    // InitAlpha makes every pixel opaque, so the loop only has to clear the left columns. With an
    // odd width the division rounds down and the middle column stays opaque.
    image.InitAlpha();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width / 2; ++x)
            image.SetAlpha(x, y, 0);
    }
    return image;
}

void writePpm(const wxImage& image, const std::string& path)
{
    // Binary mode keeps the bytes as they are on every platform. The stream closes when the
    // function returns, so a command run afterwards reads the complete file.
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.GetWidth() << ' ' << image.GetHeight() << "\n255\n";
    // wxImage keeps its pixels as packed red, green and blue bytes from the top row down, which is
    // the layout P6 wants. Alpha lives in a separate array and is not written.
    out.write(reinterpret_cast<const char*>(image.GetData()),
              std::streamsize(image.GetWidth()) * image.GetHeight() * 3);
}

/// A binary PPM or PGM of maxval 255, as netpbm writes them; greys fill all three channels.
wxImage parseNetpbm(const std::string& bytes)
{
    std::istringstream in(bytes);
    std::string magic;
    int width = 0;
    int height = 0;
    int maxval = 0;
    in >> magic >> width >> height >> maxval;
    // Exactly one whitespace byte separates the maxval from the pixels. Left unread it would shift
    // every channel by one byte, and skipping whitespace in general could swallow pixels of value
    // 10 or 32.
    in.get();
    EXPECT_TRUE((magic == "P6" || magic == "P5") && maxval == 255) << magic << " " << maxval;
    const int channels = magic == "P6" ? 3 : 1;
    std::vector<char> data(size_t(width) * height * channels);
    in.read(data.data(), std::streamsize(data.size()));
    wxImage image(width, height);
    for (int i = 0; i < width * height; ++i) {
        // With three channels the index is i * 3 + c, so the blue of pixel 7 is byte 23. With one
        // channel c % 1 is 0, so the same grey byte serves as red, green and blue.
        const auto channel = [&](int c) {
            return static_cast<unsigned char>(data[size_t(i) * channels + c % channels]);
        };
        image.SetRGB(i % width, i / width, channel(0), channel(1), channel(2));
    }
    return image;
}

/// Pixel by pixel; the first difference is reported.
void expectSamePixels(const wxImage& expected, const wxImage& actual)
{
    // The size check comes first because the loops read both images at the coordinates of the
    // expected one. A fatal assertion leaves only this helper, so the calling test carries on with
    // its next case.
    ASSERT_EQ(expected.GetSize(), actual.GetSize());
    for (int y = 0; y < expected.GetHeight(); ++y) {
        for (int x = 0; x < expected.GetWidth(); ++x) {
            const wxColour want(expected.GetRed(x, y), expected.GetGreen(x, y),
                                expected.GetBlue(x, y));
            const wxColour got(actual.GetRed(x, y), actual.GetGreen(x, y), actual.GetBlue(x, y));
            ASSERT_EQ(want, got) << "at " << x << "," << y << ": " << want.GetAsString()
                                 << " expected, " << got.GetAsString() << " drawn";
        }
    }
}

wxColour imagePixel(const wxImage& image, int x, int y)
{
    // Alpha is dropped, so a transparent pixel still reports the colour stored beneath it.
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

/// Paints `element` on a white device of `size` pixels with `matrix`.
wxImage paintImage(CGraphicElement& element, const ttm::CMatrix& matrix, wxSize size,
                   int mode = PaintModeView, void* owner = nullptr)
{
    // The inner scope ends the memory DC before the bitmap is converted, because a bitmap should
    // not be read while it is still selected into a DC. The owner goes into the paint info and is
    // the key under which tests later look up the cached picture.
    wxBitmap target(size, 24);
    {
        wxMemoryDC dc(target);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        CPaintInfo info;
        info.dc = &dc;
        info.matrix = matrix;
        info.deviceRect = ttm::CRect(0, 0, size.x, size.y);
        info.paintMode = mode;
        info.owner = owner;
        element.Paint(info);
    }
    return target.ConvertToImage();
}

/// Pixels of `image` inside `box` that are not `colour`, and pixels outside that are not white.
int countStrays(const wxImage& image, const wxRect& box, const wxColour& colour)
{
    // An empty box contains no point, so every pixel must then be white and the colour passed in
    // plays no part. With a box of 13 x 9 on a 30 x 30 device, 117 pixels must have the colour and
    // the other 783 must be white.
    int strays = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x)
            strays += imagePixel(image, x, y) != (box.Contains(x, y) ? colour : kWhite) ? 1 : 0;
    }
    return strays;
}

class GraphicImageTest : public testing::Test
{
protected:
    // This runs before each test. The image handlers are needed to encode and decode PNG and JPEG,
    // which the zip tests rely on.
    void SetUp() override
    {
        wxInitAllImageHandlers();
        RegisterGraphicElements();
    }
};

// Each case sends the same 5 x 3 source through the element and through a netpbm pipeline, then
// compares the results exactly. The order within a pipeline is part of the expectation: turn
// first, then mirror, then grey. Turning and mirroring do not commute at 90 degrees, so swapping
// those steps would fail.
TEST_F(GraphicImageTest, CacheTurnsGreysAndMirrorsAsNetpbmDoes)
{
    struct Case
    {
        double rotation;
        bool mirrorX;
        bool mirrorY;
        bool coloured;
        const char* netpbm;
    };
    // Positive angles turn clockwise. kMirrorX swaps top and bottom, kMirrorY left and right.
    // Angles snap to quarter turns: 0.0005 counts as none, and a tie goes to the smaller turn, so
    // 45 gives 0 and 135 gives 90.
    const Case cases[] = {
        {0, false, false, true, "cat"},
        {90, false, false, true, "pnmflip -cw"},
        {-90, false, false, true, "pnmflip -ccw"},
        {180, false, false, true, "pnmflip -r180"},
        {270, false, false, true, "pnmflip -cw | pnmflip -cw | pnmflip -cw"},
        {-270, false, false, true, "pnmflip -ccw | pnmflip -ccw | pnmflip -ccw"},
        {45, false, false, true, "cat"},
        {135, false, false, true, "pnmflip -cw"},
        {0.0005, false, false, true, "cat"},
        {0, true, false, true, "pnmflip -tb"},
        {0, false, true, true, "pnmflip -lr"},
        {0, true, true, true, "pnmflip -tb | pnmflip -lr"},
        {90, true, false, true, "pnmflip -cw | pnmflip -tb"},
        {-90, false, true, true, "pnmflip -ccw | pnmflip -lr"},
        {0, false, false, false, "ppmtopgm"},
        {0, true, false, false, "pnmflip -tb | ppmtopgm"},
        {180, false, true, false, "pnmflip -r180 | pnmflip -lr | ppmtopgm"},
    };
    ScratchFolder folder;
    const std::string source = folder / "source.ppm";
    writePpm(distinctColours(), source);
    const wxBitmap bitmap(distinctColours());

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " mirror " << c.mirrorX << c.mirrorY
                                        << " coloured " << c.coloured << ": " << c.netpbm);
        // The 50 x 30 frame has no influence on the result here, since the cache size is passed
        // explicitly below.
        tovu::P<CGraphicImage> image = CGraphicImage::Create(ttm::CRect(0, 0, 50, 30), bitmap);
        image->SetRotation(c.rotation);
        image->SetFlag(CGraphicBase::kMirrorX, c.mirrorX);
        image->SetFlag(CGraphicBase::kMirrorY, c.mirrorY);
        image->SetColoured(c.coloured);
        // The expected image also supplies the size to ask for. After a quarter turn it is 3 x 5,
        // so the width and height requested are those of the turned picture, not of the source.
        const wxImage expected = parseNetpbm(RunCommand("cat " + source + " | " + c.netpbm));
        // At 1:1 the scaling step keeps every pixel.
        const wxBitmap* cached =
            image->CreateResizedBitmap(nullptr, false, expected.GetWidth(), expected.GetHeight());
        ASSERT_NE(cached, nullptr);
        expectSamePixels(expected, cached->ConvertToImage());
    }
}

// The far edge counts as covered even when it falls exactly on a pixel boundary: from x = 4 to 16
// the picture takes pixels 4 to 16, which is 13 of them rather than 12.
TEST_F(GraphicImageTest, PaintsOverTheDeviceBoxWidenedToWholePixels)
{
    tovu::P<CGraphicImage> image =
        CGraphicImage::Create(ttm::CRect(2, 3, 6, 4), wxBitmap(filled(3, 2, kRed)));
    // At 2 pixels per mm the box (4, 6, 12, 8) widens to 13 x 9 pixels.
    EXPECT_EQ(countStrays(paintImage(*image, ttm::CMatrix::scaling(2, 2), wxSize(30, 30)),
                          wxRect(4, 6, 13, 9), kRed),
              0);

    // Turned by 90 degrees the box stands upright around the same centre.
    image->SetRotation(90);
    // The device box (4, 6, 12, 8) has its centre at (10, 10). Upright it is 8 wide and 12 high,
    // so it starts at (6, 4), and widening makes it 9 x 13.
    EXPECT_EQ(countStrays(paintImage(*image, ttm::CMatrix::scaling(2, 2), wxSize(30, 30)),
                          wxRect(6, 4, 9, 13), kRed),
              0);
}

TEST_F(GraphicImageTest, FittingKeepsTheAspectRatioInsideTheBox)
{
    struct Case
    {
        wxSize bitmap;
        double width;
        double height;
        ttm::CPoint fitted;
    };
    // The tighter side decides the scale. A 400 x 200 bitmap in a 40 x 40 box is limited by its
    // width, 40 / 400 = 0.1, so the height becomes 200 * 0.1 = 20. In the last case the width of
    // 30 limits a square bitmap, although the box is 60 high.
    const Case cases[] = {
        {{400, 200}, 40, 40, {40, 20}},
        {{200, 400}, 40, 40, {20, 40}},
        {{100, 100}, 30, 60, {30, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitmap.x << "x" << c.bitmap.y);
        tovu::P<CGraphicImage> image = CGraphicImage::Create(
            ttm::CRect(0, 0, c.width, c.height), wxBitmap(filled(c.bitmap.x, c.bitmap.y, kRed)));
        image->FitToBitmap();
        EXPECT_DOUBLE_EQ(image->GetSize().x, c.fitted.x);
        EXPECT_DOUBLE_EQ(image->GetSize().y, c.fitted.y);
    }
}

TEST_F(GraphicImageTest, PictureThatFailedToLoadKeepsTheFrameAndPaintsNothing)
{
    // A picture whose file did not decode is an invalid bitmap.
    wxBitmap unreadable;
    {
        // While this object lives, wxWidgets does not log the load error that is provoked here on
        // purpose. Its scope is kept small so that later messages still appear.
        wxLogNull quiet;
        EXPECT_FALSE(unreadable.LoadFile("/nonexistent/picture.png", wxBITMAP_TYPE_PNG));
    }
    // A default bitmap and one whose load failed must behave alike, since the element can only see
    // that the bitmap is invalid.
    for (const wxBitmap& failed : {wxBitmap(), unreadable}) {
        tovu::P<CGraphicImage> image = CGraphicImage::Create(ttm::CRect(2, 2, 10, 8), failed);
        EXPECT_TRUE(image->IsEmpty());
        // Without a bitmap there is no aspect ratio to fit, so the frame must keep its 10 x 8
        // instead of collapsing to zero.
        image->FitToBitmap();
        EXPECT_DOUBLE_EQ(image->GetSize().x, 10);
        EXPECT_DOUBLE_EQ(image->GetSize().y, 8);
        EXPECT_EQ(image->CreateResizedBitmap(nullptr, false, 10, 8), nullptr);
        EXPECT_EQ(countStrays(paintImage(*image, ttm::CMatrix(), wxSize(20, 20)), wxRect(), kWhite),
                  0);
        CPaintInfo info;
        // The point lies inside the frame. An element without picture does not count as
        // transparent there, so it can still be hit.
        EXPECT_FALSE(image->IsTransparentAt(5, 5, info));
    }
}

TEST_F(GraphicImageTest, BoxBelowOnePixelPaintsNothing)
{
    const wxBitmap red(filled(4, 4, kRed));
    // The identity matrix makes 1 mm one pixel. One side below a pixel is enough to suppress
    // painting, as 0.5 x 10 and 10 x 0.9 show, even though larger boxes are widened to whole
    // pixels.
    for (const ttm::CRect& rect :
         {ttm::CRect(5, 5, 0.5, 10), ttm::CRect(5, 5, 10, 0.9), ttm::CRect(5, 5, 0, 0)}) {
        SCOPED_TRACE(testing::Message() << rect.width << "x" << rect.height);
        tovu::P<CGraphicImage> image = CGraphicImage::Create(rect, red);
        EXPECT_EQ(countStrays(paintImage(*image, ttm::CMatrix(), wxSize(20, 20), PaintModeEditor),
                              wxRect(), kWhite),
                  0);
        // Painting must stop before a cache entry is made, not merely draw nothing visible.
        EXPECT_EQ(image->GetResizedBitmaps().GetCount(), 0);
    }
}

TEST_F(GraphicImageTest, HugeZoomCapsTheCacheAndScalesOnlyWhatTheDeviceShows)
{
    // Left half red, right half blue: 120 mm at 3200 % of 96 dpi, some 14 500 pixels wide.
    wxImage halves = filled(2, 1, kRed);
    halves.SetRGB(1, 0, 0, 0, 255);
    tovu::P<CGraphicImage> image =
        CGraphicImage::Create(ttm::CRect(0, 0, 120, 120), wxBitmap(halves));
    // 96 / 25.4 is 3.78 pixels per mm, and 32 times that is about 120.9, so 120 mm span about 14
    // 513 pixels.
    const double scale = 96 / 25.4 * 32;
    // The view shows 40 x 40 pixels around the picture's middle.
    const ttm::CMatrix matrix = ttm::CMatrix::translation(-60 * scale + 20, -60 * scale + 20)
        * ttm::CMatrix::scaling(scale, scale);
    const wxImage shown = paintImage(*image, matrix, wxSize(40, 40), PaintModeView, this);

    const wxBitmap* cached = image->GetResizedBitmaps().Find(this, false);
    ASSERT_NE(cached, nullptr);
    // Both limits must hold: a picture within the side limit can still have too many pixels. The
    // product is computed in 64 bits so that it cannot overflow an int.
    EXPECT_LE(cached->GetWidth(), CGraphicImage::kMaxCachedSide);
    EXPECT_LE(static_cast<long long>(cached->GetWidth()) * cached->GetHeight(),
              CGraphicImage::kMaxCachedPixels);
    EXPECT_EQ(imagePixel(shown, 10, 20), kRed);
    EXPECT_EQ(imagePixel(shown, 30, 20), kBlue);

    // The same zoom again reuses the capped entry.
    paintImage(*image, matrix, wxSize(40, 40), PaintModeView, this);
    // Comparing the pointers checks that the second paint found the same entry. The cached size is
    // smaller than the size on the device, so a lookup that compared the two directly would miss
    // each time.
    EXPECT_EQ(image->GetResizedBitmaps().Find(this, false), cached);

    // A size no device coordinate holds paints nothing rather than failing.
    image->SetSize(1e12, 1e12);
    EXPECT_EQ(countStrays(paintImage(*image, matrix, wxSize(40, 40)), wxRect(), kWhite), 0);
}

TEST_F(GraphicImageTest, PictureLargerThanTheCacheIsReducedKeepingItsHalvesAndAlpha)
{
    // Just past the cache's pixels: left half red, right half blue, the lower half clear.
    const int side = 4100;
    // 4100 x 4100 is 16 810 000 pixels. If the limit is ever raised past that, this stops the
    // test, which would otherwise pass without reaching the reduction it is meant to check.
    ASSERT_GT(static_cast<long long>(side) * side, CGraphicImage::kMaxCachedPixels);
    wxImage big = filled(side, side, kRed);
    big.SetRGB(wxRect(side / 2, 0, side / 2, side), 0, 0, 255);
    big.InitAlpha();
    std::fill_n(big.GetAlpha(), std::size_t(side) * side, 255);
    // Alpha is one byte per pixel, row by row, so skipping side * 2050 bytes reaches the first row
    // of the lower half.
    std::fill_n(big.GetAlpha() + std::size_t(side) * (side / 2), std::size_t(side) * (side / 2), 0);
    tovu::P<CGraphicImage> image = CGraphicImage::Create(ttm::CRect(0, 0, 40, 40), wxBitmap(big));
    // The bitmap has its own pixels by now. Releasing the image frees some 67 MB, three colour
    // bytes and one alpha byte per pixel, before painting needs memory of its own.
    big.Destroy();

    const wxImage shown = paintImage(*image, ttm::CMatrix(), wxSize(40, 40), PaintModeView, this);
    const wxBitmap* cached = image->GetResizedBitmaps().Find(this, false);
    ASSERT_NE(cached, nullptr);
    // The device box widened to whole pixels, not the picture's size.
    EXPECT_EQ(cached->GetSize(), wxSize(41, 41));
    EXPECT_EQ(imagePixel(shown, 10, 10), kRed);
    EXPECT_EQ(imagePixel(shown, 30, 10), kBlue);
    // The lower samples are white only if alpha survived the reduction; the colours under the
    // clear half are still red and blue.
    EXPECT_EQ(imagePixel(shown, 10, 30), kWhite);
    EXPECT_EQ(imagePixel(shown, 30, 30), kWhite);
}

TEST_F(GraphicImageTest, EachOwnerKeepsItsOwnCacheEntry)
{
    tovu::P<CGraphicImage> image =
        CGraphicImage::Create(ttm::CRect(0, 0, 10, 10), wxBitmap(distinctColours()));
    image->SetColoured(false);
    image->SetFlag(CGraphicBase::kMirrorX, true);
    // Only the addresses of these two variables matter, as distinct owner keys. Their values are
    // not used.
    int firstView = 0;
    int secondView = 0;
    const auto find = [&image](const void* owner) {
        return image->GetResizedBitmaps().Find(owner, false);
    };
    paintImage(*image, ttm::CMatrix(), wxSize(20, 20), PaintModeView, &firstView);
    paintImage(*image, ttm::CMatrix(), wxSize(20, 20), PaintModeView, &secondView);
    const wxBitmap* first = find(&firstView);
    const wxBitmap* second = find(&secondView);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    const wxImage grey = first->ConvertToImage();
    // Mirrored, the top left comes from the source's bottom left, 71, 195, 214. Red and green
    // differ there, so equal channels show that the cache holds the greyed picture.
    EXPECT_EQ(grey.GetRed(0, 0), grey.GetGreen(0, 0));

    // Zooming the first view rebuilds only its own entry; the size and centre changes of
    // the element leave the cache alone.
    paintImage(*image, ttm::CMatrix::scaling(1.5, 1.5), wxSize(20, 20), PaintModeView, &firstView);
    // 10 mm at 1.5 pixels per mm are 15 pixels, widened to 16. The other view's pointer stays the
    // same, so its entry was not rebuilt.
    EXPECT_EQ(find(&firstView)->GetWidth(), 16);
    EXPECT_EQ(find(&secondView), second);
    image->SetSize(8, 8);
    image->SetCenter(5, 5);
    EXPECT_EQ(image->GetResizedBitmaps().GetCount(), 2);

    struct Change
    {
        const char* name;
        void (*apply)(CGraphicImage&);
        int remaining;
    };
    // The lambdas capture nothing, which lets them convert to plain function pointers. The number
    // is how many of the two entries remain: a change to the cached pixels drops the entries of
    // every owner, not just one.
    const Change changes[] = {
        {"Clear keeps", [](CGraphicImage& i) { i.Clear(); }, 2},
        {"SetBitmap empties", [](CGraphicImage& i) { i.SetBitmap(wxBitmap(filled(2, 2, kRed))); },
         0},
        {"SetColoured empties", [](CGraphicImage& i) { i.SetColoured(true); }, 0},
        {"SetRotation empties", [](CGraphicImage& i) { i.SetRotation(90); }, 0},
        {"SetFlag empties", [](CGraphicImage& i) { i.SetFlag(CGraphicBase::kMirrorY, true); }, 0},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Each round starts by emptying the cache through SetBitmap and painting once per owner,
        // so exactly two entries exist before the change. The element is shared between rounds and
        // keeps earlier settings. Colour was switched off at the top of the test, so that
        // switching it on here is a real change.
        image->SetBitmap(wxBitmap(distinctColours()));
        paintImage(*image, ttm::CMatrix(), wxSize(20, 20), PaintModeView, &firstView);
        paintImage(*image, ttm::CMatrix(), wxSize(20, 20), PaintModeView, &secondView);
        change.apply(*image);
        EXPECT_EQ(image->GetResizedBitmaps().GetCount(), change.remaining);
    }
}

TEST_F(GraphicImageTest, TwoElementsShareOnePicture)
{
    const wxBitmap picture(distinctColours());
    // Widened to whole pixels the box is 5 x 3, the picture's size.
    tovu::P<CGraphicImage> first = CGraphicImage::Create(ttm::CRect(0.25, 0.25, 4.5, 2.5), picture);
    tovu::P<CGraphicImage> second = CGraphicImage::Create();
    second->Assign(*first);
    // IsSameAs compares the shared data behind the bitmap handles, not the pixels. It therefore
    // fails if Assign made a copy, even an identical one.
    EXPECT_TRUE(first->GetBitmap().IsSameAs(picture));
    EXPECT_TRUE(second->GetBitmap().IsSameAs(picture));

    // A source without picture leaves the picture as it was.
    tovu::P<CGraphicImage> kept = CGraphicImage::Create(ttm::CRect(0, 0, 5, 3), picture);
    kept->Assign(*CGraphicImage::Create());
    EXPECT_TRUE(kept->GetBitmap().IsSameAs(picture));

    // Each paints its own cache from the shared picture; turning one leaves the other.
    second->SetRotation(180);
    const wxImage upright = paintImage(*first, ttm::CMatrix(), wxSize(10, 10));
    const wxImage turned = paintImage(*second, ttm::CMatrix(), wxSize(10, 10));
    // A half turn about the centre (2.5, 1.5) leaves the box in place and moves pixel (x, y) to (4
    // - x, 2 - y), so opposite corners swap.
    EXPECT_EQ(imagePixel(upright, 0, 0), imagePixel(turned, 4, 2));
    EXPECT_EQ(imagePixel(upright, 4, 2), imagePixel(turned, 0, 0));
}

TEST_F(GraphicImageTest, EditorFramesTheElementInSkinColours)
{
    CSkinManager* skin = CSkinManager::GetInstance();
    struct Case
    {
        const char* name;
        bool hasBitmap;
        bool hovered;
        bool theme;
        int mode;
        std::optional<wxColour> frame;
    };
    // An empty frame value means that no outline is expected. Outlines appear in editor modes
    // only: colour 6 for an empty element, colour 7 for a hovered one. A picture that is not
    // hovered has none, and the theme tag suppresses the hover outline of a picture.
    const Case cases[] = {
        {"empty", false, false, false, PaintModeEditor, skin->GetColour(6)},
        {"empty hovered", false, true, false, PaintModeEditorAlternate, skin->GetColour(7)},
        {"picture", true, false, false, PaintModeEditor, std::nullopt},
        {"picture hovered", true, true, false, PaintModeEditor, skin->GetColour(7)},
        {"theme picture hovered", true, true, true, PaintModeEditor, std::nullopt},
        {"empty in a view", false, true, false, PaintModeView, std::nullopt},
        {"empty printed", false, false, false, PaintModePrintedPage, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tovu::P<CGraphicImage> image = CGraphicImage::Create(
            ttm::CRect(2, 2, 10, 10), c.hasBitmap ? wxBitmap(filled(4, 4, kRed)) : wxBitmap());
        if (c.hovered)
            image->SetEditFlags(image->GetEditFlags() | CGraphicBase::kHovered);
        image->SetTag("theme", c.theme);
        const wxImage shown = paintImage(*image, ttm::CMatrix(), wxSize(20, 20), c.mode);
        const wxColour inside = c.hasBitmap ? kRed : kWhite;
        // Edges, not corners: the outline's corners are blended.
        EXPECT_EQ(imagePixel(shown, 2, 7), c.frame.value_or(inside));
        EXPECT_EQ(imagePixel(shown, 12, 7), c.frame.value_or(inside));
        EXPECT_EQ(imagePixel(shown, 7, 12), c.frame.value_or(inside));
        EXPECT_EQ(imagePixel(shown, 7, 7), inside);
    }
}

TEST_F(GraphicImageTest, EmptyElementPromptsForAPictureInEditorsOnly)
{
    struct Case
    {
        const char* name;
        bool hasBitmap;
        bool hovered;
        int mode;
        bool prompt;
    };
    const Case cases[] = {
        {"empty", false, false, PaintModeEditor, true},
        {"empty hovered", false, true, PaintModeEditorAlternate, true},
        {"picture", true, false, PaintModeEditor, false},
        {"empty in a view", false, false, PaintModeView, false},
        {"empty printed", false, false, PaintModePrintedPage, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tovu::P<CGraphicImage> image = CGraphicImage::Create(
            ttm::CRect(10, 10, 100, 60), c.hasBitmap ? wxBitmap(filled(4, 4, kRed)) : wxBitmap());
        if (c.hovered)
            image->SetEditFlags(image->GetEditFlags() | CGraphicBase::kHovered);
        const wxImage shown = paintImage(*image, ttm::CMatrix(), wxSize(120, 80), c.mode);
        // The dark letters of "Click me!", centred in the device box (10, 10, 101, 61).
        int dark = 0;
        double x = 0;
        double y = 0;
        for (int j = 0; j < shown.GetHeight(); ++j) {
            for (int i = 0; i < shown.GetWidth(); ++i) {
                // The red channel alone is enough: white and the red picture both have 255 there,
                // so neither counts as dark.
                if (shown.GetRed(i, j) >= 100)
                    continue;
                ++dark;
                x += i;
                y += j;
            }
        }
        // More than 20 dark pixels count as text, which leaves room for a few stray ones without
        // taking them for a prompt.
        EXPECT_EQ(dark > 20, c.prompt) << dark;
        if (c.prompt) {
            // The mean position of the dark pixels is compared with the box centre, 10 + 101 / 2 =
            // 60.5 and 10 + 61 / 2 = 40.5. The 3 pixels of tolerance allow for uneven letter
            // shapes. The sums are doubles, so with no dark pixel the result is not a number and
            // the check fails without a crash.
            EXPECT_NEAR(x / dark, 60.5, 3);
            EXPECT_NEAR(y / dark, 40.5, 3);
        }
    }
}

TEST_F(GraphicImageTest, HintNamesTheActionOrThePicture)
{
    tovu::P<CGraphicImage> image = CGraphicImage::Create();
    EXPECT_EQ(image->GetEditFlags(),
              CGraphicBase::kHitTestable | CGraphicBase::kSelectable
                  | CGraphicBase::kDoubleClickEdits);
    EXPECT_EQ(image->GetHint(), "Double click to load an image");
    image->SetBitmap(wxBitmap(filled(2, 2, kRed)));
    EXPECT_TRUE(image->GetHint().StartsWith("Image bounds: ")) << image->GetHint();
    // A file name that looks like a placeholder is shown as it is.
    image->SetName("%WIDTH% shot.png");
    EXPECT_TRUE(image->GetHint().StartsWith("%WIDTH% shot.png bounds: ")) << image->GetHint();
    image->SetHint("Own");
    EXPECT_EQ(image->GetHint(), "Own");
    // Clearing the own hint brings back the built-in one. With only kHitTestable left there is no
    // hint at all, even though a picture is set.
    image->SetHint("");
    image->SetEditFlags(CGraphicBase::kHitTestable);
    EXPECT_EQ(image->GetHint(), "");
}

/// Writes `document` into the zip file `path`, with one more entry "extra.gif" holding PNG
/// data, and reads the design back into a new document.
tovu::P<CGraphicDocument> roundTrip(CGraphicDocument& document, const std::string& path)
{
    {
        // The scope ends the output stream before the same path is opened for reading. Close has
        // to come after the last entry because it finishes the archive with its directory.
        wxFFileOutputStream file(wxString::FromUTF8(path));
        CZipWriter zip(file);
        tovu::P<CZipResources> resources = CZipResources::Create(zip);
        CXmlDocument written;
        written.SetRoot("document");
        // Writing the XML also puts the pictures into the zip through the resources, which is why
        // their entries come before document.xml in the archive. The XML text itself is added only
        // once it is complete.
        document.WriteXml(written.GetRoot(), resources.get());
        // This node is appended by hand, so the design read back has one element more than the
        // document passed in. Its attachment names an entry whose extension contradicts its
        // content.
        CXmlNode* gif = AppendXmlChild(written.GetRoot(), "image");
        SetXmlString(AppendXmlChild(gif, "attachment-bitmap"), "name", "extra.gif");
        std::string text;
        EXPECT_TRUE(written.Write(2, text));
        zip.AddEntry("document.xml", text);
        zip.AddEntry("extra.gif", EncodePicture(filled(3, 3, kBlue), wxBITMAP_TYPE_PNG));
        zip.Close();
    }
    wxFFileInputStream file(wxString::FromUTF8(path));
    wxZipInputStream zip(file, wxConvUTF8);
    tovu::P<CZipCatalogue> catalogue = CZipCatalogue::Create(zip);
    wxZipEntry* entry = catalogue->FindEntry("document.xml");
    std::string bytes;
    // The null check comes first, so a missing entry is reported as a failure and not
    // dereferenced.
    EXPECT_TRUE(entry != nullptr && catalogue->ReadEntry(*entry, bytes));
    CXmlDocument read;
    EXPECT_TRUE(testing_support::ParseXml(read, bytes));
    tovu::P<CGraphicDocument> result = CGraphicDocument::Create();
    // The pictures are fetched through the catalogue during this call. The streams end with this
    // function while callers go on using the pictures, so nothing may be left to read from them
    // later.
    result->ReadXml(read.GetRoot(), catalogue.get());
    return result;
}

TEST_F(GraphicImageTest, PicturesTravelThroughAZipAndKeepTheirTransparency)
{
    ScratchFolder folder;
    const std::string path = folder / "design.zip";
    tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    // The three pictures cover the three ways of storing: with alpha as PNG, opaque as JPEG, and
    // no picture, which adds no entry to the zip.
    for (const wxBitmap& picture :
         {wxBitmap(halfTransparent(20, 20)), wxBitmap(filled(20, 20, kRed)), wxBitmap()}) {
        tovu::P<CGraphicImage> image = CGraphicImage::Create(ttm::CRect(0, 0, 20, 20), picture);
        // The tag is set before saving and not again afterwards, so the hit tests at the end also
        // depend on it surviving the XML.
        image->SetTag("transparent-hit", true);
        document->AddElement(image);
    }
    tovu::P<CGraphicDocument> read = roundTrip(*document, path);

    EXPECT_EQ(RunCommand("unzip -Z1 '" + path + "'"),
              "image0.png\nimage1.jpg\ndocument.xml\nextra.gif\n");
    RunCommand("unzip -tq '" + path + "' >/dev/null");
    // Three elements from the document plus the one that the round trip appends. The empty element
    // must come back too, although it has no entry in the zip.
    ASSERT_EQ(read->GetCount(), 4);
    std::vector<tovu::P<CGraphicImage>> images;
    for (int i = 0; i < read->GetCount(); ++i) {
        images.push_back(
            tovu::P<CGraphicImage>(dynamic_cast<CGraphicImage*>(read->GetElement(i).get())));
        ASSERT_NE(images.back(), nullptr);
    }
    EXPECT_EQ(images[0]->GetBitmap().GetSize(), wxSize(20, 20));
    EXPECT_TRUE(images[0]->GetBitmap().ConvertToImage().HasAlpha());
    EXPECT_EQ(images[1]->GetBitmap().GetSize(), wxSize(20, 20));
    EXPECT_FALSE(images[1]->GetBitmap().ConvertToImage().HasAlpha());
    EXPECT_TRUE(images[2]->IsEmpty());
    // A picture stored under another form's extension is kept, not shown, and said so.
    EXPECT_FALSE(images[3]->IsEmpty());
    EXPECT_FALSE(images[3]->GetBitmap().IsOk());
    EXPECT_NE(images[3]->GetUnreadablePictureReason().Find("'extra.gif'"), wxNOT_FOUND);

    // Over a plain element, the PNG lets hits on its transparent half through, the JPEG none.
    struct Case
    {
        int image;
        int x;
        bool fallsThrough;
    };
    // The transparent half covers x from 0 to 9, so x = 4 falls in it and x = 16 in the opaque
    // half. The JPEG has no alpha and catches both.
    for (const Case c :
         {Case{0, 4, true}, Case{0, 16, false}, Case{1, 4, false}, Case{1, 16, false}}) {
        SCOPED_TRACE(testing::Message() << "image " << c.image << " at x " << c.x);
        tovu::P<CGraphicDocument> stack = CGraphicDocument::Create();
        tovu::P<testing_support::TestElement> below =
            testing_support::TestElement::create(GraphicType::Rectangle);
        below->SetSize(20, 20);
        below->SetTopLeft(0, 0);
        stack->AddElement(below);
        // The picture is added last and so lies on top of the plain element of the same size.
        // Nothing has been painted at this point, so the hit test has to work without an earlier
        // paint.
        stack->AddElement(images[c.image]);
        CPaintInfo info;
        const tovu::P<CGraphicElement> hit =
            stack->HitTest(c.x, 10, info, CGraphicBase::kHitTestable);
        EXPECT_EQ(hit.get(),
                  c.fallsThrough ? static_cast<CGraphicElement*>(below.get())
                                 : static_cast<CGraphicElement*>(images[c.image].get()));
    }
}

TEST_F(GraphicImageTest, PixelsEncodedAheadAreStoredAsASaveOfThemStoresThem)
{
    // Kept as the bytes a save would encode them in (a scaled picture), the file is the one
    // the pixels themselves would have made: the same entry, byte for byte.
    ScratchFolder folder;
    for (const wxImage& pixels : {distinctColours(), halfTransparent(20, 20)}) {
        SCOPED_TRACE(pixels.HasAlpha() ? "with alpha" : "opaque");
        std::vector<std::string> stored;
        // The order fixes the meaning of the stored list: index 0 comes from plain pixels, index 1
        // from bytes encoded ahead.
        for (const bool ahead : {false, true}) {
            tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
            tovu::P<CGraphicImage> image = CGraphicImage::Create();
            if (ahead) {
                const auto encoded = KeptPicture::Encoded(pixels, "");
                ASSERT_TRUE(encoded && encoded->GetBytes());
                EXPECT_EQ(encoded->GetSize(), pixels.GetSize());
                image->SetPicture(encoded);
            } else {
                image->SetBitmap(wxBitmap(pixels));
            }
            document->AddElement(image);
            const std::string path = folder / (ahead ? "ahead.zip" : "pixels.zip");
            const tovu::P<CGraphicDocument> read = roundTrip(*document, path);
            // Each round uses a new document, so the entry number starts at 0 again. Only the
            // extension depends on the alpha channel.
            const std::string entry = pixels.HasAlpha() ? "image0.png" : "image0.jpg";
            EXPECT_EQ(RunCommand("unzip -Z1 '" + path + "'"),
                      entry + "\ndocument.xml\nextra.gif\n");
            stored.push_back(RunCommand("unzip -p '" + path + "' " + entry));
            ASSERT_EQ(read->GetCount(), 2);
            EXPECT_EQ(dynamic_cast<CGraphicImage&>(*read->GetElement(0)).GetPictureSize(),
                      pixels.GetSize());
        }
        // If the extraction produced nothing both times, two empty strings would compare equal, so
        // the content is checked first.
        EXPECT_FALSE(stored[0].empty());
        EXPECT_EQ(stored[0], stored[1]);
    }
}

TEST_F(GraphicImageTest, HitTestsLookAtThePaintedPicture)
{
    // Transparent in the top left quarter of 20 x 20 mm, painted at 1 pixel per mm.
    wxImage picture = filled(20, 20, kRed);
    picture.InitAlpha();
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x)
            picture.SetAlpha(x, y, 0);
    }
    struct Case
    {
        bool mirrorX;
        bool mirrorY;
        double rotation;
        wxPoint transparent;
    };
    // The clear quarter starts at the top left. Mirror X moves it to the bottom left and mirror Y
    // to the top right; a turn by 90 moves it to the top right and one by -90 to the bottom left.
    const Case cases[] = {
        {false, false, 0, {4, 4}},   {true, false, 0, {4, 16}},    {false, true, 0, {16, 4}},
        {false, false, 90, {16, 4}}, {false, false, -90, {4, 16}},
    };
    // One sample well inside each quarter, away from the borders at 10 where scaling to the
    // widened 21 pixels could blend neighbours.
    const wxPoint corners[] = {{4, 4}, {16, 4}, {4, 16}, {16, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mirror " << c.mirrorX << c.mirrorY << " turned " << c.rotation);
        tovu::P<CGraphicImage> image =
            CGraphicImage::Create(ttm::CRect(0, 0, 20, 20), wxBitmap(picture));
        image->SetFlag(CGraphicBase::kMirrorX, c.mirrorX);
        image->SetFlag(CGraphicBase::kMirrorY, c.mirrorY);
        image->SetRotation(c.rotation);
        CPaintInfo info;
        // The hit test gets the same owner as the paint below, so both refer to the same view's
        // cache entry.
        info.owner = this;
        const wxImage shown =
            paintImage(*image, ttm::CMatrix(), wxSize(30, 30), PaintModeView, this);
        for (const wxPoint& corner : corners) {
            const bool transparent = corner == c.transparent;
            // Hit test and painted pixel are checked at the same point, so the test fails if one
            // follows the mirroring or turning and the other does not.
            EXPECT_EQ(image->IsTransparentAt(corner.x, corner.y, info), transparent)
                << corner.x << "," << corner.y;
            EXPECT_EQ(imagePixel(shown, corner.x, corner.y), transparent ? kWhite : kRed);
        }
    }
}

} // namespace
} // namespace slx
