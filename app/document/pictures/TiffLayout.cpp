#include "app/document/pictures/TiffLayout.h"

#include <algorithm>

namespace slx {

namespace {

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
/// (the codecs that decode rows and need no more than the tags that file takes along: libtiff
/// reads no tile a row at a time).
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

} // namespace

std::optional<TiffLayout> TiffLayout::Of(TIFF* tiff)
{
    TiffLayout layout;
    if (!tiff || TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.width) != 1
        || TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.height) != 1 || layout.width == 0
        || layout.height == 0)
        return std::nullopt;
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
            return std::nullopt;
        layout.pieces = TIFFNumberOfTiles(tiff);
        bytes = TIFFTileSize(tiff);
        layout.unitBytes = TIFFVTileSize64(tiff, layout.blockRows);
    } else {
        uint32_t rows = 0;
        if (TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows) != 1)
            return std::nullopt;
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
    if (layout.pieceWidth == 0 || layout.pieceHeight == 0 || layout.pieces == 0 || bytes <= 0
        || layout.unitBytes == 0)
        return std::nullopt;
    return layout;
}

bool TiffLayout::ReadsRows() const
{
    return tiled ? readsTileRows(compression) && !subsampled
                 : decodesRows(compression) && blockRows == 1;
}

bool TiffLayout::FitsWhole() const
{
    return PiecePixels() <= (ReadsRows() ? kMaxTiffWholeTilePixels : kMaxTiffWholePixels)
        && pieceBytes <= kMaxTiffWholePiece;
}

TiffLayout::Reading TiffLayout::PieceReading() const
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
    return deflated && pieceBytes <= kMaxTiffWholeInflated ? Reading::Inflated : Reading::TileRows;
}

bool TiffLayout::Oversized() const
{
    const auto roundUp = [](uint64_t side) { return (side + 15) / 16 * 16; };
    return tiled && (pieceWidth > roundUp(width) || pieceHeight > roundUp(height))
        && pieceBytes > kMaxTiffOversizedTile;
}

bool TiffLayout::RefusesByteCount(uint64_t count) const
{
    return count > (uint64_t(1) << 20) && (count - 4096) / 10 > pieceBytes;
}

uint64_t TiffLayout::MaxBytesRead(uint64_t size) const
{
    const uint64_t read = std::min<uint64_t>(pieces, uint64_t(Across()) * Down() * Planes());
    if (read > 0 && pieceBytes > (UINT64_MAX - size) / read)
        return UINT64_MAX;
    return size + read * pieceBytes;
}

uint32_t TiffLayout::BandRows() const
{
    const uint64_t rows = std::max<uint64_t>(1, kBandPixels / std::max<uint32_t>(width, 1));
    return static_cast<uint32_t>(std::min<uint64_t>(rows, pieceHeight) + blockRows - 1) / blockRows
        * blockRows;
}

uint64_t TiffLayout::ReaderMemory(uint64_t compressed) const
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

uint32_t TiffLayout::PieceAt(uint32_t left, uint32_t top, uint32_t plane) const
{
    // As libtiff numbers them: the planes one after the other, each a row of pieces at a time.
    return (plane * Down() + top / pieceHeight) * Across() + left / pieceWidth;
}

} // namespace slx
