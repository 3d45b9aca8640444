// The PNG reader: libpng over the bytes in memory, watched row by row.
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/CRowReducer.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/PictureLimits.h"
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

/// A read of the data, which lets the watch check before each piece: libpng reads a chunk's
/// header, its data and its sum in pieces, skipped chunks included, so the decode is watched
/// from its first byte.
void onPngRead(png_structp png, png_bytep out, png_size_t length)
{
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (input->stopped && !ReadMayGoOn(*input->stopped))
        png_error(png, "stopped");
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

/// The ancillary chunks libpng knows that a picture is not shown with: texts, colour
/// profiles and the rest. They, and chunks libpng does not know, are skipped unread (only
/// their sums are checked), so neither their inflated texts nor their number take memory or
/// time. The transparency chunk is kept.
const png_byte kSkippedChunks[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0"
                                  "pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
constexpr int kSkippedChunkCount = 17;
/// The longest chunk (but for the pixel data) a picture may hold, as libpng's own default:
/// a longer one is damage. What libpng allocates for a chunk it keeps (a palette, a
/// transparency) is far less; skipped chunks take nothing.
constexpr png_alloc_size_t kMaxChunkMemory = 8'000'000;

/// A decompression of a PNG in memory, its reads watched (onPngRead), its errors jumping to
/// the frame of the reader that set png_jmpbuf, as in readJpeg.
struct PngReader
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    MemoryInput input;
    std::exception_ptr stopped;

    PngReader(const std::string& bytes)
        : input{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}
    {
        input.stopped = &stopped;
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
        if (!png)
            return;
        info = png_create_info_struct(png);
        png_set_read_fn(png, &input, onPngRead);
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                                    kSkippedChunkCount);
        png_set_chunk_malloc_max(png, kMaxChunkMemory);
        png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }

    bool IsOk() const { return png && info; }
    /// Throws what the watch's check threw.
    void ThrowIfStopped() const
    {
        if (stopped)
            std::rethrow_exception(stopped);
    }
};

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
/// one row: the chunks it keeps, the sums and the compressed data are read as a full decode
/// reads them, but no pixels are kept.
bool pngDecodes(const PictureRequest& request)
{
    PngReader reader(request.bytes);
    std::vector<png_byte> row;
    const bool decodes = reader.IsOk() && readPngRows(reader.png, reader.info, row);
    reader.ThrowIfStopped();
    return decodes;
}

/// Moves a row of 4 bytes a pixel into the image's colours and alpha, and back.
void splitRow(const png_byte* rgba, unsigned char* rgb, unsigned char* alpha, size_t width)
{
    for (size_t x = 0; x < width; ++x, rgba += 4, rgb += 3) {
        std::memcpy(rgb, rgba, 3);
        alpha[x] = rgba[3];
    }
}

void joinRow(const unsigned char* rgb, const unsigned char* alpha, png_byte* rgba, size_t width)
{
    for (size_t x = 0; x < width; ++x, rgba += 4, rgb += 3) {
        std::memcpy(rgba, rgb, 3);
        rgba[3] = alpha[x];
    }
}

/// Where the rows of a decode go: into `image` at 1/`reduction` of the picture's size. Lives
/// outside the reader's jump frame, as its buffers must.
struct PngOutput
{
    unsigned reduction = 1;
    wxImage image;
    std::vector<png_byte> row;
    CRowReducer reducer{image};
    /// Whether the rows went through the reducer.
    bool reduced = false;
};

/// Reads the picture into the output's image as the toolkit's decoder reads it (palette,
/// grey and 16-bit samples widened to 8-bit RGB, a transparent colour to alpha), watched row
/// by row; a picture with alpha goes through one row of 4 bytes a pixel into the image's
/// colours and alpha as it is read (each pass of an interlaced one adds its pixels to the row
/// as far as read). Reduced, the rows of a picture that is not interlaced go through the
/// reducer as they are read; an interlaced one, whose passes each add to every part of the
/// picture, is read whole first. False when it does not decode or the watch stopped it. The
/// jump point is its own, as in readJpeg.
bool readPngImage(PngReader& reader, PngOutput& output)
{
    png_structp png = reader.png;
    png_infop info = reader.info;
    if (setjmp(png_jmpbuf(png)))
        return false;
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
    const bool alpha = channels == 4;
    output.reduced = output.reduction > 1 && passes == 1;
    if (output.reduced) {
        if (!output.reducer.Start(wxSize(static_cast<int>(width), static_cast<int>(height)),
                                  output.reduction, alpha))
            return false;
        output.row.resize(size_t(width) * channels);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, output.row.data(), nullptr);
            output.reducer.AddRow(output.row.data(), channels,
                                  alpha ? output.row.data() + 3 : nullptr, 4);
            if (!KeepDecoding(reader.stopped))
                return false;
        }
        png_read_end(png, info);
        return true;
    }
    wxImage& image = output.image;
    if (!image.Create(static_cast<int>(width), static_cast<int>(height), false))
        return false;
    if (alpha) {
        image.SetAlpha();
        output.row.resize(size_t(width) * 4);
    }
    const size_t stride = size_t(width) * 3;
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            unsigned char* rgb = image.GetData() + stride * y;
            if (!alpha) {
                png_read_row(png, rgb, nullptr);
            } else {
                unsigned char* rowAlpha = image.GetAlpha() + size_t(width) * y;
                if (pass > 0)
                    joinRow(rgb, rowAlpha, output.row.data(), width);
                png_read_row(png, output.row.data(), nullptr);
                splitRow(output.row.data(), rgb, rowAlpha, width);
            }
            if (!KeepDecoding(reader.stopped))
                return false;
        }
    }
    png_read_end(png, info);
    return true;
}

/// Whether some pixel of `image` is not opaque.
bool hasTransparency(const wxImage& image)
{
    const unsigned char* alpha = image.GetAlpha();
    const size_t pixels = size_t(image.GetWidth()) * size_t(image.GetHeight());
    return !std::all_of(alpha, alpha + pixels, [](unsigned char a) { return a == 0xff; });
}

/// The picture decoded as the toolkit decodes it, at the request's reduction, with an alpha
/// channel only when some pixel is not opaque; invalid for damage. Throws what stopped the
/// decode.
wxImage decodePng(const PictureRequest& request)
{
    PngReader reader(request.bytes);
    PngOutput output;
    output.reduction = request.reduction;
    const bool decoded = reader.IsOk() && readPngImage(reader, output);
    reader.ThrowIfStopped();
    if (!decoded)
        return wxImage();
    wxImage& image = output.image;
    if (output.reduced) {
        if (image.HasAlpha() && !output.reducer.SawTransparency())
            image.ClearAlpha();
        return image;
    }
    if (image.HasAlpha() && !hasTransparency(image))
        image.ClearAlpha();
    return ReduceImage(image, request.reduction);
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
    .clipboardFormat = wxDF_BITMAP,
    .toolkitHandler = []() -> wxImageHandler* { return new wxPNGHandler; },
    .keepsBytes = true,
    .inContainers = true,
    .readsReduced = true,
    .startsAs = startsAsPng,
    .readSize = pngSize,
    .workingMemory = nullptr,
    .checkLimits = nullptr,
    .decode = decodePng,
    .decodes = pngDecodes,
    .printsAsBytes = nullptr,
};

} // namespace slx
