#include "app/document/StoredPictures.h"

#include "app/core/CWXError.h"
#include "app/core/LocalFiles.h"
#include "app/core/LocalText.h"
#include "app/core/ToolkitText.h"
#include "app/core/TextPlaceholders.h"

#include "framework/core/CException.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/palette.h>
#include <wx/stream.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <tiffio.h>

namespace slx {

namespace {

uint32_t bigEndian32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint32_t littleEndian32(const unsigned char* p)
{
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

unsigned littleEndian16(const unsigned char* p)
{
    return unsigned(p[1]) << 8 | p[0];
}

/// No size could be read from the header.
constexpr long long kUnreadable = -1;

struct PictureSize
{
    long long width = kUnreadable;
    long long height = kUnreadable;
};

/// The image header chunk, which the PNG decoder requires to come first.
PictureSize pngSize(const unsigned char* data, size_t size)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 24 || !std::equal(signature, signature + 8, data) || bigEndian32(data + 8) != 13
        || std::memcmp(data + 12, "IHDR", 4) != 0)
        return {};
    return {bigEndian32(data + 16), bigEndian32(data + 20)};
}

/// Encoded bytes handed to a decoder library that reads through callbacks. With `stopped`
/// set its reads are watched (readMayGoOn).
struct MemoryInput
{
    const unsigned char* data;
    uint64_t size;
    uint64_t at = 0;
    std::exception_ptr* stopped = nullptr;
};

struct JpegFailure
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

/// Why a decode stopped short of a damaged picture: one of the limits on its work, or the
/// watch's check (CDecodeWatch), whose exception is kept to be thrown again.
enum class JpegRefusal {
    None,
    Scans,
    Memory,
    Stopped,
};

CDecodeWatch* g_decodeWatch = nullptr;

UnwatchedDecodeRunner& unwatchedDecodeRunner()
{
    static UnwatchedDecodeRunner runner;
    return runner;
}

/// Whether the unwatched decode runner is running a decode.
bool g_runnerDecoding = false;

/// Marks the runner's decode under way while it lives.
struct RunnerDecoding
{
    RunnerDecoding() { g_runnerDecoding = true; }
    ~RunnerDecoding() { g_runnerDecoding = false; }
    RunnerDecoding(const RunnerDecoding&) = delete;
    RunnerDecoding& operator=(const RunnerDecoding&) = delete;
};

/// Whether the decode may go on: false once the watch's check threw, its exception kept in
/// `stopped`. Nothing may unwind through a decoder library, so nothing leaves this.
bool keepDecoding(std::exception_ptr& stopped) noexcept
{
    try {
        CDecodeWatch::Check();
    } catch (...) {
        stopped = std::current_exception();
    }
    return !stopped;
}

/// Whether a decoder that reads its data in small pieces may read on: false once the
/// watch's check threw, then or before, its exception kept in `stopped`. The read then
/// fails, so that the decoder gives up on its own and nothing is thrown through it; its
/// caller throws `stopped` again once the decoder returned.
bool readMayGoOn(std::exception_ptr& stopped) noexcept
{
    return !stopped && keepDecoding(stopped);
}

/// Encoded bytes as a stream for the toolkit's decoders (BMP, TIFF), which read as they
/// decode, watched as readMayGoOn says: every 4 KiB read first lets the watch check (the
/// BMP decoder reads a byte at a time), and once its check threw every read fails.
class CWatchedInputStream : public wxInputStream
{
public:
    explicit CWatchedInputStream(const std::string& data) : m_data(data) {}

    wxFileOffset GetLength() const override { return static_cast<wxFileOffset>(m_data.size()); }
    bool IsSeekable() const override { return true; }

    /// What the watch's check threw, to be thrown again after the decoder returned.
    std::exception_ptr stopped;

protected:
    size_t OnSysRead(void* buffer, size_t size) override
    {
        constexpr size_t kCheckEvery = 4096;
        m_unchecked += size;
        if (m_unchecked >= kCheckEvery) {
            m_unchecked = 0;
            readMayGoOn(stopped);
        }
        if (stopped) {
            m_lasterror = wxSTREAM_READ_ERROR;
            return 0;
        }
        const size_t at = static_cast<size_t>(std::min<wxFileOffset>(m_at, GetLength()));
        const size_t n = std::min(size, m_data.size() - at);
        if (n == 0) {
            m_lasterror = wxSTREAM_EOF;
            return 0;
        }
        std::memcpy(buffer, m_data.data() + at, n);
        m_at = static_cast<wxFileOffset>(at + n);
        return n;
    }
    wxFileOffset OnSysSeek(wxFileOffset offset, wxSeekMode mode) override
    {
        const wxFileOffset base = mode == wxFromCurrent ? m_at
            : mode == wxFromEnd                         ? GetLength()
                                                        : 0;
        if (offset < 0 ? base < -offset : offset > LLONG_MAX - base)
            return wxInvalidOffset;
        m_at = base + offset;
        return m_at;
    }
    wxFileOffset OnSysTell() const override { return m_at; }

private:
    const std::string& m_data;
    wxFileOffset m_at = 0;
    size_t m_unchecked = 0;
};

/// A decompression of bytes in memory; its errors jump to `failure.jump`, which each reader
/// below sets in its own frame, so that a jump skips no C++ destructor. The readers also set
/// the source there: it fails on empty data. Its work is bounded: the scans it reads
/// (kMaxPictureScans, counted by the progress hook as they come) and the memory it takes
/// besides its output (kMaxDecoderMemory); past either it stops, saying which in `refusal`.
struct JpegDecompressor
{
    jpeg_decompress_struct info;
    JpegFailure failure;
    jpeg_progress_mgr progress;
    const unsigned char* data;
    size_t size;
    JpegRefusal refusal = JpegRefusal::None;
    std::exception_ptr stopped;

