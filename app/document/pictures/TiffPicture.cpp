// The TIFF reader: libtiff over the bytes in memory, the first directory decoded a band of
// rows at a time under the watch (strips a row at a time where libtiff decodes them so, JPEG
// pieces by the JPEG reader's decoder, tiles and other strips whole within a bound), converted
// by libtiff's own conversion and reduced as the rows come; any error libtiff reports is
// damage.
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/CRowReducer.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/PictureLimits.h"
#include "app/document/pictures/ReaderSupport.h"

#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <set>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <tiffio.h>

namespace slx {

namespace {

tsize_t tiffRead(thandle_t handle, tdata_t buffer, tsize_t count)
{
    auto* memory = static_cast<MemoryInput*>(handle);
    // A read that fails once the watch's check threw makes libtiff give up on its own.
    if (memory->stopped && !ReadMayGoOn(*memory->stopped))
        return 0;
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

/// The first directory of a TIFF in memory, opened by libtiff with its allocations bounded
/// by kMaxDecoderMemory and its messages kept from the process (an error sets `failed`).
class CTiffFile
{
public:
    CTiffFile(const unsigned char* data, size_t size, std::exception_ptr* stopped = nullptr)
        : m_input{data, size, 0, stopped}
    {
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxDecoderMemory));
        TIFFOpenOptionsSetErrorHandlerExtR(options, onError, this);
        TIFFOpenOptionsSetWarningHandlerExtR(options, onWarning, this);
        m_tiff = TIFFClientOpenExt("picture", "rm", &m_input, tiffRead, tiffWrite, tiffSeek,
                                   tiffClose, tiffSize, tiffMap, tiffUnmap, options);
        TIFFOpenOptionsFree(options);
    }
    CTiffFile(const CTiffFile&) = delete;
    CTiffFile& operator=(const CTiffFile&) = delete;
    ~CTiffFile()
    {
        if (m_tiff)
            TIFFClose(m_tiff);
    }

    TIFF* get() const { return m_tiff; }
    PictureSize Size() const
    {
        uint32_t width = 0;
        uint32_t height = 0;
        if (!m_tiff || TIFFGetField(m_tiff, TIFFTAG_IMAGEWIDTH, &width) != 1
            || TIFFGetField(m_tiff, TIFFTAG_IMAGELENGTH, &height) != 1)
            return {};
        return {width, height};
    }
    bool failed = false;

private:
    static int onError(TIFF*, void* file, const char*, const char*, va_list)
    {
        static_cast<CTiffFile*>(file)->failed = true;
        return 1;
    }
    static int onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

    MemoryInput m_input;
    TIFF* m_tiff = nullptr;
};

/// A piece decoded by one call of libtiff's (a tile, or a strip of a codec that decodes its
/// strips whole) is decoded with no check of the watch between: at most this many bytes, some
/// hundredths of a second of the slowest codec's work.
constexpr uint64_t kMaxWholePiece = uint64_t(16) << 20;

/// Rows of about this many pixels go through the conversion together.
constexpr uint64_t kBandPixels = 1 << 16;

/// Whether libtiff decodes the strips of `compression` a row at a time, keeping no more than
/// its compressed data and its dictionary: what TIFFReadScanline reads under the watch row
/// by row. The others decode a strip whole on its first row.
bool decodesRows(uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_LZW:
    case COMPRESSION_OJPEG:
    case COMPRESSION_NEXT:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_THUNDERSCAN:
    case COMPRESSION_PIXARLOG:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_SGILOG:
    case COMPRESSION_SGILOG24:
    case COMPRESSION_LZMA:
    case COMPRESSION_ZSTD:
        return true;
    default:
        return false;
    }
}

/// How the first directory's pixels are stored, as far as a decode needs it.
struct TiffLayout
{
    uint32_t width = 0;
    uint32_t height = 0;
    bool tiled = false;
    /// A tile's size; a strip's width and rows (at most the picture's height).
    uint32_t pieceWidth = 0;
    uint32_t pieceHeight = 0;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t photometric = 0;
    bool separate = false;
    /// The pieces there are, of all planes.
    uint32_t pieces = 0;
    /// The bytes libtiff decodes a piece into (of one plane).
    uint64_t pieceBytes = 0;
    /// The rows of pixels one block of subsampled YCbCr samples spans: 1 for other data.
    uint16_t blockRows = 1;

