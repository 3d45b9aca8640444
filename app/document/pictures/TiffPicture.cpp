// The TIFF reader: libtiff over the bytes in memory, the first directory decoded a row of
// pieces at a time and each row of pieces a band of rows at a time under the watch (strips
// and large tiles a row at a time where libtiff decodes them so, JPEG pieces by the JPEG
// reader's decoder, small tiles and the pieces of codecs that decode whole pieces whole within
// a bound), converted to colours as libtiff's own conversion converts them and reduced as the
// rows come; any error libtiff reports is damage.
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/CRowReducer.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/PictureLimits.h"
#include "app/document/pictures/ReaderSupport.h"

#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <memory>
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

/// The bytes themselves, for a file opened to be mapped: libtiff then decodes its pieces in
/// place rather than from a copy.
int tiffMap(thandle_t handle, tdata_t* base, toff_t* size)
{
    auto* memory = static_cast<MemoryInput*>(handle);
    *base = const_cast<unsigned char*>(memory->data);
    *size = memory->size;
    return 1;
}

void tiffUnmap(thandle_t, tdata_t, toff_t) {}

/// libtiff's error handler of a file: sets the flag `failed` points to.
int noteTiffError(TIFF*, void* failed, const char*, const char*, va_list)
{
    *static_cast<bool*>(failed) = true;
    return 1;
}

int ignoreTiffWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

/// Options that bound a file's allocations by kMaxDecoderMemory and keep its messages from
/// the process, an error setting `failed`; freed by TIFFOpenOptionsFree.
TIFFOpenOptions* tiffOptions(bool& failed)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxDecoderMemory));
    TIFFOpenOptionsSetErrorHandlerExtR(options, noteTiffError, &failed);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreTiffWarning, nullptr);
    return options;
}

/// libtiff reads the tables of the offsets and byte counts of a file of up to this many
/// pieces: a millisecond or so of reading, 16 bytes a piece (kTableBytesPerPiece). Files of
/// at most as many whose byte counts libtiff would estimate anew are opened with their tables
/// read whole.
constexpr uint32_t kMaxPiecesReadWhole = 1 << 14;
constexpr uint64_t kTableBytesPerPiece = 16;

/// The tables of the offsets and byte counts of the pieces of a TIFF's first directory, read
/// from its bytes in memory as they are asked for, as libtiff reads them on demand (values of
/// 16, 32 or 64 bits; the last of the strips' and the tiles' tags), but with no memory of
/// their own: libtiff takes 16 bytes for each piece of a file at once.
class CPieceTables
{
public:
    /// Finds the tables of the first directory of `tiff`, whose `size` bytes are `data`;
    /// false where either is missing (libtiff then estimates the byte counts).
    bool Read(TIFF* tiff, const unsigned char* data, uint64_t size)
    {
        m_data = data;
        m_bigEndian = TIFFIsBigEndian(tiff);
        const bool big = TIFFIsBigTIFF(tiff);
        const uint64_t countBytes = big ? 8 : 2;
        const uint64_t entryBytes = big ? 20 : 12;
        const uint64_t at = TIFFCurrentDirOffset(tiff);
        if (at > size || size - at < countBytes)
            return false;
        const uint64_t entries = number(at, countBytes);
        if (entries > (size - at - countBytes) / entryBytes)
            return false;
        bool offsets = false;
        bool counts = false;
        for (uint64_t i = 0; i < entries; ++i) {
            const uint64_t entry = at + countBytes + i * entryBytes;
            const auto tag = static_cast<uint16_t>(number(entry, 2));
            Table* table = nullptr;
            if (tag == TIFFTAG_STRIPOFFSETS || tag == TIFFTAG_TILEOFFSETS) {
                table = &m_offsets;
                offsets = true;
            } else if (tag == TIFFTAG_STRIPBYTECOUNTS || tag == TIFFTAG_TILEBYTECOUNTS) {
                table = &m_counts;
                counts = true;
            } else {
                continue;
            }
            const auto type = static_cast<uint16_t>(number(entry + 2, 2));
            table->width = type == TIFF_SHORT ? 2
                : type == TIFF_LONG           ? 4
                : type == TIFF_LONG8          ? 8
                                              : 0;
            table->count = number(entry + 4, big ? 8 : 4);
            const uint64_t field = entry + 4 + (big ? 8 : 4);
            const bool inField = table->width && table->count <= (big ? 8 : 4) / table->width;
            table->at = inField ? field : number(field, big ? 8 : 4);
        }
        m_read = offsets && counts;
        return m_read;
    }
    bool IsRead() const { return m_read; }
    /// Whether each table holds one entry.
    bool OneEach() const { return m_offsets.count == 1 && m_counts.count == 1; }
    /// Whether both tables are of a type read and hold `pieces` entries, all within the
    /// file's `size` bytes.
    bool Cover(uint32_t pieces, uint64_t size) const
    {
        const auto covers = [pieces, size](const Table& table) {
            return table.width && table.count >= pieces && table.at <= size
                && (size - table.at) / table.width >= pieces;
        };
        return covers(m_offsets) && covers(m_counts);
    }
    /// Of a piece the tables cover.
    uint64_t Offset(uint32_t piece) const { return value(m_offsets, piece); }
    uint64_t ByteCount(uint32_t piece) const { return value(m_counts, piece); }

private:
    struct Table
    {
        /// Where its values lie, how many there are, and their bytes; 0 for another type.
        uint64_t at = 0;
        uint64_t count = 0;
        unsigned width = 0;
    };

    uint64_t number(uint64_t at, uint64_t bytes) const
    {
        uint64_t value = 0;
        for (uint64_t i = 0; i < bytes; ++i) {
            const uint64_t byte = m_data[at + (m_bigEndian ? i : bytes - 1 - i)];
            value = value << 8 | byte;
        }
        return value;
    }
    uint64_t value(const Table& table, uint32_t piece) const
    {
        return number(table.at + uint64_t(piece) * table.width, table.width);
    }

    const unsigned char* m_data = nullptr;
    bool m_bigEndian = false;
    bool m_read = false;
    Table m_offsets;
    Table m_counts;
};

/// The first directory of a TIFF in memory, opened by libtiff with its allocations bounded
/// by kMaxDecoderMemory and its messages kept from the process (an error sets `failed`).
/// Read through copies of its pieces, or with `mapped` in place. The tables of its pieces'
/// offsets and byte counts are read as they are asked for (a file may give millions of
/// pieces): a table that cannot be read is an error then.
class CTiffFile
{
public:
    CTiffFile(const unsigned char* data, size_t size, std::exception_ptr* stopped = nullptr,
              bool mapped = false)
        : m_input{data, size, 0, stopped}
    {
        m_tiff = open(mapped, true);
        // libtiff estimates the byte counts of uncompressed data anew where the first two
        // differ, but only with the tables read whole.
        if (m_tiff && estimatesByteCounts(m_tiff)) {
            TIFFClose(m_tiff);
            failed = false;
            m_tiff = open(mapped, false);
            return;
        }
        // libtiff takes the memory of all of a file's tables at once, on the first piece
        // asked for: those of many pieces are read here from the file's bytes instead, and
        // tables that do not fit their pieces are damage. libtiff's own are read of old-style
        // JPEG data, which it finds by tables of its own, and of one strip of uncompressed
        // data, which it cuts into many.
        uint16_t compression = COMPRESSION_NONE;
        if (m_tiff)
            TIFFGetFieldDefaulted(m_tiff, TIFFTAG_COMPRESSION, &compression);
        const uint32_t pieces = m_tiff ? piecesOf(m_tiff) : 0;
        if (pieces > kMaxPiecesReadWhole && compression != COMPRESSION_OJPEG
            && m_tables.Read(m_tiff, data, size)) {
            if (m_tables.OneEach())
                m_tables = CPieceTables();
            else
                failed = failed || !m_tables.Cover(pieces, size);
        }
    }
    CTiffFile(const CTiffFile&) = delete;
    CTiffFile& operator=(const CTiffFile&) = delete;
    ~CTiffFile()
    {
        if (m_tiff)
            TIFFClose(m_tiff);
    }

