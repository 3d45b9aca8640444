// Pixels encoded anew as a file stores them: the very bytes of the toolkit's encoders, written
// a row at a time under the watch, which stops them.
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/KeptPicture.h"

#include "app/core/ToolkitStart.h"
#include "tests/app/document/DocumentTestSupport.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/palette.h>

#include <png.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace slx {
namespace {

/// Noise of `width` x `height` pixels, with noisy alpha where `alpha`.
wxImage noise(int width, int height, bool alpha)
{
    std::mt19937 random(static_cast<unsigned>(width * 7919 + height));
    wxImage image(width, height, false);
    for (size_t i = 0; i < size_t(width) * height * 3; ++i)
        image.GetData()[i] = static_cast<unsigned char>(random());
    if (alpha) {
        image.SetAlpha();
        for (size_t i = 0; i < size_t(width) * height; ++i)
            image.GetAlpha()[i] = static_cast<unsigned char>(random());
    }
    return image;
}

/// `image` changed by `change`, which may set its options, mask or alpha.
wxImage with(wxImage image, const std::function<void(wxImage&)>& change)
{
    change(image);
    return image;
}

/// A square of the mask's colour, magenta.
void maskSquare(wxImage& image)
{
    image.SetRGB(wxRect(5, 5, 10, 10), 255, 0, 255);
    image.SetMaskColour(255, 0, 255);
}

/// A resolution in centimetres, as a BMP's decoder sets it.
void inCentimetres(wxImage& image)
{
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_CM);
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONX, 118);
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONY, 59);
}

/// A red square and a palette of black and red: the toolkit's encoder writes a palette.
void redSquareInPalette(wxImage& image)
{
    unsigned char red[2] = {0, 255}, green[2] = {0, 0}, blue[2] = {0, 0};
    image.SetRGB(wxRect(0, 0, 8, 8), 255, 0, 0);
    image.SetPalette(wxPalette(2, red, green, blue));
}

/// Restores the watch's interval on leaving.
struct WatchEveryCall
{
    std::chrono::milliseconds kept = CDecodeWatch::interval;
    WatchEveryCall() { CDecodeWatch::interval = std::chrono::milliseconds(0); }
    ~WatchEveryCall() { CDecodeWatch::interval = kept; }
};

TEST(PictureEncodeTest, PixelsAreEncodedAsTheToolkitEncodesThem)
{
    AddImageHandlers();
    const struct
    {
        const char* name;
        wxImage image;
        bool pngOnly = false;
        wxBitmapType type;
    } cases[] = {
        {"colour noise", noise(61, 47, false), false, wxBITMAP_TYPE_JPEG},
        {"flat colour", wxImage(64, 64), false, wxBITMAP_TYPE_JPEG},
        {"colour noise for the clipboard", noise(61, 47, false), true, wxBITMAP_TYPE_PNG},
        {"alpha noise", noise(61, 47, true), false, wxBITMAP_TYPE_PNG},
        {"alpha all opaque", with(noise(33, 20, false), [](wxImage& image) { image.InitAlpha(); }),
         false, wxBITMAP_TYPE_PNG},
        {"one pixel", noise(1, 1, false), false, wxBITMAP_TYPE_JPEG},
        {"one pixel with alpha", noise(1, 1, true), false, wxBITMAP_TYPE_PNG},
        {"odd width", noise(3, 17, false), false, wxBITMAP_TYPE_JPEG},
        {"odd width with alpha", noise(5, 3, true), false, wxBITMAP_TYPE_PNG},
        {"one row", noise(2000, 1, false), false, wxBITMAP_TYPE_JPEG},
        {"one column with alpha", noise(1, 2000, true), false, wxBITMAP_TYPE_PNG},
        // A mask's colour is transparent, over the alpha where there is some.
        {"mask", with(wxImage(40, 30), maskSquare), false, wxBITMAP_TYPE_PNG},
        {"mask and alpha", with(noise(40, 30, true), maskSquare), false, wxBITMAP_TYPE_PNG},
        // The options a decoder sets (a BMP's resolution) and those a caller may.
        {"resolution in centimetres", with(noise(20, 10, false), inCentimetres), false,
         wxBITMAP_TYPE_JPEG},
        {"resolution in centimetres with alpha", with(noise(20, 10, true), inCentimetres), false,
         wxBITMAP_TYPE_PNG},
        {"one resolution, no unit",
         with(noise(20, 10, true),
              [](wxImage& image) { image.SetOption(wxIMAGE_OPTION_RESOLUTION, 300); }),
         false, wxBITMAP_TYPE_PNG},
        {"quality",
         with(noise(40, 40, false),
              [](wxImage& image) { image.SetOption(wxIMAGE_OPTION_QUALITY, 30); }),
         false, wxBITMAP_TYPE_JPEG},
        {"compression",
         with(noise(40, 40, true),
              [](wxImage& image) {
                  image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, 9);
                  image.SetOption(wxIMAGE_OPTION_PNG_FILTER, PNG_FILTER_NONE);
              }),
         false, wxBITMAP_TYPE_PNG},
        // Written as a palette: left to the toolkit's encoder.
        {"palette", with(wxImage(16, 8), redSquareInPalette), true, wxBITMAP_TYPE_PNG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = "before";
        EXPECT_EQ(EncodePictureAnew(c.image, c.pngOnly, bytes), c.type);
        const std::string expected = testing_support::EncodePicture(c.image, c.type);
        EXPECT_EQ(bytes.size(), expected.size());
        EXPECT_TRUE(bytes == expected)
            << "first difference at byte "
            << std::mismatch(bytes.begin(), bytes.end(), expected.begin(), expected.end()).first
                - bytes.begin();
    }
    std::string bytes = "before";
    EXPECT_EQ(EncodePictureAnew(wxImage(), false, bytes), wxBITMAP_TYPE_INVALID);
    EXPECT_TRUE(bytes.empty());
    // No bytes either where the library refuses an option, as it refuses the toolkit's encoder
    // (a row filter it does not know): its error jumps out of it and leaves nothing behind.
    bytes = "before";
    EXPECT_EQ(EncodePictureAnew(
                  with(noise(8, 8, true),
                       [](wxImage& image) { image.SetOption(wxIMAGE_OPTION_PNG_FILTER, 5); }),
                  false, bytes),
              wxBITMAP_TYPE_INVALID);
    EXPECT_TRUE(bytes.empty());
}

