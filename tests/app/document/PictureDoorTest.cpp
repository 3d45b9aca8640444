// Pictures from files: GIF pictures decode as an independent decoder (ImageMagick) sees their
// first picture, and GIF files that announce or hide more than they show are refused before
// anything large is allocated or give only their first, small picture. BMP files whose
// header or pixels the toolkit's decoder would misread are refused; the others decode as
// ImageMagick decodes them, and run-length ones, which are not given to the toolkit's
// decoder, to the very image it makes of them.
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/CTiffFile.h"
#include "app/document/pictures/DoorImageHandlers.h"
#include "app/document/pictures/PictureDoor.h"
#include "app/document/pictures/ScaledPicture.h"

#include "app/core/CWXError.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/imagbmp.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/palette.h>
#include <wx/stream.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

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

TEST(PictureDoorTest, GifGivesItsFirstPictureAsImageMagickDecodesIt)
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

TEST(PictureDoorTest, GifsAnnouncingOrHidingLargePicturesCannotTakeTheirMemory)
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

void putLittle32(std::string& out, uint32_t value)
{
    putLittle16(out, value & 0xffff);
    putLittle16(out, value >> 16);
}

/// A BMP with the 40-byte header (or `headerSize` bytes of it) of `width` x `height` pixels
/// (negative: rows top-down) at `bits` a pixel in `compression`, a palette of `colours`
/// grey levels (`used` as the count the header gives, `colours` when absent), then `pixels`.
std::string bmpFile(int32_t width, int32_t height, unsigned bits, uint32_t compression, int colours,
                    const std::string& pixels, std::optional<int32_t> used = std::nullopt,
                    uint32_t headerSize = 40)
{
    std::string out("BM");
    putLittle32(out, 0);
    putLittle32(out, 0);
    putLittle32(out, 54 + 4 * colours);
    putLittle32(out, headerSize);
    putLittle32(out, static_cast<uint32_t>(width));
    putLittle32(out, static_cast<uint32_t>(height));
    putLittle16(out, 1);
    putLittle16(out, bits);
    putLittle32(out, compression);
    out += std::string(12, '\0');
    putLittle32(out, static_cast<uint32_t>(used.value_or(colours)));
    putLittle32(out, 0);
    for (int i = 0; i < colours; ++i)
        putLittle32(out, 0x010101u * static_cast<uint32_t>(i * 255 / std::max(colours - 1, 1)));
    return out + pixels;
}

/// A BMP with the 12-byte header: 16-bit sizes, 8 bits a pixel, a palette of 256 entries of
/// 3 bytes.
std::string bmpCoreFile(int16_t width, int16_t height, const std::string& pixels)
{
    std::string out("BM");
    putLittle32(out, 0);
    putLittle32(out, 0);
    putLittle32(out, 26 + 3 * 256);
    putLittle32(out, 12);
    putLittle16(out, static_cast<uint16_t>(width));
    putLittle16(out, static_cast<uint16_t>(height));
    putLittle16(out, 1);
    putLittle16(out, 8);
    for (int i = 0; i < 256; ++i)
        out += std::string(3, static_cast<char>(i));
    return out + pixels;
}

int g_bmpAssertions = 0;

void countBmpAssertion(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    ++g_bmpAssertions;
}

TEST(PictureDoorTest, BmpHeadersAndPixelsTheDecoderWouldMisreadAreRefused)
{
    const std::string fourGreys("\0\x01\x02\x03", 4);
    const struct
    {
        const char* name;
        std::string bytes;
        const char* outcome; // empty: decodes to a 4 x 2 picture
    } cases[] = {
        {"negative width", bmpFile(-251, -1, 24, 0, 0, std::string(800, '\0')), "cannot be read"},
        {"no width", bmpFile(0, 2, 24, 0, 0, std::string(32, '\0')), "cannot be read"},
        {"no height", bmpFile(4, 0, 24, 0, 0, std::string(32, '\0')), "cannot be read"},
        {"least height", bmpFile(4, INT32_MIN, 24, 0, 0, ""), "cannot be read"},
        {"12-byte header", bmpCoreFile(4, 2, fourGreys + fourGreys), ""},
        {"negative width in the 12-byte header", bmpCoreFile(-4, 2, fourGreys + fourGreys),
         "cannot be read"},
        {"20-byte header", bmpFile(4, 2, 24, 0, 0, std::string(32, '\0'), std::nullopt, 20),
         "cannot be read"},
        {"2 bits a pixel", bmpFile(4, 2, 2, 0, 4, std::string(8, '\0')), "cannot be read"},
        {"4-bit runs at 8 bits", bmpFile(4, 2, 8, 2, 4, std::string(8, '\0')), "cannot be read"},
        {"257 colours", bmpFile(4, 2, 8, 0, 2, fourGreys + fourGreys, 257), "cannot be read"},
        {"negative colours", bmpFile(4, 2, 8, 0, 2, fourGreys + fourGreys, -2), "cannot be read"},
        {"colour past the palette at 1 bit",
         bmpFile(4, 2, 1, 0, 1, std::string("\x80\0\0\0\0\0\0\0", 8)), "no picture"},
        {"colour past a short palette", bmpFile(4, 2, 8, 0, 2, fourGreys + fourGreys),
         "no picture"},
        {"run past the row", bmpFile(4, 2, 8, 1, 4, std::string("\0\x06\0\x01\x02\x03\x01\x02", 8)),
         "no picture"},
        {"move past the last row",
         bmpFile(4, 2, 8, 1, 4, std::string("\0\x02\0\x03\x04\x01\0\x01", 8)), "no picture"},
        {"4-bit absolute run past the row",
         bmpFile(4, 2, 4, 2, 16, std::string("\0\x05\x12\x34\x50\0\0\x01", 8)), "no picture"},
        {"8-bit run in a colour past a short palette",
         bmpFile(4, 2, 8, 1, 2, std::string("\x04\x01\0\0\x04\x02\0\x01", 8)), "no picture"},
        {"short palette", bmpFile(4, 2, 8, 0, 4, fourGreys + fourGreys), ""},
        {"top-down rows", bmpFile(4, -2, 8, 0, 4, fourGreys + fourGreys), ""},
        {"8-bit runs", bmpFile(4, 2, 8, 1, 4, std::string("\x04\x01\0\0\x04\x03\0\x01", 8)), ""},
    };
    const wxAssertHandler_t previous = wxSetAssertHandler(countBmpAssertion);
    g_bmpAssertions = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string outcome;
        try {
            const wxImage image = DecodePicture(c.bytes, wxBITMAP_TYPE_BMP, "'sent.bmp'");
            outcome = image.IsOk() ? "" : "no picture";
            if (image.IsOk()) {
                EXPECT_EQ(image.GetSize(), wxSize(4, 2));
            }
        } catch (const wxutil::CWXError& error) {
            outcome = error.GetMessage().utf8_string();
        }
        if (*c.outcome == '\0') {
            EXPECT_EQ(outcome, "");
        } else {
            EXPECT_NE(outcome.find(c.outcome), std::string::npos) << outcome;
        }
    }
    wxSetAssertHandler(previous);
    EXPECT_EQ(g_bmpAssertions, 0);

    // Pictures ImageMagick writes (1, 4, 8 and 24 bits a pixel) still decode as it decodes
    // them. (Its 8-bit runs the toolkit's decoder misplaces.)
    ScratchFolder folder;
    for (const char* make : {"-colors 2 -type palette", "-colors 12 -type palette",
                             "-colors 200 -type palette -compress none", "-type truecolor"}) {
        SCOPED_TRACE(make);
        const std::string path = folder / "written.bmp";
        RunCommand(std::string("convert -size 37x23 gradient:yellow-navy ") + make
                   + " 'BMP3:" + path + "'");
        const wxImage image = LoadPictureFile(wxString::FromUTF8(path));
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(rgba(image), referenceRgba(path));
    }
}

/// Bytes in memory as the toolkit's decoder reads them from a file: a seek past the end
/// succeeds, a read there fails.
class CBytesStream : public wxInputStream
{
public:
    explicit CBytesStream(const std::string& bytes) : m_bytes(bytes) {}

    wxFileOffset GetLength() const override { return static_cast<wxFileOffset>(m_bytes.size()); }
    bool IsSeekable() const override { return true; }

protected:
    size_t OnSysRead(void* buffer, size_t size) override
    {
        const size_t at = static_cast<size_t>(std::min<wxFileOffset>(m_at, GetLength()));
        const size_t n = std::min(size, m_bytes.size() - at);
        if (n == 0)
            m_lasterror = wxSTREAM_EOF;
        std::memcpy(buffer, m_bytes.data() + at, n);
        m_at = static_cast<wxFileOffset>(at + n);
        return n;
    }
    wxFileOffset OnSysSeek(wxFileOffset offset, wxSeekMode mode) override
    {
        m_at = (mode == wxFromCurrent ? m_at : mode == wxFromEnd ? GetLength() : 0) + offset;
        return m_at;
    }
    wxFileOffset OnSysTell() const override { return m_at; }

private:
    const std::string& m_bytes;
    wxFileOffset m_at = 0;
};

/// Expects `ours` to be the toolkit's image `toolkits`: both invalid, or the same pixels,
/// alpha, mask, palette and options.
void expectSameImage(const wxImage& ours, const wxImage& toolkits)
{
    ASSERT_EQ(ours.IsOk(), toolkits.IsOk());
    if (!toolkits.IsOk())
        return;
    ASSERT_EQ(ours.GetSize(), toolkits.GetSize());
    const size_t bytes = size_t(3) * toolkits.GetWidth() * toolkits.GetHeight();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ours.GetData()), bytes),
              std::string(reinterpret_cast<const char*>(toolkits.GetData()), bytes));
    EXPECT_EQ(ours.HasAlpha(), toolkits.HasAlpha());
    EXPECT_EQ(ours.HasMask(), toolkits.HasMask());
    ASSERT_EQ(ours.HasPalette(), toolkits.HasPalette());
    if (toolkits.HasPalette()) {
        const wxPalette& theirs = toolkits.GetPalette();
        ASSERT_EQ(ours.GetPalette().GetColoursCount(), theirs.GetColoursCount());
        for (int i = 0; i < theirs.GetColoursCount(); ++i) {
            unsigned char r[2], g[2], b[2];
            ASSERT_TRUE(ours.GetPalette().GetRGB(i, &r[0], &g[0], &b[0]));
            ASSERT_TRUE(theirs.GetRGB(i, &r[1], &g[1], &b[1]));
            EXPECT_TRUE(r[0] == r[1] && g[0] == g[1] && b[0] == b[1]) << "colour " << i;
        }
    }
    for (const wxString& option :
         {wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_OPTION_RESOLUTIONX, wxIMAGE_OPTION_RESOLUTIONY,
          wxIMAGE_OPTION_RESOLUTION, wxString(wxIMAGE_OPTION_BMP_FORMAT)}) {
        EXPECT_EQ(ours.HasOption(option), toolkits.HasOption(option)) << option;
        EXPECT_EQ(ours.GetOption(option), toolkits.GetOption(option)) << option;
    }
}