    TIFF* get() const { return m_tiff; }
    /// Whether the tables of the pieces are read from the file's bytes (CPieceTables): its
    /// pieces are then decoded from their bytes (TIFFReadFromUserBuffer), never through
    /// libtiff's tables.
    bool ReadsOwnTables() const { return m_tables.IsRead(); }
    uint64_t PieceOffset(uint32_t piece) const
    {
        return m_tables.IsRead() ? m_tables.Offset(piece) : TIFFGetStrileOffset(m_tiff, piece);
    }
    uint64_t PieceByteCount(uint32_t piece) const
    {
        return m_tables.IsRead() ? m_tables.ByteCount(piece)
                                 : TIFFGetStrileByteCount(m_tiff, piece);
    }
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
    TIFF* open(bool mapped, bool tablesOnDemand)
    {
        const char* mode = mapped ? (tablesOnDemand ? "rO" : "r") : (tablesOnDemand ? "rmO" : "rm");
        m_input.at = 0;
        TIFFOpenOptions* options = tiffOptions(failed);
        TIFF* tiff = TIFFClientOpenExt("picture", mode, &m_input, tiffRead, tiffWrite, tiffSeek,
                                       tiffClose, tiffSize, tiffMap, tiffUnmap, options);
        TIFFOpenOptionsFree(options);
        return tiff;
    }
    static uint32_t piecesOf(TIFF* tiff)
    {
        return TIFFIsTiled(tiff) ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    }
    static bool estimatesByteCounts(TIFF* tiff)
    {
        uint16_t compression = COMPRESSION_NONE;
        uint16_t planar = PLANARCONFIG_CONTIG;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
        const uint32_t pieces = piecesOf(tiff);
        if (compression != COMPRESSION_NONE || planar != PLANARCONFIG_CONTIG || pieces <= 2
            || pieces > kMaxPiecesReadWhole)
            return false;
        const uint64_t first = TIFFGetStrileByteCount(tiff, 0);
        const uint64_t second = TIFFGetStrileByteCount(tiff, 1);
        return first != second && first != 0 && second != 0;
    }

    MemoryInput m_input;
    TIFF* m_tiff = nullptr;
    CPieceTables m_tables;
};

/// A file libtiff writes into `bytes`. With `stopped` set its writes are watched
/// (ReadMayGoOn).
struct MemoryOutput
{
    std::vector<unsigned char>& bytes;
    std::exception_ptr* stopped = nullptr;
    uint64_t at = 0;
};

/// Bytes written at once between checks of the watch: some milliseconds of copying.
constexpr uint64_t kWriteStep = uint64_t(4) << 20;

tsize_t outputRead(thandle_t handle, tdata_t buffer, tsize_t count)
{
    auto* output = static_cast<MemoryOutput*>(handle);
    const uint64_t size = output->bytes.size();
    const uint64_t n = std::min<uint64_t>(output->at < size ? size - output->at : 0,
                                          static_cast<uint64_t>(std::max<tsize_t>(count, 0)));
    std::memcpy(buffer, output->bytes.data() + output->at, n);
    output->at += n;
    return static_cast<tsize_t>(n);
}

tsize_t outputWrite(thandle_t handle, tdata_t buffer, tsize_t count)
{
    auto* output = static_cast<MemoryOutput*>(handle);
    std::vector<unsigned char>& bytes = output->bytes;
    const auto* from = static_cast<const unsigned char*>(buffer);
    const auto n = static_cast<uint64_t>(std::max<tsize_t>(count, 0));
    if (output->at > bytes.size())
        bytes.resize(output->at);
    for (uint64_t done = 0; done < n;) {
        if (output->stopped && !ReadMayGoOn(*output->stopped))
            return -1;
        const uint64_t step = std::min(n - done, kWriteStep);
        // Over what is written already, then past its end.
        const uint64_t over = std::min(step, bytes.size() - output->at);
        std::memcpy(bytes.data() + output->at, from + done, over);
        bytes.insert(bytes.end(), from + done + over, from + done + step);
        output->at += step;
        done += step;
    }
    return count;
}

toff_t outputSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* output = static_cast<MemoryOutput*>(handle);
    const toff_t base = whence == SEEK_CUR ? output->at
        : whence == SEEK_END               ? output->bytes.size()
                                           : 0;
    output->at = base + offset;
    return output->at;
}

toff_t outputSize(thandle_t handle)
{
    return static_cast<MemoryOutput*>(handle)->bytes.size();
}

int noMap(thandle_t, tdata_t*, toff_t*)
{
    return 0;
}

/// A piece decoded by one call of libtiff's, with no check of the watch between, takes at most
/// this many bytes and, of a codec that decodes only whole pieces (or of subsampled colours),
/// this many pixels: a tile of 512 x 512 pixels. The slowest such codec (WebP, of noise) takes
/// up to 115 ns a pixel, some 30 ms for such a tile; the slowest by the byte (LZW) about 8 ns,
/// some 35 ms for the bytes.
constexpr uint64_t kMaxWholePiece = uint64_t(4) << 20;
constexpr uint64_t kMaxWholePixels = uint64_t(1) << 18;
/// Tiles of codecs that decode rows are decoded by one call up to this many pixels (and
/// kMaxWholePiece), as the usual tiles of up to 1024 x 1024 pixels: their slowest (a fax
/// decoder, of noise) takes some 15 ns a pixel. Larger ones are read a row at a time.
constexpr uint64_t kMaxWholeTilePixels = uint64_t(1) << 20;
/// Larger deflated tiles are decoded by one call up to this many bytes: libtiff inflates a
/// whole piece by libdeflate at up to 3 ns a byte (of literals), some 50 ms for these at a
/// load of 30, and runs of the same bytes 40 times as fast as zlib does a row at a time.
constexpr uint64_t kMaxWholeInflated = uint64_t(16) << 20;

/// Tiles larger than their picture needs (more than a block of 16 pixels past it either way)
/// are refused beyond this many bytes: small pictures in the usual tiles of 256 or 512 pixels
/// are read.
constexpr uint64_t kMaxOversizedTile = uint64_t(16) << 20;

/// Rows of about this many pixels go through the conversion together.
constexpr uint64_t kBandPixels = 1 << 16;

/// What a reader of a large tile's rows holds besides the tile's compressed data and its rows:
/// libtiff's handle and a codec's state (LZW's table takes about 80 KiB), and for each pixel of
/// a row a fax decoder's runs.
constexpr uint64_t kTileReaderMemory = uint64_t(256) << 10;
constexpr uint64_t kTileReaderMemoryPerColumn = 8;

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

