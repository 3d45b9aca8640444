// The tables of the offsets and byte counts of the pieces (strips or tiles) of a TIFF's first
// directory, read from the file's bytes in memory as they are asked for.
#pragma once

#include <cstdint>

#include <tiffio.h>

namespace slx {

/// Bytes of libtiff's memory a piece's table entries take once it reads its tables whole.
constexpr uint64_t kTiffTableBytesPerPiece = 16;

/// The tables of the pieces of a TIFF's first directory, found in its directory as libtiff
/// reads it (values of 16, 32 or 64 bits; the last of the strips' and the tiles' tags), each
/// value read from the file's bytes when asked for: libtiff takes kTiffTableBytesPerPiece for
/// each piece of a file at once, these no memory of their own.
class CTiffPieceTables
{
public:
    /// Finds the tables of the first directory of `tiff`, whose `size` bytes are `data` and
    /// must outlive this; false where either table is missing (libtiff then estimates the byte
    /// counts) or the directory cannot be read.
    bool Read(TIFF* tiff, const unsigned char* data, uint64_t size);
    bool IsRead() const { return m_read; }
    /// Whether a table the directory holds lists fewer than `pieces` entries: libtiff takes
    /// the offsets and byte counts of the pieces it leaves out as 0.
    bool ListsFewer(uint32_t pieces) const
    {
        return (m_offsets.found && m_offsets.count < pieces)
            || (m_counts.found && m_counts.count < pieces);
    }
    /// Whether each table holds one entry.
    bool OneEach() const { return m_offsets.count == 1 && m_counts.count == 1; }
    /// Whether both tables are of a type read and hold `pieces` entries, all within the
    /// file's `size` bytes.
    bool Cover(uint32_t pieces, uint64_t size) const;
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
        /// Whether the directory holds it.
        bool found = false;
    };

    uint64_t number(uint64_t at, uint64_t bytes) const;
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

} // namespace slx