TEST(PictureEncodeTest, PicturesOnlyTheToolkitEncodesLeaveItsHandlersAsTheyWere)
{
    AddImageHandlers();
    const struct
    {
        const char* name;
        wxImage image;
    } cases[] = {
        {"palette", with(wxImage(16, 8), redSquareInPalette)},
        {"grey",
         with(noise(20, 10, false),
              [](wxImage& image) { image.SetOption(wxIMAGE_OPTION_PNG_FORMAT, wxPNG_TYPE_GREY); })},
        {"16 bits",
         with(noise(20, 10, true),
              [](wxImage& image) { image.SetOption(wxIMAGE_OPTION_PNG_BITDEPTH, 16); })},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases)
        expected.push_back(testing_support::EncodePicture(c.image, wxBITMAP_TYPE_PNG));
    // Encoded while no handler for PNG is registered, as in a program that registered none.
    struct PngHandlerSetAside
    {
        wxList& handlers = wxImage::GetHandlers();
        wxImageHandler* png = wxImage::FindHandler(wxBITMAP_TYPE_PNG);
        const int at = handlers.IndexOf(png);
        PngHandlerSetAside() { handlers.DeleteObject(png); }
        ~PngHandlerSetAside()
        {
            if (png)
                handlers.Insert(size_t(at), png);
        }
    };
    const auto registered = [] {
        std::vector<std::string> names;
        for (const wxObject* handler : wxImage::GetHandlers())
            names.push_back(static_cast<const wxImageHandler*>(handler)->GetName().utf8_string());
        return names;
    };
    const PngHandlerSetAside setAside;
    ASSERT_NE(setAside.png, nullptr);
    const std::vector<std::string> before = registered();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        std::string bytes;
        EXPECT_EQ(EncodePictureAnew(cases[i].image, true, bytes), wxBITMAP_TYPE_PNG);
        EXPECT_TRUE(bytes == expected[i]);
        EXPECT_EQ(registered(), before);
    }
}

TEST(PictureEncodeTest, TheWatchIsCheckedEveryRowAndStopsTheEncode)
{
    struct Stop
    {};
    const WatchEveryCall everyCall;
    const int side = 3000;
    wxImage alpha(side, side);
    alpha.InitAlpha();
    for (const auto& [image, type] : {std::pair(wxImage(side, side), wxBITMAP_TYPE_JPEG),
                                      std::pair(alpha, wxBITMAP_TYPE_PNG)}) {
        SCOPED_TRACE(type == wxBITMAP_TYPE_PNG ? "PNG" : "JPEG");
        int checks = 0;
        std::string whole;
        {
            const CDecodeWatch watch([&checks] { ++checks; });
            EXPECT_EQ(EncodePictureAnew(image, false, whole), type);
        }
        EXPECT_GE(checks, side);
        // Stopped in its first rows and in its last, it lets go of what it held and of the
        // bytes written; encoded again, it writes the same bytes.
        for (const int stopAt : {2, side - 1}) {
            checks = 0;
            std::string bytes;
            {
                const CDecodeWatch watch([&checks, stopAt] {
                    if (++checks == stopAt)
                        throw Stop();
                });
                EXPECT_THROW(EncodePictureAnew(image, false, bytes), Stop);
            }
            EXPECT_EQ(checks, stopAt);
            EXPECT_TRUE(bytes.empty());
        }
        std::string again;
        EXPECT_EQ(EncodePictureAnew(image, false, again), type);
        EXPECT_EQ(again, whole);
    }
}

} // namespace
} // namespace slx
