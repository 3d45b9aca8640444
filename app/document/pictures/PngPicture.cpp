// The PNG reader: libpng over the bytes in memory, watched row by row.
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/CRowReducer.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/PictureLimits.h"
#include "app/document/pictures/ReaderSupport.h"

#include "app/core/CStringOutputStream.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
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

/// The even rows of an interlaced picture of `width` x `height` pixels, which a reduced
/// decode keeps whole until the last pass (CAdam7Placer): reckoned at 4 bytes a pixel, as
/// every colour type may give alpha.
uint64_t pngEvenRows(uint64_t width, uint64_t height)
{
    return (height + 1) / 2 * width * 4;
}

uint64_t pngReducedMemory(const unsigned char* data, size_t size)
{
    const PictureSize picture = pngSize(data, size);
    if (picture.width <= 0 || size < 29 || data[28] != PNG_INTERLACE_ADAM7)
        return 0;
    return pngEvenRows(uint64_t(picture.width), uint64_t(picture.height));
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

    PngReader(std::string_view bytes)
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

/// The rows libpng gives a picture of `width` x `height` pixels read without its interlace
/// handling: each row of each pass that has pixels, or the picture's rows.
png_uint_32 pngRowsToRead(png_uint_32 width, png_uint_32 height, bool interlaced)
{
    if (!interlaced)
        return height;
    png_uint_32 rows = 0;
    for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
        if (PNG_PASS_COLS(width, pass) > 0)
            rows += PNG_PASS_ROWS(height, pass);
    }
    return rows;
}

