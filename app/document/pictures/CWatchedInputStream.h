// Encoded bytes as a stream for the toolkit's decoders that the readers of some forms still
// hand their pixels to, watched as they read.
#pragma once

#include "app/document/pictures/CDecodeWatch.h"

#include <wx/stream.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <string>

namespace slx {

/// Encoded bytes as a stream for the toolkit's decoders (BMP, TIFF), which read as they
/// decode, watched as readMayGoOn says: every 4 KiB read first lets the watch check (the
/// BMP decoder reads a byte at a time), and once its check threw every read fails.
class CWatchedInputStream : public wxInputStream
{
public:
    explicit CWatchedInputStream(const std::string& data) : m_data(data) {}

    wxFileOffset GetLength() const override { return static_cast<wxFileOffset>(m_data.size()); }
    bool IsSeekable() const override { return true; }

    /// What the watch's check threw, to be thrown again after the decoder returned.
    std::exception_ptr stopped;

protected:
    size_t OnSysRead(void* buffer, size_t size) override
    {
        constexpr size_t kCheckEvery = 4096;
        m_unchecked += size;
        if (m_unchecked >= kCheckEvery) {
            m_unchecked = 0;
            ReadMayGoOn(stopped);
        }
        if (stopped) {
            m_lasterror = wxSTREAM_READ_ERROR;
            return 0;
        }
        const size_t at = static_cast<size_t>(std::min<wxFileOffset>(m_at, GetLength()));
        const size_t n = std::min(size, m_data.size() - at);
        if (n == 0) {
            m_lasterror = wxSTREAM_EOF;
            return 0;
        }
        std::memcpy(buffer, m_data.data() + at, n);
        m_at = static_cast<wxFileOffset>(at + n);
        return n;
    }
    wxFileOffset OnSysSeek(wxFileOffset offset, wxSeekMode mode) override
    {
        const wxFileOffset base = mode == wxFromCurrent ? m_at
            : mode == wxFromEnd                         ? GetLength()
                                                        : 0;
        if (offset < 0 ? base < -offset : offset > LLONG_MAX - base)
            return wxInvalidOffset;
        m_at = base + offset;
        return m_at;
    }
    wxFileOffset OnSysTell() const override { return m_at; }

private:
    const std::string& m_data;
    wxFileOffset m_at = 0;
    size_t m_unchecked = 0;
};

} // namespace slx