TEST(PictureDoorTest, RunLengthBmpDecodesAsTheToolkitsDecoderDecodesIt)
{
    wxInitAllImageHandlers();
    const auto rle8 = [](int32_t height, const std::string& pixels, int colours = 4) {
        return bmpFile(5, height, 8, 1, colours, pixels);
    };
    const auto rle4 = [](int32_t height, const std::string& pixels) {
        return bmpFile(5, height, 4, 2, 16, pixels);
    };
    // Pixels the data leaves unset have the first colour: not black here.
    const auto tealFirst = [](std::string bytes) {
        return bytes.replace(54, 3, "\x80\x80\x00", 3);
    };
    using namespace std::string_literals;
    const std::string rows8 = "\x05\x01\0\0\x03\x02\0\0\x05\x03\0\x01"s;
    const std::string rows4 = "\x05\x12\0\0\x04\x34\0\0\x05\xab\0\x01"s;
    const struct
    {
        const char* name;
        std::string bytes;
    } handMade[] = {
        {"8-bit runs and ends of rows", rle8(3, rows8)},
        {"8-bit, top-down", rle8(-3, rows8)},
        {"8-bit, a short palette", rle8(3, "\x05\x01\0\0\x03\x01\0\x01"s, 2)},
        {"8-bit, a move", tealFirst(rle8(3, "\x02\x01\0\x02\x01\x01\x01\x03\0\x01"s))},
        {"8-bit, a move past the row and down to the last",
         rle8(-3, "\x01\x02\0\x02\x09\x00\x02\x03\0\x02\0\x01\x01\x01\0\x01"s)},
        {"8-bit, absolute runs, odd and even",
         rle8(2, "\0\x03\x01\x02\x03\0\x02\x01\0\x04\x03\x02\x01\0\x01\x02\0\x01"s)},
        {"8-bit, an end of row where the row ended by itself is no row",
         rle8(3, "\x05\x01\0\0\x05\x02\0\0\x02\x03\0\x01"s)},
        {"8-bit, rows all given, no end of picture", rle8(2, "\x05\x01\x05\x02"s)},
        {"8-bit, pixels left unset", tealFirst(rle8(3, "\x02\x01\0\x01"s))},
        {"8-bit, the end of picture first", tealFirst(rle8(3, "\0\x01"s))},
        {"4-bit runs in two colours", rle4(3, rows4)},
        {"4-bit, top-down", rle4(-3, rows4)},
        {"4-bit, absolute runs, odd and even",
         rle4(3, "\0\x05\x12\x34\x50\0\0\x03\x12\x30\x02\x45\x03\xff\0\0\x01\x0e\0\x01"s)},
        {"4-bit, a move", rle4(3, "\x03\x9a\0\x02\x01\x02\x02\x21\0\x01"s)},
        {"4-bit, pixels left unset", tealFirst(rle4(3, "\x01\x07\0\0\0\x01"s))},
    };
    // Data that ends before the picture is whole is damage, as for every form (the toolkit's
    // decoder gives what it read as a whole picture).
    const struct
    {
        const char* name;
        std::string bytes;
    } cutShort[] = {
        {"8-bit, no pixel data", rle8(3, "")},
        {"8-bit, cut in a run", tealFirst(rle8(3, "\x05\x01\0\0\x03"s))},
        {"8-bit, cut in an absolute run", rle8(3, "\0\x03\x01\x02"s)},
        {"8-bit, cut before the padding", rle8(3, "\0\x03\x01\x02\x03"s)},
        {"8-bit, cut in a move", rle8(3, "\x01\x01\0\x02\x01"s)},
        {"8-bit, cut in the palette", rle8(3, rows8).substr(0, 54 + 4 * 3)},
        {"8-bit, the data past the end",
         rle8(3, rows8).replace(10, 4, std::string("\xff\x0f\0\0", 4))},
        {"4-bit, cut in an absolute run", rle4(3, "\0\x05\x12\x34"s)},
        {"4-bit, cut before the padding", rle4(3, "\0\x05\x12\x34\x50"s)},
    };
    for (const auto& c : cutShort) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DecodePicture(c.bytes, wxBITMAP_TYPE_BMP, "'runs.bmp'").IsOk());
    }
    const auto check = [](const std::string& bytes) {
        wxImage toolkits;
        {
            CBytesStream in(bytes);
            wxLogNull quiet;
            toolkits.LoadFile(in, wxBITMAP_TYPE_BMP);
        }
        expectSameImage(DecodePicture(bytes, wxBITMAP_TYPE_BMP, "'runs.bmp'"), toolkits);
    };
    for (const auto& c : handMade) {
        SCOPED_TRACE(c.name);
        check(c.bytes);
    }

    // Pictures ImageMagick writes in runs, with their resolution.
    ScratchFolder folder;
    for (const char* make : {"-size 37x23 gradient:yellow-navy -colors 200",
                             "-size 61x17 plasma:fractal -seed 7 -colors 250",
                             "-size 300x2 xc:teal -colors 2 -density 72 -units PixelsPerInch",
                             "-size 40x30 pattern:checkerboard -colors 12"}) {
        SCOPED_TRACE(make);
        const std::string path = folder / "runs.bmp";
        RunCommand(std::string("convert ") + make + " -type palette -compress RLE 'BMP3:" + path
                   + "'");
        const std::string bytes = ScratchFolder::read(path);
        ASSERT_EQ(bytes[30], '\x01');
        check(bytes);
    }
}

/// `bmp` (made by bmpFile without a palette, in bit fields) with the colour masks given.
/// `headerSize` 40 makes the classic form: the three masks after the 40-byte header, then
/// `slack` bytes, then the pixels where the data offset says; 56, 108 or 124 make the forms
/// whose header holds the masks, `alpha` after them.
std::string withMasks(std::string bmp, uint32_t red, uint32_t green, uint32_t blue,
                      uint32_t headerSize = 40, size_t slack = 0, uint32_t alpha = 0)
{
    std::string masks;
    for (const uint32_t mask : {red, green, blue})
        putLittle32(masks, mask);
    if (headerSize == 40) {
        bmp.insert(54, masks + std::string(slack, '\x5a'));
    } else {
        // The alpha mask, then the colour space and its end points and gammas.
        putLittle32(masks, alpha);
        bmp.insert(54, masks + std::string(headerSize - 40 - 16, '\0'));
        std::string size;
        putLittle32(size, headerSize);
        bmp.replace(14, 4, size);
    }
    const uint32_t offset = 14 + headerSize + (headerSize == 40 ? 12 + slack : 0);
    std::string at;
    putLittle32(at, offset);
    bmp.replace(10, 4, at);
    return bmp;
}

/// `count` bytes of no pattern, the same each time.
std::string noise(size_t count, unsigned seed = 1)
{
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((i + seed) * 2654435761u >> 24);
    return bytes;
}

/// One row of `pixels` at `bits` a pixel in a header of `headerSize` bytes: in bit fields of
/// `masks` (red, green, blue, alpha), or without masks when there are none.
std::string bitFieldBmp(unsigned bits, uint32_t headerSize,
                        const std::optional<std::array<uint32_t, 4>>& masks,
                        const std::vector<uint32_t>& pixels)
{
    std::string row;
    for (const uint32_t pixel : pixels) {
        if (bits == 16)
            putLittle16(row, pixel);
        else
            putLittle32(row, pixel);
    }
    row.resize((row.size() + 3) / 4 * 4, '\0');
    const auto width = static_cast<int32_t>(pixels.size());
    std::string bmp = bmpFile(width, 1, bits, 0, 0, row);
    if (masks) {
        const auto& [red, green, blue, alpha] = *masks;
        bmp = withMasks(bmpFile(width, 1, bits, 3, 0, row), red, green, blue, headerSize, 0, alpha);
    }
    // ImageMagick warns of a file size that does not match.
    std::string size;
    putLittle32(size, static_cast<uint32_t>(bmp.size()));
    return bmp.replace(2, 4, size);
}

TEST(PictureDoorTest, BitFieldBmpScalesEachFieldByItsWidth)
{
    // Named pixels and the colours they show, red, green, blue and alpha; then the channels
    // (none, the colours, all) that must be ImageMagick's reading within 1, over noise too.
    // ImageMagick 6.9 takes fields narrower than 8 bits but 5 and green's 6 in 16-bit
    // pixels for their bits shifted (white 4-bit fields as 240, a 1-bit alpha as 128).
    struct Pixel
    {
        uint32_t value;
        std::array<int, 4> shows;
    };
    const struct
    {
        const char* name;
        unsigned bits;
        uint32_t headerSize;
        std::optional<std::array<uint32_t, 4>> masks;
        std::vector<Pixel> pixels;
        int asImageMagick;
    } shapes[] = {
        {"5-5-5 without masks",
         16,
         40,
         std::nullopt,
         {{0x7fff, {255, 255, 255, 255}}, {0x3def, {123, 123, 123, 255}}},
         4},
        {"5-5-5",
         16,
         40,
         {{0x7c00, 0x03e0, 0x001f, 0}},
         {{0x7fff, {255, 255, 255, 255}}, {0x0421, {8, 8, 8, 255}}},
         4},
        {"5-6-5",
         16,
         108,
         {{0xf800, 0x07e0, 0x001f, 0}},
         {{0xffff, {255, 255, 255, 255}}, {0x8410, {132, 130, 132, 255}}},
         4},
        {"4-4-4-4",
         16,
         124,
         {{0x0f00, 0x00f0, 0x000f, 0xf000}},
         {{0xffff, {255, 255, 255, 255}},
          {0x8888, {136, 136, 136, 136}},
          {0x1234, {34, 51, 68, 17}}},
         0},
        {"1-5-5-5",
         16,
         56,
         {{0x7c00, 0x03e0, 0x001f, 0x8000}},
         {{0xffff, {255, 255, 255, 255}}, {0x7fff, {255, 255, 255, 0}}, {0x801f, {0, 0, 255, 255}}},
         3},
        {"10-10-10",
         32,
         40,
         {{0x3ff00000, 0x000ffc00, 0x000003ff, 0}},
         {{514u << 20 | 514u << 10 | 514u, {128, 128, 128, 255}},
          {0x3fffffff, {255, 255, 255, 255}}},
         4},
        {"16-8-8",
         32,
         108,
         {{0xffff0000, 0x0000ff00, 0x000000ff, 0}},
         {{0x80008080, {128, 128, 128, 255}},
          {0xffffffff, {255, 255, 255, 255}},
          {0x7fff0102, {127, 1, 2, 255}}},
         4},
        {"8-8-8-8",
         32,
         124,
         {{0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000}},
         {{0x80ff8040, {255, 128, 64, 128}}, {0x00ffffff, {255, 255, 255, 0}}},
         4},
        // A header of 40 bytes holds no alpha mask.
        {"8-8-8 after 40 bytes",
         32,
         40,
         {{0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000}},
         {{0x80ff8040, {255, 128, 64, 255}}},
         4},
        {"no red", 32, 40, {{0, 0x0000ff00, 0x000000ff, 0}}, {{0xffffffff, {0, 255, 255, 255}}}, 4},
    };
    ScratchFolder folder;
    for (const auto& c : shapes) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> values;
        for (const Pixel& pixel : c.pixels)
            values.push_back(pixel.value);
        std::mt19937 random(c.bits);
        for (int i = 0; c.asImageMagick && i < 64; ++i)
            values.push_back(static_cast<uint32_t>(random()));
        const std::string bytes = bitFieldBmp(c.bits, c.headerSize, c.masks, values);
        const wxImage image = DecodePicture(bytes, wxBITMAP_TYPE_BMP, "'bits.bmp'");
        ASSERT_TRUE(image.IsOk());
        const auto channel = [&image](int x, int which) {
            return which == 0 ? image.GetRed(x, 0)
                : which == 1  ? image.GetGreen(x, 0)
                : which == 2  ? image.GetBlue(x, 0)
                              : (image.HasAlpha() ? image.GetAlpha(x, 0) : 255);
        };
        for (size_t x = 0; x < c.pixels.size(); ++x) {
            for (int which = 0; which < 4; ++which)
                EXPECT_EQ(channel(static_cast<int>(x), which), c.pixels[x].shows[which])
                    << "pixel " << x << ", channel " << which;
        }
        if (!c.asImageMagick)
            continue;
        const std::string path = folder / "bits.bmp";
        ScratchFolder::write(path, bytes);
        const std::string reference = referenceRgba(path);
        ASSERT_EQ(reference.size(), 4 * values.size());
        int differing = 0;
        for (size_t x = 0; x < values.size(); ++x) {
            for (int which = 0; which < c.asImageMagick; ++which) {
                const int theirs = static_cast<unsigned char>(reference[4 * x + which]);
                differing += std::abs(channel(static_cast<int>(x), which) - theirs) > 1;
            }
        }
        EXPECT_EQ(differing, 0);
    }

    // Masks that describe no channel are refused as a header that cannot be read (ImageMagick
    // shows some picture of them).
    const struct
    {
        const char* name;
        unsigned bits;
        uint32_t headerSize;
        std::array<uint32_t, 4> masks;
    } refused[] = {
        {"a gap", 32, 40, {0x0f0f0000, 0x0000ff00, 0x000000ff, 0}},
        {"overlapping colours", 32, 40, {0x00ffff00, 0x0000ff00, 0x000000ff, 0}},
        {"alpha over blue", 32, 124, {0x00ff0000, 0x0000ff00, 0x000000ff, 0x000000ff}},
        {"alpha with a gap", 32, 124, {0x00ff0000, 0x0000ff00, 0x000000ff, 0xf5000000}},
        {"all 32 bits", 32, 40, {0xffffffff, 0, 0, 0}},
        {"wider than the pixel", 16, 40, {0x001f0000, 0x07e0, 0x001f, 0}},
        {"alpha past the pixel", 16, 108, {0x7c00, 0x03e0, 0x001f, 0xff000000}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        try {
            DecodePicture(bitFieldBmp(c.bits, c.headerSize, c.masks, {0xffffffff, 0x12345678}),
                          wxBITMAP_TYPE_BMP, "'bits.bmp'");
            ADD_FAILURE() << "not refused";
        } catch (const wxutil::CWXError& error) {
            EXPECT_EQ(error.GetMessage(), "The header of the picture 'bits.bmp' cannot be read.");
        }
    }
}

