// The signatures of the records of a zip archive, shared by its reader and writer.
#pragma once

#include <cstdint>

namespace slx::ziprecords {

constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kDirectoryEntry = 0x02014b50;
constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kZip64End = 0x06064b50;
constexpr uint32_t kZip64Locator = 0x07064b50;

} // namespace slx::ziprecords