    bool IsJpeg() const { return compression == COMPRESSION_JPEG; }
    /// Whether a piece is decoded by one call (a tile, or a strip libtiff does not decode a
    /// row at a time): it is held to kMaxWholePiece.
    bool DecodesWhole() const
    {
        return !IsJpeg() && (tiled || !decodesRows(compression) || blockRows > 1);
    }
    /// The rows converted together: those of a tile; about kBandPixels of a strip, whole
    /// blocks of samples.
    uint32_t BandRows() const
    {
        if (tiled)
            return pieceHeight;
        const uint64_t rows = std::max<uint64_t>(1, kBandPixels / std::max<uint32_t>(width, 1));
        return static_cast<uint32_t>(std::min<uint64_t>(rows, pieceHeight) + blockRows - 1)
            / blockRows * blockRows;
    }
    /// The memory a decode works in besides the picture: the converted band, the decoded
    /// pieces it is made from (a piece of each plane read together) and the compressed data
    /// of the largest piece, which libtiff reads into memory whole.
    uint64_t WorkingMemory(uint64_t largestPiece) const
    {
        const uint64_t band = uint64_t(width) * BandRows() * 4;
        const uint64_t planes = separate ? 4 : 1;
        const uint64_t decoded = DecodesWhole() || (IsJpeg() && tiled)
            ? pieceBytes * planes
            : uint64_t(BandRows()) * (pieceBytes / pieceHeight) * planes;
        return band + decoded + largestPiece;
    }
};

/// The layout of the file's first directory; false where it cannot be read.
bool readTiffLayout(TIFF* tiff, TiffLayout& layout)
{
    if (!tiff || TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.width) != 1
        || TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.height) != 1 || layout.width == 0
        || layout.height == 0)
        return false;
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &layout.compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric);
    layout.separate = planar == PLANARCONFIG_SEPARATE;
    layout.tiled = TIFFIsTiled(tiff);
    if (layout.photometric == PHOTOMETRIC_YCBCR && !layout.IsJpeg() && !layout.separate) {
        uint16_t across = 1;
        uint16_t down = 1;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_YCBCRSUBSAMPLING, &across, &down);
        layout.blockRows = std::max<uint16_t>(down, 1);
    }
    tmsize_t bytes = 0;
    if (layout.tiled) {
        if (TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &layout.pieceWidth) != 1
            || TIFFGetField(tiff, TIFFTAG_TILELENGTH, &layout.pieceHeight) != 1)
            return false;
        layout.pieces = TIFFNumberOfTiles(tiff);
        bytes = TIFFTileSize(tiff);
    } else {
        uint32_t rows = 0;
        if (TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows) != 1)
            return false;
        layout.pieceWidth = layout.width;
        layout.pieceHeight = std::min(rows, layout.height);
        layout.pieces = TIFFNumberOfStrips(tiff);
        bytes = TIFFVStripSize(tiff, layout.pieceHeight);
    }
    layout.pieceBytes = static_cast<uint64_t>(std::max<tmsize_t>(bytes, 0));
    // A JPEG piece is decoded here, to rows of 8-bit samples, YCbCr ones turned into RGB.
    uint16_t samples = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    if (layout.IsJpeg())
        layout.pieceBytes = uint64_t(layout.pieceWidth) * layout.pieceHeight * samples;
    return layout.pieceWidth > 0 && layout.pieceHeight > 0 && layout.pieces > 0 && bytes > 0;
}