/// Reads every row of every pass into `row`, then the rest of the file; as readJpeg,
/// the jump point is its own.
bool readPngRows(png_structp png, png_infop info, std::vector<png_byte>& row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_read_update_info(png, info);
    row.resize(png_get_rowbytes(png, info));
    const png_uint_32 rows =
        pngRowsToRead(png_get_image_width(png, info), png_get_image_height(png, info),
                      png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7);
    for (png_uint_32 y = 0; y < rows; ++y)
        png_read_row(png, row.data(), nullptr);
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

/// Where the rows of a decode go: into `image` at 1/`reduction` of the picture's size, of the
/// picture the door checked (`request`). Lives outside the reader's jump frame, as its buffers
/// must.
struct PngOutput
{
    explicit PngOutput(const PictureRequest& request) : request(request) {}

    const PictureRequest& request;
    unsigned reduction = 1;
    wxImage image;
    /// A row as libpng gives it: 3 or 4 bytes a pixel.
    std::vector<png_byte> row;
    /// The even rows of an interlaced picture read reduced, as libpng gives them: left
    /// unfilled until the passes fill them, so that no stretch of the decode goes over all
    /// of their memory at once.
    std::unique_ptr<png_byte[]> evenRows;
    CRowReducer reducer{image};
    /// Whether the pixels went into the image straight (an interlaced picture read whole),
    /// not through the reducer; and then whether some alpha was below opaque.
    bool placed = false;
    bool transparent = false;
};

/// The pixels of an interlaced picture's passes at their places in it. Every pass but the
/// last holds pixels of the even rows only, the last the odd rows whole, in order: read
/// whole, each pixel goes straight into the image; read reduced, the even rows are kept until
/// the last pass and go into the reducer between its rows, so that a reduced decode holds
/// half the picture at the most, never all of it.
class CAdam7Placer
{
public:
    CAdam7Placer(PngOutput& output, png_uint_32 width, png_uint_32 height, size_t channels)
        : m_output(output), m_width(width), m_height(height), m_channels(channels)
    {}

    bool Start()
    {
        const bool alpha = m_channels == 4;
        const wxSize size(static_cast<int>(m_width), static_cast<int>(m_height));
        if (m_output.reduction == 1) {
            wxImage& image = m_output.image;
            if (!image.Create(size.x, size.y, false))
                return false;
            if (alpha)
                image.SetAlpha();
            m_output.placed = true;
            return true;
        }
        if (!m_output.reducer.Start(size, m_output.reduction, alpha))
            return false;
        m_output.evenRows.reset(new (std::nothrow)
                                    png_byte[size_t(m_height + 1) / 2 * m_width * m_channels]);
        return m_output.evenRows != nullptr;
    }

    /// Places row `row` of pass `pass` (libpng's numbers), given as libpng gives it.
    void Place(int pass, png_uint_32 row, const png_byte* pixels)
    {
        const png_uint_32 y = PNG_ROW_FROM_PASS_ROW(row, pass);
        const png_uint_32 columns = PNG_PASS_COLS(m_width, pass);
        const png_uint_32 first = PNG_COL_FROM_PASS_COL(0, pass);
        const png_uint_32 step = PNG_COL_FROM_PASS_COL(1, pass) - first;
        if (m_output.reduction == 1) {
            wxImage& image = m_output.image;
            unsigned char* rgb = image.GetData() + (size_t(y) * m_width + first) * 3;
            unsigned char* alpha =
                m_channels == 4 ? image.GetAlpha() + size_t(y) * m_width + first : nullptr;
            unsigned char all = 0xff;
            for (png_uint_32 i = 0; i < columns; ++i, pixels += m_channels, rgb += 3 * step) {
                std::memcpy(rgb, pixels, 3);
                if (alpha) {
                    alpha[size_t(i) * step] = pixels[3];
                    all &= pixels[3];
                }
            }
            m_output.transparent = m_output.transparent || all != 0xff;
            return;
        }
        if (y % 2 == 1) {
            addEvenRowsBefore(y);
            addRow(pixels);
            m_next = y + 1;
            return;
        }
        png_byte* to = evenRow(y) + size_t(first) * m_channels;
        for (png_uint_32 i = 0; i < columns; ++i, pixels += m_channels, to += step * m_channels)
            std::memcpy(to, pixels, m_channels);
    }

    /// Adds the even rows not added yet, once every pass is read.
    void Finish()
    {
        if (m_output.reduction > 1)
            addEvenRowsBefore(m_height);
    }

private:
    png_byte* evenRow(png_uint_32 y)
    {
        return m_output.evenRows.get() + size_t(y / 2) * m_width * m_channels;
    }
    void addRow(const png_byte* row)
    {
        m_output.reducer.AddRow(row, m_channels, m_channels == 4 ? row + 3 : nullptr, 4);
    }
    void addEvenRowsBefore(png_uint_32 end)
    {
        for (; m_next < end; ++m_next) {
            // Odd rows come whole in the last pass and are added as they come.
            if (m_next % 2 == 0)
                addRow(evenRow(m_next));
        }
    }

    PngOutput& m_output;
    png_uint_32 m_width;
    png_uint_32 m_height;
    size_t m_channels;
    /// The next row of the picture the reducer takes.
    png_uint_32 m_next = 0;
};

/// Reads the picture into the output's image as the toolkit's decoder reads it (palette,
/// grey and 16-bit samples widened to 8-bit RGB, a transparent colour to alpha), at the
/// output's reduction, watched row by row: the rows of a picture that is not interlaced go
/// through the reducer as they are read (4 bytes a pixel split into colours and alpha where
/// the picture has alpha), an interlaced one's pass by pass through a CAdam7Placer. False
/// when it does not decode, is not the picture checked or the watch stopped it. The jump
/// point is its own, as in readJpeg.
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
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const size_t channels = png_get_channels(png, info);
    if ((channels != 3 && channels != 4) || png_get_rowbytes(png, info) != width * channels)
        return false;
    const bool interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
    const PictureRequest& request = output.request;
    if (!request.IsCheckedSize(width, height)
        || (interlaced && output.reduction > 1
            && pngEvenRows(width, height) > request.workingMemory))
        return false;
    const bool alpha = channels == 4;
    // libpng writes a whole row's bytes whatever the pass.
    output.row.resize(size_t(width) * channels);
    if (interlaced) {
        CAdam7Placer placer(output, width, height, channels);
        if (!placer.Start())
            return false;
        const png_uint_32 rows = pngRowsToRead(width, height, true);
        for (png_uint_32 i = 0; i < rows; ++i) {
            const int pass = png_get_current_pass_number(png);
            const png_uint_32 row = png_get_current_row_number(png);
            png_read_row(png, output.row.data(), nullptr);
            placer.Place(pass, row, output.row.data());
            if (!KeepDecoding(reader.stopped))
                return false;
        }
        placer.Finish();
    } else {
        if (!output.reducer.Start(wxSize(static_cast<int>(width), static_cast<int>(height)),
                                  output.reduction, alpha))
            return false;
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, output.row.data(), nullptr);
            output.reducer.AddRow(output.row.data(), channels,
                                  alpha ? output.row.data() + 3 : nullptr, 4);
            if (!KeepDecoding(reader.stopped))
                return false;
        }
    }
    png_read_end(png, info);
    return true;
}

