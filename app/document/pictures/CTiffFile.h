// A TIFF in memory opened by libtiff: its first directory, its allocations bounded, its
// messages kept from the process, and the tables of its pieces read as they are asked for.
#pragma once

#include "app/document/pictures/CTiffPieceTables.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/ReaderSupport.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>

#include <tiffio.h>

namespace slx {

/// Pieces whose offsets and byte counts are read between two checks of the watch: some
/// milliseconds of reading tables.
constexpr uint32_t kTiffPiecesBetweenChecks = 1 << 14;

/// Options that bound a file's allocations by kMaxDecoderMemory and keep its messages from
/// the process, an error setting `failed`; freed by TIFFOpenOptionsFree.
TIFFOpenOptions* TiffOpenOptions(bool& failed);

/// The first directory of a TIFF in memory, opened by libtiff with its allocations bounded
/// by kMaxDecoderMemory and its messages kept from the process (an error sets `failed`).
/// Read through copies of its pieces, or with `mapped` in place. The tables of its pieces'
/// offsets and byte counts are read as they are asked for (a file may give millions of
/// pieces): a table that cannot be read is an error then. A table that lists fewer pieces
/// than the picture has is an error at once.
class CTiffFile
{
public:
    /// The `size` bytes at `data`, which must outlive it; with `stopped` its reads are watched
    /// (ReadMayGoOn).
    CTiffFile(const unsigned char* data, size_t size, std::exception_ptr* stopped = nullptr,
              bool mapped = false);
    CTiffFile(const CTiffFile&) = delete;
    CTiffFile& operator=(const CTiffFile&) = delete;
    ~CTiffFile();

    /// Null where libtiff cannot open it.
    TIFF* get() const { return m_tiff; }
    /// Whether the tables of the pieces are read from the file's bytes (CTiffPieceTables): its
    /// pieces are then decoded from their bytes (TIFFReadFromUserBuffer), never through
    /// libtiff's tables.
    bool ReadsOwnTables() const { return m_tables.IsRead(); }
    uint64_t PieceOffset(uint32_t piece) const;
    uint64_t PieceByteCount(uint32_t piece) const;
    /// The compressed data of a piece that lies within the file (LargestPiece).
    std::span<const unsigned char> PieceBytes(uint32_t piece) const;
    /// The size of the largest compressed data of its first `pieces` pieces; 0 when a piece
    /// has no bytes or lies beyond the file's end, or the tables cannot be read (damage). Checks the watch as
    /// it reads the tables, and throws what it throws.
    uint64_t LargestPiece(uint32_t pieces) const;
    /// Its first directory's size.
    PictureSize Size() const;

    bool failed = false;

private:
    TIFF* open(bool mapped, bool tablesOnDemand);

    MemoryInput m_input;
    TIFF* m_tiff = nullptr;
    CTiffPieceTables m_tables;
};

} // namespace slx
