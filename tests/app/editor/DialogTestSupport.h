// Helpers of the editor dialog tests: buffers, styles read back, runs driven from inside the
// modal loop, text editors answered, menus opened by the mouse, and screenshots for a person
// to look at.
#pragma once

#include "app/editor/dialogs/CEditTextDialog.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/string.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class wxComboCtrl;
class wxMenuEvent;
class wxMenuItem;
class wxWindow;

namespace slx {
class CRichTextCtrl;
}

namespace slx::dialogtest {

/// The text editor with its controls in reach.
class TestTextDialog : public CEditTextDialog
{
public:
    using CEditTextDialog::CEditTextDialog;
    using CEditTextDialog::colourCombo;
    using CEditTextDialog::textCtrl;

    /// Sends a menu or tool command as the menu bar does.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(this);
        ProcessWindowEvent(event);
    }
};

/// Answers the modal dialogs that the text editor opens, changing each as `fill` says, and
/// records their titles.
class DialogAnswers : public wxModalDialogHook
{
public:
    DialogAnswers() { Register(); }
    ~DialogAnswers() override { Unregister(); }

    std::function<void(wxDialog&)> fill;
    int answer = wxID_OK;
    std::vector<wxString> titles;

protected:
    int Enter(wxDialog* dialog) override
    {
        titles.push_back(dialog->GetTitle());
        if (fill)
            fill(*dialog);
        return answer;
    }
    void Exit(wxDialog*) override {}
};

/// A buffer made by the skin manager with one paragraph per text.
std::unique_ptr<wxRichTextBuffer> MakeBuffer(std::initializer_list<wxString> paragraphs);

/// The combined character style at `position`.
wxRichTextAttr StyleAt(wxRichTextParagraphLayoutBox& box, long position);

/// The paragraph attributes of paragraph `index`.
wxRichTextAttr ParagraphStyle(wxRichTextParagraphLayoutBox& box, int index);

/// The buffer in the rich-text XML form.
std::string ToXml(wxRichTextBuffer& buffer);

/// Lets pending events, paints and idle work run for a moment.
void Settle(int milliseconds = 100);

/// Writes the window's pixels to "<SCREENSHOT_DIR>/<name>.png" when that variable is set.
void SaveScreenshot(wxWindow& window, const wxString& name);

/// Runs `execute`, which runs `window` modally, with `script` queued inside the run once the
/// window is active; the run's result. A run that the script fails to end is hidden after a
/// while (and so ends as by the close box).
bool RunInside(wxTopLevelWindow& window, std::function<void()> script,
               const std::function<bool()>& execute);

/// The text editor whose run is going on, if any (it is shown just before its run starts).
CEditTextDialog* ShownEditor();

/// The first rich-text control inside the window; null when there is none.
CRichTextCtrl* FindText(wxWindow& window);

/// Runs `answer` on every text editor that opens while it lives, inside the editor's run but
/// never where the toolkit holds the input back (InputHeldByToolkit); the answer must end the
/// run.
class EditorAnswers
{
public:
    explicit EditorAnswers(std::function<void(CEditTextDialog&)> answer);

    int opened = 0;

private:
    std::function<void(CEditTextDialog&)> m_answer;
    wxTimer m_timer;
    bool m_busy = false;
    wxWeakRef<wxWindow> m_answered;
};

/// Counts the menus of a frame open now (its menu bar's, their submenus, pop-up menus), as the
/// toolkit reports them, while it exists; the frame outlives it.
class OpenMenus
{
public:
    explicit OpenMenus(wxFrame& frame);
    ~OpenMenus();
    OpenMenus(const OpenMenus&) = delete;
    OpenMenus& operator=(const OpenMenus&) = delete;

    int Count() const { return m_count; }

private:
    void OnOpen(wxMenuEvent& event);
    void OnClose(wxMenuEvent& event);

    wxFrame& m_frame;
    int m_count = 0;
};

/// Opens menu `index` of the frame's menu bar as a user does, with a click of the mouse on its
/// title; whether `menus` saw it open. A failure of the test when it did not.
bool ClickMenuTitle(wxFrame& frame, size_t index, const OpenMenus& menus);

/// Whether GTK draws a key beside the words of `item` in its open menu: ink right of the
/// words, where the accelerator stands. Fails the test when the entry has no label of keys.
bool DrawsAccelerator(wxMenuItem& item);

/// Opens the combo box's list as a user does, with a click of the mouse on its button; whether
/// it opened. A failure of the test when it did not.
bool ClickComboButton(wxComboCtrl& combo);

/// Counts the clicks on button `id` that reach the frame, by the mouse or sent as a click.
class ButtonClicks
{
public:
    ButtonClicks(wxWindow& frame, int id);
    ~ButtonClicks();
    ButtonClicks(const ButtonClicks&) = delete;
    ButtonClicks& operator=(const ButtonClicks&) = delete;

    int Count() const { return m_count; }

private:
    void OnClick(wxCommandEvent& event);

    wxWindow& m_frame;
    int m_id;
    int m_count = 0;
};

/// A shown owner frame for an editor dialog, as the design's window is; the dialog made last
/// (`dialog`) and the owner are destroyed after the test.
template <class Dialog>
class OwnedDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        owner = new wxFrame(nullptr, wxID_ANY, "design", wxPoint(400, 300), wxSize(300, 200));
        owner->Show();
    }
    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        owner->Destroy();
        Settle(50);
    }

    /// Keeps `made` as the dialog, destroying the one made before.
    Dialog& Keep(Dialog* made)
    {
        if (dialog)
            dialog->Destroy();
        dialog = made;
        return *made;
    }

    wxFrame* owner = nullptr;
    Dialog* dialog = nullptr;
};

} // namespace slx::dialogtest