/// The picture decoded as the toolkit decodes it, at the request's reduction, with an alpha
/// channel only when some pixel is not opaque; invalid for damage. Throws what stopped the
/// decode.
wxImage decodePng(const PictureRequest& request)
{
    PngReader reader(request.bytes);
    PngOutput output(request);
    output.reduction = request.reduction;
    const bool decoded = reader.IsOk() && readPngImage(reader, output);
    reader.ThrowIfStopped();
    if (!decoded)
        return wxImage();
    wxImage& image = output.image;
    if (!output.placed)
        output.reducer.DropOpaqueAlpha();
    else if (image.HasAlpha() && !output.transparent)
        image.ClearAlpha();
    return image;
}

bool startsAsPng(std::string_view data)
{
    return data.starts_with("\x89PNG\r\n\x1a\n");
}

/// Appends what libpng writes to the bytes at its I/O pointer; fails the encode where they
/// do not fit in memory (nothing may unwind through the library).
void onPngWrite(png_structp png, png_bytep data, png_size_t length)
{
    bool kept = true;
    try {
        static_cast<std::string*>(png_get_io_ptr(png))
            ->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        kept = false;
    }
    if (!kept)
        png_error(png, "out of memory");
}

void onPngFlush(png_structp) {}

/// A compression of a PNG appending to `bytes`, its errors jumping to the frame of the
/// writer that set png_jmpbuf, as in readPngRows.
struct PngWriter
{
    png_structp png = nullptr;
    png_infop info = nullptr;

    explicit PngWriter(std::string& bytes)
    {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
        if (!png)
            return;
        info = png_create_info_struct(png);
        png_set_write_fn(png, &bytes, onPngWrite, onPngFlush);
    }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
    ~PngWriter() { png_destroy_write_struct(&png, info ? &info : nullptr); }

    bool IsOk() const { return png && info; }
};

/// Whether the toolkit's encoder may write `image` otherwise than in 8-bit colour: as a
/// palette (an image with one, or an option asking for one), grey or 16 bits.
bool pngWrittenOtherwise(const wxImage& image)
{
    return image.HasPalette() || image.HasOption(wxIMAGE_OPTION_PNG_FORMAT)
        || image.HasOption(wxIMAGE_OPTION_PNG_BITDEPTH);
}

/// An option of an image's as libpng takes it.
struct PngOption
{
    bool set = false;
    int value = 0;
};

/// What the toolkit's encoder writes of an image, read from it before libpng runs: the
/// library's errors jump back to writePng over the frames between, where nothing may be left
/// to destroy (the image's options are looked up by texts).
struct PngEncoding
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    const unsigned char* pixels = nullptr;
    /// Null without alpha.
    const unsigned char* alphas = nullptr;
    /// With alpha or a mask: 4 bytes a pixel.
    bool alpha = false;
    bool mask = false;
    unsigned char maskColour[3] = {};
    /// The compression settings of the options the toolkit's encoder hands to libpng.
    PngOption filter, level, memoryLevel, strategy, bufferSize;
    /// The resolution in pixels a metre; 0 by 0 for none.
    png_uint_32 resolution[2] = {};
};
static_assert(std::is_trivially_destructible_v<PngEncoding>);

PngOption pngOption(const wxImage& image, const wxString& name)
{
    return image.HasOption(name) ? PngOption{true, image.GetOptionInt(name)} : PngOption();
}

/// The resolution of the image's options in pixels a metre, as the toolkit's encoder turns
/// them: inches unless the unit says centimetres; 0 by 0 for none.
wxSize pngResolution(const wxImage& image)
{
    const wxSize resolution = OptionsResolution(image);
    switch (image.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONUNIT)) {
    case wxIMAGE_RESOLUTION_NONE:
    case wxIMAGE_RESOLUTION_INCHES:
        return wxSize(int(resolution.x * (10000.0 / 254)), int(resolution.y * (10000.0 / 254)));
    case wxIMAGE_RESOLUTION_CM:
        return resolution * 100;
    default:
        return resolution;
    }
}

