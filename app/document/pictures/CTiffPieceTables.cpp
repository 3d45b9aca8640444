/*
 * Finds the two tables that say where a TIFF's strips or tiles lie by walking the raw directory,
 * then decodes single entries on demand. Read must succeed and Cover must hold before entries are
 * looked up, because the lookups check no bounds themselves.
 */
#include "app/document/pictures/CTiffPieceTables.h"

namespace slx {

bool CTiffPieceTables::Read(TIFF* tiff, const unsigned char* data, uint64_t size)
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
    // Dividing the bytes left, rather than multiplying the count, keeps a huge 64-bit count from
    // overflowing past the check.
    if (entries > (size - at - countBytes) / entryBytes)
        return false;
    for (uint64_t i = 0; i < entries; ++i) {
        const uint64_t entry = at + countBytes + i * entryBytes;
        const auto tag = static_cast<uint16_t>(number(entry, 2));
        Table* table = nullptr;
        if (tag == TIFFTAG_STRIPOFFSETS || tag == TIFFTAG_TILEOFFSETS)
            table = &m_offsets;
        else if (tag == TIFFTAG_STRIPBYTECOUNTS || tag == TIFFTAG_TILEBYTECOUNTS)
            table = &m_counts;
        else
            continue;
        table->found = true;
        const auto type = static_cast<uint16_t>(number(entry + 2, 2));
        table->width = type == TIFF_SHORT ? 2 : type == TIFF_LONG ? 4 : type == TIFF_LONG8 ? 8 : 0;
        table->count = number(entry + 4, big ? 8 : 4);
        const uint64_t field = entry + 4 + (big ? 8 : 4);
        // A classic entry's 4-byte field holds two 16-bit values or one 32-bit value itself; three
        // 16-bit values lie elsewhere and the field gives their offset. Testing the width first
        // avoids dividing by 0.
        const bool inField = table->width && table->count <= (big ? 8 : 4) / table->width;
        table->at = inField ? field : number(field, big ? 8 : 4);
    }
    m_read = m_offsets.found && m_counts.found;
    return m_read;
}

bool CTiffPieceTables::Cover(uint32_t pieces, uint64_t size) const
{
    const auto covers = [pieces, size](const Table& table) {
        // With 1000 bytes, a table of 4-byte values at 900 has room for 25 pieces, so 26 fail.
        return table.width && table.count >= pieces && table.at <= size
            && (size - table.at) / table.width >= pieces;
    };
    return covers(m_offsets) && covers(m_counts);
}

// Builds the value from its highest byte down: bytes 01 02 give 0x0102 big-endian and 0x0201
// little-endian. The caller makes sure the bytes are within the data.
uint64_t CTiffPieceTables::number(uint64_t at, uint64_t bytes) const
{
    uint64_t value = 0;
    for (uint64_t i = 0; i < bytes; ++i) {
        const uint64_t byte = m_data[at + (m_bigEndian ? i : bytes - 1 - i)];
        value = value << 8 | byte;
    }
    return value;
}

} // namespace slx