/// Whether a tile of `compression` is read a row at a time as a strip of a file of its own
/// (tileAsStrip): the codecs that decode rows and need no more than the tags that file takes
/// along (libtiff reads no tile a row at a time).
bool readsTileRows(uint16_t compression)
{
    return decodesRows(compression) && compression != COMPRESSION_OJPEG
        && compression != COMPRESSION_PIXARLOG && compression != COMPRESSION_SGILOG
        && compression != COMPRESSION_SGILOG24;
}

/// Whether the dictionary of `compression` may grow to all that a piece decodes to.
bool keepsWholeDictionary(uint16_t compression)
{
    return compression == COMPRESSION_LZMA || compression == COMPRESSION_ZSTD;
}

/// How the first directory's pixels are stored, as far as a decode needs it.
struct TiffLayout
{
    /// How a piece's rows are read.
    enum class Reading {
        /// A strip by TIFFReadScanline, a row at a time.
        StripRows,
        /// A large tile a row at a time, as the strip of a file of its own.
        TileRows,
        /// By one call of libtiff's: a small tile, a piece of a codec that decodes whole
        /// pieces, a piece of subsampled YCbCr.
        Whole,
        /// A large deflated tile by one call of libtiff's, or a row at a time (TileRows) where
        /// that fails.
        Inflated,
        /// JPEG data, by the JPEG reader's decoder a row at a time.
        Jpeg,
    };

    uint32_t width = 0;
    uint32_t height = 0;
    bool tiled = false;
    /// A tile's size; a strip's width and rows (at most the picture's height).
    uint32_t pieceWidth = 0;
    uint32_t pieceHeight = 0;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t photometric = 0;
    uint16_t samples = 1;
    bool separate = false;
    /// Whether YCbCr samples are subsampled either way (other than in JPEG data).
    bool subsampled = false;
    /// The pieces there are, of all planes.
    uint32_t pieces = 0;
    /// The bytes libtiff decodes a piece into (of one plane).
    uint64_t pieceBytes = 0;
    /// The bytes of a row of a piece, or of a row of blocks of subsampled samples.
    uint64_t unitBytes = 0;
    /// The rows of pixels one block of subsampled YCbCr samples spans: 1 for other data.
    uint16_t blockRows = 1;
    /// How its pieces are read (PieceReading), once the rest is read.
    Reading reading = Reading::StripRows;

    bool IsJpeg() const { return compression == COMPRESSION_JPEG; }
    uint64_t PiecePixels() const { return uint64_t(pieceWidth) * pieceHeight; }
    /// Whether a piece's rows can be read a row at a time (but JPEG data).
    bool ReadsRows() const
    {
        return tiled ? readsTileRows(compression) && !subsampled
                     : decodesRows(compression) && blockRows == 1;
    }
    /// Whether a piece may be decoded by one call.
    bool FitsWhole() const
    {
        return PiecePixels() <= (ReadsRows() ? kMaxWholeTilePixels : kMaxWholePixels)
            && pieceBytes <= kMaxWholePiece;
    }
    Reading PieceReading() const
    {
        if (IsJpeg())
            return Reading::Jpeg;
        if (!ReadsRows())
            return Reading::Whole;
        if (!tiled)
            return Reading::StripRows;
        if (FitsWhole())
            return Reading::Whole;
        const bool deflated =
            compression == COMPRESSION_DEFLATE || compression == COMPRESSION_ADOBE_DEFLATE;
        return deflated && pieceBytes <= kMaxWholeInflated ? Reading::Inflated : Reading::TileRows;
    }
    /// Whether its pieces must be decoded whole and are too large for that.
    bool TooLargeWhole() const { return PieceReading() == Reading::Whole && !FitsWhole(); }
    /// The pieces side by side: the tiles of a row of tiles, or one strip.
    uint32_t Across() const { return tiled ? (width + pieceWidth - 1) / pieceWidth : 1; }
    /// The pieces of one place read together: each plane's of separate planes (libtiff's
    /// conversion reads at most four).
    uint32_t Planes() const { return separate ? std::min<uint32_t>(samples, 4) : 1; }
    /// The rows converted together: about kBandPixels, whole blocks of samples, at most a
    /// piece's.
    uint32_t BandRows() const
    {
        const uint64_t rows = std::max<uint64_t>(1, kBandPixels / std::max<uint32_t>(width, 1));
        return static_cast<uint32_t>(std::min<uint64_t>(rows, pieceHeight) + blockRows - 1)
            / blockRows * blockRows;
    }
    /// The memory the reader of one piece holds while its row of pieces is read, besides the
    /// coefficients of JPEG data: its rows, a whole piece decoded, a large tile's compressed
    /// data (`compressed` bytes) and its decoder.
    uint64_t ReaderMemory(uint64_t compressed) const
    {
        const uint64_t rows = uint64_t(BandRows()) * unitBytes;
        const uint64_t tileRows = rows + compressed + kTileReaderMemory
            + kTileReaderMemoryPerColumn * pieceWidth
            + (keepsWholeDictionary(compression) ? pieceBytes : 0);
        switch (reading) {
        case Reading::StripRows:
            return rows;
        case Reading::TileRows:
            return tileRows;
        case Reading::Whole:
            return pieceBytes;
        case Reading::Inflated:
            return pieceBytes + tileRows;
        case Reading::Jpeg:
            // The decoder's buffers of some 48 rows and its tables.
            return rows + 48 * unitBytes + (uint64_t(64) << 10);
        }
        return 0;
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
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric);
    layout.separate = planar == PLANARCONFIG_SEPARATE;
    layout.tiled = TIFFIsTiled(tiff);
    if (layout.photometric == PHOTOMETRIC_YCBCR && !layout.IsJpeg() && !layout.separate) {
        uint16_t across = 1;
        uint16_t down = 1;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_YCBCRSUBSAMPLING, &across, &down);
        layout.blockRows = std::max<uint16_t>(down, 1);
        layout.subsampled = across > 1 || down > 1;
    }
    tmsize_t bytes = 0;
    if (layout.tiled) {
        if (TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &layout.pieceWidth) != 1
            || TIFFGetField(tiff, TIFFTAG_TILELENGTH, &layout.pieceHeight) != 1)
            return false;
        layout.pieces = TIFFNumberOfTiles(tiff);
        bytes = TIFFTileSize(tiff);
        layout.unitBytes = TIFFVTileSize64(tiff, layout.blockRows);
    } else {
        uint32_t rows = 0;
        if (TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows) != 1)
            return false;
        layout.pieceWidth = layout.width;
        layout.pieceHeight = std::min(rows, layout.height);
        layout.pieces = TIFFNumberOfStrips(tiff);
        bytes = TIFFVStripSize(tiff, layout.pieceHeight);
        layout.unitBytes = TIFFVStripSize64(tiff, layout.blockRows);
    }
    layout.pieceBytes = static_cast<uint64_t>(std::max<tmsize_t>(bytes, 0));
    // A JPEG piece is decoded here, to rows of 8-bit samples, YCbCr ones turned into RGB.
    if (layout.IsJpeg()) {
        layout.unitBytes = uint64_t(layout.pieceWidth) * layout.samples;
        layout.pieceBytes = layout.unitBytes * layout.pieceHeight;
    }
    layout.reading = layout.PieceReading();
    return layout.pieceWidth > 0 && layout.pieceHeight > 0 && layout.pieces > 0 && bytes > 0
        && layout.unitBytes > 0;
}