TEST(PictureDoorTest, DirectColourBmpAndTiffDecodeAsTheToolkitsDecoders)
{
    // 5 x 3 pixels: rows of 16, 24 and 32 bits a pixel padded to 4 bytes.
    std::string alphaRows = noise(5 * 4 * 3);
    std::string noAlpha = alphaRows;
    for (size_t i = 3; i < noAlpha.size(); i += 4)
        noAlpha[i] = 0;
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"24 bits", bmpFile(5, 3, 24, 0, 0, noise(16 * 3))},
        {"24 bits, top-down", bmpFile(5, -3, 24, 0, 0, noise(16 * 3))},
        {"32 bits with alpha", bmpFile(5, 3, 32, 0, 0, alphaRows)},
        {"32 bits, alpha all 0", bmpFile(5, 3, 32, 0, 0, noAlpha)},
        {"32 bits, masks in the header",
         withMasks(bmpFile(5, 3, 32, 3, 0, alphaRows), 0xff00, 0xff0000, 0xff, 108)},
        {"24 bits, the last row's padding missing", bmpFile(5, 3, 24, 0, 0, noise(16 * 3 - 1))},
    };
    wxInitAllImageHandlers();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxImage toolkits;
        {
            CBytesStream in(c.bytes);
            wxLogNull quiet;
            ASSERT_TRUE(wxBMPHandler().LoadFile(&toolkits, in, false));
        }
        expectSameImage(DecodePicture(c.bytes, wxBITMAP_TYPE_BMP, "'sent.bmp'"), toolkits);
    }

    // The classic form of bit fields, three masks after a 40-byte header (with or without
    // bytes between them and the pixels, which start where the data offset says), as the same
    // pixels and masks in a header that holds them.
    const struct
    {
        unsigned bits;
        uint32_t red, green, blue;
        std::string pixels;
    } masked[] = {{16, 0xf800, 0x07e0, 0x1f, noise(12 * 3)},
                  {32, 0xff00, 0xff0000, 0xff, alphaRows}};
    for (const auto& m : masked) {
        const std::string bmp = bmpFile(5, 3, m.bits, 3, 0, m.pixels);
        const wxImage inHeader = DecodePicture(withMasks(bmp, m.red, m.green, m.blue, 108),
                                               wxBITMAP_TYPE_BMP, "'sent.bmp'");
        ASSERT_TRUE(inHeader.IsOk());
        for (const size_t slack : {0, 16, 5}) {
            SCOPED_TRACE(::testing::Message() << m.bits << " bits, " << slack << " bytes apart");
            expectSameImage(DecodePicture(withMasks(bmp, m.red, m.green, m.blue, 40, slack),
                                          wxBITMAP_TYPE_BMP, "'sent.bmp'"),
                            inHeader);
        }
    }

    // TIFF pictures ImageMagick writes, in strips and tiles, planes together and apart, from
    // every corner, as the toolkit's decoder and ImageMagick see them.
    ScratchFolder folder;
    for (const char* make :
         {"-compress none", "-compress lzw -define tiff:rows-per-strip=3",
          "-compress zip -define tiff:tile-geometry=16x16", "-colorspace Gray -compress none",
          "-type palette -colors 40", "-compress jpeg -quality 90",
          "-compress jpeg -define tiff:tile-geometry=16x16",
          "-compress lzw -interlace plane -define tiff:rows-per-strip=5",
          "-alpha set -channel A -fx 'i/w' -compress zip -interlace plane "
          "-define tiff:tile-geometry=16x16",
          "-compress zip -orient bottom-left", "-compress zip -orient top-right",
          "-compress zip -orient bottom-right -define tiff:tile-geometry=16x16"}) {
        SCOPED_TRACE(make);
        const std::string path = folder / "written.tif";
        RunCommand(std::string("convert -size 37x23 gradient:yellow-navy -depth 8 ") + make + " '"
                   + path + "'");
        const wxImage ours = LoadPictureFile(wxString::FromUTF8(path));
        const wxImage toolkits(wxString::FromUTF8(path), wxBITMAP_TYPE_TIFF);
        ASSERT_TRUE(ours.IsOk() && toolkits.IsOk());
        // The toolkit widens a palette's 16-bit colours by a shift, libtiff and ImageMagick by
        // scaling; ImageMagick decodes JPEG data by a library of its own and leaves a picture
        // stored from another corner as stored; libtiff gives colours with alpha multiplied.
        const std::string how = make;
        if (how.find("palette") == std::string::npos) {
            EXPECT_TRUE(rgba(ours) == rgba(toolkits));
            EXPECT_EQ(ours.HasAlpha(), toolkits.HasAlpha());
        }
        if (how.find("jpeg") == std::string::npos && how.find("orient") == std::string::npos
            && how.find("alpha") == std::string::npos) {
            EXPECT_TRUE(rgba(ours) == referenceRgba(path));
        }
    }
}

TEST(PictureDoorTest, PicturesCutShortAreDamageInEveryForm)
{
    wxInitAllImageHandlers();
    wxImage noisy(200, 150);
    const std::string pixels = noise(200 * 150 * 3, 7);
    std::memcpy(noisy.GetData(), pixels.data(), pixels.size());
    for (const int type :
         {wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_BMP, wxBITMAP_TYPE_TIFF}) {
        SCOPED_TRACE(type);
        const std::string whole =
            testing_support::EncodePicture(noisy, static_cast<wxBitmapType>(type));
        ASSERT_TRUE(DecodePicture(whole, type, "'whole'").IsOk());
        // The top 70 % of the rows is there.
        const std::string cut = whole.substr(0, whole.size() * 7 / 10);
        // A TIFF's directory may come last: its header is then cut off.
        const auto shows = [&cut, type](bool decodesOnly) {
            try {
                return decodesOnly ? PictureDecodes(cut, type, "'cut'")
                                   : DecodePicture(cut, type, "'cut'").IsOk();
            } catch (const wxutil::CWXError& error) {
                EXPECT_NE(error.GetMessage().Find("header"), wxNOT_FOUND) << error.GetMessage();
                return false;
            }
        };
        EXPECT_FALSE(shows(false));
        EXPECT_FALSE(shows(true));
    }
    const std::string gif = testing_support::UncompressedGif(200, 150);
    EXPECT_FALSE(
        DecodePicture(gif.substr(0, gif.size() * 7 / 10), wxBITMAP_TYPE_GIF, "'cut'").IsOk());

    // A BMP that declares 10 954 x 10 954 pixels of 24 bits and holds 64 bytes is found
    // damaged before anything is allocated for it.
    const std::string declared = bmpFile(10954, 10954, 24, 0, 0, std::string(64, '\0'));
    EXPECT_EQ(CheckPictureSize(declared.data(), declared.size(), wxBITMAP_TYPE_BMP, "'x'"),
              wxSize(10954, 10954));
    EXPECT_FALSE(DecodePicture(declared, wxBITMAP_TYPE_BMP, "'sent.bmp'").IsOk());
}

TEST(PictureDoorTest, EmptyOrCutPicturesOfEveryTypeAreRefusedWithoutACrash)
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

TEST(PictureDoorTest, JpegDecodesAsTheToolkitsDecoderDecodesIt)
{
    wxInitAllImageHandlers();
    ScratchFolder folder;
    const std::string rgb = folder / "rgb.jpg";
    wxImage picture(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            picture.SetRGB(x, y, x * 6, y * 8, (x + y) * 3);
    ScratchFolder::write(rgb, testing_support::EncodePicture(picture, wxBITMAP_TYPE_JPEG));
    RunCommand("convert '" + rgb + "' -colorspace Gray '" + folder / "grey.jpg" + "'");
    RunCommand("convert '" + rgb + "' -colorspace CMYK '" + folder / "cmyk.jpg" + "'");
    for (const std::string& path : {rgb, folder / "grey.jpg", folder / "cmyk.jpg",
                                    std::string(TEST_DATA_DIR) + "/progressive.jpg"}) {
        SCOPED_TRACE(path);
        const wxImage ours = LoadPictureFile(wxString::FromUTF8(path));
        const wxImage toolkits(wxString::FromUTF8(path), wxBITMAP_TYPE_JPEG);
        ASSERT_TRUE(ours.IsOk() && toolkits.IsOk());
        EXPECT_EQ(rgba(ours), rgba(toolkits));
    }
}

TEST(PictureDoorTest, PngDecodesAsTheToolkitsDecoderDecodesIt)
{
    wxInitAllImageHandlers();
    ScratchFolder folder;
    const std::string gradient = "-size 37x23 gradient:yellow-navy";
    const struct
    {
        const char* name;
        std::string make; // convert's arguments before the file
    } cases[] = {
        {"rgb", gradient},
        {"grey, 16 bits", gradient + " -colorspace Gray -depth 16"},
        {"grey with alpha", gradient + " -colorspace Gray -alpha set -channel A -fx 'i/w'"},
        {"palette, a transparent colour",
         gradient
             + " -colors 20 -fill red -draw 'rectangle 2,2 8,8' -transparent red "
               "PNG8:"},
        {"rgba, 16 bits", gradient + " -alpha set -channel A -fx 'j/h' -depth 16"},
        {"alpha all opaque", gradient + " -alpha set -define png:color-type=6"},
        {"interlaced, alpha", gradient + " -alpha set -channel A -fx 'i/w' -interlace PNG"},
        {"interlaced", gradient + " -interlace PNG"},
        // Passes without columns or rows.
        {"interlaced, one column", "-size 1x9 gradient:yellow-navy -interlace PNG"},
        {"interlaced, one row", "-size 9x1 gradient:yellow-navy -interlace PNG"},
        {"one bit", "-size 13x7 pattern:checkerboard -monochrome"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "picture.png";
        RunCommand("convert " + c.make + (c.make.ends_with(":") ? "" : " ") + "'" + path + "'");
        const wxImage ours = LoadPictureFile(wxString::FromUTF8(path));
        const wxImage toolkits(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(ours.IsOk() && toolkits.IsOk());
        EXPECT_EQ(ours.HasAlpha(), toolkits.HasAlpha());
        EXPECT_EQ(rgba(ours), rgba(toolkits));
    }
}

TEST(PictureDoorTest, PngChunksAPictureIsNotShownWithAreSkippedUnread)
{
    using testing_support::PngChunk;
    using testing_support::WithPngChunks;
    wxInitAllImageHandlers();
    wxImage picture(40, 30);
    picture.InitAlpha();
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            picture.SetRGB(x, y, x * 6, y * 8, 90);
            picture.SetAlpha(x, y, static_cast<unsigned char>(x * y));
        }
    }
    const std::string plain = testing_support::EncodePicture(picture, wxBITMAP_TYPE_PNG);
    // 8 MiB of text each, deflated to a few KiB: inflated and kept, a hundred of them took
    // seconds and gigabytes.
    const std::string bomb = testing_support::Deflated(std::string(8 << 20, 'a'));
    std::string texts;
    for (int i = 0; i < 100; ++i)
        texts += PngChunk("zTXt", std::string("Comment\0\0", 9) + bomb);
    const std::string international = PngChunk("iTXt", std::string("Comment\0\1\0\0\0", 12) + bomb);
    const size_t end = plain.size() - 12;
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a hundred compressed texts", WithPngChunks(plain, texts)},
        {"an international text after the pixels",
         plain.substr(0, end) + international + plain.substr(end)},
        {"a colour profile",
         WithPngChunks(plain, PngChunk("iCCP", std::string("icc\0\0", 5) + bomb))},
        {"a chunk of no known type",
         WithPngChunks(plain, PngChunk("prVt", std::string(5000, 'x')))},
    };
    const wxImage expected = DecodePicture(plain, wxBITMAP_TYPE_PNG, "'plain.png'");
    ASSERT_TRUE(expected.IsOk());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxImage image = DecodePicture(c.bytes, wxBITMAP_TYPE_PNG, "'sent.png'");
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(rgba(image), rgba(expected));
        EXPECT_TRUE(PictureDecodes(c.bytes, wxBITMAP_TYPE_PNG, "'sent.png'"));
    }

    // A chunk that declares 268 MB in a file of a few hundred bytes is damage, found before
    // anything is allocated for it.
    const std::string declared =
        plain.substr(0, 33) + std::string("\x10\0\0\0iTXt", 8) + std::string(300, 'x');
    EXPECT_FALSE(DecodePicture(declared, wxBITMAP_TYPE_PNG, "'sent.png'").IsOk());
    EXPECT_FALSE(PictureDecodes(declared, wxBITMAP_TYPE_PNG, "'sent.png'"));

    // The watch checks from the first byte: a picture cut inside the 4 MiB of text that come
    // before its pixels is stopped there, before it is found damaged.
    struct Stop
    {};
    const std::string early =
        WithPngChunks(
            plain, PngChunk("tEXt", "Comment" + std::string(1, '\0') + std::string(4 << 20, 'a')))
            .substr(0, 2 << 20);
    const auto interval = CDecodeWatch::interval;
    CDecodeWatch::interval = std::chrono::milliseconds(0);
    {
        const CDecodeWatch watch([] { throw Stop(); });
        EXPECT_THROW(DecodePicture(early, wxBITMAP_TYPE_PNG, "'slow'"), Stop);
        EXPECT_THROW(PictureDecodes(early, wxBITMAP_TYPE_PNG, "'slow'"), Stop);
    }
    CDecodeWatch::interval = interval;
    EXPECT_FALSE(DecodePicture(early, wxBITMAP_TYPE_PNG, "'slow'").IsOk());
}

