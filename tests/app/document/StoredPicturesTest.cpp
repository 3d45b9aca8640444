// Pictures from files: GIF pictures decode as an independent decoder (ImageMagick) sees their
// first picture, and GIF files that announce or hide more than they show are refused before
// anything large is allocated or give only their first, small picture.
#include "app/document/StoredPictures.h"

#include "app/core/CWXError.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstdint>
#include <string>

namespace slx {
namespace {

using testing_support::RunCommand;

/// The first picture of the file as ImageMagick decodes it: 4 bytes a pixel, transparent
/// pixels with an alpha of 0.
std::string referenceRgba(const std::string& path)
{
    return RunCommand("convert '" + path + "[0]' -depth 8 rgba:-");
}

/// The image as 4 bytes a pixel, opaque where it has no alpha channel.
std::string rgba(const wxImage& image)
{
    std::string out;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const unsigned char alpha = image.HasAlpha() ? image.GetAlpha(x, y) : 255;
            // Transparent pixels have no colour of their own.
            out += static_cast<char>(alpha ? image.GetRed(x, y) : 0);
            out += static_cast<char>(alpha ? image.GetGreen(x, y) : 0);
            out += static_cast<char>(alpha ? image.GetBlue(x, y) : 0);
            out += static_cast<char>(alpha);
        }
    }
    return out;
}

TEST(StoredPicturesTest, GifGivesItsFirstPictureAsImageMagickDecodesIt)
{
    ScratchFolder folder;
    const struct
    {
        const char* name;
        const char* make; // convert's arguments before the file
    } cases[] = {
        // Interlaced rows, a transparent colour and many colours in one picture: ImageMagick
        // takes a second or two to write each GIF.
        {"interlaced, transparent",
         "-size 37x23 gradient:yellow-navy -colors 200 -fill red -draw 'rectangle 2,2 8,8' "
         "-transparent red -interlace GIF"},
        {"two pictures", "-delay 10 -size 8x6 xc:red -size 8x6 xc:blue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / (std::string(c.name) + ".gif");
        RunCommand(std::string("convert ") + c.make + " '" + path + "'");
        const wxImage image = LoadPictureFile(wxString::FromUTF8(path));
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(rgba(image), referenceRgba(path));
        EXPECT_EQ(image.HasAlpha(), std::string(c.name) != "two pictures");
    }
}

void putLittle16(std::string& out, unsigned value)
{
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>(value >> 8);
}

/// A picture of `width` x `height` pixels; its data is that of a 1 x 1 picture (a clear
/// code, pixel 0, the end code).
std::string gifPicture(unsigned width, unsigned height)
{
    std::string out(",");
    putLittle16(out, 0);
    putLittle16(out, 0);
    putLittle16(out, width);
    putLittle16(out, height);
    out += std::string("\0\x02\x02\x44\x01\0", 6);
    return out;
}

/// A GIF whose screen is `width` x `height` pixels, with a colour table of black and white,
/// then `body` and the end.
std::string gifFile(unsigned width, unsigned height, const std::string& body)
{
    std::string out("GIF89a");
    putLittle16(out, width);
    putLittle16(out, height);
    out += std::string("\x80\0\0\0\0\0\xff\xff\xff", 9);
    return out + body + ";";
}

TEST(StoredPicturesTest, GifsAnnouncingOrHidingLargePicturesCannotTakeTheirMemory)
{
    std::string eightHidden = gifPicture(1, 1);
    for (int i = 0; i < 8; ++i)
        eightHidden += gifPicture(10000, 10000);
    const struct
    {
        const char* name;
        std::string bytes;
        const char* error; // empty: decodes to a 1 x 1 picture
    } cases[] = {
        // The toolkit's decoder skipped the stray byte and took the screen's 20000 x 20000.
        {"stray byte before the picture",
         gifFile(20000, 20000, std::string(1, '\0') + gifPicture(1, 1)), "cannot be read"},
        {"first picture of 20000 x 20000", gifFile(1, 1, gifPicture(20000, 20000)), "too large"},
        {"first picture wider than 30000", gifFile(1, 1, gifPicture(30001, 1)), "too large"},
        {"eight large pictures behind a small one", gifFile(1, 1, eightHidden), ""},
        {"picture data cut off", gifFile(1, 1, gifPicture(1, 1).substr(0, 12)), "no picture"},
        {"no colour table", std::string("GIF89a\x01\0\x01\0\0\0\0", 13) + gifPicture(1, 1) + ";",
         "no picture"},
    };
    ScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "hostile.gif";
        ScratchFolder::write(path, c.bytes);
        std::string outcome;
        try {
            const wxImage image = LoadPictureFile(wxString::FromUTF8(path));
            outcome = image.IsOk() ? "" : "no picture";
            if (image.IsOk()) {
                EXPECT_EQ(image.GetSize(), wxSize(1, 1));
            }
        } catch (const wxutil::CWXError& error) {
            outcome = error.GetMessage().utf8_string();
            // The message names the file.
            EXPECT_NE(outcome.find(path), std::string::npos) << outcome;
        }
        if (*c.error == '\0') {
            EXPECT_EQ(outcome, "");
        } else {
            EXPECT_NE(outcome.find(c.error), std::string::npos) << outcome;
        }
    }
}

TEST(StoredPicturesTest, EmptyOrCutPicturesOfEveryTypeAreRefusedWithoutACrash)
{
    // libjpeg fails already when its source is set on empty data.
    for (const int type : {wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_BMP,
                           wxBITMAP_TYPE_GIF, wxBITMAP_TYPE_TIFF}) {
        SCOPED_TRACE(type);
        for (const std::string& bytes : {std::string(), std::string("\xFF\xD8\xFF", 3)}) {
            EXPECT_EQ(ReadPictureHeader(bytes.data(), bytes.size(), type), wxDefaultSize);
            EXPECT_THROW(CheckPictureSize(bytes.data(), bytes.size(), type, "'cut'"),
                         wxutil::CWXError);
            EXPECT_THROW(PictureDecodes(bytes, type, "'cut'"), wxutil::CWXError);
        }
    }
}

} // namespace
} // namespace slx