/// The piece at the picture's row `top`, column `left` (a tile's) of plane `plane`.
uint32_t pieceAt(const TiffLayout& layout, uint32_t left, uint32_t top, uint32_t plane)
{
    // As libtiff numbers them: the planes one after the other, each a row of pieces at a time.
    const uint32_t down = (layout.height + layout.pieceHeight - 1) / layout.pieceHeight;
    return (plane * down + top / layout.pieceHeight) * layout.Across() + left / layout.pieceWidth;
}

/// Pieces whose offsets and byte counts are read between two checks of the watch: some
/// milliseconds of reading tables.
constexpr uint32_t kPiecesBetweenChecks = 1 << 14;

/// Checks the watch before a piece once the pieces read since its last check come to some
/// 65 000 pixels: a check reads a clock, which on a virtual machine may be a system call that
/// costs more than a tile of 16 pixels. Each piece counts 1 024 pixels more for its own work.
class CPieceChecks
{
public:
    /// Before a piece's `pixels` are read; throws what the watch's check throws.
    void Before(uint64_t pixels)
    {
        if (m_pixels >= kPixelsBetweenChecks) {
            m_pixels = 0;
            CDecodeWatch::Check();
        }
        m_pixels += pixels + kPieceWork;
    }

private:
    static constexpr uint64_t kPixelsBetweenChecks = uint64_t(1) << 16;
    static constexpr uint64_t kPieceWork = 1024;
    uint64_t m_pixels = kPixelsBetweenChecks;
};