TEST(PictureDoorTest, BitmapIsMadeAsTheToolkitMakesItUnderTheWatch)
{
    struct Stop
    {};
    wxImage opaque(600, 500);
    for (int i = 0; i < 600 * 500 * 3; ++i)
        opaque.GetData()[i] = static_cast<unsigned char>(i * 2654435761u >> 24);
    wxImage translucent = opaque.Copy();
    translucent.InitAlpha();
    for (int i = 0; i < 600 * 500; ++i)
        translucent.GetAlpha()[i] = static_cast<unsigned char>(i * 40503u >> 8);
    for (const wxImage* image : {&opaque, &translucent}) {
        SCOPED_TRACE(image->HasAlpha() ? "alpha" : "opaque");
        const wxBitmap made = MakePictureBitmap(*image);
        EXPECT_EQ(made.GetDepth(), wxBitmap(*image).GetDepth());
        EXPECT_EQ(rgba(made.ConvertToImage()), rgba(wxBitmap(*image).ConvertToImage()));
        EXPECT_EQ(made.ConvertToImage().HasAlpha(), image->HasAlpha());
        // Read back as the toolkit reads it.
        const wxImage read = PictureImage(made);
        EXPECT_EQ(rgba(read), rgba(made.ConvertToImage()));
        EXPECT_EQ(read.HasAlpha(), image->HasAlpha());
        const auto interval = CDecodeWatch::interval;
        CDecodeWatch::interval = std::chrono::milliseconds(0);
        for (const std::function<void()>& work : std::vector<std::function<void()>>{
                 [&] { MakePictureBitmap(*image); }, [&] { PictureImage(made); }}) {
            int checks = 0;
            {
                const CDecodeWatch watch([&checks] {
                    if (++checks == 3)
                        throw Stop();
                });
                EXPECT_THROW(work(), Stop);
            }
            EXPECT_EQ(checks, 3);
        }
        CDecodeWatch::interval = interval;
    }
}

TEST(PictureDoorTest, WhatTheToolkitDecodesOnItsOwnPassesTheDoor)
{
    wxInitAllImageHandlers();
    InstallPictureDoorHandlers();
    const std::string good = testing_support::EncodePicture(wxImage(30, 20), wxBITMAP_TYPE_PNG);
    const auto load = [](const std::string& bytes, wxBitmapType type) {
        wxMemoryInputStream in(bytes.data(), bytes.size());
        wxLogNull quiet;
        return wxImage(in, type);
    };
    // Decoded by the door: the same image, and what the door refuses or finds damaged is no
    // image (the toolkit's BMP decoder wrote outside its buffer on these).
    EXPECT_EQ(rgba(load(good, wxBITMAP_TYPE_PNG)),
              rgba(DecodePicture(good, wxBITMAP_TYPE_PNG, "")));
    EXPECT_EQ(load(good, wxBITMAP_TYPE_ANY).GetSize(), wxSize(30, 20));
    EXPECT_FALSE(load(testing_support::StrayMovesBmp(false), wxBITMAP_TYPE_BMP).IsOk());
    EXPECT_FALSE(load(testing_support::StrayMovesBmp(true), wxBITMAP_TYPE_ANY).IsOk());
    EXPECT_FALSE(
        load(testing_support::EmptyScansJpeg(64, 48, 3, 101, true), wxBITMAP_TYPE_JPEG).IsOk());
    // Forms received pictures are never read in are not decoded at all.
    EXPECT_FALSE(load("P6\n2 2\n255\n" + std::string(12, 'x'), wxBITMAP_TYPE_PNM).IsOk());
    // The toolkit's own picture object of a text decodes through the door too.
    wxRichTextImageBlock block;
    const std::string stray = testing_support::StrayMovesBmp(false);
    auto* data = new unsigned char[stray.size()];
    std::memcpy(data, stray.data(), stray.size());
    block.SetData(data);
    block.SetDataSize(stray.size());
    block.SetImageType(wxBITMAP_TYPE_BMP);
    wxImage fromBlock;
    EXPECT_FALSE(block.Load(fromBlock) && fromBlock.IsOk());
    // Encoding is the toolkit's, as before.
    EXPECT_EQ(testing_support::EncodePicture(wxImage(30, 20), wxBITMAP_TYPE_PNG), good);
    RemovePictureDoorHandlers();
    EXPECT_EQ(load(good, wxBITMAP_TYPE_PNG).GetSize(), wxSize(30, 20));
}

/// `jpeg`, a progressive JPEG, marked as coded by arithmetic coding: its scans' data then read
/// as some coefficients or other.
std::string arithmetic(std::string jpeg)
{
    jpeg[jpeg.find("\xff\xc2") + 1] = '\xca';
    return jpeg;
}

TEST(PictureDoorTest, JpegsThatWouldTakeTooMuchWorkAreRefusedByName)
{
    using testing_support::EmptyScansJpeg;
    const struct
    {
        const char* name;
        std::string bytes;
        /// A piece of the refusal; none when the picture decodes.
        const char* refusal;
    } cases[] = {
        {"as many scans as allowed", EmptyScansJpeg(64, 48, 3, kMaxPictureScans, true), nullptr},
        {"a scan too many", EmptyScansJpeg(64, 48, 3, kMaxPictureScans + 1), "scans"},
        {"20000 scans", EmptyScansJpeg(10950, 10950, 3, 20000), "scans"},
        // Coefficients of 719 and 959 MiB.
        {"progressive colour", EmptyScansJpeg(10950, 10950, 3, 2), "memory"},
        {"progressive CMYK", EmptyScansJpeg(10950, 10950, 4, 2), "memory"},
        {"progressive, arithmetic coding", arithmetic(EmptyScansJpeg(64, 48, 3, 2, true)),
         "arithmetic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const wxImage image = DecodePicture(c.bytes, wxBITMAP_TYPE_JPEG, "'photo.jpg'");
            EXPECT_EQ(c.refusal, nullptr);
            EXPECT_EQ(image.GetSize(), wxSize(64, 48));
        } catch (const wxutil::CWXError& error) {
            ASSERT_NE(c.refusal, nullptr) << error.GetMessage();
            EXPECT_NE(error.GetMessage().Find("'photo.jpg'"), wxNOT_FOUND);
            EXPECT_NE(error.GetMessage().Find(c.refusal), wxNOT_FOUND) << error.GetMessage();
        }
    }
    // What a picture within the limits takes is known before it is decoded.
    EXPECT_EQ(CheckPictureDemand(EmptyScansJpeg(8000, 6000, 3, 2).data(),
                                 EmptyScansJpeg(8000, 6000, 3, 2).size(), wxBITMAP_TYPE_JPEG, "'p'")
                  .workingMemory,
              uint64_t(1000) * 750 * 3 * 128);
}

// What keeps a picture's pixels takes fewer where they would not fit beside its decoder's
// memory: a progressive JPEG keeps all its coefficients while it decodes.
TEST(PictureDoorTest, KeptPixelsFitBesideTheDecodersMemory)
{
    const auto progressive = [](unsigned side) {
        const std::string bytes = testing_support::EmptyScansJpeg(side, side, 3, 2);
        return CheckPictureDemand(bytes.data(), bytes.size(), wxBITMAP_TYPE_JPEG, "'p'");
    };
    const struct
    {
        const char* name;
        PictureDemand demand;
        unsigned asked;
        unsigned fitting;
    } cases[] = {
        // Coefficients of 366 MiB; the whole picture 244 MiB, a half 61 MiB.
        {"progressive, 8000 a side", progressive(8000), 1, 2},
        // Coefficients of 506 MiB: only an eighth (5 MiB) fits beside them.
        {"progressive, 9400 a side", progressive(9400), 2, 8},
        {"progressive, asked for less", progressive(9400), 16, 16},
        // Coefficients of 340 MiB beside the whole picture's colours, 3 bytes a pixel: 509 MiB.
        {"progressive, 7700 a side", progressive(7700), 1, 1},
        // Without coefficients kept the whole pixels at the limit fit.
        {"nothing kept besides", {wxSize(10950, 10950), 0}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PictureReductionWithin(c.demand, c.asked), c.fitting);
    }
}

// A progressive JPEG's first scan clears its coefficients as it reaches them, a fault a fresh
// page: they are made present a few pages between two checks of the watch, and a stop at any
// check passes out of the decode and leaves the next one whole.
TEST(PictureDoorTest, AProgressiveJpegsCoefficientsAreMadePresentUnderTheWatch)
{
    struct Stop
    {};
    // 512 blocks a row: 64 KiB of coefficients a row of blocks of each component, 192 KiB a
    // step of the first scan.
    const std::string bytes = testing_support::EmptyScansJpeg(4096, 128, 3, 2, true);
    const wxImage whole = DecodePicture(bytes, wxBITMAP_TYPE_JPEG, "'p'", 8);
    ASSERT_TRUE(whole.IsOk());
    const auto faults = [] {
        rusage use{};
        getrusage(RUSAGE_THREAD, &use);
        return use.ru_minflt;
    };
    const auto interval = CDecodeWatch::interval;
    CDecodeWatch::interval = std::chrono::milliseconds(0);
    int checks = 0;
    long most = 0;
    {
        long last = faults();
        const CDecodeWatch watch([&] {
            ++checks;
            const long now = faults();
            most = std::max(most, now - last);
            last = now;
        });
        EXPECT_TRUE(DecodePicture(bytes, wxBITMAP_TYPE_JPEG, "'p'", 8).IsOk());
    }
    // 16 pages between two checks, and a few the decoder faults in beside them. The address
    // sanitizer's allocator and shadow memory fault in pages of their own.
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(most, 30);
#endif
    for (int stopAt = 1; stopAt <= checks; stopAt += std::max(1, checks / 20)) {
        SCOPED_TRACE(stopAt);
        int seen = 0;
        const CDecodeWatch watch([&] {
            if (++seen == stopAt)
                throw Stop();
        });
        EXPECT_THROW(DecodePicture(bytes, wxBITMAP_TYPE_JPEG, "'p'", 8), Stop);
    }
    CDecodeWatch::interval = interval;
    EXPECT_EQ(rgba(DecodePicture(bytes, wxBITMAP_TYPE_JPEG, "'p'", 8)), rgba(whole));
}

// A decode whose pixels would not fit beside what its decoder holds is refused before anything
// is allocated, with the refusal of the decoder's memory.
TEST(PictureDoorTest, DecodesWhosePixelsWouldPassTheDecoderMemoryAreRefused)
{
    using testing_support::EmptyScansJpeg;
    using testing_support::TiffFile;
    const struct
    {
        const char* name;
        std::string bytes;
        int type;
        /// The reduction whose pixels fit.
        unsigned fitting;
    } cases[] = {
        // Coefficients of 366 MiB beside 183 MiB of pixels.
        {"a progressive JPEG", EmptyScansJpeg(8000, 8000, 3, 2), wxBITMAP_TYPE_JPEG, 2},
        // Coefficients of 506 MiB beside 253 MiB of pixels.
        {"a TIFF's progressive JPEG strip",
         TiffFile(9400, 9400, 3, 6, 7, {EmptyScansJpeg(9400, 9400, 3, 2)}), wxBITMAP_TYPE_TIFF, 8},
        // A row of 750 tiles decoded whole takes 281 MiB beside 343 MiB of pixels.
        {"tiles of 16 x 8192 pixels",
         TiffFile(12000, 10000, 3, 2, 8,
                  std::vector<std::string>(
                      1500, testing_support::Deflated(std::string(16 * 8192 * 3, '\x60'))),
                  {16, 8192}),
         wxBITMAP_TYPE_TIFF, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DecodePicture(c.bytes, c.type, "'sent'");
            ADD_FAILURE() << "not refused";
        } catch (const wxutil::CWXError& error) {
            EXPECT_EQ(error.GetMessage(),
                      "The picture 'sent' is refused: decoding it would take "
                      "more than 512 MiB of memory.");
        }
        const PictureDemand demand =
            CheckPictureDemand(c.bytes.data(), c.bytes.size(), c.type, "'sent'");
        EXPECT_EQ(PictureReductionWithin(demand, 1), c.fitting);
    }
}

using testing_support::TiffEntry;
using testing_support::TiffFile;

