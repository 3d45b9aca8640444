// The program's questions: the buttons, default, icon and labels each asks with, and what
// each answer means.
#include "app/core/Questions.h"

#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

/// How a message box asked: as the toolkit holds it when the box is shown.
struct AskedBox
{
    wxString title;
    wxString message;
    long style = 0;
    // False means that the two labels below are the toolkit's own, which the tests do not compare.
    bool customLabels = false;
    /// Yes or OK, and No or Cancel.
    wxString yesLabel;
    wxString noLabel;
};

/// Answers each message box at once with `answer` and notes how it asked.
class AnsweredBoxes : public wxModalDialogHook
{
public:
    // Registered for just its own lifetime, so it must exist before the question is asked.
    explicit AnsweredBoxes(int answer) : m_answer(answer) { Register(); }
    ~AnsweredBoxes() override { Unregister(); }

    std::vector<AskedBox> asked;

protected:
    // A returned id other than wxID_NONE becomes the result of ShowModal without the dialog
    // appearing; wxID_NONE lets it open as usual.
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box)
            return wxID_NONE;
        const long style = box->GetMessageDialogStyle();
        const bool yesNo = (style & wxYES_NO) != 0;
        // Copied now, since the box belongs to the code that asks and may be gone when the test
        // looks. A box has either a Yes/No or an OK/Cancel pair, so the style picks the labels to
        // read.
        asked.push_back({box->GetTitle(), box->GetMessage(), style, box->HasCustomLabels(),
                         yesNo ? box->GetYesLabel() : box->GetOKLabel(),
                         yesNo ? box->GetNoLabel() : box->GetCancelLabel()});
        return m_answer;
    }
    void Exit(wxDialog*) override {}

private:
    int m_answer;
};

TEST(Questions, SaveChangesOffersSaveDontSaveAndCancelWithDontSaveTheDefault)
{
    const std::pair<int, slx::SaveChoice> answers[] = {
        {wxID_YES, slx::SaveChoice::Save},
        {wxID_NO, slx::SaveChoice::Discard},
        {wxID_CANCEL, slx::SaveChoice::Cancel},
    };
    for (const auto& [answer, choice] : answers) {
        SCOPED_TRACE(answer);
        AnsweredBoxes boxes(answer);
        EXPECT_EQ(slx::AskSaveChanges("Save the changes?", "Warning", nullptr), choice);
        // Stops the test here when no box came, as the lines below index the first one.
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].title, "Warning");
        EXPECT_EQ(boxes.asked[0].message, "Save the changes?");
        // Compared whole, so an extra or missing flag fails too. wxNO_DEFAULT puts the default on
        // No, here Don't Save.
        EXPECT_EQ(boxes.asked[0].style, wxYES_NO | wxCANCEL | wxNO_DEFAULT | wxICON_QUESTION);
        // As GTK holds them: the answers say what they do.
        EXPECT_TRUE(boxes.asked[0].customLabels);
        EXPECT_EQ(boxes.asked[0].yesLabel, "_Save");
        EXPECT_EQ(boxes.asked[0].noLabel, "Do_n't Save");
    }
}

