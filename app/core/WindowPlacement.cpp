#include "app/core/WindowPlacement.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/modalhook.h>
#include <wx/time.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace slx {

namespace {

/// How long after it is first shown a window's place is still the program's to mend: the
/// window manager maps it well within this, even on a busy machine.
constexpr int kPlacingMilliseconds = 2500;

/// The mends of one window at most: a window manager that insists is not fought.
constexpr int kMostMends = 6;

/// The client area of the screen that shows `window`, the first screen without one.
wxRect screenOf(const wxWindow* window)
{
    const int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    return wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
}

/// A window the program keeps at its place while it is mapped.
struct KeptWindow
{
    /// Where it stands; unused while it opens on its owner.
    wxRect place;
    /// Centred on its owner at the size it has: a window that grows while it opens (a status
    /// window's longer text) is centred again.
    bool onOwner = false;
    /// When it was first shown; 0 before.
    wxLongLong shownAt = 0;
    int mends = 0;
};

/// Places the windows as they are shown and keeps them there.
class CWindowPlacer : public wxEventFilter, public wxModalDialogHook
{
public:
    explicit CWindowPlacer(std::function<wxWindow*()> mainWindow)
        : m_mainWindow(std::move(mainWindow))
    {
        wxEvtHandler::AddFilter(this);
        Register();
    }
    ~CWindowPlacer() override
    {
        Unregister();
        wxEvtHandler::RemoveFilter(this);
    }
    CWindowPlacer(const CWindowPlacer&) = delete;
    CWindowPlacer& operator=(const CWindowPlacer&) = delete;

    wxWindow* MainWindow() const { return m_mainWindow ? m_mainWindow() : nullptr; }

    void Keep(wxTopLevelWindow& window, const wxRect& place)
    {
        m_seen.insert(&window);
        m_kept[&window] = KeptWindow{.place = place};
    }

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type != wxEVT_SHOW && type != wxEVT_MOVE && type != wxEVT_SIZE && type != wxEVT_DESTROY)
            return Event_Skip;
        if (type == wxEVT_DESTROY) {
            // Sent while the toolkit's part of the window is destroyed, no longer ours.
            wxWindow* gone = dynamic_cast<wxWindow*>(event.GetEventObject());
            m_kept.erase(gone);
            m_seen.erase(gone);
            return Event_Skip;
        }
        auto* window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject());
        if (!window)
            return Event_Skip;
        if (type == wxEVT_SHOW) {
            OnShow(*window, static_cast<wxShowEvent&>(event).IsShown());
        } else if (!m_mending) {
            // Moved by the window manager, or grown once GTK knows its fonts: on its owner
            // it is centred again.
            OnMoved(*window);
        }
        return Event_Skip;
    }

protected:
    /// Before a dialog is shown modally: moved onto its owner unless it was placed already.
    /// GTK's message boxes place themselves on their parent and are no windows of the
    /// toolkit's until they run; GTK's own dialogs (files, colours) keep their size.
    int Enter(wxDialog* dialog) override
    {
        if (!dialog || !dialog->GetHandle() || m_seen.count(dialog) || !WindowOwner(*dialog))
            return wxID_NONE;
        m_seen.insert(dialog);
        m_kept[dialog] = KeptWindow{.place = {}, .onOwner = true};
        dialog->Move(PlaceOnOwner(*dialog).GetPosition());
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    void OnShow(wxTopLevelWindow& window, bool shown)
    {
        FollowFrameExtents(window, shown);
        if (!shown)
            return;
        // A window shown without a place of its own opens on its owner; the program's main
        // window and the windows that open before it have none.
        if (m_seen.insert(&window).second && WindowOwner(window))
            m_kept[&window] = KeptWindow{.place = {}, .onOwner = true};
        const auto kept = m_kept.find(&window);
        if (kept == m_kept.end() || kept->second.shownAt != 0)
            return;
        kept->second.shownAt = wxGetLocalTimeMillis();
        Mend(window, kept->second);
    }

    void OnMoved(wxTopLevelWindow& window)
    {
        const auto kept = m_kept.find(&window);
        if (kept == m_kept.end() || kept->second.shownAt == 0)
            return;
        // From now on the user moves it.
        if (wxGetLocalTimeMillis() - kept->second.shownAt > kPlacingMilliseconds) {
            m_kept.erase(kept);
            return;
        }
        Mend(window, kept->second);
    }

    void Mend(wxTopLevelWindow& window, KeptWindow& kept)
    {
        // GTK may size the window again while it is moved: then it is placed for that size.
        for (wxSize size; size != window.GetSize();) {
            size = window.GetSize();
            const wxPoint place =
                kept.onOwner ? PlaceOnOwner(window).GetPosition() : kept.place.GetPosition();
            if (window.GetPosition() == place || kept.mends >= kMostMends)
                return;
            ++kept.mends;
            // The move reports itself at once: not a place the window manager chose.
            m_mending = true;
            window.Move(place);
            m_mending = false;
        }
    }

    std::function<wxWindow*()> m_mainWindow;
    std::map<wxWindow*, KeptWindow> m_kept;
    /// The windows shown or placed so far: only a window's first show places it.
    std::set<wxWindow*> m_seen;
    bool m_mending = false;
};

std::unique_ptr<CWindowPlacer> g_placer;

} // namespace

wxRect PlaceCentred(const wxRect& owner, const wxRect& screen, wxSize size)
{
    size.x = std::min(size.x, screen.width);
    size.y = std::min(size.y, screen.height);
    const wxRect around = owner.Intersects(screen) ? owner : screen;
    wxRect place = wxRect(size).CentreIn(around);
    place.x = std::clamp(place.x, screen.x, screen.GetRight() + 1 - size.x);
    place.y = std::clamp(place.y, screen.y, screen.GetBottom() + 1 - size.y);
    return place;
}

wxWindow* WindowOwner(wxTopLevelWindow& window)
{
    wxWindow* owner = window.GetParent();
    if (!owner) {
        if (auto* dialog = dynamic_cast<wxDialog*>(&window))
            owner = dialog->GetParentForModalDialog();
    }
    if (!owner && g_placer)
        owner = g_placer->MainWindow();
    if (!owner && wxTheApp)
        owner = wxTheApp->GetTopWindow();
    if (!owner || owner == &window || !owner->IsShownOnScreen())
        return nullptr;
    return owner;
}

wxRect PlaceOnOwner(wxTopLevelWindow& window)
{
    const wxWindow* owner = WindowOwner(window);
    const wxRect screen = screenOf(owner ? owner : &window);
    return PlaceCentred(owner ? owner->GetScreenRect() : screen, screen, window.GetSize());
}

void KeepPlace(wxTopLevelWindow& window, const wxRect& place)
{
    window.SetSize(place);
    if (g_placer)
        g_placer->Keep(window, place);
}

void InstallWindowPlacement(std::function<wxWindow*()> mainWindow)
{
    g_placer = std::make_unique<CWindowPlacer>(std::move(mainWindow));
}

void UninstallWindowPlacement()
{
    g_placer.reset();
}

} // namespace slx