TEST(PictureDoorTest, TiffPiecesBeyondWhatTheirPictureNeedsAreRefused)
{
    using testing_support::Deflated;
    using testing_support::EmptyScansJpeg;
    // A JPEG strip of 64 x 48 grey pixels whose scans all hold data.
    const std::string jpeg = EmptyScansJpeg(64, 48, 1, kMaxPictureScans, true);
    const struct
    {
        const char* name;
        std::string bytes;
        /// A piece of the refusal; "damaged" for a picture that does not decode, none for
        /// one that decodes.
        const char* refusal;
    } cases[] = {
        {"a strip", TiffFile(64, 48, 1, 1, 8, {Deflated(std::string(64 * 48, '\x60'))}), nullptr},
        {"16 x 16 pixels in a tile of 8192 x 8192",
         TiffFile(16, 16, 1, 1, 8, {Deflated(std::string(8192 * 8192, '\x60'))}, {8192, 8192}),
         "pieces"},
        // The usual tile of ImageMagick and GDAL around a small picture.
        {"100 x 100 pixels in a tile of 256 x 256",
         TiffFile(100, 100, 3, 2, 8, {Deflated(std::string(256 * 256 * 3, '\x60'))}, {256, 256}),
         nullptr},
        // Pieces of a codec that decodes whole pieces, or of subsampled colours, are decoded
        // whole: at most 512 x 512 pixels. Others are read a row at a time.
        {"a deflate tile of 12 MiB, read a row at a time",
         TiffFile(2048, 2048, 3, 2, 8, {Deflated(std::string(2048 * 2048 * 3, '\x60'))},
                  {2048, 2048}),
         nullptr},
        {"WebP tiles of 512 x 512, read whole (here damaged)",
         TiffFile(600, 500, 3, 2, 50001, std::vector<std::string>(2, "noise"), {512, 512}),
         "damaged"},
        {"a WebP tile of 1024 x 1024", TiffFile(1000, 1000, 3, 2, 50001, {"noise"}, {1024, 1024}),
         "pieces"},
        {"a JBIG strip of 2048 x 2048 pixels of one bit",
         TiffFile(2048, 2048, 1, 0, 34661, {"noise"}, wxDefaultSize, 0, 1), "pieces"},
        {"a tile of subsampled colours",
         TiffFile(1024, 1024, 3, 6, 8, {"noise"}, {1024, 1024}, 0, 8, {{530, 3, {2, 2}}}),
         "pieces"},
        // Every tile of a row of tiles is read at once: ZSTD's dictionaries may grow to all
        // their data, 64 MiB a tile.
        {"a row of 8 ZSTD tiles of 4096 x 4096 RGBA pixels",
         TiffFile(29000, 4096, 4, 2, 50000, std::vector<std::string>(8, "noise"), {4096, 4096}),
         "memory"},
        {"a strip whose byte count passes the end of the file",
         TiffFile(10000, 10000, 1, 1, 8, {std::string(16, '\0')}, wxDefaultSize, 0xffffffff),
         "damaged"},
        {"a JPEG strip of as many scans as allowed", TiffFile(64, 48, 1, 1, 7, {jpeg}), nullptr},
        {"a JPEG strip of a scan too many",
         TiffFile(64, 48, 1, 1, 7, {EmptyScansJpeg(64, 48, 1, kMaxPictureScans + 1, true)}),
         "scans"},
        {"a JPEG strip of 2000 scans",
         TiffFile(64, 48, 1, 1, 7, {EmptyScansJpeg(64, 48, 1, 2000, true)}), "scans"},
        // Coefficients of 719 MiB, as of the JPEG file.
        {"a progressive JPEG strip that would take too much memory",
         TiffFile(10950, 10950, 3, 6, 7, {EmptyScansJpeg(10950, 10950, 3, 2)}), "memory"},
        {"a JPEG strip of arithmetic coding",
         TiffFile(64, 48, 1, 1, 7, {arithmetic(EmptyScansJpeg(64, 48, 1, 3, true))}), "arithmetic"},
        {"a JPEG strip of another size than the picture's", TiffFile(64, 49, 1, 1, 7, {jpeg}),
         "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string outcome;
        try {
            const wxImage image = DecodePicture(c.bytes, wxBITMAP_TYPE_TIFF, "'sent.tif'");
            outcome = image.IsOk() ? "" : "damaged";
        } catch (const wxutil::CWXError& error) {
            outcome = error.GetMessage().utf8_string();
            EXPECT_NE(outcome.find("'sent.tif'"), std::string::npos) << outcome;
        }
        if (!c.refusal) {
            EXPECT_EQ(outcome, "");
        } else {
            EXPECT_NE(outcome.find(c.refusal), std::string::npos) << outcome;
        }
    }
}

/// `rows` rows of `rowBytes` bytes, each of one value, which changes from row to row: its data
/// deflated grows with the rows.
std::string steppedRows(uint32_t rows, size_t rowBytes)
{
    std::string bytes;
    for (uint32_t y = 0; y < rows; ++y)
        bytes += std::string(rowBytes, static_cast<char>(y * 37 % 251));
    return bytes;
}

TEST(PictureDoorTest, LargeTiffTilesAreReadABandAtATimeUnderTheWatch)
{
    using testing_support::Deflated;
    struct Stop
    {};
    wxInitAllImageHandlers();
    const std::string jpegTile =
        testing_support::EncodePicture(wxImage(2048, 2048), wxBITMAP_TYPE_JPEG);
    // A picture of `width` x `height` pixels in tiles of `tile` pixels, made of their data.
    const auto tiled = [](uint32_t width, uint32_t height, uint16_t samples, uint16_t photometric,
                          uint16_t compression, uint16_t bits, wxSize tile) {
        return [=](const std::vector<std::string>& pieces) {
            return TiffFile(width, height, samples, photometric, compression, pieces, tile, 0,
                            bits);
        };
    };
    const struct
    {
        const char* name;
        std::function<std::string(const std::vector<std::string>&)> file;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a fax page in one group 4 tile larger than it",
         tiled(2000, 2000, 1, 0, 4, 1, {2048, 2048}),
         {testing_support::WhiteFaxRows(2048)}},
        {"one deflate tile of one-bit pixels larger than the picture",
         tiled(2000, 2000, 1, 0, 8, 1, {2048, 2048}),
         {Deflated(steppedRows(2048, 2048 / 8))}},
        {"two JPEG tiles side by side",
         tiled(4000, 2000, 3, 6, 7, 8, {2048, 2048}),
         {jpegTile, jpegTile}},
        {"four deflate tiles of 1040 x 1040", tiled(2000, 2000, 1, 1, 8, 8, {1040, 1040}),
         std::vector<std::string>(4, Deflated(steppedRows(1040, 1040)))},
    };
    const auto interval = CDecodeWatch::interval;
    CDecodeWatch::interval = std::chrono::milliseconds(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string whole = c.file(c.pieces);
        // A band as tall as a tile would take 16 MiB and more: a decode holds a band of some
        // rows and what reads each tile of a row of tiles.
        const PictureDemand demand =
            CheckPictureDemand(whole.data(), whole.size(), wxBITMAP_TYPE_TIFF, "'tiles'");
        EXPECT_LT(demand.workingMemory, uint64_t(4) << 20);
        EXPECT_EQ(DecodePicture(whole, wxBITMAP_TYPE_TIFF, "'tiles'", 4).GetSize(),
                  ReducedPictureSize(demand.size, 4));
        // The first tile's data damaged from its middle: the rows before are read under the
        // watch before the damage is found, so that a Cancel lands in the first rows of a tile.
        std::vector<std::string> damagedPieces = c.pieces;
        std::string& first = damagedPieces.front();
        first = first.substr(0, first.size() / 2) + noise(first.size() - first.size() / 2);
        const std::string damaged = c.file(damagedPieces);
        EXPECT_FALSE(DecodePicture(damaged, wxBITMAP_TYPE_TIFF, "'damaged'").IsOk());
        int checks = 0;
        const CDecodeWatch watch([&checks] {
            if (++checks == 16)
                throw Stop();
        });
        EXPECT_THROW(DecodePicture(damaged, wxBITMAP_TYPE_TIFF, "'damaged'"), Stop);
    }
    CDecodeWatch::interval = interval;
}

/// Checks that the TIFF `tiles` decodes as the TIFF `strips`, byte for byte, at reductions 1
/// and 3.
void expectTilesDecodeAsStrips(const std::string& tiles, const std::string& strips)
{
    for (const unsigned reduction : {1u, 3u}) {
        SCOPED_TRACE(::testing::Message() << "reduced by " << reduction);
        const wxImage ours = DecodePicture(tiles, wxBITMAP_TYPE_TIFF, "'t'", reduction);
        const wxImage theirs = DecodePicture(strips, wxBITMAP_TYPE_TIFF, "'s'", reduction);
        ASSERT_TRUE(ours.IsOk() && theirs.IsOk());
        ASSERT_EQ(ours.GetSize(), theirs.GetSize());
        ASSERT_EQ(ours.HasAlpha(), theirs.HasAlpha());
        const size_t pixels = size_t(ours.GetWidth()) * size_t(ours.GetHeight());
        EXPECT_EQ(std::memcmp(ours.GetData(), theirs.GetData(), pixels * 3), 0);
        EXPECT_TRUE(!ours.HasAlpha()
                    || std::memcmp(ours.GetAlpha(), theirs.GetAlpha(), pixels) == 0);
    }
}

TEST(PictureDoorTest, TiffTilesOfEveryCompressionDecodeAsTheirStripsDecode)
{
    ScratchFolder folder;
    // Noise, each codec's hardest data, of 600 x 500 pixels.
    const auto noise = [&folder](const std::string& name, const std::string& make) {
        const std::string path = folder / (name + ".tif");
        RunCommand("convert -size 600x500 xc: +noise Random " + make + " -compress none '" + path
                   + "'");
        return path;
    };
    const std::string rgb = noise("rgb", "-depth 8");
    const std::string withAlpha =
        noise("alpha", "-alpha set -channel A +noise Random +channel -depth 8");
    const std::string deep = noise("deep", "-depth 16");
    const std::string bilevel = noise("bilevel", "-threshold 50% -type bilevel -depth 1");
    const struct
    {
        /// tiffcp's options of the tiled file.
        const char* options;
        const std::string& source;
        /// Whether the codec loses detail: the tiles are then held against libtiff's own
        /// decode of them into strips.
        bool lossy;
        /// The tiles' sizes: one tile larger than the picture and than a tile decoded whole,
        /// read a row at a time (but of codecs that decode whole pieces), or tiles decoded
        /// whole.
        std::vector<wxSize> tiles;
    } cases[] = {
        {"-c none", rgb, false, {{1040, 1024}, {256, 256}}},
        {"-c lzw", rgb, false, {{1040, 1024}}},
        {"-c lzw:2 -p separate", rgb, false, {{1040, 1024}, {256, 256}}},
        {"-c zip", withAlpha, false, {{1040, 1024}, {256, 256}}},
        {"-c zip:2 -B", deep, false, {{1040, 1024}}},
        {"-c packbits", rgb, false, {{1040, 1024}}},
        {"-c lzma", rgb, false, {{1040, 1024}}},
        {"-c zstd", rgb, false, {{1040, 1024}}},
        {"-c jpeg", rgb, true, {{1040, 1024}, {256, 256}}},
        {"-c g3", bilevel, false, {{1040, 1024}}},
        {"-c g3:2d:fill", bilevel, false, {{1040, 1024}}},
        {"-c g4 -f lsb2msb", bilevel, false, {{1040, 1024}, {256, 256}}},
        {"-c zip", bilevel, false, {{1040, 1024}}},
        {"-c webp", rgb, true, {{512, 512}}},
        {"-c lerc", deep, false, {{512, 512}}},
    };
    const std::string tiled = folder / "tiled.tif";
    const std::string strips = folder / "strips.tif";
    for (const auto& c : cases) {
        for (const wxSize tile : c.tiles) {
            SCOPED_TRACE(::testing::Message()
                         << c.options << ", tiles of " << tile.x << " x " << tile.y);
            RunCommand(std::string("tiffcp ") + c.options + " -t -w " + std::to_string(tile.x)
                       + " -l " + std::to_string(tile.y) + " '" + c.source + "' '" + tiled + "'");
            if (c.lossy)
                RunCommand("tiffcp -c none -r 16 '" + tiled + "' '" + strips + "'");
            const std::string tiles = ScratchFolder::read(tiled);
            const std::string stripped = ScratchFolder::read(c.lossy ? strips : c.source);
            expectTilesDecodeAsStrips(tiles, stripped);
        }
    }
}

