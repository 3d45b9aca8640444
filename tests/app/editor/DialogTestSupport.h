// Helpers of the editor dialog tests: buffers, styles read back, runs driven from inside the
// modal loop, and screenshots for a person to look at.
#pragma once

#include "app/editor/dialogs/CEditTextDialog.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/string.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class wxWindow;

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