/// The size of the largest piece's compressed data in `file` of `size` bytes; 0 when a piece
/// lies beyond its end or the tables cannot be read (damage). Checks the watch as it reads
/// the tables, and throws what it throws.
uint64_t largestPiece(const CTiffFile& file, const TiffLayout& layout, uint64_t size)
{
    uint64_t largest = 0;
    for (uint32_t piece = 0; piece < layout.pieces && !file.failed; ++piece) {
        if (piece % kPiecesBetweenChecks == 0)
            CDecodeWatch::Check();
        const uint64_t offset = file.PieceOffset(piece);
        const uint64_t count = file.PieceByteCount(piece);
        if (offset > size || count > size - offset || file.failed)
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

/// The memory a decode works in besides the picture: the converted band, the readers of the
/// row of pieces that hold the most (ReaderMemory, and the coefficients the JPEG reader's
/// decoder keeps of JPEG pieces; every piece of a row is read at once), the compressed data
/// of the largest piece where libtiff reads a piece into memory whole (for each plane read a
/// row at a time; a large tile's reader and the JPEG reader's decoder count their own), and
/// libtiff's tables of the pieces' offsets and byte counts (kTableBytesPerPiece, for each file
/// a plane is read from). A JPEG piece's coefficients follow from its own frame header, read
/// without the shared tables (a file may give megabytes of them to be read again for every
/// piece), once for each place in the file. Checks the watch as it reads the tables.
uint64_t tiffMemory(const unsigned char* data, size_t size)
{
    const CTiffFile file(data, size);
    TIFF* tiff = file.get();
    TiffLayout layout;
    if (!readTiffLayout(tiff, layout))
        return 0;
    const uint64_t largest = largestPiece(file, layout, size);
    if (largest == 0)
        return 0;
    std::map<std::pair<uint64_t, uint64_t>, uint64_t> coefficients;
    const auto jpegMemory = [&](uint64_t at, uint64_t count) {
        const auto [known, added] = coefficients.try_emplace({at, count}, 0);
        if (added) {
            CDecodeWatch::Check();
            known->second = JpegDecoderMemory({}, {data + at, size_t(count)});
        }
        return known->second;
    };
    uint64_t heaviest = 0;
    uint32_t walked = 0;
    for (uint32_t top = 0; top < layout.height; top += layout.pieceHeight) {
        uint64_t row = 0;
        for (uint32_t left = 0; left < layout.width; left += layout.pieceWidth) {
            for (uint32_t plane = 0; plane < layout.Planes(); ++plane) {
                if (++walked % kPiecesBetweenChecks == 0)
                    CDecodeWatch::Check();
                const uint32_t piece = pieceAt(layout, left, top, plane);
                const uint64_t count = file.PieceByteCount(piece);
                row += layout.ReaderMemory(count)
                    + (layout.IsJpeg() ? jpegMemory(file.PieceOffset(piece), count) : 0);
            }
        }
        heaviest = std::max(heaviest, row);
    }
    const uint64_t band = uint64_t(layout.width) * layout.BandRows() * 4;
    const TiffLayout::Reading reading = layout.reading;
    const uint64_t read = reading == TiffLayout::Reading::StripRows ? largest * layout.Planes()
        : reading == TiffLayout::Reading::Whole || reading == TiffLayout::Reading::Inflated
        ? largest
        : 0;
    const uint64_t tables = reading == TiffLayout::Reading::StripRows
        ? uint64_t(layout.pieces) * kTableBytesPerPiece * layout.Planes()
        : file.ReadsOwnTables() ? 0
                                : uint64_t(layout.pieces) * kTableBytesPerPiece;
    return band + heaviest + read + tables;
}

/// Whether the picture has extra samples, which may be alpha.
bool tiffMayGiveAlpha(const unsigned char* data, size_t size)
{
    const CTiffFile file(data, size);
    uint16_t extra = 0;
    uint16_t* kinds = nullptr;
    return !file.get()
        || TIFFGetFieldDefaulted(file.get(), TIFFTAG_EXTRASAMPLES, &extra, &kinds) != 1
        || extra > 0;
}

[[noreturn]] void throwTooLargePieces(const TiffLayout& layout, uint64_t limit,
                                      const wxString& name)
{
    ThrowPictureRefusal([&] {
        return FormatPlaceholders(
            LocalText("slx.Picture.TooLargePieces",
                      "The picture %NAME% is refused: it is stored in pieces of %SIZE% pixels, "
                      "which take more than %LIMIT% to read, or more than it needs."),
            {{"NAME", name},
             {"SIZE", wxString::Format("%u x %u", layout.pieceWidth, layout.pieceHeight)},
             {"LIMIT",
              wxString::Format("%llu MiB", static_cast<unsigned long long>(limit >> 20))}});
    });
}

/// Throws when the pieces of the picture must be decoded whole and take more than a piece so
/// decoded may (kMaxWholePiece, kMaxWholePixels), or are tiles larger than the picture needs
/// (more than a block of 16 pixels past it either way) that take more than kMaxOversizedTile.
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
    if (oversized && layout.pieceBytes > kMaxOversizedTile)
        throwTooLargePieces(layout, kMaxOversizedTile, name);
    // The pixels of a piece take 4 bytes each once converted.
    if (layout.TooLargeWhole())
        throwTooLargePieces(
            layout, layout.pieceBytes > kMaxWholePiece ? kMaxWholePiece : kMaxWholePixels * 4,
            name);
}

/// The rows of one piece (of one plane), handed out a band at a time as a row of pieces is
/// read: every piece side by side is read at once, each by a reader of its own.
class IPieceRows
{
public:
    virtual ~IPieceRows() = default;
    /// The piece's next `rows` rows (whole blocks of rows of subsampled samples, but for the
    /// last), stored one after the other as libtiff decodes them; null for damage. Throws what
    /// the watch's check threw and the JPEG reader's refusals.
    virtual unsigned char* Next(uint32_t rows) = 0;
};

/// A piece decoded whole by one call on its first rows, into a buffer that the reader of the
/// same place in the next row of pieces takes over. Of a file that reads its own tables, from
/// a copy of its compressed data in `copy` (libtiff may reverse its bits in place).
class CWholePiece final : public IPieceRows
{
public:
    CWholePiece(CTiffFile& file, const TiffLayout& layout, uint32_t piece,
                std::span<const unsigned char> compressed, std::vector<unsigned char>& decoded,
                std::vector<unsigned char>& copy)
        : m_file(file),
          m_layout(layout),
          m_piece(piece),
          m_compressed(compressed),
          m_decoded(decoded),
          m_copy(copy)
    {}

    unsigned char* Next(uint32_t rows) override
    {
        if (m_row == 0 && !decode())
            return nullptr;
        unsigned char* at = m_decoded.data() + m_row / m_layout.blockRows * m_layout.unitBytes;
        m_row += rows;
        return at;
    }

private:
    bool decode()
    {
        m_decoded.resize(m_layout.pieceBytes);
        const auto bytes = static_cast<tmsize_t>(m_layout.pieceBytes);
        TIFF* tiff = m_file.get();
        if (m_file.ReadsOwnTables()) {
            m_copy.assign(m_compressed.begin(), m_compressed.end());
            return TIFFReadFromUserBuffer(tiff, m_piece, m_copy.data(),
                                          static_cast<tmsize_t>(m_copy.size()), m_decoded.data(),
                                          bytes)
                == 1;
        }
        const tmsize_t read = m_layout.tiled
            ? TIFFReadEncodedTile(tiff, m_piece, m_decoded.data(), bytes)
            : TIFFReadEncodedStrip(tiff, m_piece, m_decoded.data(), bytes);
        return read >= 0;
    }

    CTiffFile& m_file;
    const TiffLayout& m_layout;
    uint32_t m_piece;
    std::span<const unsigned char> m_compressed;
    std::vector<unsigned char>& m_decoded;
    std::vector<unsigned char>& m_copy;
    uint32_t m_row = 0;
};

/// Rows read one at a time by TIFFReadScanline from `file`'s strips, the first at `top`, the
/// watch checked before each.
class CScanlines final : public IPieceRows
{
public:
    CScanlines(CTiffFile& file, const TiffLayout& layout, uint32_t plane, uint32_t top)
        : m_file(file),
          m_unitBytes(layout.unitBytes),
          m_plane(static_cast<uint16_t>(plane)),
          m_row(top),
          m_rows(layout.BandRows() * layout.unitBytes)
    {}

    unsigned char* Next(uint32_t rows) override
    {
        unsigned char* into = m_rows.data();
        for (uint32_t y = 0; y < rows; ++y, into += m_unitBytes) {
            CDecodeWatch::Check();
            if (TIFFReadScanline(m_file.get(), into, m_row++, m_plane) < 0 || m_file.failed)
                return nullptr;
        }
        return m_rows.data();
    }

private:
    CTiffFile& m_file;
    uint64_t m_unitBytes;
    uint16_t m_plane;
    uint32_t m_row;
    std::vector<unsigned char> m_rows;
};

/// A tile's compressed data as the one strip of a TIFF of its own in memory, of the tile's
/// size, samples and byte order, with the tags its codec decodes by taken from `tiff`: libtiff
/// reads a strip a row at a time, never a tile. Copied under the watch; empty where libtiff
/// does not write it or the watch's check threw (kept in `stopped`).
std::vector<unsigned char> tileAsStrip(TIFF* tiff, const TiffLayout& layout,
                                       std::span<const unsigned char> compressed,
                                       std::exception_ptr& stopped)
{
    std::vector<unsigned char> bytes;
    // Its directory takes a few hundred bytes besides.
    bytes.reserve(compressed.size() + (uint64_t(64) << 10));
    MemoryOutput output{bytes, &stopped};
    bool failed = false;
    TIFFOpenOptions* options = tiffOptions(failed);
    TIFF* strip = TIFFClientOpenExt("tile", TIFFIsBigEndian(tiff) ? "wb" : "wl", &output,
                                    outputRead, outputWrite, outputSeek, tiffClose, outputSize,
                                    noMap, tiffUnmap, options);
    TIFFOpenOptionsFree(options);
    if (!strip)
        return {};
    uint16_t bits = 1;
    uint16_t fillOrder = FILLORDER_MSB2LSB;
    uint16_t format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_FILLORDER, &fillOrder);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    // A plane of separate ones is a picture of one sample of its own. The rows' sizes follow
    // from the samples alone (subsampled YCbCr tiles are decoded whole), so the file says
    // grey, which needs no colour table.
    bool set = TIFFSetField(strip, TIFFTAG_IMAGEWIDTH, layout.pieceWidth)
        && TIFFSetField(strip, TIFFTAG_IMAGELENGTH, layout.pieceHeight)
        && TIFFSetField(strip, TIFFTAG_ROWSPERSTRIP, layout.pieceHeight)
        && TIFFSetField(strip, TIFFTAG_BITSPERSAMPLE, bits)
        && TIFFSetField(strip, TIFFTAG_SAMPLESPERPIXEL, layout.separate ? 1 : layout.samples)
        && TIFFSetField(strip, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG)
        && TIFFSetField(strip, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK)
        && TIFFSetField(strip, TIFFTAG_FILLORDER, fillOrder)
        && TIFFSetField(strip, TIFFTAG_SAMPLEFORMAT, format)
        && TIFFSetField(strip, TIFFTAG_COMPRESSION, layout.compression);
    // The codec's own tags, set once the codec knows them.
    uint16_t predictor = 0;
    if (set && TIFFGetField(tiff, TIFFTAG_PREDICTOR, &predictor) == 1)
        set = TIFFSetField(strip, TIFFTAG_PREDICTOR, predictor);
    for (const uint32_t tag : {TIFFTAG_T4OPTIONS, TIFFTAG_T6OPTIONS}) {
        uint32_t value = 0;
        if (set && TIFFGetField(tiff, tag, &value) == 1)
            set = TIFFSetField(strip, tag, value);
    }
    set = set
        && TIFFWriteRawStrip(strip, 0, const_cast<unsigned char*>(compressed.data()),
                             static_cast<tmsize_t>(compressed.size()))
            == static_cast<tmsize_t>(compressed.size());
    TIFFClose(strip);
    if (!set || failed)
        return {};
    return bytes;
}

/// A large tile's rows, read one at a time from a file of its own that holds the tile as its
/// one strip (tileAsStrip), the watch checked before each.
class CTileRows final : public IPieceRows
{
public:
    CTileRows(TIFF* tiff, const TiffLayout& layout, std::span<const unsigned char> compressed,
              std::exception_ptr& stopped)
        : m_bytes(tileAsStrip(tiff, layout, compressed, stopped)),
          m_file(m_bytes.data(), m_bytes.size(), &stopped, true),
          m_unitBytes(layout.unitBytes),
          m_rows(m_file, layout, 0, 0)
    {}

    unsigned char* Next(uint32_t rows) override
    {
        if (m_bytes.empty() || !m_file.get() || TIFFScanlineSize64(m_file.get()) != m_unitBytes)
            return nullptr;
        return m_rows.Next(rows);
    }

private:
    std::vector<unsigned char> m_bytes;
    CTiffFile m_file;
    uint64_t m_unitBytes;
    CScanlines m_rows;
};