    JpegDecompressor(const unsigned char* bytes, size_t length) : data(bytes), size(length)
    {
        info.err = jpeg_std_error(&failure.manager);
        failure.manager.error_exit = onError;
        failure.manager.output_message = [](j_common_ptr) {};
        jpeg_create_decompress(&info);
        info.client_data = this;
        info.mem->max_memory_to_use = static_cast<long>(kMaxDecoderMemory);
        progress.progress_monitor = onProgress;
        info.progress = &progress;
    }
    void setSource() { jpeg_mem_src(&info, data, static_cast<unsigned long>(size)); }
    JpegDecompressor(const JpegDecompressor&) = delete;
    JpegDecompressor& operator=(const JpegDecompressor&) = delete;
    ~JpegDecompressor() { jpeg_destroy_decompress(&info); }

private:
    static JpegDecompressor& of(j_common_ptr info)
    {
        return *static_cast<JpegDecompressor*>(info->client_data);
    }
    static void onError(j_common_ptr info)
    {
        // Without backing store, a decoder past its memory fails for want of one.
        const int code = info->err->msg_code;
        if (code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY)
            of(info).refusal = JpegRefusal::Memory;
        std::longjmp(of(info).failure.jump, 1);
    }
    static void onProgress(j_common_ptr info)
    {
        if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxPictureScans) {
            of(info).refusal = JpegRefusal::Scans;
            std::longjmp(of(info).failure.jump, 1);
        }
        // What the check throws is kept for later, and the jump leaves from outside it.
        if (!keepDecoding(of(info).stopped)) {
            of(info).refusal = JpegRefusal::Stopped;
            std::longjmp(of(info).failure.jump, 1);
        }
    }
};

bool readJpegHeader(JpegDecompressor& jpeg)
{
    if (setjmp(jpeg.failure.jump))
        return false;
    jpeg.setSource();
    return jpeg_read_header(&jpeg.info, TRUE) == JPEG_HEADER_OK;
}

/// The decoder's own header reader, which skips what the decoder skips (stray bytes before
/// a marker, for one).
PictureSize jpegSize(const unsigned char* data, size_t size)
{
    JpegDecompressor jpeg(data, size);
    if (!readJpegHeader(jpeg))
        return {};
    return {jpeg.info.image_width, jpeg.info.image_height};
}

bool isStandaloneMarker(unsigned char marker)
{
    return marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8);
}

/// The scans of a JPEG (its start-of-scan markers), up to `enough`: its markers are walked
/// from one to the next, each segment skipped by its length (a thumbnail inside one is not
/// counted) and each scan's coded data to the next marker that is no restart.
int jpegScans(const unsigned char* data, size_t size, int enough)
{
    int scans = 0;
    size_t at = 2;
    while (at + 1 < size && scans <= enough) {
        if (data[at] != 0xff || data[at + 1] == 0xff) {
            ++at;
            continue;
        }
        const unsigned char marker = data[at + 1];
        if (marker == 0xd9)
            break;
        if (isStandaloneMarker(marker) || marker == 0x00) {
            at += 2;
            continue;
        }
        if (at + 4 > size)
            break;
        at += 2 + (size_t(data[at + 2]) << 8 | data[at + 3]);
        if (marker != 0xda)
            continue;
        ++scans;
        while (at + 1 < size) {
            const auto* next =
                static_cast<const unsigned char*>(std::memchr(data + at, 0xff, size - at - 1));
            if (!next)
                return scans;
            at = size_t(next - data);
            const unsigned char after = data[at + 1];
            if (after != 0x00 && after != 0xff && !(after >= 0xd0 && after <= 0xd7))
                break;
            at += after == 0xff ? 1 : 2;
        }
    }
    return scans;
}

/// The memory the decoder takes for the picture's coefficients: only a picture of several
/// scans keeps them all, two bytes each, 64 for each block of each component.
uint64_t jpegWorkingMemory(JpegDecompressor& jpeg)
{
    if (!jpeg_has_multiple_scans(&jpeg.info))
        return 0;
    uint64_t bytes = 0;
    for (int c = 0; c < jpeg.info.num_components; ++c) {
        const jpeg_component_info& component = jpeg.info.comp_info[c];
        const auto roundUp = [](uint64_t blocks, int factor) {
            return (blocks + uint64_t(factor) - 1) / uint64_t(factor) * uint64_t(factor);
        };
        bytes += roundUp(component.width_in_blocks, component.h_samp_factor)
            * roundUp(component.height_in_blocks, component.v_samp_factor) * DCTSIZE2
            * sizeof(JCOEF);
    }
    return bytes;
}

/// Starts the decode with the colours the toolkit's decoder asks for (CMYK for CMYK and YCCK
/// pictures, RGB for all others), at 1/`scale` of the picture's size; for the readers below,
/// inside their jump frames.
void startJpegDecode(jpeg_decompress_struct& info, unsigned scale)
{
    info.out_color_space =
        info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK ? JCS_CMYK : JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = scale;
    if (scale > 1) {
        info.dct_method = JDCT_IFAST;
        info.do_fancy_upsampling = FALSE;
    }
    jpeg_start_decompress(&info);
}

/// CMYK as the toolkit's decoder turns it into RGB: the inverted form that most programs
/// write.
void cmykToRgb(const JSAMPLE* cmyk, unsigned char* rgb, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i, cmyk += 4, rgb += 3) {
        const int k = 255 - cmyk[3];
        const int k2 = cmyk[3];
        for (int channel = 0; channel < 3; ++channel) {
            const int c = k + k2 * (255 - cmyk[channel]) / 255;
            rgb[channel] = static_cast<unsigned char>(c > 255 ? 0 : 255 - c);
        }
    }
}

