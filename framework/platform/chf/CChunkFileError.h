// Failure of a chunk-file operation: a failed read or write, or a damaged file.
#pragma once

#include <exception>

namespace chf {

/// Carries no message; the code tells which kind of operation failed.
class CChunkFileError : public std::exception
{
public:
    enum : int {
        kGetPositionFailed = 0,
        kGetSizeFailed = 1,
        kSeekFailed = 2,
        kWriteFailed = 3,
        kReadFailed = 4,
        kTruncateFailed = 5,
        kExtendFailed = 6,
        /// A size or offset in the file does not fit in the area that encloses it.
        kDamaged = 7,
        /// A request reaches past the stream or chunk, or has a negative count.
        kOutOfRange = 8,
        /// The chunk under the stream was removed.
        kChunkDeleted = 9,
    };

    explicit CChunkFileError(int code) noexcept : m_code(code) {}

    int getCode() const noexcept { return m_code; }

private:
    int m_code;
};

} // namespace chf