/// A large deflated tile decoded whole, libdeflate's work by one call, or where that fails
/// (damage, a check sum or more data than the tile holds, which libdeflate refuses) read
/// again a row at a time, as zlib reads the same picture's strip: the tile then decodes as
/// its strip does, and damage is found where zlib finds it, under the watch.
class CInflatedTile final : public IPieceRows
{
public:
    CInflatedTile(CTiffFile& file, std::unique_ptr<IPieceRows> whole,
                  std::function<std::unique_ptr<IPieceRows>()> byRows)
        : m_file(file), m_whole(std::move(whole)), m_byRows(std::move(byRows))
    {}

    unsigned char* Next(uint32_t rows) override
    {
        if (!m_rows) {
            if (unsigned char* at = m_whole->Next(rows))
                return at;
            // What libtiff said of the whole tile is taken back: its rows are read anew.
            m_file.failed = false;
            m_rows = m_byRows();
        }
        return m_rows->Next(rows);
    }

private:
    CTiffFile& m_file;
    std::unique_ptr<IPieceRows> m_whole;
    std::function<std::unique_ptr<IPieceRows>()> m_byRows;
    std::unique_ptr<IPieceRows> m_rows;
};

/// A JPEG piece's rows, decoded by the JPEG reader's decoder a row at a time from its
/// compressed data in place (after the file's tables), the watch checked before each.
class CJpegPiece final : public IPieceRows
{
public:
    CJpegPiece(const wxString& name, const TiffLayout& layout)
        : m_jpeg(MakeJpegRows(name)), m_layout(layout), m_rows(layout.BandRows() * layout.unitBytes)
    {}

    /// Starts the decode of `compressed` for `rows` rows; false for damage.
    bool Start(std::span<const unsigned char> tables, std::span<const unsigned char> compressed,
               bool toRgb, uint32_t rows)
    {
        return m_jpeg->Start(tables, compressed, toRgb) && m_jpeg->Width() == m_layout.pieceWidth
            && m_jpeg->Height() >= rows && m_jpeg->Components() == m_layout.samples;
    }
    unsigned char* Next(uint32_t rows) override
    {
        unsigned char* into = m_rows.data();
        for (uint32_t y = 0; y < rows; ++y, into += m_layout.unitBytes) {
            CDecodeWatch::Check();
            if (!m_jpeg->ReadRow(into))
                return nullptr;
        }
        return m_rows.data();
    }

private:
    std::unique_ptr<IJpegRows> m_jpeg;
    const TiffLayout& m_layout;
    std::vector<unsigned char> m_rows;
};

/// Rows of samples turned straight into rows of red, green and blue (and alpha), as libtiff's
/// conversion (TIFFRGBAImage) turns them into 4 bytes a pixel, for the forms it converts by a
/// table or takes as they are: grey of 1, 2, 4, 8 and 16 bits (its table of the picture, of
/// min-is-white or min-is-black; 16 bits by their high byte) and palettes of 1, 2, 4 and 8
/// bits (its table of the palette), 8-bit grey with alpha, and 8-bit RGB without alpha or with
/// its alpha multiplied in, its planes together or apart. Other samples of a pixel (extra
/// ones) are passed over, and where the picture has alpha that libtiff gives opaque, it is
/// opaque here.
class CSampleColours
{
public:
    /// Takes the conversion of the picture `rgba` (begun, its planes together); false where
    /// its samples are of none of those forms.
    bool Start(const TIFFRGBAImage& rgba)
    {
        const uint16_t bits = rgba.bitspersample;
        m_step = rgba.samplesperpixel;
        m_alpha = rgba.alpha != 0;
        // Alpha not multiplied in is multiplied by libtiff's own table.
        if (!rgba.isContig) {
            m_kind = Kind::Planes;
            m_sampleAlpha = rgba.alpha == EXTRASAMPLE_ASSOCALPHA;
            return rgba.photometric == PHOTOMETRIC_RGB && bits == 8
                && rgba.alpha != EXTRASAMPLE_UNASSALPHA;
        }
        switch (rgba.photometric) {
        case PHOTOMETRIC_MINISWHITE:
        case PHOTOMETRIC_MINISBLACK:
            m_sampleAlpha = bits == 8 && m_alpha && m_step == 2;
            return rgba.BWmap && takeTable(rgba.BWmap, bits);
        case PHOTOMETRIC_PALETTE:
            return rgba.PALmap && bits != 16 && takeTable(rgba.PALmap, bits);
        case PHOTOMETRIC_RGB:
            if (bits != 8 || m_step < 3 || (rgba.alpha == EXTRASAMPLE_UNASSALPHA && m_step >= 4))
                return false;
            m_kind = Kind::Rgb;
            m_sampleAlpha = rgba.alpha == EXTRASAMPLE_ASSOCALPHA && m_step >= 4;
            return true;
        default:
            return false;
        }
    }
    /// Whether the samples' own bytes are the colours (and alpha), every Step() bytes.
    bool AsTheyAre() const { return m_kind == Kind::Rgb && (m_sampleAlpha || !m_alpha); }
    size_t Step() const { return m_step; }

    /// Converts the first `columns` pixels of the row `at` bytes into each plane of samples of
    /// `planes` (the first alone of samples together; red, green, blue and alpha of planes
    /// apart) into `rgb`, 3 bytes each, and where the picture has alpha its alpha into `alpha`.
    void Row(unsigned char* const* planes, size_t at, uint32_t columns, unsigned char* rgb,
             unsigned char* alpha) const
    {
        if (m_kind == Kind::Planes) {
            planesRow(planes, at, columns, rgb, alpha);
            return;
        }
        const unsigned char* samples = planes[0] + at;
        // Held apart from the members, which the bytes written could alias.
        const unsigned char* table = m_table.data();
        const size_t step = m_step;
        switch (m_kind) {
        case Kind::Packed1:
            packedRow<8>(table, samples, columns, rgb);
            break;
        case Kind::Packed2:
            packedRow<4>(table, samples, columns, rgb);
            break;
        case Kind::Packed4:
            packedRow<2>(table, samples, columns, rgb);
            break;
        case Kind::Bytes:
            if (step == 1)
                eachPixel(columns, rgb, [=](uint32_t x) { return table + 4 * size_t(samples[x]); });
            else
                eachPixel(columns, rgb,
                          [=](uint32_t x) { return table + 4 * size_t(samples[x * step]); });
            break;
        case Kind::Words:
            eachPixel(columns, rgb, [=](uint32_t x) {
                uint16_t word = 0;
                std::memcpy(&word, samples + 2 * x * step, 2);
                return table + 4 * size_t(word >> 8);
            });
            break;
        case Kind::Rgb:
            eachPixel(columns, rgb, [=](uint32_t x) { return samples + x * step; });
            break;
        case Kind::Planes:
            break;
        }
        if (!alpha)
            return;
        if (!m_sampleAlpha) {
            std::memset(alpha, 0xff, columns);
            return;
        }
        const unsigned char* from = samples + (m_kind == Kind::Rgb ? 3 : 1);
        for (uint32_t x = 0; x < columns; ++x)
            alpha[x] = from[x * step];
    }

private:
    enum class Kind { Packed1, Packed2, Packed4, Bytes, Words, Rgb, Planes };

    void planesRow(unsigned char* const* planes, size_t at, uint32_t columns, unsigned char* rgb,
                   unsigned char* alpha) const
    {
        const unsigned char* red = planes[0] + at;
        const unsigned char* green = planes[1] + at;
        const unsigned char* blue = planes[2] + at;
        for (uint32_t x = 0; x < columns; ++x, rgb += 3) {
            rgb[0] = red[x];
            rgb[1] = green[x];
            rgb[2] = blue[x];
        }
        if (alpha && m_sampleAlpha)
            std::memcpy(alpha, planes[3] + at, columns);
        else if (alpha)
            std::memset(alpha, 0xff, columns);
    }