/// Runs the decoder over the whole picture a row at a time: into `image`, made of the
/// picture's size, as the toolkit's decoder decodes it, or without an image at an eighth of
/// the size into `row` alone, keeping no pixels. Either way the markers and every coded block
/// are read as a full decode reads them (a fault there fails both), and the output colours
/// are those the toolkit's decoder asks for, whose conversion can fail as well. `row` also
/// holds a CMYK row on its way into the image. False for damage and past the limits.
bool readJpeg(JpegDecompressor& jpeg, wxImage* image, std::vector<JSAMPLE>& row)
{
    if (setjmp(jpeg.failure.jump))
        return false;
    jpeg.setSource();
    jpeg_decompress_struct& info = jpeg.info;
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    startJpegDecode(info, image ? 1 : 8);
    if (image
        && !image->Create(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                          false))
        return false;
    const bool cmyk = info.out_color_space == JCS_CMYK;
    row.resize(size_t(info.output_width) * size_t(info.output_components));
    const size_t stride = size_t(info.output_width) * 3;
    while (info.output_scanline < info.output_height) {
        unsigned char* out =
            image ? image->GetData() + size_t(info.output_scanline) * stride : nullptr;
        JSAMPROW rows[1] = {out && !cmyk ? out : row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        if (out && cmyk)
            cmykToRgb(row.data(), out, info.output_width);
    }
    jpeg_finish_decompress(&info);
    return true;
}

/// Throws the refusal the decode stopped at, naming the picture.
void throwJpegRefusal(JpegRefusal refusal, const wxString& name);

/// Throws what stopped the decode: a limit, or the watch's exception.
void throwWhatStopped(const JpegDecompressor& jpeg, const wxString& name)
{
    if (jpeg.stopped)
        std::rethrow_exception(jpeg.stopped);
    throwJpegRefusal(jpeg.refusal, name);
}

bool jpegDecodes(const unsigned char* data, size_t size, const wxString& name)
{
    JpegDecompressor jpeg(data, size);
    std::vector<JSAMPLE> row;
    const bool decodes = readJpeg(jpeg, nullptr, row);
    throwWhatStopped(jpeg, name);
    return decodes;
}

/// The picture decoded; invalid for damage. Throws past the limits.
wxImage decodeJpeg(const std::string& data, const wxString& name)
{
    JpegDecompressor jpeg(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    std::vector<JSAMPLE> row;
    wxImage image;
    const bool decoded = readJpeg(jpeg, &image, row);
    throwWhatStopped(jpeg, name);
    return decoded ? image : wxImage();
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
bool pngDecodes(const unsigned char* data, size_t size)
{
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
            if (!keepDecoding(decode.stopped))
                return false;
        }
    }
    png_read_end(png, info);
    return true;
}

/// The picture decoded as the toolkit decodes it, with an alpha channel only when some
/// pixel is not opaque; invalid for damage. Throws what stopped the decode.
wxImage decodePng(const std::string& data)
{
    PngDecode decode(reinterpret_cast<const unsigned char*>(data.data()), data.size());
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

/// The fields of a BMP file as the toolkit's decoder reads them, and where it starts to
/// read the pixels.
struct BmpHeader
{
    int32_t width = 0;
    /// Negative for rows stored top-down.
    int32_t height = 0;
    int bitsPerPixel = 0;
    uint32_t compression = 0;
    /// The palette entries the decoder reads; those below 16 bits a pixel have at least one.
    int64_t colours = 0;
    /// The byte the decoder reads the palette from.
    uint64_t palette = 0;
    /// The byte the decoder reads the first pixel from; past the end when it cannot.
    uint64_t pixels = 0;
};

constexpr uint32_t kBmpRle8 = 1;
constexpr uint32_t kBmpRle4 = 2;
constexpr uint32_t kBmpBitfields = 3;

/// Reads the header as the decoder does: the 12-byte form with 16-bit sizes and palette
/// entries of 3 bytes, or a form of at least 40 bytes with 32-bit sizes, entries of 4 bytes
/// and the colour masks of 16- and 32-bit pictures after its first 40 bytes. False where
/// the decoder refuses the header or would fail on it (no size, a depth or compression it
/// cannot read or that do not match, more than 256 colours), and for the sizes of header
/// between, which it reads as though they were 40.
bool readBmpHeader(const unsigned char* data, size_t size, BmpHeader& header)
{
    if (size < 26 || data[0] != 'B' || data[1] != 'M')
        return false;
    const auto dataOffset = static_cast<int64_t>(static_cast<int32_t>(littleEndian32(data + 10)));
    const auto headerSize = static_cast<int64_t>(static_cast<int32_t>(littleEndian32(data + 14)));
    int64_t headerRead = 12;
    int entrySize = 3;
    if (headerSize == 12) {
        header.width = static_cast<int16_t>(littleEndian16(data + 18));
        header.height = static_cast<int16_t>(littleEndian16(data + 20));
        header.bitsPerPixel = static_cast<int>(littleEndian16(data + 24));
    } else {
        if (headerSize < 40 || size < 54)
            return false;
        header.width = static_cast<int32_t>(littleEndian32(data + 18));
        header.height = static_cast<int32_t>(littleEndian32(data + 22));
        header.bitsPerPixel = static_cast<int>(littleEndian16(data + 28));
        header.compression = littleEndian32(data + 30);
        const auto used = static_cast<int32_t>(littleEndian32(data + 46));
        if (used < 0 || used > 256)
            return false;
        header.colours = used;
        headerRead = header.compression == kBmpBitfields ? 56 : 40;
        entrySize = 4;
    }
    const int bits = header.bitsPerPixel;
    if (header.width <= 0 || header.height == 0 || header.height == INT32_MIN
        || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return false;
    switch (header.compression) {
    case 0:
        break;
    case kBmpRle8:
        if (bits != 8)
            return false;
        break;
    case kBmpRle4:
        if (bits != 4)
            return false;
        break;
    case kBmpBitfields:
        if (bits != 16 && bits != 32)
            return false;
        break;
    default:
        return false;
    }
    if (bits < 16 && header.colours == 0)
        header.colours = int64_t(1) << bits;
    // The decoder skips what is left of the header, reads the palette, then skips to the
    // data offset, counting the header as its size says.
    const int64_t palette = header.colours * entrySize;
    header.palette = static_cast<uint64_t>(14 + std::max(headerSize, headerRead));
    int64_t at = static_cast<int64_t>(header.palette) + palette;
    const int64_t counted = 14 + headerSize + palette;
    if (counted < dataOffset)
        at += dataOffset - counted;
    header.pixels = static_cast<uint64_t>(at);
    return true;
}

/// How a walk over the pixel data of a BMP ended.
enum class BmpWalk {
    /// All rows walked, or the end of the picture reached.
    Whole,
    /// At a pixel the decoder would set past the end of its row, outside the picture, or in a
    /// colour past the palette.
    Outside,
    /// The data ended early: the decoder fails there, keeping the pixels it set.
    Cut,
};

/// Walks the pixel data of a BMP of fewer than 16 bits a pixel as the toolkit's decoder reads
/// it, rows, runs and moves of the compressed forms included, and hands each pixel it sets
/// to `sink(row, column, index)` once it is known to be inside; `row` counts rows in the
/// order the data gives them. Throws what the watch's check (or `sink`) throws.
template <typename Sink>
BmpWalk walkBmpPixels(const unsigned char* data, size_t size, const BmpHeader& header, Sink&& sink)
{
    const int64_t width = header.width;
    const int64_t height = std::llabs(static_cast<long long>(header.height));
    const int bits = header.bitsPerPixel;
    const bool rle = header.compression == kBmpRle8 || header.compression == kBmpRle4;
    uint64_t at = header.pixels;
    bool ended = false;
    const auto next = [&]() -> unsigned {
        if (at >= size) {
            ended = true;
            return 0;
        }
        return data[at++];
    };
    const int64_t rowBytes = (width * bits + 31) / 32 * 4;
    for (int64_t row = 0; row < height; ++row) {
        // A walk over a picture at the limits takes a while: it is watched as a decode.
        CDecodeWatch::Check();
        // A move of the compressed forms changes the row the pixels after it go to.
        const auto put = [&](int64_t column, unsigned index) {
            if (row >= height || column >= width || index >= header.colours)
                return false;
            sink(row, column, index);
            return true;
        };
        int64_t read = 0;
        for (int64_t column = 0; column < width;) {
            ++read;
            // Ends of rows and moves that go nowhere keep a compressed row going for as long
            // as the data lasts.
            if (read % 4096 == 0)
                CDecodeWatch::Check();
            const unsigned byte = next();
            if (ended)
                return BmpWalk::Cut;
            if (bits == 1) {
                for (int bit = 0; bit < 8 && column < width; ++bit, ++column) {
                    if (!put(column, byte >> (7 - bit) & 1))
                        return BmpWalk::Outside;
                }
                continue;
            }
            if (!rle) {
                for (int half = 0; half < (bits == 4 ? 2 : 1) && column < width; ++half, ++column) {
                    if (!put(column, bits == 4 ? byte >> (4 - 4 * half) & 0xf : byte))
                        return BmpWalk::Outside;
                }
                continue;
            }
            const unsigned second = next();
            if (ended)
                return BmpWalk::Cut;
            if (byte != 0) {
                // A run of `byte` pixels, in one colour or in two alternating nibbles.
                for (unsigned i = 0; i < byte && column < width; ++i, ++column) {
                    const unsigned index =
                        bits == 8 ? second : (i % 2 == 0 ? second >> 4 : second & 0xf);
                    if (!put(column, index))
                        return BmpWalk::Outside;
                }
            } else if (second == 0) {
                // The end of a row, unless the row just ended by itself.
                if (column != 0)
                    column = width;
            } else if (second == 1) {
                return BmpWalk::Whole;
            } else if (second == 2) {
                column += next();
                row += next();
                if (ended)
                    return BmpWalk::Cut;
            } else {
                // `second` pixels given one by one, padded to whole 16-bit words.
                unsigned pair = 0;
                for (unsigned i = 0; i < second; ++i, ++column) {
                    if (bits == 8 || i % 2 == 0)
                        pair = next();
                    if (ended)
                        return BmpWalk::Cut;
                    const unsigned index = bits == 8 ? pair : (i % 2 == 0 ? pair >> 4 : pair & 0xf);
                    if (!put(column, index))
                        return BmpWalk::Outside;
                }
                if ((bits == 8 ? second : (second + 1) / 2) % 2 == 1)
                    next();
                if (ended)
                    return BmpWalk::Cut;
            }
        }
        if (!rle && read < rowBytes)
            at += static_cast<uint64_t>(rowBytes - read);
    }
    return BmpWalk::Whole;
}

/// Whether the decoder keeps within the picture and its palette on the pixel data of a BMP
/// of fewer than 16 bits a pixel (walkBmpPixels). Data that ends early fails the decode,
/// not this. Throws what the watch's check throws.
bool bmpPixelsStayInside(const unsigned char* data, size_t size, const BmpHeader& header)
{
    return walkBmpPixels(data, size, header, [](int64_t, int64_t, unsigned) {}) != BmpWalk::Outside;
}

/// A run-length BMP (8 or 4 bits a pixel) decoded to the image the toolkit's decoder makes
/// of it, which could not be stopped while it gave every pixel the palette's first colour:
/// here the rows are filled one by one as the data reaches them, and the watch's check runs
/// between them. Pixels the data does not set have the first colour. Invalid where the
/// decoder fails before it makes the image (the palette cut short) or where a pixel would
/// fall outside (walkBmpPixels); data cut short elsewhere keeps the pixels set until there
/// and, as the decoder leaves it, no resolution. Throws what the watch's check throws.
wxImage decodeRunLengthBmp(const unsigned char* data, size_t size, const BmpHeader& header)
{
    const auto colours = static_cast<size_t>(header.colours);
    if (header.palette > size || (size - header.palette) / 4 < colours)
        return wxImage();
    std::vector<unsigned char> red(colours), green(colours), blue(colours);
    for (size_t i = 0; i < colours; ++i) {
        const unsigned char* entry = data + header.palette + 4 * i;
        blue[i] = entry[0];
        green[i] = entry[1];
        red[i] = entry[2];
    }
    const int width = header.width;
    const int height = static_cast<int>(std::llabs(static_cast<long long>(header.height)));
    // Not cleared: every row is filled before it is written to.
    wxImage image(width, height, false);
    if (!image.IsOk())
        return wxImage();
    unsigned char* const rgb = image.GetData();
    const size_t rowSize = size_t(3) * static_cast<size_t>(width);
    const auto rowStart = [&](int64_t row) {
        const int64_t line = header.height > 0 ? height - 1 - row : row;
        return rgb + static_cast<size_t>(line) * rowSize;
    };
    std::vector<unsigned char> firstColourRow(rowSize);
    for (size_t i = 0; i < rowSize; i += 3) {
        firstColourRow[i] = red[0];
        firstColourRow[i + 1] = green[0];
        firstColourRow[i + 2] = blue[0];
    }
    int64_t filled = 0;
    const auto fillRowsBefore = [&](int64_t end) {
        for (; filled < end; ++filled) {
            CDecodeWatch::Check();
            std::memcpy(rowStart(filled), firstColourRow.data(), rowSize);
        }
    };
    const BmpWalk walk =
        walkBmpPixels(data, size, header, [&](int64_t row, int64_t column, unsigned index) {
            fillRowsBefore(row + 1);
            unsigned char* p = rowStart(row) + 3 * column;
            p[0] = red[index];
            p[1] = green[index];
            p[2] = blue[index];
        });
    if (walk == BmpWalk::Outside)
        return wxImage();
    fillRowsBefore(height);
    image.SetPalette(wxPalette(static_cast<int>(colours), red.data(), green.data(), blue.data()));
    if (walk == BmpWalk::Whole) {
        // Pixels a metre in the header, whole pixels a centimetre in the image.
        image.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_CM);
        image.SetOption(wxIMAGE_OPTION_RESOLUTIONX,
                        static_cast<int32_t>(littleEndian32(data + 38)) / 100);
        image.SetOption(wxIMAGE_OPTION_RESOLUTIONY,
                        static_cast<int32_t>(littleEndian32(data + 42)) / 100);
    }
    return image;
}

/// The bitmap header's size: signed 32-bit, the height negative for rows stored top-down.
PictureSize bmpSize(const unsigned char* data, size_t size)
{
    BmpHeader header;
    if (!readBmpHeader(data, size, header))
        return {};
    return {header.width, std::llabs(static_cast<long long>(header.height))};
}

/// Whether the toolkit's decoder can be given the BMP: a header it reads and pixels that
/// keep within the picture and the palette.
bool bmpIsSafeToDecode(const unsigned char* data, size_t size)
{
    BmpHeader header;
    return readBmpHeader(data, size, header)
        && (header.bitsPerPixel >= 16 || bmpPixelsStayInside(data, size, header));
}

int onGifRead(GifFileType* gif, GifByteType* out, int length)
{
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    if (input->stopped && !readMayGoOn(*input->stopped))
        return 0;
    const uint64_t n = std::min<uint64_t>(std::max(length, 0), input->size - input->at);
    std::memcpy(out, input->data + input->at, n);
    input->at += n;
    return static_cast<int>(n);
}

/// A GIF opened by giflib over bytes in memory, read up to the descriptor of its first
/// picture: the one picture a design takes from the file. Later pictures are not read.
class CGifReader
{
public:
    /// Its reads are watched (readMayGoOn) when `stopped` is given.
    CGifReader(const unsigned char* data, size_t size, std::exception_ptr* stopped = nullptr)
        : m_input{data, size, 0, stopped}
    {
        int error = 0;
        m_gif = DGifOpen(&m_input, onGifRead, &error);
        m_ok = m_gif != nullptr && readToFirstPicture();
    }
    CGifReader(const CGifReader&) = delete;
    CGifReader& operator=(const CGifReader&) = delete;
    ~CGifReader()
    {
        if (m_gif)
            DGifCloseFile(m_gif, nullptr);
    }

    /// Whether the records up to the first picture's descriptor could be read.
    bool IsOk() const { return m_ok; }
    PictureSize Size() const { return {m_gif->Image.Width, m_gif->Image.Height}; }

    /// Decodes the first picture into `image`, which is Size() large; transparent pixels
    /// get an alpha of 0. False when its data or colours are damaged.
    bool Decode(wxImage& image)
    {
        const ColorMapObject* colours =
            m_gif->Image.ColorMap ? m_gif->Image.ColorMap : m_gif->SColorMap;
        if (!colours || colours->ColorCount <= 0)
            return false;
        const int width = m_gif->Image.Width;
        const int height = m_gif->Image.Height;
        const bool transparent = m_transparent >= 0 && m_transparent < colours->ColorCount;
        if (transparent)
            image.SetAlpha();
        std::vector<GifPixelType> line(static_cast<size_t>(width));
        // Interlaced pictures store every eighth row from 0, then from 4, every fourth from 2
        // and every second from 1.
        static const int firstRow[4] = {0, 4, 2, 1};
        static const int rowStep[4] = {8, 8, 4, 2};
        const int passes = m_gif->Image.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const int first = passes == 1 ? 0 : firstRow[pass];
            const int step = passes == 1 ? 1 : rowStep[pass];
            for (int y = first; y < height; y += step) {
                if (DGifGetLine(m_gif, line.data(), width) == GIF_ERROR)
                    return false;
                unsigned char* rgb = image.GetData() + size_t(y) * size_t(width) * 3;
                unsigned char* alpha =
                    transparent ? image.GetAlpha() + size_t(y) * size_t(width) : nullptr;
                for (int x = 0; x < width; ++x) {
                    const int index = line[size_t(x)];
                    // An index past the colour table shows its first colour.
                    const GifColorType& colour =
                        colours->Colors[index < colours->ColorCount ? index : 0];
                    rgb[0] = colour.Red;
                    rgb[1] = colour.Green;
                    rgb[2] = colour.Blue;
                    rgb += 3;
                    if (alpha)
                        *alpha++ = index == m_transparent ? 0 : 255;
                }
            }
        }
        return true;
    }

private:
    bool readToFirstPicture()
    {
        for (;;) {
            GifRecordType record = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(m_gif, &record) == GIF_ERROR)
                return false;
            if (record == IMAGE_DESC_RECORD_TYPE)
                return DGifGetImageDesc(m_gif) == GIF_OK;
            if (record != EXTENSION_RECORD_TYPE)
                return false;
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(m_gif, &code, &block) == GIF_ERROR)
                return false;
            // The graphics control before a picture names its transparent colour.
            GraphicsControlBlock control{};
            if (code == GRAPHICS_EXT_FUNC_CODE && block
                && DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                m_transparent = control.TransparentColor;
            while (block) {
                if (DGifGetExtensionNext(m_gif, &block) == GIF_ERROR)
                    return false;
            }
        }
    }

    MemoryInput m_input;
    GifFileType* m_gif = nullptr;
    bool m_ok = false;
    int m_transparent = NO_TRANSPARENT_COLOR;
};

