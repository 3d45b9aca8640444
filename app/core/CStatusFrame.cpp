#include "app/core/CStatusFrame.h"

#include "app/core/CStatusWindows.h"
#include "app/core/CWXError.h"
#include "app/core/ErrorReporting.h"
#include "app/core/EventPump.h"
#include "app/core/ResourceControls.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/grid.h>
#include <wx/statbmp.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textentry.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace slx {

namespace {

template <class T>
T* findControl(wxWindow& frame, const char* name)
{
    return FindResourceControl<T>(frame, "frame", "StatusFrame", name);
}

/// The control of the open cell editor of the grid that `focus` lies in, when `focus` is it or
/// lies in it; null otherwise.
wxWindow* openCellEditor(wxWindow* focus)
{
    for (wxWindow* window = focus; window && !window->IsTopLevel(); window = window->GetParent()) {
        auto* grid = dynamic_cast<wxGrid*>(window);
        if (!grid)
            continue;
        if (!grid->IsCellEditControlEnabled())
            return nullptr;
        wxGridCellEditor* editor =
            grid->GetCellEditor(grid->GetGridCursorRow(), grid->GetGridCursorCol());
        wxWindow* control = editor ? editor->GetControl() : nullptr;
        if (editor)
            editor->DecRef();
        return control && (control == focus || control->IsDescendant(focus)) ? control : nullptr;
    }
    return nullptr;
}

} // namespace

/// A grid closes its cell editor once the editor's control hears that it lost the keyboard,
/// which a status frame takes for a moment: while one lives the control does not hear it.
class CStatusFrameGuard::CKeptCellEditor : public wxEventFilter
{
public:
    explicit CKeptCellEditor(wxWindow& control) : m_control(&control)
    {
        wxEvtHandler::AddFilter(this);
    }
    ~CKeptCellEditor() override { wxEvtHandler::RemoveFilter(this); }
    CKeptCellEditor(const CKeptCellEditor&) = delete;
    CKeptCellEditor& operator=(const CKeptCellEditor&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        return event.GetEventType() == wxEVT_KILL_FOCUS && m_control
                && event.GetEventObject() == m_control.get()
            ? Event_Processed
            : Event_Skip;
    }

private:
    wxWeakRef<wxWindow> m_control;
};

CStatusFrame::CStatusFrame(wxWindow* parent, bool showProgressBar)
{
    if (!wxXmlResource::Get()->LoadFrame(this, parent, "StatusFrame"))
        throw wxutil::CWXError("The resource frame \"StatusFrame\" cannot be loaded.");
    NameRole();
    Centre(wxBOTH);
    label = findControl<wxStaticText>(*this, "StatusLabel");
    bitmap = findControl<wxStaticBitmap>(*this, "StatusBitmap");
    progressBar = findControl<wxGauge>(*this, "ProgressBar");
    progressBar->Show(showProgressBar);
    m_labelWidth = label->GetMinSize().x;
    Relayout();
    WatchShowing();
}

void CStatusFrame::SetText(const wxString& text)
{
    // A long text (a picture's or a file's name) takes more lines, and the label grows to its
    // longest: the label's width alone would cut it off.
    label->SetLabel(FitMessageText(text));
    label->Wrap(m_labelWidth);
    label->SetMinSize(wxSize(std::max(m_labelWidth, label->GetBestSize().x), -1));
    Relayout();
}

void CStatusFrame::SetPicture(const wxBitmap* picture)
{
    bitmap->SetBitmap(picture ? *picture : wxNullBitmap);
    Relayout();
}

void CStatusFrame::SetProgress(int value, int range)
{
    progressBar->SetRange(range);
    progressBar->SetValue(value);
}

void CStatusFrame::Relayout()
{
    Layout();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
}