/// The size of the largest piece's compressed data; 0 when a piece lies beyond the file's
/// `size` bytes (damage).
uint64_t largestPiece(TIFF* tiff, const TiffLayout& layout, uint64_t size)
{
    uint64_t largest = 0;
    for (uint32_t piece = 0; piece < layout.pieces; ++piece) {
        const uint64_t offset = TIFFGetStrileOffset(tiff, piece);
        const uint64_t count = TIFFGetStrileByteCount(tiff, piece);
        if (offset > size || count > size - offset)
            return 0;
        largest = std::max(largest, count);
    }
    return largest;
}

/// The first directory's size, by the decoder's own library.
PictureSize tiffSize(const unsigned char* data, size_t size)
{
    return CTiffFile(data, size).Size();
}

/// The tables JPEG pieces are read after; none when the file gives none.
std::span<const unsigned char> jpegTables(TIFF* tiff)
{
    uint32_t count = 0;
    void* tables = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_JPEGTABLES, &count, &tables) != 1 || !tables)
        return {};
    return {static_cast<const unsigned char*>(tables), count};
}

/// The memory a decode works in besides the picture (TiffLayout::WorkingMemory), and for
/// JPEG pieces the most the JPEG reader's decoder takes for one of them. That follows from
/// each piece's own frame header, read without the shared tables (a file may give megabytes
/// of them to be read again for every piece), once for each place in the file, watched.
uint64_t tiffMemory(const unsigned char* data, size_t size)
{
    const CTiffFile file(data, size);
    TiffLayout layout;
    if (!readTiffLayout(file.get(), layout))
        return 0;
    const uint64_t largest = largestPiece(file.get(), layout, size);
    uint64_t decoder = 0;
    std::set<std::pair<uint64_t, uint64_t>> read;
    for (uint32_t piece = 0; largest > 0 && layout.IsJpeg() && piece < layout.pieces; ++piece) {
        const uint64_t at = TIFFGetStrileOffset(file.get(), piece);
        const uint64_t count = TIFFGetStrileByteCount(file.get(), piece);
        if (!read.emplace(at, count).second)
            continue;
        CDecodeWatch::Check();
        decoder = std::max(decoder, JpegDecoderMemory({}, {data + at, size_t(count)}));
    }
    return layout.WorkingMemory(largest) + decoder;
}

/// Throws when the pieces of the picture take more than the watch allows a piece decoded by
/// one call, or are tiles that take as much and are larger than the picture needs (more than
/// a block of 16 pixels past it either way): small pictures in the usual tiles of 256 or 512
/// pixels are read.
void checkTiffLimits(const unsigned char* data, size_t size, const wxString& name)
{
    const CTiffFile file(data, size);
    TiffLayout layout;
    if (!readTiffLayout(file.get(), layout))
        return;
    const auto roundUp = [](uint64_t side) { return (side + 15) / 16 * 16; };
    const bool oversized = layout.tiled
        && (layout.pieceWidth > roundUp(layout.width)
            || layout.pieceHeight > roundUp(layout.height));
    if ((oversized || layout.DecodesWhole()) && layout.pieceBytes > kMaxWholePiece)
        throw wxutil::CWXError(FormatPlaceholders(
            LocalText("slx.Picture.TooLargePieces",
                      "The picture %NAME% is refused: it is stored in pieces of %SIZE% pixels, "
                      "which take more than %LIMIT% to read, or more than it needs."),
            {{"NAME", name},
             {"SIZE", wxString::Format("%u x %u", layout.pieceWidth, layout.pieceHeight)},
             {"LIMIT",
              wxString::Format("%llu MiB",
                               static_cast<unsigned long long>(kMaxWholePiece >> 20))}}));
}

/// The pixels of a TIFF converted to 4 bytes a pixel (libtiff's own conversion of every
/// photometric form it knows, TIFFRGBAImage's put routines) a band of rows at a time, and
/// handed to a CRowReducer: only a band of the picture and the pieces it is made from are held
/// at once. Rows come as the file stores them; a picture stored from its bottom or its right
/// is turned as the toolkit's decoder turns it.
class CTiffDecode
{
public:
    CTiffDecode(const PictureRequest& request, std::exception_ptr& stopped)
        : m_request(request),
          m_data(reinterpret_cast<const unsigned char*>(request.bytes.data())),
          m_size(request.bytes.size()),
          m_stopped(stopped),
          m_file(m_data, m_size, &stopped),
          m_reducer(m_image)
    {}
    CTiffDecode(const CTiffDecode&) = delete;
    CTiffDecode& operator=(const CTiffDecode&) = delete;
    ~CTiffDecode()
    {
        if (m_begun)
            TIFFRGBAImageEnd(&m_rgba);
    }