/// The first picture's size, read by the decoder's own library as it reads it to decode.
PictureSize gifSize(const unsigned char* data, size_t size)
{
    const CGifReader gif(data, size);
    return gif.IsOk() ? gif.Size() : PictureSize{};
}

/// The first picture of a GIF, decoded by giflib; invalid when it does not decode. Throws
/// what stopped the decode.
wxImage decodeGif(const std::string& data)
{
    std::exception_ptr stopped;
    CGifReader gif(reinterpret_cast<const unsigned char*>(data.data()), data.size(), &stopped);
    wxImage image;
    if (gif.IsOk()) {
        const PictureSize size = gif.Size();
        image.Create(static_cast<int>(size.width), static_cast<int>(size.height), false);
        if (image.IsOk() && !gif.Decode(image))
            image.Destroy();
    }
    if (stopped)
        std::rethrow_exception(stopped);
    return image;
}

tsize_t tiffRead(thandle_t handle, tdata_t buffer, tsize_t count)
{
    auto* memory = static_cast<MemoryInput*>(handle);
    const toff_t left = memory->at < memory->size ? memory->size - memory->at : 0;
    const toff_t n = std::min<toff_t>(left, static_cast<toff_t>(std::max<tsize_t>(count, 0)));
    std::memcpy(buffer, memory->data + memory->at, n);
    memory->at += n;
    return static_cast<tsize_t>(n);
}