CStatusFrameGuard::CStatusFrameGuard(wxWindow* parent, const wxBitmap* picture,
                                     const wxString& text, bool showProgressBar)
    : m_frame(new CStatusFrame(parent, showProgressBar))
{
    m_frame->SetPicture(picture);
    Show(text);
}

CStatusFrameGuard::CStatusFrameGuard(wxWindow* parent, const wxBitmap* picture,
                                     const wxString& text, const wxString& cancelLabel,
                                     std::function<void()> onCancel)
    : m_frame(new CStatusFrame(parent, false))
{
    m_frame->SetPicture(picture);
    MakeCancelButton(cancelLabel, std::move(onCancel));
    Show(text);
}

void CStatusFrameGuard::Show(const wxString& text)
{
    CStatusWindows& windows = CStatusWindows::Get();
    windows.Add(*this);
    try {
        m_frame->SetText(text);
        m_focus = wxWindow::FindFocus();
        if (const auto* field = dynamic_cast<const wxTextEntry*>(m_focus.get()))
            field->GetSelection(&m_focusFrom, &m_focusTo);
        if (wxWindow* editor = openCellEditor(m_focus.get()))
            m_keptEditor = std::make_unique<CKeptCellEditor>(*editor);
        m_frame->Show();
        m_disabler = std::make_unique<wxWindowDisabler>(m_frame);
        if (m_onCancel)
            TakeKeyboard();
        Draw();
    } catch (...) {
        windows.Remove(*this);
        m_frame->Destroy();
        throw;
    }
}

CStatusFrameGuard::~CStatusFrameGuard()
{
    if (m_onCancel)
        *m_onCancel = nullptr;
    m_disabler.reset();
    CStatusWindows& windows = CStatusWindows::Get();
    windows.Remove(*this);
    HideFrame();
    m_frame->Destroy();
    GiveKeyboardBack();
    // The work and its frame went: now its messages.
    windows.ShowHeld();
}

void CStatusFrameGuard::TakeKeyboard()
{
    m_tookKeyboard = true;
    m_frame->Raise();
    if (wxWindow* cancel = m_frame->FindWindow(wxID_CANCEL))
        cancel->SetFocus();
}

void CStatusFrameGuard::GiveKeyboardBack()
{
    // A disabled window loses its keyboard focus for good: without it given back, whatever
    // the user types after the work (a save, a paste) would reach no control. A text field
    // that takes the focus selects all its words: its caret is put back, or the next key
    // would replace them.
    if (m_focus && m_focus->IsShownOnScreen() && m_focus->IsEnabled()) {
        // The frame was the active window: its owner is again.
        if (wxWindow* window = m_tookKeyboard ? wxGetTopLevelParent(m_focus.get()) : nullptr)
            window->Raise();
        m_focus->SetFocus();
        if (auto* field = dynamic_cast<wxTextEntry*>(m_focus.get()); field && m_focusFrom >= 0)
            field->SetSelection(m_focusFrom, m_focusTo);
    }
    m_keptEditor.reset();
}

void CStatusFrameGuard::HideFrame()
{
    // The window of the control that had the keyboard, else the frame's owner (the control
    // was in a window that went meanwhile: a chooser).
    wxWindow* next = nullptr;
    if (m_tookKeyboard)
        for (wxWindow* had : {m_focus.get(), m_frame->GetParent()}) {
            wxWindow* const top = had ? wxGetTopLevelParent(had) : nullptr;
            if (top && top->IsShownOnScreen()) {
                next = top;
                break;
            }
        }
    m_frame->HideNow(next);
}

bool CStatusFrameGuard::TakesInput() const
{
    return m_onCancel && *m_onCancel && m_frame->IsShown();
}

void CStatusFrameGuard::TakeOffScreen()
{
    if (!m_frame->IsShown())
        return;
    // What waits while the frame still shows is answered as ever; what the user pressed until
    // it went is taken from the queue, which the toolkit hands no frame off the screen.
    PumpEvents();
    HideFrame();
    m_frame->AwaitWindowSystem();
    if (m_frame->TakeCancelKeys() && m_onCancel)
        if (const std::function<void()> call = *m_onCancel)
            call();
}