    /// The colours of libtiff's table `map` (for each byte of samples, the pixels it holds, 4
    /// bytes each with red lowest) for samples of `bits` bits, 3 bytes each.
    bool takeTable(uint32_t* const* map, uint16_t bits)
    {
        const unsigned perByte = bits < 8 ? 8 / bits : 1;
        // Packed samples are a byte's pixels a row of the table; others a pixel padded to 4.
        const unsigned entry = bits < 8 ? perByte * 3 : 4;
        m_table.assign(size_t(256) * entry, 0);
        for (unsigned byte = 0; byte < 256; ++byte) {
            for (unsigned k = 0; k < perByte; ++k) {
                const uint32_t packed = map[byte][k];
                unsigned char* to = &m_table[byte * entry + k * 3];
                to[0] = static_cast<unsigned char>(TIFFGetR(packed));
                to[1] = static_cast<unsigned char>(TIFFGetG(packed));
                to[2] = static_cast<unsigned char>(TIFFGetB(packed));
            }
        }
        switch (bits) {
        case 1:
            m_kind = Kind::Packed1;
            return true;
        case 2:
            m_kind = Kind::Packed2;
            return true;
        case 4:
            m_kind = Kind::Packed4;
            return true;
        case 8:
            m_kind = Kind::Bytes;
            return true;
        case 16:
            m_kind = Kind::Words;
            return true;
        default:
            return false;
        }
    }

    /// Copies the 3 bytes at `colour(x)` of each of `columns` pixels to `rgb`: 4 at once but
    /// for the last, whose fourth byte may lie past the samples and past the row.
    template <class Colour>
    static void eachPixel(uint32_t columns, unsigned char* rgb, Colour&& colour)
    {
        if (columns == 0)
            return;
        for (uint32_t x = 0; x + 1 < columns; ++x, rgb += 3)
            std::memcpy(rgb, colour(x), 4);
        std::memcpy(rgb, colour(columns - 1), 3);
    }

    /// A row of samples packed `PerByte` to a byte, the first in the highest bits.
    template <unsigned PerByte>
    static void packedRow(const unsigned char* table, const unsigned char* samples,
                          uint32_t columns, unsigned char* rgb)
    {
        constexpr size_t kEntry = PerByte * 3;
        const uint32_t bytes = columns / PerByte;
        for (uint32_t i = 0; i < bytes; ++i, rgb += kEntry)
            std::memcpy(rgb, table + kEntry * samples[i], kEntry);
        if (const uint32_t rest = columns % PerByte)
            std::memcpy(rgb, table + kEntry * samples[bytes], size_t(rest) * 3);
    }

    Kind m_kind = Kind::Rgb;
    /// The samples of a pixel (of 8-bit ones, the bytes from one pixel to the next).
    size_t m_step = 1;
    /// Whether the picture has alpha, and whether it is the sample after the colours.
    bool m_alpha = false;
    bool m_sampleAlpha = false;
    std::vector<unsigned char> m_table;
};