tsize_t tiffWrite(thandle_t, tdata_t, tsize_t)
{
    return 0;
}

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* memory = static_cast<MemoryInput*>(handle);
    const toff_t base = whence == SEEK_CUR ? memory->at : whence == SEEK_END ? memory->size : 0;
    memory->at = base + offset;
    return memory->at;
}

int tiffClose(thandle_t)
{
    return 0;
}

toff_t tiffSize(thandle_t handle)
{
    return static_cast<MemoryInput*>(handle)->size;
}

int tiffMap(thandle_t, tdata_t*, toff_t*)
{
    return 0;
}

void tiffUnmap(thandle_t, tdata_t, toff_t) {}

/// The first directory, the one the decoder reads, by the decoder's own library.
PictureSize tiffSize(const unsigned char* data, size_t size)
{
    MemoryInput memory{data, size};
    const TIFFErrorHandler errors = TIFFSetErrorHandler(nullptr);
    const TIFFErrorHandler warnings = TIFFSetWarningHandler(nullptr);
    TIFF* tiff = TIFFClientOpen("picture", "rm", &memory, tiffRead, tiffWrite, tiffSeek, tiffClose,
                                tiffSize, tiffMap, tiffUnmap);
    PictureSize result;
    if (tiff) {
        uint32_t width = 0;
        uint32_t height = 0;
        if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) == 1
            && TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) == 1)
            result = {width, height};
        TIFFClose(tiff);
    }
    TIFFSetErrorHandler(errors);
    TIFFSetWarningHandler(warnings);
    return result;
}

