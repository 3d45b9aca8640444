#include "app/core/CFileReplacementStream.h"

#include "app/core/LocalFiles.h"

#include "framework/core/CException.h"

namespace slx {

CFileReplacementStream::CFileReplacementStream(const wxFileName& target)
{
    const tovu::P<tovu::IURI> uri = LocalFileURI(target);
    m_replacement = std::make_unique<tovu::CFileReplacement>(
        uri.get(), tovu::utf8String((target.GetFullName() + ".").utf8_str()),
        tovu::latin1Literal(".tmp"), tovu::CFileReplacement::Temporary::kUnnamedWherePossible);
    m_replacement->setNewFilePermissions(tovu::CFileReplacement::defaultPermissions());
}

CFileReplacementStream::~CFileReplacementStream() = default;

size_t CFileReplacementStream::OnSysWrite(const void* buffer, size_t size)
{
    if (m_error)
        return 0;
    if (m_buffer.size() + size < kBufferSize) {
        m_buffer.append(static_cast<const char*>(buffer), size);
    } else {
        // A large write goes to the file as it is, after what is buffered.
        WriteBuffer();
        if (!m_error)
            write(buffer, size);
    }
    if (m_error)
        return 0;
    m_written += static_cast<wxFileOffset>(size);
    return size;
}

void CFileReplacementStream::WriteBuffer()
{
    write(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

void CFileReplacementStream::write(const void* bytes, size_t size)
{
    try {
        m_replacement->write(bytes, size);
    } catch (...) {
        m_error = std::current_exception();
        m_lasterror = wxSTREAM_WRITE_ERROR;
    }
}

void CFileReplacementStream::CheckWritten()
{
    if (m_error)
        std::rethrow_exception(m_error);
}

void CFileReplacementStream::Commit()
{
    if (!m_error)
        WriteBuffer();
    CheckWritten();
    m_replacement->commit();
}

} // namespace slx
