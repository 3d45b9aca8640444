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

/// The status whose work runs: the innermost, whose watch is checked.
CDecodeStatus* g_running = nullptr;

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
      m_outer(g_running)
{
    m_watch.emplace([this] { Check(); });
    g_running = this;
}

CDecodeStatus::~CDecodeStatus()
{
    g_running = m_outer;
    m_watch.reset();
}

bool CDecodeStatus::Run(wxWindow* parent, const std::function<void()>& work, const wxString& text)
{
    // A step of a work under way: its window goes on standing for the whole work, and a Cancel
    // in it counts for this step and every one after.
    if (CDecodeStatus* running = g_running) {
        try {
            work();
        } catch (const CCancelled&) {
            return false;
        }
        return !running->m_cancelled;
    }
    try {
        CDecodeStatus status(parent, text);
        status.RunToEnd(work);
    } catch (const CCancelled&) {
        return false;
    }
    return true;
}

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
        CDecodeStatus status(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, text, drawnShowAfter);
        status.RunToEnd(decode);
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

void CDecodeStatus::RunToEnd(const std::function<void()>& work)
{
    try {
        work();
    } catch (const CCancelled&) {
        throw;
    } catch (...) {
        // A key pressed at the window before the work failed (a refusal) cancels it all the
        // same: the user, who cancelled, is not told what failed.
        if (EndCancelled())
            throw CCancelled();
        throw;
    }
    if (EndCancelled())
        throw CCancelled();
}

bool CDecodeStatus::EndCancelled()
{
    // Events handled from here on may draw pictures: their decodes are no step of this work.
    m_watch.reset();
    if (m_status)
        m_status->TakeOffScreen();
    return m_cancelled;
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
