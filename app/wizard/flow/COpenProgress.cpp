#include "app/wizard/flow/COpenProgress.h"

#include "app/core/CStatusFrame.h"
#include "app/core/LocalText.h"

#include <wx/gauge.h>

#include <algorithm>
#include <limits>

namespace slx {

namespace {

/// Often enough for Cancel to answer at once, seldom enough to cost the open nothing.
constexpr std::chrono::milliseconds kDrawInterval(50);

} // namespace

std::chrono::milliseconds COpenProgress::showAfter(500);

COpenProgress::COpenProgress(CStatusFrameGuard& status)
    : m_status(status), m_start(Clock::now()), m_drawn(m_start)
{}

void COpenProgress::Report(size_t read, size_t total)
{
    m_read = read;
    m_total = total;
    if (m_cancelled)
        throw CCancelled();
    const Clock::time_point now = Clock::now();
    if (m_shown ? now - m_drawn < kDrawInterval : now - m_start < showAfter)
        return;
    // The gauge holds an int.
    const size_t range =
        std::min<size_t>(std::max<size_t>(total, 1), std::numeric_limits<int>::max());
    const int value = static_cast<int>(std::min(read, range));
    if (!m_shown) {
        m_shown = true;
        // The bar appears with Cancel, already showing how far the open is.
        m_status->progressBar->Show();
        m_status->SetProgress(value, static_cast<int>(range));
        m_status.AddCancelButton(LocalText("slx.CWizard.Cancel", "Cancel"),
                                 [this] { m_cancelled = true; });
    } else {
        m_status.SetProgress(value, static_cast<int>(range));
    }
    m_drawn = Clock::now();
    if (m_cancelled)
        throw CCancelled();
}

} // namespace slx
