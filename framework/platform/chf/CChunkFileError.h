// Failure of a chunk-file operation: a failed read or write, or a damaged file.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace chf {

/// The code tells which kind of operation failed. A failure of the system on a file also
/// keeps the errno and the file's path; its what() then names both.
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
        /// The file could not be opened.
        kOpenFailed = 10,
    };

    explicit CChunkFileError(int code) noexcept : m_code(code) {}
    /// A failed system call on the file at `path`; `description` is what what() returns.
    CChunkFileError(int code, int systemError, std::string path, std::string description)
        : m_code(code),
          m_systemError(systemError),
          m_path(std::move(path)),
          m_description(std::move(description))
    {}

    int getCode() const noexcept { return m_code; }
    /// The errno of the failed call; 0 when the system did not fail.
    int getSystemError() const noexcept { return m_systemError; }
    /// The file's path (UTF-8); empty when unknown.
    const std::string& getPath() const noexcept { return m_path; }
    const char* what() const noexcept override
    {
        return m_description.empty() ? std::exception::what() : m_description.c_str();
    }

private:
    int m_code;
    int m_systemError = 0;
    std::string m_path;
    std::string m_description;
};

} // namespace chf
