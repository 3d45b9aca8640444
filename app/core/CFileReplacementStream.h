// A toolkit output stream that replaces a file in one step, for the toolkit's XML and zip
// writers.
#pragma once

#include "framework/platform/CFileReplacement.h"

#include <wx/filename.h>
#include <wx/stream.h>

#include <exception>
#include <memory>
#include <string>

namespace slx {

/// Writes go to a temporary file beside the target, one without a name where the file system
/// allows it (a save that is killed leaves nothing behind), elsewhere (FAT, exFAT, NTFS) one
/// named "vantrel2009-save-<8 hex digits>.tmp" whatever the target is called, which the next
/// save into the folder removes when a save was killed; `Commit` puts them in place. Without
/// a successful commit the target stays as it was. The target is a user's document: a new one
/// gets the permissions of any new file of the user (the umask's), a replaced one keeps its
/// own, where the file system keeps permissions.
class CFileReplacementStream : public wxOutputStream
{
public:
    /// Throws tovu::CFileError when the target may not be replaced, no temporary file can be
    /// made beside it or its folder's file system cannot hold its name, wxutil::CWXError when
    /// its name is no UTF-8 (LocalFileURI).
    explicit CFileReplacementStream(const wxFileName& target);
    ~CFileReplacementStream() override;

    /// Puts the content in place. Throws the first error of a write (the stream's writers
    /// only see a failed write) or the commit's error.
    void Commit();
    /// Throws the first error of a write, if any; the target stays as it was.
    void CheckWritten();

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override;
    /// The bytes written so far: the zip writer records the offsets of its end records
    /// (Zip64) from it, though the stream cannot seek.
    wxFileOffset OnSysTell() const override { return m_written; }

private:
    static constexpr size_t kBufferSize = 64 * 1024;

    void WriteBuffer();
    /// Writes to the temporary file; a failure is kept as the stream's error.
    void write(const void* bytes, size_t size);

    std::string m_buffer;
    wxFileOffset m_written = 0;
    std::unique_ptr<tovu::CFileReplacement> m_replacement;
    std::exception_ptr m_error;
};

} // namespace slx