/// How many times `work` checks the watch, a watch checked at every chance.
int checksOf(const std::function<void()>& work)
{
    struct Every
    {
        std::chrono::milliseconds saved = CDecodeWatch::interval;
        Every() { CDecodeWatch::interval = std::chrono::milliseconds(0); }
        ~Every() { CDecodeWatch::interval = saved; }
        Every(const Every&) = delete;
        Every& operator=(const Every&) = delete;
    } every;
    int checks = 0;
    const CDecodeWatch watch([&checks] { ++checks; });
    work();
    return checks;
}

// libtiff reads the values of every tag as it opens a file, those of a tag the decode never
// needs too (a private tag of 64 MiB here): they are read a megabyte at a time under the
// watch, in each of the door's looks at the file, and a Cancel pressed meanwhile is answered
// there, out of those looks too (which keep no exception of their own). libtiff keeps no copy
// of such a large tag of metadata (its copy would be one call no read reaches), but of a small
// one, and but in a file another reader opens with it.
TEST(PictureDoorTest, LargeTiffTagsAreReadUnderTheWatch)
{
    struct Stop
    {};
    const std::string tiff = testing_support::TiffFile(
        16, 16, 1, 1, 1, {std::string(256, '\x60')}, wxDefaultSize, 0, 8,
        {{65000, 4, std::vector<uint32_t>(16 << 20)}, {65001, 4, std::vector<uint32_t>(16)}});
    EXPECT_TRUE(DecodePicture(tiff, wxBITMAP_TYPE_TIFF, "'tagged'", 1).IsOk());
    const auto valuesOf = [](TIFF* file, uint32_t tag) {
        uint32_t count = 0;
        void* values = nullptr;
        return TIFFGetField(file, tag, &count, &values) == 1 ? count : 0;
    };
    {
        const CTiffFile file(reinterpret_cast<const unsigned char*>(tiff.data()), tiff.size());
        EXPECT_EQ(valuesOf(file.get(), 65000), 0u);
        EXPECT_EQ(valuesOf(file.get(), 65001), 16u);
    }
    ScratchFolder folder;
    const std::string path = folder / "tagged.tif";
    ScratchFolder::write(path, tiff);
    TIFF* other = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(valuesOf(other, 65000), 16u << 20);
    TIFFClose(other);
    const auto demand = [&tiff] {
        CheckPictureDemand(tiff.data(), tiff.size(), wxBITMAP_TYPE_TIFF, "'tagged'");
    };
    EXPECT_GE(checksOf(demand), 64);
    EXPECT_THROW(checksOf([&demand] {
                     int checks = 0;
                     const CDecodeWatch stop([&checks] {
                         if (++checks == 32)
                             throw Stop();
                     });
                     demand();
                 }),
                 Stop);
}

// A JPEG whose markers run to megabytes before its frame (empty comments or APP1 segments of
// 4 bytes, some 10 ns each to walk) is walked under the watch wherever it is read (its size,
// limits, memory and pixels): the checks grow with the markers, and a stop at any of them
// passes out of the decode.
TEST(PictureDoorTest, JpegMarkersAreWalkedUnderTheWatch)
{
    struct Stop
    {};
    wxInitAllImageHandlers();
    const std::string plain = testing_support::EncodePicture(wxImage(64, 48), wxBITMAP_TYPE_JPEG);
    const wxImage expected = DecodePicture(plain, wxBITMAP_TYPE_JPEG, "'p'");
    ASSERT_TRUE(expected.IsOk());
    const auto decode = [](const std::string& bytes) {
        return DecodePicture(bytes, wxBITMAP_TYPE_JPEG, "'p'");
    };
    constexpr size_t kMarkers = size_t(1) << 20;
    const int plainChecks = checksOf([&] { decode(plain); });
    for (const std::string& marker :
         {std::string("\xff\xfe\0\2", 4), std::string("\xff\xe1\0\2", 4)}) {
        SCOPED_TRACE(marker[1] & 0xff);
        std::string padded = plain.substr(0, 2);
        for (size_t i = 0; i < kMarkers; ++i)
            padded += marker;
        padded += plain.substr(2);
        const int checks = checksOf([&] { EXPECT_EQ(rgba(decode(padded)), rgba(expected)); });
        // 4 MiB read four times at least, a check each 256 KiB.
        EXPECT_GE(checks - plainChecks, 4 * 16);
        for (int stopAt = 1; stopAt <= checks; stopAt += std::max(1, checks / 10)) {
            SCOPED_TRACE(stopAt);
            EXPECT_THROW(checksOf([&] {
                             int seen = 0;
                             const CDecodeWatch stop([&] {
                                 if (++seen == stopAt)
                                     throw Stop();
                             });
                             decode(padded);
                         }),
                         Stop);
        }
    }
}

/// `jpeg` without its tables of quantization (DQT segments) before its frame.
std::string withoutQuantTables(const std::string& jpeg)
{
    std::string out = jpeg.substr(0, 2);
    size_t at = 2;
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at + 1]) != 0xc0) {
        const size_t length = size_t(static_cast<unsigned char>(jpeg[at + 2])) << 8
            | static_cast<unsigned char>(jpeg[at + 3]);
        if (static_cast<unsigned char>(jpeg[at + 1]) != 0xdb)
            out += jpeg.substr(at, 2 + length);
        at += 2 + length;
    }
    return out + jpeg.substr(at);
}

// The JPEG tiles of a TIFF go from one decoder to the next row's, which keeps the tables it
// read: each tile decodes as it would by a decoder of its own. Tiles that carry their own
// tables decode as ImageMagick decodes the file; a tile that lacks tables after one that had
// them is damage, as it is first in its row and as the only tile.
TEST(PictureDoorTest, JpegTilesDecodeAsByADecoderOfTheirOwn)
{
    wxInitAllImageHandlers();
    wxImage tile(16, 16);
    for (int i = 0; i < 16 * 16 * 3; ++i)
        tile.GetData()[i] = static_cast<unsigned char>(i * 2654435761u >> 24);
    const std::string whole = testing_support::EncodePicture(tile, wxBITMAP_TYPE_JPEG);
    const std::string bare = withoutQuantTables(whole);
    ASSERT_LT(bare.size(), whole.size());
    const auto file = [](const std::vector<std::string>& pieces) {
        const uint32_t side = pieces.size() == 1 ? 16 : 32;
        return testing_support::TiffFile(side, side, 3, 6, 7, pieces, {16, 16});
    };
    const auto decodes = [](const std::string& tiff) {
        return DecodePicture(tiff, wxBITMAP_TYPE_TIFF, "'t'", 1).IsOk();
    };
    const std::string four = file({whole, whole, whole, whole});
    const wxImage decoded = DecodePicture(four, wxBITMAP_TYPE_TIFF, "'t'", 1);
    ASSERT_TRUE(decoded.IsOk());
    ScratchFolder folder;
    const std::string path = folder / "tiles.tif";
    ScratchFolder::write(path, four);
    const std::string reference = referenceRgba(path);
    const std::string ours = rgba(decoded);
    ASSERT_EQ(ours.size(), reference.size());
    // The conversion from YCbCr rounds a step either way.
    for (size_t i = 0; i < ours.size(); ++i)
        ASSERT_LE(std::abs(int(uint8_t(ours[i])) - int(uint8_t(reference[i]))), 2) << i;
    EXPECT_FALSE(decodes(file({bare})));
    EXPECT_FALSE(decodes(file({whole, bare, whole, whole})));
    EXPECT_FALSE(decodes(file({whole, whole, bare, whole})));
}

// The tables of a TIFF of more pieces than libtiff reads whole at once (16 512 tiles of 16
// pixels) are read as its pieces are: its tiles decode as the same picture in strips, in
// either byte order, as a BigTIFF and in planes apart; a Cancel pressed while the file is
// read or its tables are looked at is answered there; tables or pieces past the end of the
// file are damage.
TEST(PictureDoorTest, TiffTablesOfManyPiecesAreReadUnderTheWatch)
{
    struct Stop
    {};
    ScratchFolder folder;
    const auto noise = [&folder](const std::string& name, const std::string& make) {
        const std::string path = folder / name;
        RunCommand("convert " + make + " xc: +noise Random -depth 8 -compress none '" + path + "'");
        return path;
    };
    const std::string grey = noise("grey.tif", "-size 2064x2048 -colorspace Gray");
    // Three planes of 74 x 74 tiles.
    const std::string rgb = noise("rgb.tif", "-size 1184x1184");
    const struct
    {
        const char* options;
        const std::string& source;
    } cases[] = {
        {"-c zip", grey},
        {"-c zip -B", grey},
        {"-c zip -8", grey},
        {"-c lzw -p separate", rgb},
    };
    const std::string tiled = folder / "tiled.tif";
    const auto interval = CDecodeWatch::interval;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        RunCommand(std::string("tiffcp ") + c.options + " -t -w 16 -l 16 '" + c.source + "' '"
                   + tiled + "'");
        const std::string tiles = ScratchFolder::read(tiled);
        const std::string stripped = ScratchFolder::read(c.source);
        expectTilesDecodeAsStrips(tiles, stripped);
        CDecodeWatch::interval = std::chrono::milliseconds(0);
        int checks = 0;
        const CDecodeWatch watch([&checks] {
            if (++checks == 2)
                throw Stop();
        });
        EXPECT_THROW(CheckPictureDemand(tiles.data(), tiles.size(), wxBITMAP_TYPE_TIFF, "'t'"),
                     Stop);
        // So is one pressed while the file of some megabytes is read.
        checks = 0;
        int type = wxBITMAP_TYPE_INVALID;
        EXPECT_THROW(ReadPictureFile(wxString::FromUTF8(tiled), type), Stop);
        CDecodeWatch::interval = interval;
    }

    using testing_support::Deflated;
    const std::vector<std::string> pieces(129 * 128, Deflated(std::string(16 * 16, '\x60')));
    const std::string whole = TiffFile(2064, 2048, 1, 1, 8, pieces, {16, 16});
    ASSERT_TRUE(DecodePicture(whole, wxBITMAP_TYPE_TIFF, "'whole'", 8).IsOk());
    {
        // A check reads a clock, on some machines a system call dearer than a tile of 16
        // pixels: the tiles are checked between some at a time, not each.
        const int checks = checksOf(
            [&] { EXPECT_TRUE(DecodePicture(whole, wxBITMAP_TYPE_TIFF, "'whole'", 8).IsOk()); });
        EXPECT_GT(checks, 0);
        EXPECT_LT(checks, int(pieces.size()) / 8);
    }
    const auto decodes = [](const std::string& bytes) {
        try {
            return DecodePicture(bytes, wxBITMAP_TYPE_TIFF, "'damaged'", 8).IsOk();
        } catch (const wxutil::CWXError& error) {
            EXPECT_NE(error.GetMessage().Find("header"), wxNOT_FOUND) << error.GetMessage();
            return false;
        }
    };
    // The table of byte counts follows the offsets' one, right after the directory.
    EXPECT_FALSE(decodes(whole.substr(0, 129 * 128 * 5)));
    EXPECT_FALSE(decodes(TiffFile(2064, 2048, 1, 1, 8, pieces, {16, 16}, 0xffffffff)));
    EXPECT_FALSE(
        decodes(TiffFile(2064, 2048, 1, 1, 8,
                         std::vector<std::string>(pieces.begin() + 1, pieces.end()), {16, 16})));
}

/// The deflate data `deflated` with `blocks` empty stored blocks (a byte of three bits, its
/// lengths 0 and ~0) after the stream's header: five bytes each that give nothing.
std::string withEmptyBlocks(const std::string& deflated, size_t blocks)
{
    std::string blocksOf;
    for (size_t i = 0; i < blocks; ++i)
        blocksOf += std::string("\0\0\0\xff\xff", 5);
    return deflated.substr(0, 2) + blocksOf + deflated.substr(2);
}

// A grey tile of 16 x 16 pixels whose deflate data runs to a megabyte, its blocks empty but
// for the last, decodes; five bytes more, past what libtiff reads of a piece (a megabyte, and
// ten times the 256 bytes the tile decodes to and 4 KiB), it is damage, as libtiff finds it
// where it reads the tables (one tile) and where the reader reads them from the file's bytes:
// 16 512 tiles that all point at that data are refused at once, not copied and inflated each.
TEST(PictureDoorTest, TiffPiecesLongerThanLibtiffReadsAreDamageHoweverTheirTablesAreRead)
{
    using testing_support::Deflated;
    const std::string plain(256, '\x60');
    const std::string deflated = Deflated(plain);
    const auto padded = [&](size_t blocks) { return withEmptyBlocks(deflated, blocks); };
    const size_t most = ((size_t(1) << 20) - deflated.size()) / 5;
    const struct
    {
        uint32_t width;
        size_t blocks;
        bool decodes;
    } cases[] = {
        {16, most, true},
        {16, most + 1, false},
        {2064, most + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " pixels wide, " << c.blocks << " blocks");
        const uint32_t tiles = c.width / 16 * (c.width == 16 ? 1 : 128);
        const std::string data = padded(c.blocks);
        std::string tiff = TiffFile(c.width, c.width == 16 ? 16 : 2048, 1, 1, 8,
                                    std::vector<std::string>(tiles, deflated), {16, 16});
        const auto at = static_cast<uint32_t>(tiff.size());
        tiff = testing_support::WithTiffValues(tiff, {324}, [at](uint32_t) { return at; });
        tiff = testing_support::WithTiffValues(
            tiff, {325}, [&data](uint32_t) { return static_cast<uint32_t>(data.size()); });
        tiff += data;
        EXPECT_EQ(DecodePicture(tiff, wxBITMAP_TYPE_TIFF, "'long'", 8).IsOk(), c.decodes);
    }
}

