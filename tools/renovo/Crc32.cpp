// Table-driven checksum over the reflected polynomial 0xEDB88320.
#include "tools/renovo/Crc32.h"

#include "tools/renovo/FileAccess.h"

#include <windows.h>

#include <array>

namespace renovo {

namespace {

// Computes a running checksum byte by byte through a 256-entry table built at compile time.
// updateCrc32 takes the state in and hands it back, so fileCrc can feed a file in blocks and get
// the same value as in one pass. The results generally differ from zlib's crc32, so the two must
// not be mixed.
constexpr std::array<uint32_t, 256> makeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i;
        // Shifts out the eight bits of the index. For 128, seven plain shifts leave 1 and the
        // eighth yields the polynomial itself.
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = makeTable();

} // namespace

uint32_t updateCrc32(uint32_t crc, const void* buffer, size_t length)
{
    if (buffer == nullptr)
        return crc;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    for (size_t i = 0; i < length; ++i)
        crc = (crc >> 8) ^ kTable[(crc ^ bytes[i]) & 0xFF];
    return crc;
}

uint32_t fileCrc(const std::wstring& path)
{
    qv::CFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        return 0;
    uint32_t crc = 0;
    unsigned char block[1024];
    for (;;) {
        const size_t read = readSome(file.get(), block, sizeof block, path);
        crc = updateCrc32(crc, block, read);
        // readSome falls short only at the end of the file. A file of exactly 1024 bytes takes a
        // second round that reads nothing and leaves the value unchanged.
        if (read < sizeof block)
            return crc;
    }
}

std::wstring crcText(uint32_t crc)
{
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring text(8, L'0');
    // Fills from the right, four bits per digit, so 0x1A becomes "0000001A".
    for (int i = 7; i >= 0; --i, crc >>= 4)
        text[static_cast<size_t>(i)] = kDigits[crc & 0xF];
    return text;
}

} // namespace renovo
