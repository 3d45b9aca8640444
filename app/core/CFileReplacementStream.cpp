#include "app/core/CFileReplacementStream.h"

#include "app/core/LocalFiles.h"

#include "framework/core/CException.h"

namespace slx {

CFileReplacementStream::CFileReplacementStream(const wxFileName& target)
{
    const tovu::P<tovu::IURI> uri = LocalFileURI(target);
    m_replacement = std::make_unique<tovu::CFileReplacement>(
        uri.get(), tovu::utf8String((target.GetFullName() + ".").utf8_str()),
        tovu::latin1Literal(".tmp"));
}

CFileReplacementStream::~CFileReplacementStream() = default;

size_t CFileReplacementStream::OnSysWrite(const void* buffer, size_t size)
{
    if (m_error)
        return 0;
    m_buffer.append(static_cast<const char*>(buffer), size);
    if (m_buffer.size() >= kBufferSize)
        WriteBuffer();
    if (m_error)
        return 0;
    m_written += static_cast<wxFileOffset>(size);
    return size;
}

void CFileReplacementStream::WriteBuffer()
{
    try {
        m_replacement->write(m_buffer.data(), m_buffer.size());
    } catch (...) {
        m_error = std::current_exception();
        m_lasterror = wxSTREAM_WRITE_ERROR;
    }
    m_buffer.clear();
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