/// The pixels of a TIFF converted a band of rows at a time, and handed to a CRowReducer: only
/// a band of the picture and the readers of a row of pieces are held at once. Grey, palettes
/// and RGB go from their samples to rows of colours (CSampleColours), every other photometric
/// form libtiff knows through its own conversion to 4 bytes a pixel (TIFFRGBAImage's put
/// routines). Rows come as the file stores them; a picture stored from its bottom or its right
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
            || largestPiece(m_file, m_layout, m_size) == 0 || m_layout.TooLargeWhole())
            return wxImage();
        if (!TIFFRGBAImageBegin(&m_rgba, tiff, 1, why))
            return wxImage();
        m_begun = true;
        if (!setUp() || !readPieces() || m_file.failed || !m_reducer.IsComplete())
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
        // Grey, palettes and RGB go from the samples to the reducer's rows at once, 8-bit RGB
        // of strips of its planes together as it is; other forms by libtiff's conversion into
        // a band of 4 bytes a pixel.
        m_direct = m_colours.Start(m_rgba);
        m_samplesAsRgb =
            m_direct && m_colours.AsTheyAre() && m_layout.Across() == 1 && !m_fromRight;
        const wxSize size(static_cast<int>(m_layout.width), static_cast<int>(m_layout.height));
        if (!m_reducer.Start(size, m_request.reduction, m_rgba.alpha != 0,
                             m_fromBottom ? CRowReducer::Rows::BottomUp
                                          : CRowReducer::Rows::TopDown))
            return false;
        // The colours are written into the picture itself where it is not reduced.
        m_inPlace = m_reducer.WritesInPlace();
        const size_t band = size_t(m_layout.width) * m_layout.BandRows();
        if (m_direct && !m_samplesAsRgb) {
            m_rgbRows.resize(m_layout.BandRows());
            m_alphaRows.resize(m_layout.BandRows());
        }
        if (m_direct && !m_samplesAsRgb && !m_inPlace) {
            m_rgbBand.resize(band * 3);
            m_alphaBand.resize(m_rgba.alpha ? band : 0);
        } else if (!m_direct) {
            m_band = std::make_unique_for_overwrite<uint32_t[]>(band);
        }
        return true;
    }

    /// Hands the band's first `rows` rows to the reducer.
    void addBand(uint32_t rows)
    {
        for (uint32_t y = 0; y < rows; ++y) {
            uint32_t* row = m_band.get() + size_t(y) * m_layout.width;
            if (m_fromRight)
                std::reverse(row, row + m_layout.width);
            addRow(row);
        }
    }

    /// Takes the rows of colours (3 bytes a pixel) and alpha the next `rows` rows are converted
    /// into: the picture's own where it is not reduced, else the band's.
    void placeColours(uint32_t rows)
    {
        for (uint32_t y = 0; y < rows; ++y) {
            if (m_inPlace) {
                m_rgbRows[y] = m_reducer.RowInPlace(static_cast<int>(y), m_alphaRows[y]);
                continue;
            }
            const size_t at = size_t(y) * m_layout.width;
            m_rgbRows[y] = &m_rgbBand[at * 3];
            m_alphaRows[y] = m_alphaBand.empty() ? nullptr : &m_alphaBand[at];
        }
    }

    /// Converts `rows` rows of `columns` pixels of a piece's samples (of each plane) into the
    /// rows of colours and alpha at `column`.
    void convert(unsigned char* const* samples, uint32_t column, uint32_t columns, uint32_t rows)
    {
        for (uint32_t y = 0; y < rows; ++y) {
            unsigned char* alpha = m_alphaRows[y];
            if (unsigned char* rgb = m_rgbRows[y])
                m_colours.Row(samples, y * m_layout.unitBytes, columns, rgb + size_t(column) * 3,
                              alpha ? alpha + column : nullptr);
        }
    }

    /// Hands the first `rows` rows of colours and alpha to the reducer, turned where the
    /// picture is stored from its right.
    void addColours(uint32_t rows)
    {
        const size_t width = m_layout.width;
        for (uint32_t y = 0; y < rows; ++y) {
            unsigned char* rgb = m_rgbRows[y];
            unsigned char* alpha = m_alphaRows[y];
            if (rgb && m_fromRight) {
                for (size_t left = 0, right = width - 1; left < right; ++left, --right) {
                    std::swap_ranges(rgb + left * 3, rgb + left * 3 + 3, rgb + right * 3);
                    if (alpha)
                        std::swap(alpha[left], alpha[right]);
                }
            }
            if (rgb && !m_inPlace)
                m_reducer.AddRow(rgb, 3, alpha, 1);
        }
        if (m_inPlace)
            m_reducer.AddRowsInPlace(static_cast<int>(rows));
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

    /// The reader of piece `piece` of plane `plane` at the picture's row `top`, `rows` rows
    /// of it in the picture, at place `place` of its row of pieces; null for damage.
    std::unique_ptr<IPieceRows> makeReader(uint32_t piece, uint32_t plane, uint32_t top,
                                           uint32_t rows, size_t place)
    {
        TIFF* tiff = m_file.get();
        const std::span<const unsigned char> compressed(m_data + m_file.PieceOffset(piece),
                                                        m_file.PieceByteCount(piece));
        switch (m_layout.reading) {
        case TiffLayout::Reading::StripRows:
            return std::make_unique<CScanlines>(plane == 0 ? m_file : *m_planeFiles[plane - 1],
                                                m_layout, plane, top);
        case TiffLayout::Reading::TileRows:
            return std::make_unique<CTileRows>(tiff, m_layout, compressed, m_stopped);
        case TiffLayout::Reading::Whole:
            return std::make_unique<CWholePiece>(m_file, m_layout, piece, compressed,
                                                 m_decoded[place], m_compressedCopy);
        case TiffLayout::Reading::Inflated:
            return std::make_unique<CInflatedTile>(
                m_file,
                std::make_unique<CWholePiece>(m_file, m_layout, piece, compressed, m_decoded[place],
                                              m_compressedCopy),
                [this, tiff, compressed] {
                    return std::make_unique<CTileRows>(tiff, m_layout, compressed, m_stopped);
                });
        case TiffLayout::Reading::Jpeg: {
            auto jpeg = std::make_unique<CJpegPiece>(m_request.name, m_layout);
            if (!jpeg->Start(m_jpegTables, compressed, m_toRgb, rows))
                return nullptr;
            return jpeg;
        }
        }
        return nullptr;
    }

    /// The pieces a row of them at a time (a strip, or a row of tiles): a reader for each
    /// piece side by side and each plane, then bands of rows taken from every reader in turn,
    /// converted into the band and handed on, the watch checked before each reader's rows.
    bool readPieces()
    {
        // Separate planes read a row at a time from the strips need a file each, which reads
        // its strips in order.
        for (uint32_t plane = 1;
             m_layout.reading == TiffLayout::Reading::StripRows && plane < m_planes; ++plane) {
            m_planeFiles.push_back(std::make_unique<CTiffFile>(m_data, m_size, &m_stopped));
            if (!m_planeFiles.back()->get())
                return false;
        }
        if (m_layout.reading == TiffLayout::Reading::Whole
            || m_layout.reading == TiffLayout::Reading::Inflated)
            m_decoded.resize(size_t(m_layout.Across()) * m_planes);
        const uint32_t bandRows = m_layout.BandRows();
        std::vector<std::unique_ptr<IPieceRows>> readers;
        CPieceChecks checks;
        for (uint32_t top = 0; top < m_layout.height; top += m_layout.pieceHeight) {
            const uint32_t rows = std::min(m_layout.pieceHeight, m_layout.height - top);
            readers.clear();
            for (uint32_t left = 0; left < m_layout.width; left += m_layout.pieceWidth) {
                for (uint32_t plane = 0; plane < m_planes; ++plane) {
                    checks.Before(uint64_t(m_layout.pieceWidth) * m_layout.pieceHeight);
                    readers.push_back(makeReader(pieceAt(m_layout, left, top, plane), plane, top,
                                                 rows, readers.size()));
                    if (!readers.back() || m_stopped)
                        return false;
                }
            }
            for (uint32_t done = 0; done < rows; done += bandRows) {
                const uint32_t band = std::min(bandRows, rows - done);
                if (m_direct && !m_samplesAsRgb)
                    placeColours(band);
                auto reader = readers.begin();
                for (uint32_t left = 0; left < m_layout.width; left += m_layout.pieceWidth) {
                    unsigned char* samples[4] = {};
                    for (uint32_t plane = 0; plane < m_planes; ++plane, ++reader) {
                        checks.Before(uint64_t(m_layout.pieceWidth) * band);
                        samples[plane] = (*reader)->Next(band);
                        if (!samples[plane] || m_stopped || m_file.failed)
                            return false;
                    }
                    if (m_samplesAsRgb) {
                        addSamples(samples[0], band);
                        continue;
                    }
                    const uint32_t columns = std::min(m_layout.pieceWidth, m_layout.width - left);
                    if (m_direct)
                        convert(samples, left, columns, band);
                    else
                        put(left, columns, band, m_layout.pieceWidth - columns, samples);
                }
                if (m_direct && !m_samplesAsRgb)
                    addColours(band);
                else if (!m_direct)
                    addBand(band);
            }
        }
        return true;
    }

    /// Hands `rows` rows of 8-bit RGB samples, as a strip stores them, to the reducer.
    void addSamples(const unsigned char* samples, uint32_t rows)
    {
        const size_t step = m_colours.Step();
        for (uint32_t y = 0; y < rows; ++y) {
            const unsigned char* row = samples + y * m_layout.unitBytes;
            m_reducer.AddRow(row, step, m_rgba.alpha ? row + 3 : nullptr, step);
        }
    }

    const PictureRequest& m_request;
    const unsigned char* m_data;
    size_t m_size;
    std::exception_ptr& m_stopped;
    CTiffFile m_file;
    /// A file for each plane of separate ones but the first, read a row at a time.
    std::vector<std::unique_ptr<CTiffFile>> m_planeFiles;
    TiffLayout m_layout;
    TIFFRGBAImage m_rgba{};
    bool m_begun = false;
    uint32_t m_colourPlanes = 3;
    uint32_t m_planes = 1;
    bool m_fromBottom = false;
    bool m_fromRight = false;
    /// Whether the samples are converted by m_colours into m_rgbBand and m_alphaBand, and
    /// whether a strip's go to the reducer as they are, with no band converted.
    CSampleColours m_colours;
    bool m_direct = false;
    bool m_samplesAsRgb = false;
    /// Whether the colours go into the picture itself (a reduction of 1), else into a band;
    /// either way the rows of colours and alpha of the band being converted.
    bool m_inPlace = false;
    std::vector<unsigned char> m_rgbBand;
    std::vector<unsigned char> m_alphaBand;
    std::vector<unsigned char*> m_rgbRows;
    std::vector<unsigned char*> m_alphaRows;
    std::span<const unsigned char> m_jpegTables;
    bool m_toRgb = false;
    /// Each place's piece decoded whole, kept from one row of pieces to the next, and the
    /// copy of a piece's compressed data it is decoded from (CWholePiece).
    std::vector<std::vector<unsigned char>> m_decoded;
    std::vector<unsigned char> m_compressedCopy;
    /// A band of the picture at 4 bytes a pixel, the picture's width wide.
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
    .reducedWorkingMemory = nullptr,
    .mayGiveAlpha = tiffMayGiveAlpha,
    .checkLimits = checkTiffLimits,
    .decode = decodeTiff,
    .decodes = nullptr,
    .printsAsBytes = nullptr,
    .encode = nullptr,
};

} // namespace slx
