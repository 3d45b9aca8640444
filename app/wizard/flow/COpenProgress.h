// Progress of opening a project, shown in the open's status window: once the open has run
// for a moment, the window shows how many of the file's entries are read and offers Cancel.
#pragma once

#include <chrono>
#include <cstddef>

namespace slx {

class CStatusFrameGuard;

class COpenProgress
{
public:
    /// Thrown out of Report once the user has pressed Cancel.
    class CCancelled
    {};

    /// How long an open runs before the bar and Cancel appear.
    static std::chrono::milliseconds showAfter;

    /// `status` is the open's status window and must outlive the object.
    explicit COpenProgress(CStatusFrameGuard& status);

    /// `read` of `total` entries are read. Sets the bar and lets the window be drawn and
    /// Cancel be pressed, at most every few hundredths of a second. Throws CCancelled once
    /// Cancel was pressed.
    void Report(size_t read, size_t total);
    /// As Report with the numbers last reported: while one entry takes long (a picture that
    /// decodes for seconds).
    void Poll() { Report(m_read, m_total); }

private:
    using Clock = std::chrono::steady_clock;

    CStatusFrameGuard& m_status;
    Clock::time_point m_start;
    Clock::time_point m_drawn;
    bool m_shown = false;
    bool m_cancelled = false;
    size_t m_read = 0;
    size_t m_total = 0;
};

} // namespace slx
