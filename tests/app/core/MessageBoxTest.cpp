// The program's message boxes: every box stays on the screen however long the file names it
// shows, information and refusals share one box, and a warning keeps its own title.
#include "app/core/ErrorReporting.h"
#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/gdicmn.h>
#include <wx/msgdlg.h>

#include <functional>
#include <string>
#include <vector>

namespace {

/// A box as GTK showed it: its size on the screen, title, text and icon style.
struct ShownBox
{
    wxSize size;
    wxString title;
    wxString message;
    long style = 0;
};

/// Lets each message box open on the screen, notes it and answers it with `answer`.
class ShownBoxes : public wxModalDialogHook
{
public:
    // Registering makes the toolkit call Enter before each modal dialog opens, so the object has
    // to exist before the code that shows the box. The destructor takes the hook out again.
    explicit ShownBoxes(int answer = GTK_RESPONSE_OK) : m_answer(answer) { Register(); }
    ~ShownBoxes() override { Unregister(); }

    const std::vector<ShownBox>& Get() const { return m_boxes; }

protected:
    // Called before the dialog is on the screen. Returning wxID_NONE lets it open normally; any
    // other value becomes the result of ShowModal and the dialog never appears. Here that happens
    // to every dialog that is not a message box, which is answered with Cancel.
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box)
            return wxID_CANCEL;
        // Deferred because the box has no size yet. The call runs in the box's own modal loop,
        // while ShowModal still keeps `box` alive.
        wxTheApp->CallAfter([this, box] {
            auto* widget = static_cast<GtkWidget*>(box->GetHandle());
            // Once GTK gave the box its size.
            testsupport::RunEventLoop(200);
            m_boxes.push_back({wxSize(gtk_widget_get_allocated_width(widget),
                                      gtk_widget_get_allocated_height(widget)),
                               box->GetTitle(), box->GetMessage(), box->GetMessageDialogStyle()});
            // Ends the modal loop with the chosen answer; without it the test would wait for a
            // user forever.
            gtk_dialog_response(GTK_DIALOG(widget), m_answer);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    int m_answer;
    std::vector<ShownBox> m_boxes;
};

// Undoes the breaks that fitting puts into long words, so that a name can be compared as a whole.
wxString withoutLineBreaks(wxString text)
{
    text.Replace("\n", "");
    return text;
}

TEST(MessageBox, BoxesNamingLongPathsStayOnTheScreenAndKeepTheFileName)
{
    // 250 letters and the extension make 257 characters without a place to wrap, and wide letters
    // make the most of the width.
    const wxString name = wxString(250, 'M') + ".slxprj";
    wxString deep = "/home/user";
    // 60 folders of 9 characters after "/home/user" give a path of 550 characters.
    for (int level = 0; level < 60; ++level)
        deep += wxString::Format("/folder%02d", level);
    const struct
    {
        const char* name;
        wxString path;
        std::function<void(const wxString&)> show;
    } cases[] = {
        {"error with a long file name", "/home/user/Documents/" + name,
         [](const wxString& text) { slx::ReportError(tovu::latin1Literal("Save"), text); }},
        {"information with a long file name", "/tmp/" + name,
         [](const wxString& text) { slx::ShowInformation(text); }},
        {"error with deep folders", deep + "/cover.slxprj",
         [](const wxString& text) { slx::ReportError(tovu::String(), text); }},
        {"warning with deep folders", deep + "/picture.png",
         [](const wxString& text) { slx::ShowWarning(text, "Unreadable pictures"); }},
    };
    const wxRect screen = wxGetClientDisplayRect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString text = "Cannot read the state of '" + c.path + "' (File name too long)";
        const ShownBoxes boxes;
        c.show(text);
        ASSERT_EQ(boxes.Get().size(), 1u);
        const ShownBox& box = boxes.Get()[0];
        // A width of 0 would pass both limits below, so this shows first that GTK really laid out
        // the box.
        EXPECT_GT(box.size.x, 0);
        EXPECT_LE(box.size.x, screen.width / 2) << box.message;
        EXPECT_LE(box.size.y, screen.height / 2) << box.message;
        // The file's own name is there in full.
        EXPECT_TRUE(withoutLineBreaks(box.message).Contains(c.path.AfterLast('/')));
    }
}

TEST(MessageBox, FittingBreaksOnlyWordsWiderThanTheBox)
{
    const wxString name = wxString(250, 'x') + ".png";
    wxString sentence;
    // 300 characters, but with a blank after each word: the box can wrap this by itself, so the
    // text must come back unchanged.
    for (int word = 0; word < 60; ++word)
        sentence += "word ";
    wxString deep;
    for (int level = 0; level < 60; ++level)
        deep += wxString::Format("/f%02d", level);
    // Fitting has three outcomes: the text as it was, the text with line breaks added, or a path
    // with its middle folders left out.
    enum class Fitted { Unchanged, Broken, Shortened };
    const struct
    {
        const char* name;
        wxString text;
        Fitted expected;
    } cases[] = {
        {"short path", "The file '/tmp/a b/cover.slxprj' cannot be read.", Fitted::Unchanged},
        {"long sentence", sentence + "\n\nand more", Fitted::Unchanged},
        {"long name", "The picture \"/tmp/" + name + "\" could not be loaded.", Fitted::Broken},
        {"deep folders", "'" + deep + "/" + name + "'", Fitted::Shortened},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString fitted = slx::FitMessageText(c.text);
        switch (c.expected) {
        case Fitted::Unchanged:
            EXPECT_EQ(fitted, c.text);
            break;
        case Fitted::Broken:
            // Whole: only line breaks were added.
            EXPECT_NE(fitted, c.text);
            // Taking the breaks out must give the original, so a long name behind a single folder
            // loses no character.
            EXPECT_EQ(withoutLineBreaks(fitted), c.text);
            break;
        case Fitted::Shortened:
            // The first and last folders around an ellipsis, and the whole name.
            EXPECT_TRUE(fitted.StartsWith("'/f00/")) << fitted;
            EXPECT_TRUE(fitted.Contains(wxString::FromUTF8("\u2026/"))) << fitted;
            EXPECT_TRUE(withoutLineBreaks(fitted).Contains("/f59/" + name)) << fitted;
            // The 60 folders and the long name have to fit into fewer than 13 lines, which
            // breaking alone without leaving out folders would not ensure.
            EXPECT_LT(fitted.Freq('\n'), 12) << fitted;
            break;
        }
    }
}

TEST(MessageBox, InformationAndRefusalsShareOneBox)
{
    {
        // The inner block ends this hook before the loop below registers its own, so a box is
        // noted by one object only.
        const ShownBoxes boxes;
        slx::ShowInformation("Please choose one disc from the list");
        ASSERT_EQ(boxes.Get().size(), 1u);
        EXPECT_EQ(boxes.Get()[0].title, "Information");
        EXPECT_EQ(boxes.Get()[0].message, "Please choose one disc from the list");
        EXPECT_TRUE(boxes.Get()[0].style & wxICON_INFORMATION);
        EXPECT_FALSE(boxes.Get()[0].style & wxCANCEL);
    }
    // The same box is answered both ways: OK has to give true and Cancel false.
    for (const int answer : {GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL}) {
        const ShownBoxes boxes(answer);
        EXPECT_EQ(slx::ShowInformationOrCancel("Please insert a disc into drive /dev/sr0."),
                  answer == GTK_RESPONSE_OK);
        ASSERT_EQ(boxes.Get().size(), 1u);
        EXPECT_TRUE(boxes.Get()[0].style & wxCANCEL);
    }
}

TEST(MessageBox, AWarningKeepsItsTitleWithTheWarningIconAndOKAlone)
{
    const ShownBoxes boxes;
    slx::ShowWarning("Pictures of this design could not be read.", "Unreadable pictures");
    ASSERT_EQ(boxes.Get().size(), 1u);
    EXPECT_EQ(boxes.Get()[0].title, "Unreadable pictures");
    EXPECT_EQ(boxes.Get()[0].message, "Pictures of this design could not be read.");
    EXPECT_TRUE(boxes.Get()[0].style & wxICON_WARNING);
    // Neither Cancel nor Yes/No is set, which leaves OK as the one answer.
    EXPECT_FALSE(boxes.Get()[0].style & (wxCANCEL | wxYES_NO));
}

} // namespace
