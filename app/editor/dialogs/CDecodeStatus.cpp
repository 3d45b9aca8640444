#include "app/editor/dialogs/CDecodeStatus.h"

#include "app/core/CSkinManager.h"
#include "app/core/EventPump.h"
#include "app/core/CStatusFrame.h"
#include "app/core/CWXError.h"
#include "app/core/LocalText.h"

#include <wx/log.h>

namespace slx {

std::chrono::milliseconds CDecodeStatus::showAfter(500);

CDecodeStatus::CDecodeStatus(wxWindow* parent)
    : m_parent(parent), m_start(std::chrono::steady_clock::now()), m_watch([this] { Check(); })
{}

CDecodeStatus::~CDecodeStatus() = default;

void CDecodeStatus::Check()
{
    if (m_cancelled)
        throw CCancelled();
    if (m_status) {
        ProcessPendingEvents();
    } else {
        if (m_noWindow || std::chrono::steady_clock::now() - m_start < showAfter)
            return;
        try {
            m_status = std::make_unique<CStatusFrameGuard>(
                m_parent, CSkinManager::GetInstance()->GetBitmap("24x24_Open.png"),
                LocalText("slx.CDecodeStatus.Reading", "Reading the picture"));
            // Lays the window out again and draws it, handling what is waiting.
            m_status->AddCancelButton(LocalText("slx.CWizard.Cancel", "Cancel"),
                                      [this] { m_cancelled = true; });
        } catch (const wxutil::CWXError& error) {
            // The picture is read all the same, only without the window.
            wxLogDebug("No status window for the decode: %s", error.GetMessage());
            m_status.reset();
            m_noWindow = true;
        }
    }
    if (m_cancelled)
        throw CCancelled();
}

} // namespace slx