    /// The picture; invalid for damage, an error libtiff reports included. Throws what the
    /// watch threw and the JPEG reader's refusals.
    wxImage Decode()
    {
        TIFF* tiff = m_file.get();
        char why[1024];
        if (!readTiffLayout(tiff, m_layout) || !TIFFRGBAImageOK(tiff, why)
            || largestPiece(tiff, m_layout, m_size) == 0
            || (m_layout.DecodesWhole() && m_layout.pieceBytes > kMaxWholePiece))
            return wxImage();
        if (!TIFFRGBAImageBegin(&m_rgba, tiff, 1, why))
            return wxImage();
        m_begun = true;
        if (!setUp())
            return wxImage();
        const bool read = m_layout.tiled ? readTiles() : readStrips();
        if (!read || m_file.failed || !m_reducer.IsComplete())
            return wxImage();
        m_reducer.DropOpaqueAlpha();
        return m_image;
    }

private:
    /// Where each plane's samples lie in a piece: libtiff's conversion reads the colours of
    /// separate planes from three planes (one for grey and palettes) and alpha from the next.
    bool setUp()
    {
        const uint16_t photometric = m_rgba.photometric;
        m_colourPlanes = photometric == PHOTOMETRIC_MINISWHITE
                || photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_PALETTE
            ? 1
            : 3;
        m_planes = m_layout.separate ? m_colourPlanes + (m_rgba.alpha ? 1 : 0) : 1;
        if (m_layout.separate ? !m_rgba.put.separate : !m_rgba.put.contig)
            return false;
        // A JPEG piece is decoded here, with the JPEG reader's limits and the watch.
        if (m_layout.IsJpeg()) {
            uint16_t bits = 8;
            TIFFGetFieldDefaulted(m_file.get(), TIFFTAG_BITSPERSAMPLE, &bits);
            if (m_layout.separate || bits != 8)
                return false;
            m_jpegTables = jpegTables(m_file.get());
            m_toRgb = m_layout.photometric == PHOTOMETRIC_YCBCR;
        }
        const uint16_t orientation = m_rgba.orientation;
        m_fromBottom = orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT
            || orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;
        m_fromRight = orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_BOTRIGHT
            || orientation == ORIENTATION_RIGHTTOP || orientation == ORIENTATION_RIGHTBOT;
        // 8-bit RGB with no alpha or its alpha multiplied in, as libtiff converts it unchanged,
        // goes from the samples to the reducer as it is.
        m_samplesAsRgb = !m_layout.tiled && !m_layout.separate && !m_fromRight && !m_rgba.Map
            && m_rgba.photometric == PHOTOMETRIC_RGB && m_rgba.bitspersample == 8
            && m_rgba.samplesperpixel >= (m_rgba.alpha ? 4 : 3)
            && (!m_rgba.alpha || m_rgba.alpha == EXTRASAMPLE_ASSOCALPHA);
        const wxSize size(static_cast<int>(m_layout.width), static_cast<int>(m_layout.height));
        if (!m_samplesAsRgb)
            m_band = std::make_unique_for_overwrite<uint32_t[]>(size_t(m_layout.width)
                                                                * m_layout.BandRows());
        return m_reducer.Start(size, m_request.reduction, m_rgba.alpha != 0,
                               m_fromBottom ? CRowReducer::Rows::BottomUp
                                            : CRowReducer::Rows::TopDown);
    }