void CStatusFrameGuard::SetText(const wxString& text)
{
    m_frame->SetText(text);
    Draw();
}

void CStatusFrameGuard::SetProgress(int value, int range)
{
    wxGauge& bar = *m_frame->progressBar;
    const int width = std::max(bar.GetSize().x, 1);
    const int filled =
        range > 0 ? static_cast<int>(int64_t(std::clamp(value, 0, range)) * width / range) : 0;
    if (range != m_shownRange || filled != m_shownFilled) {
        m_shownRange = range;
        m_shownFilled = filled;
        m_frame->SetProgress(value, range);
        // Only the bar changed: it alone is drawn again, not the picture and the text.
        bar.Refresh();
        m_frame->Update();
    }
    PumpEvents();
}

void CStatusFrameGuard::AddCancelButton(const wxString& label, std::function<void()> onCancel)
{
    MakeCancelButton(label, std::move(onCancel));
    // Its click is input the frame takes.
    CStatusWindows::Get().UpdateHold();
    TakeKeyboard();
    SetText(m_frame->label->GetLabel());
}

void CStatusFrameGuard::MakeCancelButton(const wxString& label, std::function<void()> onCancel)
{
    // Bound before it exists: a click can come as soon as the window system has it.
    // The handler's objects may end with the guard, before the frame goes: it is emptied then.
    m_onCancel = std::make_shared<std::function<void()>>(std::move(onCancel));
    auto* cancel = new wxButton;
    cancel->Bind(wxEVT_BUTTON, [handler = m_onCancel](wxCommandEvent&) {
        // A copy, so that the guard may end while it runs (a Cancel that throws).
        if (const std::function<void()> call = *handler)
            call();
    });
    cancel->Create(m_frame, wxID_CANCEL, label);
    m_frame->GetSizer()->Add(cancel, wxSizerFlags().Centre().Border(wxRIGHT, 16));
    // A key typed before the user saw the frame was aimed at what was there before: it goes
    // nowhere, Escape too. Escape cancels, as in a dialog; Return and Space press the button,
    // here at once: the button would click only as the key is let go, which may come after the
    // frame went.
    m_frame->Bind(wxEVT_CHAR_HOOK, [frame = m_frame, handler = m_onCancel](wxKeyEvent& event) {
        if (!frame->PressedWhileShown(event.GetTimestamp()))
            return;
        const int key = event.GetKeyCode();
        const bool cancels =
            key == WXK_ESCAPE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_SPACE;
        if (!cancels || event.HasAnyModifiers()) {
            event.Skip();
            return;
        }
        if (const std::function<void()> call = *handler)
            call();
    });
}

void CStatusFrameGuard::Draw()
{
    m_frame->Refresh();
    m_frame->Update();
    PumpEvents();
}

void ShowAfterStatusWindows(std::function<void()> show)
{
    CStatusWindows::Get().ShowAfter(std::move(show));
}

CStatusWindowsHidden::CStatusWindowsHidden()
{
    for (const CStatusFrameGuard* guard : CStatusWindows::Get().Guards()) {
        if (guard->m_frame->IsShown()) {
            guard->m_frame->Hide();
            m_hidden.push_back(guard->m_frame);
        }
    }
}

CStatusWindowsHidden::~CStatusWindowsHidden()
{
    // Only the frames of the guards still alive: a frame whose work ended meanwhile goes.
    for (CStatusFrameGuard* guard : CStatusWindows::Get().Guards()) {
        if (std::find(m_hidden.begin(), m_hidden.end(), guard->m_frame) == m_hidden.end())
            continue;
        guard->m_frame->Show();
        if (guard->TakesInput())
            guard->TakeKeyboard();
    }
}

} // namespace slx
