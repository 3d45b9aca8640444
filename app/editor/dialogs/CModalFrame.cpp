#include "app/editor/dialogs/CModalFrame.h"

#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/popupwin.h>
#include <wx/settings.h>

#include <algorithm>

namespace slx {

namespace {

/// Whether `window` lies in a pop-up window, such as a combo box's open list, which takes
/// Escape for itself.
bool inPopup(const wxWindow* window)
{
    for (; window; window = window->GetParent())
        if (dynamic_cast<const wxPopupWindow*>(window))
            return true;
    return false;
}

/// Brings `window` and its children up to date as the toolkit's idle time does (the Tab order
/// handed to GTK, the enabled states from update-UI handlers, the menus), without the windows'
/// own idle handlers: one of those may start work of its own (a modal run) inside the key.
void updateAsAtIdle(wxWindow& window)
{
    window.OnInternalIdle();
    for (wxWindow* child : window.GetChildren())
        updateAsAtIdle(*child);
}

} // namespace

/// One ShowModal call: its event loop, the toolkit's modality for its length and the code it
/// ends with.
struct CModalFrame::Run
{
    explicit Run(CModalFrame& frame) : loop(&frame), frame(frame) { frame.SetToolkitModal(true); }
    ~Run() { frame.SetToolkitModal(false); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    wxModalEventLoop loop;
    CModalFrame& frame;
    int code = -1;
};

CModalFrame::CModalFrame(wxWindow* parent, const wxString& title, const wxSize& size, long style,
                         const wxString& name)
{
    Create(parent, title, size, style, name);
}

bool CModalFrame::Create(wxWindow* parent, const wxString& title, const wxSize& size, long style,
                         const wxString& name)
{
    // Blocking keeps a command such as Ctrl+A's select-all from reaching the window behind.
    SetExtraStyle(GetExtraStyle() | wxTOPLEVEL_EX_DIALOG | wxWS_EX_BLOCK_EVENTS);
    focusToRestore = wxWindow::FindFocus();
    if (!wxFrame::Create(parent, wxID_ANY, title, wxDefaultPosition, size, style | wxTAB_TRAVERSAL,
                         name))
        return false;
    // Shown at once where it was placed. The toolkit would hold the first show back until a
    // window manager tells the size of its decorations, realising the frame in 2 x 1 pixels
    // meanwhile: GTK then complains about the squeezed tool bar, and the frame can come up
    // in the screen's corner at the size of its bars.
    m_deferShow = false;
    if (!m_hasFont)
        SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    Bind(wxEVT_CLOSE_WINDOW, &CModalFrame::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &CModalFrame::OnCharHook, this);
    // The toolkit hands a key to the frame before an open menu when the menu was opened with
    // the mouse: Escape must reach the menu then.
    Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
        ++openMenus;
        event.Skip();
    });
    Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& event) {
        openMenus = std::max(0, openMenus - 1);
        event.Skip();
    });
    return true;
}

int CModalFrame::ShowModal()
{
    Show(true);
    wxWeakRef<wxWindow> focusAfter(focusToRestore ? focusToRestore.get() : GetParent());
    /// Makes the run current for the length of the loop, also when the loop throws; a run
    /// started during another one nests inside it.
    class CRunScope
    {
    public:
        CRunScope(Run*& current, Run& run) : m_current(current), m_previous(current)
        {
            m_current = &run;
        }
        ~CRunScope() { m_current = m_previous; }
        CRunScope(const CRunScope&) = delete;
        CRunScope& operator=(const CRunScope&) = delete;

    private:
        Run*& m_current;
        Run* m_previous;
    };

    Run run(*this);
    {
        const CRunScope scope(currentRun, run);
        run.loop.Run();
    }
    if (focusAfter && focusAfter.get() != this)
        focusAfter->SetFocus();
    return run.code;
}

bool CModalFrame::Show(bool show)
{
    if (!show && currentRun)
        currentRun->loop.ScheduleExit(0);
    return wxFrame::Show(show);
}

void CModalFrame::EndModal(int code)
{
    wxCHECK_RET(currentRun, "EndModal outside a modal run");
    currentRun->code = code;
    currentRun->loop.ScheduleExit(0);
}

wxToolBar* CModalFrame::OnCreateToolBar(long style, wxWindowID id, const wxString& name)
{
    wxToolBar* bar = wxFrame::OnCreateToolBar(style, id, name);
    if (bar)
        LetCtrlTabLeave(*bar);
    return bar;
}

void CModalFrame::SetCancelButton(int id)
{
    cancelId = id;
}

void CModalFrame::PressCancel()
{
    wxCommandEvent click(wxEVT_BUTTON, cancelId);
    click.SetEventObject(this);
    HandleWindowEvent(click);
}

void CModalFrame::OnClose(wxCloseEvent& event)
{
    if (cancelId != wxID_NONE && currentRun && event.CanVeto()) {
        // Cancel decides: it ends the run, or keeps the frame open when the user says so.
        event.Veto();
        PressCancel();
        return;
    }
    // The owner destroys the frame after the run; destroying it here too would do it twice.
    Hide();
}

void CModalFrame::OnCharHook(wxKeyEvent& event)
{
    // Every key comes here first. Where the program reads keys one after the other, with no
    // idle time between them (a loaded machine), a Tab must still go where the keys before it
    // left the frame: what idle time brings up to date comes first. That is the controls'
    // enabled states, and the Tab order GTK walks, which the toolkit hands it only at idle time
    // (GTK walks the controls by their places on the screen until then).
    if (event.GetKeyCode() == WXK_TAB)
        updateAsAtIdle(*this);
    if (cancelId == wxID_NONE || event.GetKeyCode() != WXK_ESCAPE
        || event.GetModifiers() != wxMOD_NONE || openMenus > 0 || inPopup(wxWindow::FindFocus())) {
        event.Skip();
        return;
    }
    PressCancel();
}

} // namespace slx