    /// Hands the band's first `rows` rows to the reducer.
    void addBand(uint32_t rows)
    {
        // A band of tiles is as tall as a tile: checked as often as a band of strips.
        const uint32_t checked =
            static_cast<uint32_t>(std::max<uint64_t>(1, kBandPixels / m_layout.width));
        for (uint32_t y = 0; y < rows; ++y) {
            if (y > 0 && y % checked == 0)
                CDecodeWatch::Check();
            uint32_t* row = m_band.get() + size_t(y) * m_layout.width;
            if (m_fromRight)
                std::reverse(row, row + m_layout.width);
            addRow(row);
        }
    }

    void addRow(const uint32_t* row)
    {
        // libtiff packs red in the lowest byte, alpha in the highest.
        if constexpr (std::endian::native == std::endian::little) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(row);
            m_reducer.AddRow(bytes, 4, bytes + 3, 4);
        } else {
            m_bytes.resize(size_t(m_layout.width) * 4);
            for (uint32_t x = 0; x < m_layout.width; ++x) {
                m_bytes[4 * x] = static_cast<unsigned char>(TIFFGetR(row[x]));
                m_bytes[4 * x + 1] = static_cast<unsigned char>(TIFFGetG(row[x]));
                m_bytes[4 * x + 2] = static_cast<unsigned char>(TIFFGetB(row[x]));
                m_bytes[4 * x + 3] = static_cast<unsigned char>(TIFFGetA(row[x]));
            }
            m_reducer.AddRow(m_bytes.data(), 4, m_bytes.data() + 3, 4);
        }
    }

    /// Converts `rows` rows of `columns` pixels from the decoded samples of each plane into
    /// the band at `column`, whose rows are the picture's width apart; the samples' rows
    /// are `skew` pixels longer than `columns`.
    void put(uint32_t column, uint32_t columns, uint32_t rows, uint32_t skew,
             unsigned char* const* planes)
    {
        uint32_t* to = m_band.get() + column;
        const auto toskew = static_cast<int32_t>(m_layout.width - columns);
        if (!m_layout.separate) {
            m_rgba.put.contig(&m_rgba, to, column, 0, columns, rows, static_cast<int32_t>(skew),
                              toskew, planes[0]);
            return;
        }
        unsigned char* colour[3] = {planes[0], planes[0], planes[0]};
        if (m_colourPlanes == 3) {
            colour[1] = planes[1];
            colour[2] = planes[2];
        }
        m_rgba.put.separate(&m_rgba, to, column, 0, columns, rows, static_cast<int32_t>(skew),
                            toskew, colour[0], colour[1], colour[2],
                            m_rgba.alpha ? planes[m_colourPlanes] : nullptr);
    }

    /// Starts the JPEG reader's decoder on JPEG piece `piece` (its compressed data read
    /// whole) for `rows` rows of `columns` pixels; false for damage.
    bool startJpegPiece(IJpegRows& jpeg, uint32_t piece, uint32_t columns, uint32_t rows)
    {
        TIFF* tiff = m_file.get();
        const uint64_t count = TIFFGetStrileByteCount(tiff, piece);
        m_compressed.resize(count);
        const tmsize_t read = m_layout.tiled
            ? TIFFReadRawTile(tiff, piece, m_compressed.data(), static_cast<tmsize_t>(count))
            : TIFFReadRawStrip(tiff, piece, m_compressed.data(), static_cast<tmsize_t>(count));
        return read == static_cast<tmsize_t>(count) && !m_stopped
            && jpeg.Start(m_jpegTables, m_compressed, m_toRgb) && jpeg.Width() == columns
            && jpeg.Height() >= rows && jpeg.Components() == m_rgba.samplesperpixel;
    }

    /// Decodes `rows` rows of a started JPEG piece into `into`, the watch checked between.
    bool readJpegRows(IJpegRows& jpeg, uint32_t rows, unsigned char* into)
    {
        const size_t rowBytes = size_t(jpeg.Width()) * m_rgba.samplesperpixel;
        for (uint32_t y = 0; y < rows; ++y, into += rowBytes) {
            CDecodeWatch::Check();
            if (!jpeg.ReadRow(into))
                return false;
        }
        return true;
    }

    /// Tiles a row of tiles at a time: each decoded whole (a tile's JPEG a row at a time)
    /// and converted into the band, the band then handed on.
    bool readTiles()
    {
        TIFF* tiff = m_file.get();
        const uint32_t tileWidth = m_layout.pieceWidth;
        const uint32_t tileHeight = m_layout.pieceHeight;
        std::vector<std::vector<unsigned char>> planes(m_planes);
        unsigned char* samples[4] = {};
        for (uint32_t plane = 0; plane < m_planes; ++plane) {
            planes[plane].resize(m_layout.pieceBytes);
            samples[plane] = planes[plane].data();
        }
        for (uint32_t top = 0; top < m_layout.height; top += tileHeight) {
            const uint32_t rows = std::min(tileHeight, m_layout.height - top);
            for (uint32_t left = 0; left < m_layout.width; left += tileWidth) {
                const uint32_t columns = std::min(tileWidth, m_layout.width - left);
                for (uint32_t plane = 0; plane < m_planes; ++plane) {
                    CDecodeWatch::Check();
                    const uint32_t tile =
                        TIFFComputeTile(tiff, left, top, 0, static_cast<uint16_t>(plane));
                    bool read = false;
                    if (m_layout.IsJpeg()) {
                        const std::unique_ptr<IJpegRows> jpeg = MakeJpegRows(m_request.name);
                        read = startJpegPiece(*jpeg, tile, tileWidth, rows)
                            && readJpegRows(*jpeg, rows, samples[plane]);
                    } else {
                        read = TIFFReadEncodedTile(tiff, tile, samples[plane],
                                                   static_cast<tmsize_t>(m_layout.pieceBytes))
                            >= 0;
                    }
                    if (!read || m_stopped)
                        return false;
                }
                put(left, columns, rows, tileWidth - columns, samples);
            }
            addBand(rows);
        }
        return true;
    }

    /// Strips a band of rows at a time: read a row at a time where libtiff decodes them so
    /// (each plane of separate ones through a file of its own, which reads its strips in
    /// order), JPEG strips a row at a time by the JPEG reader's decoder, the other strips
    /// decoded whole and converted a band at a time.
    bool readStrips()
    {
        TIFF* tiff = m_file.get();
        const uint32_t bandRows = m_layout.BandRows();
        const uint32_t stripRows = m_layout.pieceHeight;
        const bool whole = m_layout.DecodesWhole();
        const bool byRows = !whole && !m_layout.IsJpeg();
        // The bytes of a row, or of a row of blocks of subsampled samples.
        const uint64_t unitBytes = m_layout.IsJpeg()
            ? uint64_t(m_layout.width) * m_rgba.samplesperpixel
            : static_cast<uint64_t>(TIFFVStripSize64(tiff, m_layout.blockRows));
        // Separate planes read a row at a time need a reader each.
        std::vector<std::unique_ptr<CTiffFile>> readers;
        for (uint32_t plane = 1; byRows && plane < m_planes; ++plane) {
            readers.push_back(std::make_unique<CTiffFile>(m_data, m_size, &m_stopped));
            if (!readers.back()->get())
                return false;
        }
        const auto reader = [&](uint32_t plane) {
            return plane == 0 ? tiff : readers[plane - 1]->get();
        };
        std::vector<std::vector<unsigned char>> planes(m_planes);
        unsigned char* samples[4] = {};
        for (uint32_t plane = 0; plane < m_planes; ++plane)
            planes[plane].resize(whole ? m_layout.pieceBytes : bandRows * unitBytes);
        for (uint32_t top = 0; top < m_layout.height; top += stripRows) {
            const uint32_t rows = std::min(stripRows, m_layout.height - top);
            std::unique_ptr<IJpegRows> jpeg;
            if (m_layout.IsJpeg()) {
                jpeg = MakeJpegRows(m_request.name);
                if (!startJpegPiece(*jpeg, TIFFComputeStrip(tiff, top, 0), m_layout.width, rows))
                    return false;
            }
            for (uint32_t plane = 0; whole && plane < m_planes; ++plane) {
                CDecodeWatch::Check();
                if (TIFFReadEncodedStrip(
                        tiff, TIFFComputeStrip(tiff, top, static_cast<uint16_t>(plane)),
                        planes[plane].data(), static_cast<tmsize_t>(m_layout.pieceBytes))
                        < 0
                    || m_stopped)
                    return false;
            }
            for (uint32_t done = 0; done < rows; done += bandRows) {
                const uint32_t band = std::min(bandRows, rows - done);
                CDecodeWatch::Check();
                for (uint32_t plane = 0; plane < m_planes; ++plane) {
                    unsigned char* into = planes[plane].data();
                    samples[plane] = into;
                    if (whole) {
                        samples[plane] = into + done / m_layout.blockRows * unitBytes;
                    } else if (jpeg) {
                        if (!readJpegRows(*jpeg, band, into))
                            return false;
                    } else {
                        for (uint32_t y = 0; y < band; ++y, into += unitBytes) {
                            if (TIFFReadScanline(reader(plane), into, top + done + y,
                                                 static_cast<uint16_t>(plane))
                                    < 0
                                || m_stopped)
                                return false;
                        }
                    }
                }
                if (m_samplesAsRgb) {
                    const size_t step = m_rgba.samplesperpixel;
                    for (uint32_t y = 0; y < band; ++y) {
                        const unsigned char* row = samples[0] + y * unitBytes;
                        m_reducer.AddRow(row, step, m_rgba.alpha ? row + 3 : nullptr, step);
                    }
                    continue;
                }
                put(0, m_layout.width, band, 0, samples);
                addBand(band);
            }
        }
        return true;
    }

    const PictureRequest& m_request;
    const unsigned char* m_data;
    size_t m_size;
    std::exception_ptr& m_stopped;
    CTiffFile m_file;
    TiffLayout m_layout;
    TIFFRGBAImage m_rgba{};
    bool m_begun = false;
    uint32_t m_colourPlanes = 3;
    uint32_t m_planes = 1;
    bool m_fromBottom = false;
    bool m_fromRight = false;
    /// Whether a strip's samples go to the reducer as they are, with no band converted.
    bool m_samplesAsRgb = false;
    std::span<const unsigned char> m_jpegTables;
    bool m_toRgb = false;
    std::vector<unsigned char> m_compressed;
    /// A band of the picture at 4 bytes a pixel, the picture's width wide; left unset, so that
    /// its pages are first touched as the pieces are converted, between checks (a band of
    /// tiles at the picture's width takes tens of megabytes).
    std::unique_ptr<uint32_t[]> m_band;
    std::vector<unsigned char> m_bytes;
    wxImage m_image;
    CRowReducer m_reducer;
};

