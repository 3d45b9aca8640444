// How a TIFF's first directory stores its pixels, as far as a decode needs it: its pieces
// (strips or tiles), how each is read, and the limits of a piece read by one call.
#pragma once

#include <cstdint>
#include <optional>

#include <tiffio.h>

namespace slx {

/// A piece decoded by one call of libtiff's, with no check of the watch between, takes at most
/// this many bytes and, of a codec that decodes only whole pieces (or of subsampled colours),
/// this many pixels: a tile of 512 x 512 pixels. The slowest such codec (WebP, of noise) takes
/// up to 115 ns a pixel, some 30 ms for such a tile; the slowest by the byte (LZW) about 8 ns,
/// some 35 ms for the bytes.
constexpr uint64_t kMaxTiffWholePiece = uint64_t(4) << 20;
constexpr uint64_t kMaxTiffWholePixels = uint64_t(1) << 18;
/// Tiles of codecs that decode rows are decoded by one call up to this many pixels (and
/// kMaxTiffWholePiece), as the usual tiles of up to 1024 x 1024 pixels: their slowest (a fax
/// decoder, of noise) takes some 15 ns a pixel. Larger ones are read a row at a time.
constexpr uint64_t kMaxTiffWholeTilePixels = uint64_t(1) << 20;
/// Larger deflated tiles of up to this many bytes whose compressed data takes at most
/// kMaxTiffInflatedAtOnce bytes are decoded by one call, the others a row at a time: libtiff
/// inflates a whole piece by libdeflate at up to 2.5 ns a code (a literal or a match, each at
/// least a bit) and 0.2 ns a byte it copies, some 10 + 3 ms for such a tile, where zlib takes
/// 2.6 ns a byte of the runs of a hostile tile, 40 ms for these.
constexpr uint64_t kMaxTiffWholeInflated = uint64_t(16) << 20;
constexpr uint64_t kMaxTiffInflatedAtOnce = uint64_t(512) << 10;
/// Tiles larger than their picture needs (more than a block of 16 pixels past it either way)
/// are refused beyond this many bytes: small pictures in the usual tiles of 256 or 512 pixels
/// are read.
constexpr uint64_t kMaxTiffOversizedTile = uint64_t(16) << 20;

/// How the first directory's pixels are stored, as far as a decode needs it. Made by Of.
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
        /// A large deflated tile of little compressed data by one call of libtiff's, or a row at
        /// a time (TileRows) where that fails or its data is more.
        Inflated,
        /// JPEG data, by the JPEG reader's decoder a row at a time.
        Jpeg,
    };

    /// The layout of the first directory of `tiff` (null for none); none where it cannot be
    /// read.
    static std::optional<TiffLayout> Of(TIFF* tiff);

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
    bool ReadsRows() const;
    /// Whether a piece may be decoded by one call.
    bool FitsWhole() const;
    Reading PieceReading() const;
    /// Whether its pieces must be decoded whole and are too large for that.
    bool TooLargeWhole() const { return PieceReading() == Reading::Whole && !FitsWhole(); }
    /// Whether its tiles are larger than the picture needs (more than a block of 16 pixels
    /// past it either way) and take more than kMaxTiffOversizedTile.
    bool Oversized() const;
    /// Whether libtiff refuses a piece of `count` bytes of compressed data where it reads the
    /// piece itself: more than a megabyte, and more than ten times what the piece decodes to
    /// and 4 KiB (no codec needs that much; pieces may share a long run of data).
    bool RefusesByteCount(uint64_t count) const;
    /// The pieces side by side: the tiles of a row of tiles, or one strip.
    uint32_t Across() const { return tiled ? (width + pieceWidth - 1) / pieceWidth : 1; }
    /// The rows of pieces of a plane.
    uint32_t Down() const { return (height + pieceHeight - 1) / pieceHeight; }
    /// The pieces of one place read together: each plane's of separate planes (libtiff's
    /// conversion reads at most four).
    uint32_t Planes() const { return separate ? (samples < 4 ? samples : 4) : 1; }
    /// The compressed bytes a decode may read of all the pieces it reads (those of the planes
    /// read) together: the file's `size` bytes, and as many again as those pieces decode to.
    /// Pieces stored each apart read at most the file, pieces that share their data (a blank
    /// tile stored once) at most what each decodes to; pieces that share a run longer than
    /// they give, which each of them reads whole, read more, however small the file.
    uint64_t MaxBytesRead(uint64_t size) const;
    /// The rows converted together: about 65 000 pixels, whole blocks of samples, at most a
    /// piece's.
    uint32_t BandRows() const;
    /// The memory the reader of one piece holds while its row of pieces is read, besides the
    /// coefficients of JPEG data: its rows, a whole piece decoded, a large tile's compressed
    /// data (`compressed` bytes) and its decoder.
    uint64_t ReaderMemory(uint64_t compressed) const;
    /// The piece at the picture's row `top`, column `left` (a tile's) of plane `plane`.
    uint32_t PieceAt(uint32_t left, uint32_t top, uint32_t plane) const;
};

} // namespace slx
