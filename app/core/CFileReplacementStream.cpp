#include "app/core/CFileReplacementStream.h"

#include "app/core/LocalFiles.h"

#include "framework/core/CException.h"

namespace slx {

CFileReplacementStream::CFileReplacementStream(const wxFileName& target)
{
    const tovu::P<tovu::IURI> uri = LocalFileURI(target);
    // One name for every save of the program's: a folder that takes files takes it, and the
    // next save into the folder removes what a killed one left, whatever file it was for.
    m_replacement = std::make_unique<tovu::CFileReplacement>(
        uri.get(), tovu::latin1Literal("vantrel2009-save-"), tovu::latin1Literal(".tmp"),
        tovu::CFileReplacement::Temporary::kUnnamedWherePossible);
    m_replacement->setNewFilePermissions(tovu::CFileReplacement::defaultPermissions());
    // Earlier saves named their temporaries "<file name>.<8 hex digits>.tmp": only those of
    // this file are surely the program's.
    tovu::CFileReplacement::removeStaleTemporaries(
        m_replacement->getTarget().get(), tovu::utf8String((target.GetFullName() + ".").utf8_str()),
        tovu::latin1Literal(".tmp"));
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
