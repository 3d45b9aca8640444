#include "app/editor/dialogs/CDecodeStatus.h"

#include "app/core/CSkinManager.h"
#include "app/core/EventPump.h"
#include "app/core/CStatusFrame.h"
#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/toplevel.h>

namespace slx {
namespace {

/// Draws every top-level window again, for what was drawn without a picture meanwhile.
void drawWindowsAgain()
{
    for (wxWindow* window : wxTopLevelWindows)
        window->Refresh();
}

} // namespace

std::chrono::milliseconds CDecodeStatus::showAfter(500);
std::chrono::milliseconds CDecodeStatus::drawnShowAfter(1000);

CDecodeStatus::CDecodeStatus(wxWindow* parent, const wxString& text,
                             std::chrono::milliseconds after)
    : m_parent(parent),
      m_text(text.empty() ? LocalText("slx.CDecodeStatus.Reading", "Reading the picture") : text),
      m_after(after),
      m_start(std::chrono::steady_clock::now()),
      m_watch([this] { Check(); })
{}

CDecodeStatus::~CDecodeStatus() = default;

bool CDecodeStatus::RunDrawn(const wxString& name, const std::function<void()>& decode)
{
    // Inside a paint no events may be dispatched, so the window could be neither drawn nor
    // pressed: the decode runs without it (a design's picture whose decode runs long there is
    // stopped and decoded after the paint, PutOffDrawn).
    if (IsPainting()) {
        decode();
        return true;
    }
    const wxString text = ReadingPictureText(name);
    bool done = true;
    bool shown = false;
    try {
        const CDecodeStatus status(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, text,
                                   drawnShowAfter);
        decode();
        shown = status.m_status != nullptr;
    } catch (const CCancelled&) {
        // Pressed in the window, which was shown.
        done = false;
        shown = true;
    }
    if (shown)
        drawWindowsAgain();
    return done;
}

void CDecodeStatus::PutOffDrawn(std::function<void()> later)
{
    if (!wxTheApp) {
        later();
        return;
    }
    wxTheApp->CallAfter([later = std::move(later)] {
        later();
        drawWindowsAgain();
    });
}

void CDecodeStatus::Check()
{
    if (m_cancelled)
        throw CCancelled();
    if (m_status) {
        PumpEvents();
    } else {
        if (m_noWindow || std::chrono::steady_clock::now() - m_start < m_after)
            return;
        try {
            // Drawn at once, handling what is waiting.
            m_status = std::make_unique<CStatusFrameGuard>(
                m_parent, CSkinManager::GetInstance()->GetBitmap("24x24_Open.png"), m_text,
                LocalText("slx.CWizard.Cancel", "Cancel"), [this] { m_cancelled = true; });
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