/// How the toolkit's encoder writes `image`: 8-bit colour, with alpha where the image has
/// alpha or a mask (its colour transparent), the library's defaults but for the image's
/// options.
PngEncoding pngEncoding(const wxImage& image)
{
    PngEncoding encoding;
    encoding.width = static_cast<png_uint_32>(image.GetWidth());
    encoding.height = static_cast<png_uint_32>(image.GetHeight());
    encoding.pixels = image.GetData();
    encoding.alphas = image.GetAlpha();
    encoding.alpha = image.HasAlpha() || image.HasMask();
    encoding.mask = image.HasMask();
    encoding.maskColour[0] = image.GetMaskRed();
    encoding.maskColour[1] = image.GetMaskGreen();
    encoding.maskColour[2] = image.GetMaskBlue();
    encoding.filter = pngOption(image, wxIMAGE_OPTION_PNG_FILTER);
    encoding.level = pngOption(image, wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL);
    encoding.memoryLevel = pngOption(image, wxIMAGE_OPTION_PNG_COMPRESSION_MEM_LEVEL);
    encoding.strategy = pngOption(image, wxIMAGE_OPTION_PNG_COMPRESSION_STRATEGY);
    encoding.bufferSize = pngOption(image, wxIMAGE_OPTION_PNG_COMPRESSION_BUFFER_SIZE);
    const wxSize resolution = pngResolution(image);
    if (resolution.x && resolution.y) {
        encoding.resolution[0] = static_cast<png_uint_32>(resolution.x);
        encoding.resolution[1] = static_cast<png_uint_32>(resolution.y);
    }
    return encoding;
}

/// Compresses the rows of `encoding` as the toolkit's encoder does, with the significant
/// bits, the watch's check before each row. `row` holds a row with alpha. False where the
/// library fails; the jump point is its own.
bool writePng(png_structp png, png_infop info, const PngEncoding& encoding,
              std::vector<png_byte>& row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    if (encoding.filter.set)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, encoding.filter.value);
    if (encoding.level.set)
        png_set_compression_level(png, encoding.level.value);
    if (encoding.memoryLevel.set)
        png_set_compression_mem_level(png, encoding.memoryLevel.value);
    if (encoding.strategy.set)
        png_set_compression_strategy(png, encoding.strategy.value);
    if (encoding.bufferSize.set)
        png_set_compression_buffer_size(png, static_cast<size_t>(encoding.bufferSize.value));
    const png_uint_32 width = encoding.width;
    png_set_IHDR(png, info, width, encoding.height, 8,
                 encoding.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (encoding.resolution[0])
        png_set_pHYs(png, info, encoding.resolution[0], encoding.resolution[1],
                     PNG_RESOLUTION_METER);
    png_color_8 bits{};
    bits.red = bits.green = bits.blue = 8;
    bits.alpha = encoding.alpha ? 8 : 0;
    png_set_sBIT(png, info, &bits);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < encoding.height; ++y) {
        CDecodeWatch::Check();
        const unsigned char* rgb = encoding.pixels + size_t(y) * width * 3;
        if (!encoding.alpha) {
            png_write_row(png, rgb);
            continue;
        }
        for (size_t x = 0; x < width; ++x, rgb += 3) {
            png_byte* out = row.data() + x * 4;
            std::copy(rgb, rgb + 3, out);
            out[3] = encoding.alphas ? encoding.alphas[size_t(y) * width + x] : 255;
            if (encoding.mask && std::equal(rgb, rgb + 3, encoding.maskColour))
                out[3] = 0;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    return true;
}

bool encodePng(const wxImage& image, std::string& bytes)
{
    // Seldom made (the program sets none of these), such images are left to the toolkit's
    // encoder, which cannot be stopped: one of its own, whatever handlers are registered.
    if (pngWrittenOtherwise(image)) {
        CStringOutputStream stream(bytes);
        wxPNGHandler encoder;
        wxImage written(image);
        return encoder.SaveFile(&written, stream);
    }
    const PngEncoding encoding = pngEncoding(image);
    std::vector<png_byte> row(encoding.alpha ? size_t(encoding.width) * 4 : 0);
    PngWriter writer(bytes);
    return writer.IsOk() && writePng(writer.png, writer.info, encoding, row);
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
    .reducedWorkingMemory = pngReducedMemory,
    .mayGiveAlpha = nullptr,
    .checkLimits = nullptr,
    .decode = decodePng,
    .decodes = pngDecodes,
    .printsAsBytes = nullptr,
    .encode = encodePng,
};

} // namespace slx