// Without yesIsDefault the style gains wxNO_DEFAULT, or wxCANCEL_DEFAULT where okCancel swaps
// Yes/No for OK/Cancel; warning swaps the question icon for the warning one.
TEST(Questions, AYesNoQuestionAsksWithItsButtonsDefaultIconAndLabels)
{
    // Labels as GTK holds them: mnemonics with "_", a standard label as its stock item.
    const wxString cancel = "gtk-cancel";
    const struct
    {
        const char* name;
        slx::YesNoQuestion question;
        long style;
        /// Empty for the standard labels.
        wxString yesLabel;
        // Filled wherever yesLabel is: a question that renames only its yes button, such as
        // "C&ontinue", still expects the stock Cancel beside it.
        wxString noLabel;
        // The ids that the two buttons return: wxID_YES and wxID_NO, or wxID_OK and wxID_CANCEL
        // with okCancel.
        int yes;
        int no;
    } cases[] = {
        {"plain",
         {.text = "Really delete?", .title = "Delete"},
         wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION,
         "",
         "",
         wxID_YES,
         wxID_NO},
        {"yes by default",
         {.text = "Open the page?", .title = "Updates", .yesIsDefault = true},
         wxYES_NO | wxICON_QUESTION,
         "",
         "",
         wxID_YES,
         wxID_NO},
        {"warning",
         {.text = "Discard?", .title = "Warning", .warning = true},
         wxYES_NO | wxNO_DEFAULT | wxICON_WARNING,
         "",
         "",
         wxID_YES,
         wxID_NO},
        {"labelled yes",
         {.text = "Save it?",
          .title = "Report",
          .yesIsDefault = true,
          .yesLabel = "&Save as HTML File",
          .noLabel = wxID_CANCEL},
         wxYES_NO | wxICON_QUESTION,
         "_Save as HTML File",
         cancel,
         wxID_YES,
         wxID_NO},
        {"go on or go back",
         {.text = "Print?",
          .title = "Before",
          .yesIsDefault = true,
          .okCancel = true,
          .warning = true},
         wxOK | wxCANCEL | wxICON_WARNING,
         "",
         "",
         wxID_OK,
         wxID_CANCEL},
        {"go back by default",
         {.text = "Set aside?",
          .title = "Change",
          .okCancel = true,
          .warning = true,
          .yesLabel = "C&ontinue"},
         wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_WARNING,
         "C_ontinue",
         cancel,
         wxID_OK,
         wxID_CANCEL},
        {"both labelled",
         {.text = "Print anyway?",
          .title = "Before",
          .yesIsDefault = true,
          .okCancel = true,
          .yesLabel = "Print &Anyway",
          .noLabel = "&Go Back"},
         wxOK | wxCANCEL | wxICON_QUESTION,
         "Print _Anyway",
         "_Go Back",
         wxID_OK,
         wxID_CANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the yes id may give true. wxID_CANCEL is tried on the Yes/No rows too, though their
        // style has no wxCANCEL, and must count as no; the cast gives the list one element type.
        for (const int answer : {c.yes, c.no, static_cast<int>(wxID_CANCEL)}) {
            AnsweredBoxes boxes(answer);
            EXPECT_EQ(slx::AskYesNo(c.question, nullptr), answer == c.yes);
            ASSERT_EQ(boxes.asked.size(), 1u);
            const AskedBox& box = boxes.asked[0];
            EXPECT_EQ(box.title, c.question.title);
            EXPECT_EQ(box.message, c.question.text);
            EXPECT_EQ(box.style, c.style);
            EXPECT_EQ(box.customLabels, !c.yesLabel.empty());
            if (box.customLabels) {
                EXPECT_EQ(box.yesLabel, c.yesLabel);
                EXPECT_EQ(box.noLabel, c.noLabel);
            }
        }
    }
}

// A text holding a path of 259 characters without a space must come out with line breaks added.
// Taking them out has to give the text back exactly, so a break put in place of a space, or a lost
// character, would fail.
TEST(Questions, TextsAreFittedLikeEveryBox)
{
    const wxString path = "/tmp/" + wxString(250, 'x') + ".png";
    const wxString text = "A file named \"" + path + "\" already exists.";
    AnsweredBoxes boxes(wxID_NO);
    EXPECT_FALSE(slx::AskYesNo({.text = text, .title = "Replace file"}, nullptr));
    ASSERT_EQ(boxes.asked.size(), 1u);
    wxString shown = boxes.asked[0].message;
    // Without this, a text passed on unchanged would satisfy the last check.
    EXPECT_NE(shown, text);
    shown.Replace("\n", "");
    EXPECT_EQ(shown, text);
}

} // namespace