PictureSize headerSize(const unsigned char* data, size_t size, int type)
{
    switch (type) {
    case wxBITMAP_TYPE_PNG:
        return pngSize(data, size);
    case wxBITMAP_TYPE_JPEG:
        return jpegSize(data, size);
    case wxBITMAP_TYPE_BMP:
        return bmpSize(data, size);
    case wxBITMAP_TYPE_GIF:
        return gifSize(data, size);
    case wxBITMAP_TYPE_TIFF:
        return tiffSize(data, size);
    default:
        return {};
    }
}

bool isKnownType(int type)
{
    return type == wxBITMAP_TYPE_PNG || type == wxBITMAP_TYPE_JPEG || type == wxBITMAP_TYPE_BMP
        || type == wxBITMAP_TYPE_GIF || type == wxBITMAP_TYPE_TIFF;
}

/// The type of a picture file by its first bytes; wxBITMAP_TYPE_INVALID for another form.
int typeOfContent(const std::string& data)
{
    const auto startsWith = [&data](std::string_view prefix) {
        return data.compare(0, prefix.size(), prefix) == 0;
    };
    if (startsWith("\x89PNG\r\n\x1a\n"))
        return wxBITMAP_TYPE_PNG;
    if (startsWith("\xff\xd8"))
        return wxBITMAP_TYPE_JPEG;
    if (startsWith("BM"))
        return wxBITMAP_TYPE_BMP;
    if (startsWith("GIF87a") || startsWith("GIF89a"))
        return wxBITMAP_TYPE_GIF;
    if (startsWith(std::string_view("II*\0", 4)) || startsWith(std::string_view("MM\0*", 4)))
        return wxBITMAP_TYPE_TIFF;
    return wxBITMAP_TYPE_INVALID;
}

void ensureImageHandlers()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
        wxImage::AddHandler(new wxBMPHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_TIFF))
        wxImage::AddHandler(new wxTIFFHandler);
}

/// Size, colours and alpha of the picture.
size_t pixelHash(const wxImage& image)
{
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    size_t hash = std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(image.GetData()), pixels * 3));
    if (image.HasAlpha()) {
        hash ^= std::hash<std::string_view>()(
                    std::string_view(reinterpret_cast<const char*>(image.GetAlpha()), pixels))
            + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    }
    return hash ^ (static_cast<size_t>(image.GetWidth()) << 32 | image.GetHeight());
}

struct Remembered
{
    wxBitmap bitmap;
    size_t hash;
    EncodedPicture encoded;
};

/// Each entry holds one reference to its bitmap's data; entries whose data nobody else
/// shares any more are dropped.
std::vector<Remembered>& remembered()
{
    static std::vector<Remembered> entries;
    std::erase_if(entries, [](const Remembered& entry) {
        const wxObjectRefData* data = entry.bitmap.GetRefData();
        return !data || data->GetRefCount() <= 1;
    });
    return entries;
}