/// `tiff` (little-endian, classic, tiled) with tile `tile` pointed at the `count` bytes at
/// `offset`.
std::string withTileAt(std::string tiff, uint32_t tile, uint32_t offset, uint32_t count)
{
    const testing_support::TiffValues offsets = testing_support::TiffValuesOf(tiff, 324);
    const testing_support::TiffValues counts = testing_support::TiffValuesOf(tiff, 325);
    testing_support::PutLittleEndian(tiff, offsets.at + size_t(tile) * offsets.width, offsets.width,
                                     offset);
    testing_support::PutLittleEndian(tiff, counts.at + size_t(tile) * counts.width, counts.width,
                                     count);
    return tiff;
}

// Pieces that share their data read it each, and all of them together may read the file's
// bytes and as much again as they decode to. Grey tiles of 16 x 16 pixels that all point at
// one run of deflate data, its blocks empty but for the last (each within what libtiff reads
// of a piece), read more: damage, whether libtiff reads the tables (1 024 tiles) or the reader
// reads them from the file's bytes (16 512), refused before any tile is decoded. Blank tiles
// stored once for many, as some writers store a picture's empty tiles, decode as the same
// picture in one strip, deflated or not, up to every tile of a picture sharing one.
TEST(PictureDoorTest, TiffPiecesThatShareTheirDataReadNoMoreThanTheyDecodeTo)
{
    using testing_support::Deflated;
    using testing_support::TiffFile;
    const std::string blank(256, '\x60');
    const struct
    {
        uint32_t width;
        uint32_t height;
        uint16_t compression;
        // Tiles that share the blank tile: one in `shareEvery`.
        uint32_t shareEvery;
        // Empty stored blocks before the blank tile's deflate data.
        size_t emptyBlocks;
        bool decodes;
    } cases[] = {
        {512, 512, 8, 1, 8000, false}, {2064, 2048, 8, 1, 3000, false},
        {128, 128, 8, 3, 0, true},     {128, 128, 1, 3, 0, true},
        {2064, 2048, 1, 1, 0, true},   {2064, 2048, 8, 1, 40, true},
    };
    std::mt19937 random(126);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << ", compression "
                                          << c.compression << ", one in " << c.shareEvery
                                          << " tiles shared, " << c.emptyBlocks << " blocks");
        const uint32_t across = c.width / 16;
        const uint32_t tiles = across * (c.height / 16);
        std::string picture(size_t(c.width) * c.height, '\0');
        std::vector<std::string> pieces(tiles);
        for (uint32_t tile = 0; tile < tiles; ++tile) {
            const bool shared = tile % c.shareEvery == 0;
            std::string pixels = blank;
            for (char& pixel : pixels)
                pixel = shared ? pixel : static_cast<char>(random());
            for (uint32_t row = 0; row < 16; ++row)
                picture.replace((size_t(tile / across) * 16 + row) * c.width + tile % across * 16,
                                16, pixels, row * 16, 16);
            if (!shared)
                pieces[tile] = c.compression == 1 ? pixels : Deflated(pixels);
        }
        // The shared tile's data follows the others'.
        std::string tiff = TiffFile(c.width, c.height, 1, 1, c.compression, pieces, {16, 16});
        const auto at = static_cast<uint32_t>(tiff.size());
        const std::string data =
            c.compression == 1 ? blank : withEmptyBlocks(Deflated(blank), c.emptyBlocks);
        for (uint32_t tile = 0; tile < tiles; tile += c.shareEvery)
            tiff = withTileAt(tiff, tile, at, static_cast<uint32_t>(data.size()));
        tiff += data;
        if (c.decodes) {
            expectTilesDecodeAsStrips(tiff, TiffFile(c.width, c.height, 1, 1, 1, {picture}));
            continue;
        }
        // Refused before the tiles are decoded, which would check the watch between some of
        // them at a time.
        EXPECT_LT(checksOf([&] {
                      EXPECT_FALSE(DecodePicture(tiff, wxBITMAP_TYPE_TIFF, "'shared'", 1).IsOk());
                  }),
                  int(tiles / 16));
    }
}

/// libtiff's own reading of the TIFF at `path` (tiff2rgba, through its conversion to 4 bytes
/// a pixel) as rgba() gives an image: the colours of its reading without alpha (ImageMagick
/// would divide the others by their alpha) beside the alpha of its reading with it.
std::string libtiffRgba(const ScratchFolder& folder, const std::string& path)
{
    const std::string colours = folder / "libtiff-rgb.tif";
    const std::string withAlpha = folder / "libtiff-rgba.tif";
    RunCommand("tiff2rgba -c none -n '" + path + "' '" + colours + "'");
    RunCommand("tiff2rgba -c none '" + path + "' '" + withAlpha + "'");
    const std::string rgb = RunCommand("convert '" + colours + "' -depth 8 rgb:-");
    const std::string alpha =
        RunCommand("convert '" + withAlpha + "' -alpha extract -depth 8 gray:-");
    std::string out;
    for (size_t i = 0; i < alpha.size() && 3 * i + 2 < rgb.size(); ++i) {
        for (size_t c = 0; c < 3; ++c)
            out += alpha[i] ? rgb[3 * i + c] : '\0';
        out += alpha[i];
    }
    return out;
}

// Grey of every depth, min-is-white and min-is-black, grey with alpha and palettes, in strips
// and in tiles (of 16 pixels, which the picture's right edge cuts, and one larger than the
// picture): the tiles decode as the strips at reductions 1 and 3, and the strips as libtiff
// reads them.
TEST(PictureDoorTest, GreyAndPaletteTiffsDecodeAsLibtiffReadsTheirStrips)
{
    ScratchFolder folder;
    const struct
    {
        const char* name;
        /// ImageMagick's options of the picture, 37 x 23 pixels of noise.
        const char* make;
        bool minIsWhite;
    } cases[] = {
        {"1 bit", "-colorspace Gray -depth 1", false},
        {"1 bit, min-is-white", "-colorspace Gray -depth 1", true},
        {"2 bits", "-colorspace Gray -depth 2", false},
        {"4 bits, min-is-white", "-colorspace Gray -depth 4", true},
        {"8 bits", "-colorspace Gray -depth 8", false},
        {"8 bits, min-is-white", "-colorspace Gray -depth 8", true},
        {"16 bits", "-colorspace Gray -depth 16", false},
        {"16 bits, min-is-white", "-colorspace Gray -depth 16", true},
        {"8 bits with alpha",
         "-alpha set -channel A +noise Random +channel -colorspace Gray -depth 8", false},
        {"16 bits with alpha",
         "-alpha set -channel A +noise Random +channel -colorspace Gray -depth 16", false},
        {"a palette of 2", "-type palette -colors 2", false},
        {"a palette of 16", "-type palette -colors 16", false},
        {"a palette of 40", "-type palette -colors 40", false},
        {"4 bits from the right", "-colorspace Gray -depth 4 -orient top-right", false},
    };
    const std::string strips = folder / "strips.tif";
    const std::string tiled = folder / "tiled.tif";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunCommand(std::string("convert -size 37x23 xc: +noise Random ") + c.make
                   + " -define tiff:rows-per-strip=5 -compress zip '" + strips + "'");
        if (c.minIsWhite)
            RunCommand("tiffset -s 262 0 '" + strips + "'");
        const std::string stripped = ScratchFolder::read(strips);
        const wxImage whole = DecodePicture(stripped, wxBITMAP_TYPE_TIFF, "'s'");
        ASSERT_TRUE(whole.IsOk());
        EXPECT_TRUE(rgba(whole) == libtiffRgba(folder, strips));
        for (const int tile : {16, 64}) {
            SCOPED_TRACE(::testing::Message() << "tiles of " << tile);
            RunCommand("tiffcp -c zip -t -w " + std::to_string(tile) + " -l " + std::to_string(tile)
                       + " '" + strips + "' '" + tiled + "'");
            expectTilesDecodeAsStrips(ScratchFolder::read(tiled), stripped);
        }
    }
}

/// `tiff`, a little-endian TIFF of one directory, with the counts of its tables of offsets
/// and byte counts (of strips or tiles) set to `offsets` and `counts`: the entries past them
/// are left out.
std::string withShortTables(std::string tiff, uint32_t offsets, uint32_t counts)
{
    const auto little = [&tiff](size_t at, int bytes) {
        uint32_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(tiff.at(at + size_t(i)));
        return value;
    };
    const size_t directory = little(4, 4);
    for (size_t i = 0; i < little(directory, 2); ++i) {
        const size_t entry = directory + 2 + 12 * i;
        const uint32_t tag = little(entry, 2);
        const uint32_t count = tag == 273 || tag == 324 ? offsets
            : tag == 279 || tag == 325                  ? counts
                                                        : 0;
        for (int k = 0; count && k < 4; ++k)
            tiff[entry + 4 + size_t(k)] = static_cast<char>(count >> (8 * k) & 0xff);
    }
    return tiff;
}

// Strips and tiles of every compression whose tables list half their pieces, or list half in
// one of the two: libtiff warns that a table's count is wrong and reads the pieces left out
// from the file's first bytes, or finds them of no bytes; the picture is damage, never drawn
// from bytes that are not its pieces'. Listed whole, each decodes as libtiff reads it.
TEST(PictureDoorTest, TiffPiecesTheirTablesLeaveOutAreDamage)
{
    ScratchFolder folder;
    const std::string source = folder / "noise.tif";
    RunCommand("convert -size 64x256 xc: +noise Random -depth 8 -compress none '" + source + "'");
    const std::string written = folder / "written.tif";
    const std::string shortened = folder / "short.tif";
    // 16 pieces a picture: strips of 16 rows or tiles of 16 x 64 pixels.
    for (const char* pieces : {"-r 16", "-t -w 16 -l 64"}) {
        for (const char* compression : {"none", "zip", "lzw", "packbits", "jpeg"}) {
            SCOPED_TRACE(::testing::Message() << compression << ", " << pieces);
            RunCommand(std::string("tiffcp -c ") + compression + " " + pieces + " '" + source
                       + "' '" + written + "'");
            const std::string whole = ScratchFolder::read(written);
            const wxImage image = DecodePicture(whole, wxBITMAP_TYPE_TIFF, "'whole'");
            ASSERT_TRUE(image.IsOk());
            EXPECT_TRUE(rgba(image) == libtiffRgba(folder, written));
            for (const auto& [offsets, counts] : {std::pair{8u, 8u}, {8u, 16u}, {16u, 8u}}) {
                SCOPED_TRACE(::testing::Message()
                             << offsets << " offsets, " << counts << " byte counts");
                ScratchFolder::write(shortened, withShortTables(whole, offsets, counts));
                const std::string libtiff =
                    RunCommand("tiffinfo -D '" + shortened + "' 2>&1 >/dev/null; true");
                EXPECT_NE(libtiff.find("Incorrect count"), std::string::npos) << libtiff;
                EXPECT_FALSE(
                    DecodePicture(ScratchFolder::read(shortened), wxBITMAP_TYPE_TIFF, "'short'")
                        .IsOk());
            }
        }
    }
}

