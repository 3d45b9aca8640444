// The PNG reader: libpng over the bytes in memory, watched row by row.
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/ReaderSupport.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string_view>
#include <vector>

#include <png.h>

namespace slx {

namespace {

/// The image header chunk, which the PNG decoder requires to come first.
PictureSize pngSize(const unsigned char* data, size_t size)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 24 || !std::equal(signature, signature + 8, data) || BigEndian32(data + 8) != 13
        || std::memcmp(data + 12, "IHDR", 4) != 0)
        return {};
    return {BigEndian32(data + 16), BigEndian32(data + 20)};
}

void onPngRead(png_structp png, png_bytep out, png_size_t length)
{
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (input->size - input->at < length)
        png_error(png, "the data ends early");
    std::memcpy(out, input->data + input->at, length);
    input->at += length;
}

void onPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

/// Reads every row of every pass into `row`, then the rest of the file; as readJpeg,
/// the jump point is its own.
bool readPngRows(png_structp png, png_infop info, std::vector<png_byte>& row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    row.resize(png_get_rowbytes(png, info));
    const png_uint_32 height = png_get_image_height(png, info);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, row.data(), nullptr);
    }
    // Through the chunks after the data to the end, as the toolkit's decoder reads.
    png_read_end(png, info);
    return true;
}

/// Runs the PNG decoder over every row of the picture (each pass of an interlaced one) into
/// one row: the chunks, their sums and the compressed data are read as a full decode reads
/// them, but no pixels are kept.
bool pngDecodes(const PictureRequest& request)
{
    const auto* data = reinterpret_cast<const unsigned char*>(request.bytes.data());
    const size_t size = request.bytes.size();
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    MemoryInput input{data, size};
    std::vector<png_byte> row;
    bool decodes = false;
    if (info != nullptr) {
        png_set_read_fn(png, &input, onPngRead);
        decodes = readPngRows(png, info, row);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return decodes;
}

/// A PNG read as the toolkit's decoder reads it (palette, grey and 16-bit samples widened
/// to 8-bit RGB, a transparent colour to alpha), watched row by row: the toolkit's decoder
/// cannot be stopped.
struct PngDecode
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    MemoryInput input;
    /// The rows of a picture with alpha, 4 bytes a pixel; the others go straight into the
    /// image.
    std::vector<png_byte> rgba;
    std::vector<png_bytep> rows;
    std::exception_ptr stopped;

    PngDecode(const unsigned char* data, size_t size) : input{data, size}
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
        if (png)
            info = png_create_info_struct(png);
    }
    PngDecode(const PngDecode&) = delete;
    PngDecode& operator=(const PngDecode&) = delete;
    ~PngDecode() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

/// Reads the picture into `image` (RGB) and, for one with alpha, `decode.rgba`; false when
/// it does not decode or the watch stopped it. The jump point is its own, as in readJpeg.
bool readPngImage(PngDecode& decode, wxImage& image)
{
    png_structp png = decode.png;
    png_infop info = decode.info;
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &decode.input, onPngRead);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_strip_16(png);
    png_set_packing(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const size_t channels = png_get_channels(png, info);
    if ((channels != 3 && channels != 4) || png_get_rowbytes(png, info) != width * channels)
        return false;
    if (!image.Create(static_cast<int>(width), static_cast<int>(height), false))
        return false;
    png_bytep out = image.GetData();
    if (channels == 4) {
        decode.rgba.resize(size_t(width) * 4 * height);
        out = decode.rgba.data();
    }
    decode.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        decode.rows[y] = out + size_t(width) * channels * y;
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, decode.rows[y], nullptr);
            if (!KeepDecoding(decode.stopped))
                return false;
        }
    }
    png_read_end(png, info);
    return true;
}

/// The picture decoded as the toolkit decodes it, with an alpha channel only when some
/// pixel is not opaque; invalid for damage. Throws what stopped the decode.
wxImage decodePng(const PictureRequest& request)
{
    PngDecode decode(reinterpret_cast<const unsigned char*>(request.bytes.data()),
                     request.bytes.size());
    wxImage image;
    const bool decoded = decode.info && readPngImage(decode, image);
    if (decode.stopped)
        std::rethrow_exception(decode.stopped);
    if (!decoded)
        return wxImage();
    if (decode.rgba.empty())
        return image;
    const size_t pixels = decode.rgba.size() / 4;
    unsigned char* rgb = image.GetData();
    bool opaque = true;
    for (size_t i = 0; i < pixels; ++i) {
        std::memcpy(rgb + 3 * i, &decode.rgba[4 * i], 3);
        opaque = opaque && decode.rgba[4 * i + 3] == 0xff;
    }
    if (!opaque) {
        image.SetAlpha();
        unsigned char* alpha = image.GetAlpha();
        for (size_t i = 0; i < pixels; ++i)
            alpha[i] = decode.rgba[4 * i + 3];
    }
    return image;
}

bool startsAsPng(std::string_view data)
{
    return data.starts_with("\x89PNG\r\n\x1a\n");
}

} // namespace

extern const PictureForm kPngForm{
    .type = wxBITMAP_TYPE_PNG,
    .name = "PNG",
    .extension = "png",
    .mimeType = "image/png",
    .keepsBytes = true,
    .startsAs = startsAsPng,
    .readSize = pngSize,
    .workingMemory = nullptr,
    .checkLimits = nullptr,
    .decode = decodePng,
    .decodes = pngDecodes,
};

} // namespace slx