/// Throws when `width` x `height` pixels are beyond the limits.
void tooLarge(long long width, long long height, const wxString& name)
{
    if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels) {
        throw wxutil::CWXError(FormatPlaceholders(
            LocalText("slx.Picture.TooLarge",
                      "The picture %NAME% is too large: %SIZE% pixels (at most %LIMIT%)."),
            {{"NAME", name},
             {"SIZE", wxString::Format("%lld x %lld", width, height)},
             {"LIMIT",
              wxString::Format("%d pixels a side and %lld in all", kMaxPictureSide,
                               kMaxPicturePixels)}}));
    }
}

void throwJpegRefusal(JpegRefusal refusal, const wxString& name)
{
    if (refusal == JpegRefusal::Scans)
        throw wxutil::CWXError(FormatPlaceholders(
            LocalText("slx.Picture.TooManyScans",
                      "The picture %NAME% is refused: it is made of more than %LIMIT% scans."),
            {{"NAME", name}, {"LIMIT", wxString::Format("%d", kMaxPictureScans)}}));
    if (refusal == JpegRefusal::Memory)
        throw wxutil::CWXError(FormatPlaceholders(
            LocalText("slx.Picture.TooMuchMemory",
                      "The picture %NAME% is refused: decoding it would take more than %LIMIT% "
                      "of memory."),
            {{"NAME", name},
             {"LIMIT",
              wxString::Format("%llu MiB",
                               static_cast<unsigned long long>(kMaxDecoderMemory >> 20))}}));
}

} // namespace

/// Often enough for Cancel to answer at once.
std::chrono::milliseconds CDecodeWatch::interval(30);

CDecodeWatch::CDecodeWatch(std::function<void()> check)
    : m_check(std::move(check)), m_outer(g_decodeWatch), m_checked(std::chrono::steady_clock::now())
{
    g_decodeWatch = this;
}

CDecodeWatch::~CDecodeWatch()
{
    g_decodeWatch = m_outer;
}

void CDecodeWatch::Check()
{
    CDecodeWatch* watch = g_decodeWatch;
    if (!watch)
        return;
    const auto now = std::chrono::steady_clock::now();
    // A check that lets events be handled may draw a picture that decodes meanwhile: that
    // decode goes on unchecked, and nothing is thrown into the drawing.
    if (watch->m_checking || now - watch->m_checked < interval)
        return;
    watch->m_checked = now;
    watch->m_checking = true;
    try {
        watch->m_check();
    } catch (...) {
        watch->m_checking = false;
        throw;
    }
    watch->m_checking = false;
}

wxSize ReadPictureHeader(const void* data, size_t size, int type)
{
    if (!isKnownType(type))
        return wxDefaultSize;
    const PictureSize found = headerSize(static_cast<const unsigned char*>(data), size, type);
    if (found.width <= 0 || found.height <= 0 || found.width > INT_MAX || found.height > INT_MAX)
        return wxDefaultSize;
    return wxSize(static_cast<int>(found.width), static_cast<int>(found.height));
}

PictureDemand CheckPictureDemand(const void* data, size_t size, int type, const wxString& name)
{
    if (!isKnownType(type))
        throw wxutil::CWXError(FormatPlaceholder(
            LocalText("slx.Picture.UnknownForm", "The picture %NAME% is in no form that is read."),
            "NAME", name));
    const auto* bytes = static_cast<const unsigned char*>(data);
    const PictureSize found = headerSize(bytes, size, type);
    if (found.width <= 0 || found.height <= 0)
        throw wxutil::CWXError(FormatPlaceholder(
            LocalText("slx.Picture.NoHeader", "The header of the picture %NAME% cannot be read."),
            "NAME", name));
    tooLarge(found.width, found.height, name);
    PictureDemand demand;
    demand.size = wxSize(static_cast<int>(found.width), static_cast<int>(found.height));
    if (type == wxBITMAP_TYPE_JPEG && jpegScans(bytes, size, kMaxPictureScans) > kMaxPictureScans)
        throwJpegRefusal(JpegRefusal::Scans, name);
    demand.workingMemory = PictureDecoderMemory(data, size, type);
    if (demand.workingMemory > kMaxDecoderMemory)
        throwJpegRefusal(JpegRefusal::Memory, name);
    return demand;
}

uint64_t PictureDecoderMemory(const void* data, size_t size, int type)
{
    if (type != wxBITMAP_TYPE_JPEG)
        return 0;
    JpegDecompressor jpeg(static_cast<const unsigned char*>(data), size);
    return readJpegHeader(jpeg) ? jpegWorkingMemory(jpeg) : 0;
}

wxSize CheckPictureSize(const void* data, size_t size, int type, const wxString& name)
{
    return CheckPictureDemand(data, size, type, name).size;
}

void CheckPictureDimensions(const wxSize& size, const wxString& name)
{
    tooLarge(size.x, size.y, name);
}

wxImage DecodePicture(const std::string& data, int type, const wxString& name)
{
    const wxSize size = CheckPictureSize(data.data(), data.size(), type, name);
    // Pictures no design holds any more are let go before a new one takes their room.
    remembered();
    // The toolkit's GIF decoder is not safe on hostile files: giflib decodes them.
    if (type == wxBITMAP_TYPE_GIF)
        return decodeGif(data);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    BmpHeader bmp;
    const bool runLength = type == wxBITMAP_TYPE_BMP && readBmpHeader(bytes, data.size(), bmp)
        && (bmp.compression == kBmpRle8 || bmp.compression == kBmpRle4);
    // The toolkit's BMP decoder trusts the pixel data of palette pictures.
    if (type == wxBITMAP_TYPE_BMP && !runLength && !bmpIsSafeToDecode(bytes, data.size()))
        return wxImage();
    wxImage image;
    // The toolkit's JPEG decoder knows no bounds on its work, and neither decoder can be
    // stopped; its BMP decoder cannot be stopped while it fills a run-length picture with
    // one colour before it reads the data (for seconds at the limits).
    if (type == wxBITMAP_TYPE_JPEG) {
        image = decodeJpeg(data, name);
    } else if (type == wxBITMAP_TYPE_PNG) {
        image = decodePng(data);
    } else if (runLength) {
        image = decodeRunLengthBmp(bytes, data.size(), bmp);
    } else {
        ensureImageHandlers();
        CWatchedInputStream in(data);
        {
            wxLogNull quiet;
            image.LoadFile(in, static_cast<wxBitmapType>(type));
        }
        if (in.stopped)
            std::rethrow_exception(in.stopped);
    }
    if (!image.IsOk() || image.GetSize() != size)
        return wxImage();
    return image;
}