TEST(PictureDoorTest, WatchedDecodeStopsWhereItsCheckThrows)
{
    struct Stop
    {};
    wxInitAllImageHandlers();
    wxImage big(2000, 1500);
    // Colours that do not compress, so that each decoder reads its data in many pieces.
    wxImage noisy(2000, 1500);
    for (int i = 0; i < 2000 * 1500 * 3; ++i)
        noisy.GetData()[i] = static_cast<unsigned char>(i * 2654435761u >> 24);
    // The noise in the forms ImageMagick writes: a TIFF of one strip, or of one JPEG strip,
    // each decoded in one piece before; a PNG and a GIF whose passes were read whole before
    // the picture went on.
    ScratchFolder folder;
    const std::string source = folder / "noise.png";
    ScratchFolder::write(source, testing_support::EncodePicture(noisy, wxBITMAP_TYPE_PNG));
    const auto written = [&](const std::string& make, const std::string& file) {
        RunCommand("convert '" + source + "' " + make + " '" + folder / file + "'");
        return ScratchFolder::read(folder / file);
    };
    const struct
    {
        int type;
        std::string bytes;
    } cases[] = {
        {wxBITMAP_TYPE_JPEG, testing_support::EmptyScansJpeg(2000, 1500, 1, 50, true)},
        {wxBITMAP_TYPE_PNG, testing_support::EncodePicture(big, wxBITMAP_TYPE_PNG)},
        {wxBITMAP_TYPE_PNG, written("-interlace PNG", "interlaced.png")},
        {wxBITMAP_TYPE_BMP, testing_support::EncodePicture(noisy, wxBITMAP_TYPE_BMP)},
        {wxBITMAP_TYPE_BMP, testing_support::RunLengthBmp(2000, 1500)},
        {wxBITMAP_TYPE_GIF, testing_support::UncompressedGif(2000, 1500)},
        {wxBITMAP_TYPE_GIF, written("-colors 200 -interlace GIF", "interlaced.gif")},
        {wxBITMAP_TYPE_TIFF, testing_support::EncodePicture(noisy, wxBITMAP_TYPE_TIFF)},
        {wxBITMAP_TYPE_TIFF,
         written("-compress zip -define tiff:rows-per-strip=1500", "one-strip.tif")},
        {wxBITMAP_TYPE_TIFF,
         written("-compress jpeg -define tiff:rows-per-strip=1500", "one-jpeg-strip.tif")},
    };
    const auto interval = CDecodeWatch::interval;
    CDecodeWatch::interval = std::chrono::milliseconds(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        int checks = 0;
        {
            const CDecodeWatch watch([&checks] {
                if (++checks == 20)
                    throw Stop();
            });
            EXPECT_THROW(DecodePicture(c.bytes, c.type, "'slow'"), Stop);
        }
        EXPECT_EQ(checks, 20);
        // Without a watch the same picture decodes.
        EXPECT_EQ(DecodePicture(c.bytes, c.type, "'slow'").GetSize(), wxSize(2000, 1500));
    }
    // A check that runs a decode of its own (a picture drawn meanwhile) is not called again
    // from inside it.
    const std::string small = testing_support::EncodePicture(wxImage(8, 8), wxBITMAP_TYPE_PNG);
    int depth = 0;
    int deepest = 0;
    {
        const CDecodeWatch watch([&] {
            ++depth;
            deepest = std::max(deepest, depth);
            DecodePicture(small, wxBITMAP_TYPE_PNG, "'inner'");
            --depth;
        });
        EXPECT_TRUE(DecodePicture(cases[1].bytes, wxBITMAP_TYPE_PNG, "'outer'").IsOk());
    }
    EXPECT_EQ(deepest, 1);
    CDecodeWatch::interval = interval;
}

// A thread of our own (the choosers' preview) decodes under watches of its own, and the door's
// refusals there make no framework objects: PictureRefused in place of the error and its
// translated message.
TEST(PictureDoorTest, AThreadOfOurOwnDecodesUnderItsOwnWatchAndIsRefusedPlainly)
{
    using testing_support::EmptyScansJpeg;
    struct Stop
    {};
    const struct
    {
        const char* name;
        std::string bytes;
        int type;
    } refused[] = {
        {"too wide", testing_support::FlatPng(30001, 10), wxBITMAP_TYPE_PNG},
        {"no header", std::string("\x89PNG\r\n\x1a\n", 8) + "junk", wxBITMAP_TYPE_PNG},
        {"a scan too many", EmptyScansJpeg(64, 48, 3, kMaxPictureScans + 1), wxBITMAP_TYPE_JPEG},
        // Coefficients of 506 MiB beside the whole picture's pixels.
        {"decoder memory", EmptyScansJpeg(9400, 9400, 3, 2), wxBITMAP_TYPE_JPEG},
        {"pieces beyond the picture",
         TiffFile(16, 16, 1, 1, 8, {testing_support::Deflated(std::string(8192 * 8192, '\x60'))},
                  {8192, 8192}),
         wxBITMAP_TYPE_TIFF},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(DecodePicture(c.bytes, c.type, "'sent'"), wxutil::CWXError);
        bool plain = false;
        std::thread([&] {
            try {
                DecodePicture(c.bytes, c.type, "'sent'");
            } catch (const PictureRefused&) {
                plain = true;
            } catch (...) {
            }
        }).join();
        EXPECT_TRUE(plain);
    }

    wxInitAllImageHandlers();
    wxImage noisy(2000, 1500);
    for (int i = 0; i < 2000 * 1500 * 3; ++i)
        noisy.GetData()[i] = static_cast<unsigned char>(i * 2654435761u >> 24);
    const std::string png = testing_support::EncodePicture(noisy, wxBITMAP_TYPE_PNG);
    const auto interval = CDecodeWatch::interval;
    CDecodeWatch::interval = std::chrono::milliseconds(0);
    int mainChecks = 0;
    int threadChecks = 0;
    bool stopped = false;
    bool decoded = false;
    {
        const CDecodeWatch mainWatch([&mainChecks] { ++mainChecks; });
        std::thread([&] {
            const CDecodeWatch watch([&threadChecks] {
                if (++threadChecks == 20)
                    throw Stop();
            });
            try {
                DecodePicture(png, wxBITMAP_TYPE_PNG, "'slow'");
            } catch (const Stop&) {
                stopped = true;
            }
        }).join();
        // Without a watch of its own the thread's decode is watched by none.
        std::thread([&] {
            decoded = DecodePicture(png, wxBITMAP_TYPE_PNG, "'slow'").IsOk();
        }).join();
    }
    CDecodeWatch::interval = interval;
    EXPECT_TRUE(stopped);
    EXPECT_EQ(threadChecks, 20);
    EXPECT_TRUE(decoded);
    EXPECT_EQ(mainChecks, 0);
}

// An interlaced picture decoded reduced keeps its even rows whole until its last pass: what
// the decode holds counts them, beside the few pixels it gives.
TEST(PictureDoorTest, ReducedInterlacedDecodesCountTheRowsTheyKeep)
{
    const struct
    {
        const char* name;
        std::string bytes;
        int type;
        /// What a decode at an eighth holds besides its pixels.
        uint64_t kept;
    } cases[] = {
        {"interlaced PNG", testing_support::FlatPng(3000, 2001, true), wxBITMAP_TYPE_PNG,
         uint64_t(1001) * 3000 * 4},
        {"PNG", testing_support::FlatPng(3000, 2001), wxBITMAP_TYPE_PNG, 0},
        {"interlaced GIF", testing_support::OneColourGif(3000, 2001, true), wxBITMAP_TYPE_GIF,
         uint64_t(1001) * 3000},
        {"GIF", testing_support::OneColourGif(3000, 2001), wxBITMAP_TYPE_GIF, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureDemand demand =
            CheckPictureDemand(c.bytes.data(), c.bytes.size(), c.type, "'p'");
        const wxSize eighth = ReducedPictureSize(demand.size, 8);
        EXPECT_EQ(demand.MemoryAt(8),
                  c.kept + uint64_t(eighth.x) * uint64_t(eighth.y) * demand.pixelBytes);
        EXPECT_EQ(demand.MemoryAt(1), uint64_t(3000) * 2001 * demand.pixelBytes);
        // Decoded at an eighth, it is the picture it shows.
        EXPECT_EQ(DecodePicture(c.bytes, c.type, "'p'", 8).GetSize(), eighth);
    }
}

TEST(PictureDoorTest, PicturesScaleDownAsTheToolkitScalesThemUnderTheWatch)
{
    struct Stop
    {};
    // Noise, where any pixel taken into the wrong box shows; half-transparent and wholly
    // transparent pixels among them where the picture has alpha.
    const auto noise = [](int width, int height, bool alpha) {
        wxImage image(width, height, false);
        const size_t pixels = size_t(width) * size_t(height);
        for (size_t i = 0; i < pixels * 3; ++i)
            image.GetData()[i] = static_cast<unsigned char>(i * 2654435761u >> 24);
        if (alpha) {
            image.InitAlpha();
            for (size_t i = 0; i < pixels; ++i)
                image.GetAlpha()[i] = i % 7 == 0 ? 0 : static_cast<unsigned char>(i * 40503u >> 8);
        }
        return image;
    };
    const struct
    {
        wxSize from;
        wxSize to;
        bool alpha;
    } cases[] = {
        {{600, 500}, {300, 250}, false},
        {{601, 499}, {173, 97}, false},
        {{550, 548}, {549, 547}, false},
        {{1000, 900}, {7, 5}, false},
        {{3000, 7}, {300, 2}, false},
        {{5, 2000}, {2, 300}, false},
        {{2000, 3}, {1, 1}, false},
        {{601, 499}, {173, 97}, true},
        {{3000, 7}, {300, 2}, true},
        {{550, 548}, {549, 547}, true},
        // Phone photographs fitted into a design: 4032 / 3000 = 168 / 125 and 3264 / 3000 =
        // 136 / 125 put the end of every 125th box on the border of two source pixels.
        {{4032, 3024}, {3000, 2250}, true},
        {{3264, 2448}, {3000, 2250}, false},
        // Odd primes, a side of one pixel, ratios just above 1 and either side of 2.
        {{997, 1009}, {331, 7}, true},
        {{1009, 997}, {1, 331}, false},
        {{1009, 601}, {1008, 300}, true},
        {{599, 1009}, {300, 1008}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "x" << c.from.y << " to " << c.to.x << "x"
                                        << c.to.y << (c.alpha ? " with alpha" : ""));
        const wxImage image = noise(c.from.x, c.from.y, c.alpha);
        const wxImage scaled = ScalePictureDown(image, c.to);
        ASSERT_EQ(scaled.GetSize(), c.to);
        ASSERT_EQ(scaled.HasAlpha(), c.alpha);
        const wxImage theirs = image.Scale(c.to.x, c.to.y, wxIMAGE_QUALITY_HIGH);
        // Byte for byte, the colours of wholly transparent pixels too: the first pixel that
        // differs, if any.
        const auto firstDifference = [&](const unsigned char* mine, const unsigned char* toolkit,
                                         size_t channels) {
            const size_t size = size_t(c.to.x) * size_t(c.to.y) * channels;
            const size_t at = size_t(std::mismatch(mine, mine + size, toolkit).first - mine);
            if (at == size)
                return std::string();
            const size_t pixel = at / channels;
            return std::to_string(pixel % size_t(c.to.x)) + ", "
                + std::to_string(pixel / size_t(c.to.x));
        };
        EXPECT_EQ(firstDifference(scaled.GetData(), theirs.GetData(), 3), "") << "colour";
        if (c.alpha) {
            EXPECT_EQ(firstDifference(scaled.GetAlpha(), theirs.GetAlpha(), 1), "") << "alpha";
        }
    }
    // A side left as it is keeps its rows apart (rows of one grey each stay as they were);
    // nothing is scaled up.
    wxImage wide(40, 3, false);
    for (int y = 0; y < 3; ++y)
        wide.SetRGB(wxRect(0, y, 40, 1), 10 + 100 * y, 10 + 100 * y, 10 + 100 * y);
    const wxImage narrow = ScalePictureDown(wide, {20, 3});
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(narrow.GetRed(7, y), 10 + 100 * y) << "row " << y;
    // One side keeping its length, every pixel is the mean of its box along the other (the
    // toolkit turns to bicubic interpolation there and blends the rows).
    const wxImage flat = noise(3001, 17, false);
    const wxImage shorter = ScalePictureDown(flat, {3000, 17});
    ASSERT_EQ(shorter.GetSize(), wxSize(3000, 17));
    int wrong = 0;
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 3000; ++x) {
            const int first = x * 3001 / 3000;
            const int last = ((x + 1) * 3001 - 1) / 3000;
            for (int channel = 0; channel < 3; ++channel) {
                int sum = 0;
                for (int from = first; from <= last; ++from)
                    sum += flat.GetData()[(size_t(y) * 3001 + size_t(from)) * 3 + size_t(channel)];
                wrong += shorter.GetData()[(size_t(y) * 3000 + size_t(x)) * 3 + size_t(channel)]
                    != sum / (last - first + 1);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(ScalePictureDown(wide, {41, 3}).IsOk());
    EXPECT_FALSE(ScalePictureDown(wide, {0, 3}).IsOk());
    // Between its rows the watch is checked, and what it throws stops the scaling.
    const auto interval = CDecodeWatch::interval;
    CDecodeWatch::interval = std::chrono::milliseconds(0);
    int checks = 0;
    {
        const CDecodeWatch watch([&checks] {
            if (++checks == 50)
                throw Stop();
        });
        EXPECT_THROW(ScalePictureDown(noise(600, 500, false), {300, 250}), Stop);
    }
    CDecodeWatch::interval = interval;
    EXPECT_EQ(checks, 50);
}

} // namespace
} // namespace slx
