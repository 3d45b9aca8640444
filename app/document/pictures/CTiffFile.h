// A TIFF in memory opened by libtiff: its first directory, its allocations bounded, its
// messages kept from the process, and the offsets and byte counts of its pieces read once.
#pragma once

#include "app/document/pictures/CTiffPieceTables.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/ReaderSupport.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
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
/// offsets and byte counts are read when asked for (a file may give millions of pieces), each
/// value once: its bytes may change meanwhile (a mapped file another program writes), and
/// what was read and checked is what is used. A table that lists fewer pieces than the
/// picture has is an error at once.
class CTiffFile
{
public:
    /// Bytes of its own memory a piece's offset and byte count take once read (ReadPieces).
    static constexpr uint64_t kKeptBytesPerPiece = 8;
    /// What ForEachPiece hands on for each piece, in order: its offset and byte count; false
    /// stops the walk.
    using Each = std::function<bool(uint32_t piece, uint64_t offset, uint64_t count)>;

    /// The `size` bytes at `data`, which must outlive it. libtiff's reads are watched
    /// (ReadMayGoOn), a large one checked a megabyte at a time: what the watch's check throws
    /// is kept in `stopped` for the caller to throw once libtiff returned, or without
    /// `stopped` thrown by the constructor and ForEachPiece.
    CTiffFile(const unsigned char* data, size_t size, std::exception_ptr* stopped = nullptr,
              bool mapped = false);
    CTiffFile(const CTiffFile&) = delete;
    CTiffFile& operator=(const CTiffFile&) = delete;
    ~CTiffFile();

    /// Null where libtiff cannot open it.
    TIFF* get() const { return m_tiff; }
    std::span<const unsigned char> Bytes() const { return {m_input.data, m_input.size}; }
    /// Whether the tables of the pieces are read from the file's bytes (CTiffPieceTables): its
    /// pieces are then decoded from their bytes (TIFFReadFromUserBuffer), never through
    /// libtiff's tables.
    bool ReadsOwnTables() const { return m_tables.IsRead(); }
    /// Hands the offset and byte count of each of its first `pieces` pieces to `each` in order,
    /// each read once: from what ReadPieces kept, else from the file's own tables or libtiff's.
    /// Stops, false, at the first piece that has no bytes or lies past the file's end (libtiff
    /// reads no piece of no bytes), or where the tables cannot be read (damage), or where
    /// `each` stops it. Checks the watch every kTiffPiecesBetweenChecks pieces, and throws what
    /// it throws.
    bool ForEachPiece(uint32_t pieces, const Each& each) const;
    /// Reads the offsets and byte counts of its first `pieces` pieces as ForEachPiece does and
    /// keeps them in memory of its own (kKeptBytesPerPiece a piece, made present a band at a
    /// time under the watch): what the pieces' accessors below give after, whatever the bytes
    /// hold by then. The size of the largest compressed data among them; 0, keeping nothing,
    /// for damage (also of a file of 4 GiB or more, which no way into the program brings).
    /// Throws what the watch throws.
    uint64_t ReadPieces(uint32_t pieces);
    /// Of a piece ReadPieces kept.
    uint64_t PieceOffset(uint32_t piece) const;
    uint64_t PieceByteCount(uint32_t piece) const;
    /// The compressed data of a piece ReadPieces kept.
    std::span<const unsigned char> PieceBytes(uint32_t piece) const;
    /// Its first directory's size.
    PictureSize Size() const;

    bool failed = false;

private:
    struct Piece
    {
        uint32_t offset;
        uint32_t count;
    };
    static_assert(sizeof(Piece) == kKeptBytesPerPiece);

    /// Opens the file and finds its tables (the constructor's work).
    void read(const unsigned char* data, size_t size, bool mapped);
    TIFF* open(bool mapped, bool tablesOnDemand);
    /// Throws what the watch's check threw inside libtiff where no `stopped` was given.
    void throwWhatStopped() const;

    /// What the watch's check threw inside libtiff, where the caller keeps none.
    std::exception_ptr m_stopped;
    MemoryInput m_input;
    TIFF* m_tiff = nullptr;
    CTiffPieceTables m_tables;
    std::unique_ptr<Piece[]> m_pieces;
};

} // namespace slx
