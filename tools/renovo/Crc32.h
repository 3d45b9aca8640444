// The update index's file checksum: the reflected CRC-32 table run from 0 with no final inversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace renovo {

/// The checksum after `length` more bytes; a null `buffer` answers `crc` unchanged.
uint32_t updateCrc32(uint32_t crc, const void* buffer, size_t length);

/// The checksum of a file, read in blocks of 1024 bytes from 0; 0 when it cannot be opened
/// (it is opened shared for reading only). Throws CWin32Error when a read fails.
uint32_t fileCrc(const std::wstring& path);

/// Eight upper-case hexadecimal digits, the form the index compares (case-sensitively).
std::wstring crcText(uint32_t crc);

} // namespace renovo