/// The picture decoded a band of rows at a time at the request's reduction (CTiffDecode),
/// with an alpha channel only when some pixel is not opaque; invalid for damage. Throws what
/// the watch threw and the JPEG reader's refusals of JPEG pieces.
wxImage decodeTiff(const PictureRequest& request)
{
    std::exception_ptr stopped;
    wxImage image;
    {
        CTiffDecode decode(request, stopped);
        image = decode.Decode();
    }
    if (stopped)
        std::rethrow_exception(stopped);
    return image;
}

bool startsAsTiff(std::string_view data)
{
    return data.starts_with(std::string_view("II*\0", 4))
        || data.starts_with(std::string_view("MM\0*", 4));
}

} // namespace

extern const PictureForm kTiffForm{
    .type = wxBITMAP_TYPE_TIFF,
    .name = "TIFF",
    .extension = "tif",
    .mimeType = "image/tiff",
    .clipboardFormat = wxDF_INVALID,
    .toolkitHandler = []() -> wxImageHandler* { return new wxTIFFHandler; },
    .keepsBytes = false,
    .inContainers = false,
    .readsReduced = true,
    .startsAs = startsAsTiff,
    .readSize = tiffSize,
    .workingMemory = tiffMemory,
    .checkLimits = checkTiffLimits,
    .decode = decodeTiff,
    .decodes = nullptr,
    .printsAsBytes = nullptr,
};

} // namespace slx