bool PictureDecodes(const std::string& data, int type, const wxString& name)
{
    CheckPictureSize(data.data(), data.size(), type, name);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    if (type == wxBITMAP_TYPE_JPEG)
        return jpegDecodes(bytes, data.size(), name);
    if (type == wxBITMAP_TYPE_PNG)
        return pngDecodes(bytes, data.size());
    return DecodePicture(data, type, name).IsOk();
}

namespace {

/// The bytes of the picture file `path`, and its type told by its content.
std::string readPictureFile(const wxString& path, int& type)
{
    constexpr size_t kMaxPictureFileSize = size_t(512) << 20;
    std::string data;
    try {
        data = ReadLocalFile(wxFileName(path), kMaxPictureFileSize);
    } catch (const wxutil::CWXError&) {
        throw;
    } catch (const tovu::CException& error) {
        throw wxutil::CWXError(wxutil::ToWx(error.getDescription()));
    }
    type = typeOfContent(data);
    return data;
}

} // namespace

wxImage LoadPictureFile(const wxString& path)
{
    int type = wxBITMAP_TYPE_INVALID;
    const std::string data = readPictureFile(path, type);
    return DecodePicture(data, type, "'" + path + "'");
}

std::shared_ptr<const CheckedPicture> KeepPicture(std::string data, int type, const wxString& name)
{
    const wxImage image = DecodePicture(data, type, name);
    if (!image.IsOk() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return nullptr;
    auto picture = std::make_shared<CheckedPicture>();
    picture->type = type;
    if (type == wxBITMAP_TYPE_PNG || type == wxBITMAP_TYPE_JPEG)
        picture->bytes = std::make_shared<const std::string>(std::move(data));
    picture->decoded = StoredPictureBitmap(image, type, picture->bytes);
    return picture;
}

std::shared_ptr<const CheckedPicture> KeepPictureFile(const wxString& path)
{
    int type = wxBITMAP_TYPE_INVALID;
    std::string data = readPictureFile(path, type);
    return KeepPicture(std::move(data), type, "'" + path + "'");
}

void RememberEncodedPicture(const wxBitmap& bitmap, const wxImage& image, EncodedPicture encoded)
{
    if (bitmap.IsOk() && image.IsOk())
        remembered().push_back({bitmap, pixelHash(image), std::move(encoded)});
}

wxBitmap StoredPictureBitmap(const wxImage& image, int type,
                             std::shared_ptr<const std::string> bytes)
{
    wxBitmap bitmap(image);
    if (bytes && (type == wxBITMAP_TYPE_PNG || type == wxBITMAP_TYPE_JPEG)) {
        // Without alpha the bitmap gives back the decoded pixels: no second full-size copy.
        RememberEncodedPicture(bitmap, image.HasAlpha() ? bitmap.ConvertToImage() : image,
                               {std::move(bytes), type == wxBITMAP_TYPE_PNG ? "png" : "jpg"});
    }
    return bitmap;
}

namespace {

/// How messages name a picture named `name`.
wxString shownName(const wxString& name)
{
    return name.empty() ? LocalText("slx.Picture.Unnamed", "'picture'") : name;
}

} // namespace

wxString UnreadablePictureMessage(const wxString& name)
{
    return FormatPlaceholder(
        LocalText("slx.Picture.Unreadable", "The picture %NAME% cannot be read: it is damaged."),
        "NAME", shownName(name));
}

wxString CancelledPictureMessage(const wxString& name)
{
    return FormatPlaceholder(
        LocalText("slx.Picture.Cancelled",
                  "The picture %NAME% is not shown: reading it was cancelled."),
        "NAME", shownName(name));
}

void SetUnwatchedDecodeRunner(UnwatchedDecodeRunner runner)
{
    unwatchedDecodeRunner() = std::move(runner);
}

bool RunDecodeWatched(const wxString& name, const std::function<void()>& decode)
{
    const UnwatchedDecodeRunner& runner = unwatchedDecodeRunner();
    if (g_decodeWatch || !runner) {
        decode();
        return true;
    }
    const RunnerDecoding busy;
    return runner(shownName(name), decode);
}

wxImage DecodeKeptPicture(const CheckedPicture& picture)
{
    if (!picture.bytes || picture.IsUnreadable() || g_runnerDecoding)
        return wxImage();
    wxImage image;
    try {
        if (!RunDecodeWatched(picture.name, [&] {
                image = DecodePicture(*picture.bytes, picture.type, picture.name);
            })) {
            picture.failure = CancelledPictureMessage(picture.name);
            image = wxImage();
        }
        if (!image.IsOk() && !picture.IsUnreadable())
            picture.failure = UnreadablePictureMessage(picture.name);
    } catch (const wxutil::CWXError& error) {
        picture.failure = error.GetMessage();
    }
    if (picture.IsUnreadable())
        wxLogError("%s", picture.failure);
    return image;
}

wxBitmap DecodeCheckedPicture(const CheckedPicture& picture)
{
    if (picture.decoded.IsOk())
        return picture.decoded;
    const wxImage image = DecodeKeptPicture(picture);
    if (image.IsOk())
        picture.decoded = StoredPictureBitmap(image, picture.type, picture.bytes);
    return picture.decoded;
}

const EncodedPicture* FindEncodedPicture(const wxBitmap& bitmap, const wxImage& image)
{
    if (!bitmap.IsOk() || !image.IsOk())
        return nullptr;
    for (const Remembered& entry : remembered()) {
        if (entry.bitmap.IsSameAs(bitmap) && entry.hash == pixelHash(image))
            return &entry.encoded;
    }
    return nullptr;
}

} // namespace slx
