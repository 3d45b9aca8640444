// The drive dialog and the disc selection over disc images, with their dialogs answered.
#include "tests/app/disc/DiscImageSupport.h"

#include "app/disc/CAnvilDrive.h"
#include "app/disc/CSelectDriveDialog.h"
#include "app/disc/DiscSelection.h"
#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include <deque>
#include <fstream>
#include <vector>

namespace slx::test {
namespace {

using tovu::P;

/// Answers modal dialogs in turn from a list (Cancel once it is used up) and records what
/// each showed.
class AnswerList : public wxModalDialogHook
{
public:
    // Registration puts the hook in front of every modal dialog opened while this object lives, so
    // a test must create it before the call that opens one.
    explicit AnswerList(std::deque<int> answers) : m_answers(std::move(answers)) { Register(); }
    ~AnswerList() override { Unregister(); }

    struct Shown
    {
        wxString title;
        wxString message;
        bool okEnabled;
        wxString comboText;
        bool noDriveShown;
        bool driveShown;
        wxString okLabel;
        /// No taller than what it shows.
        bool fitted;
    };
    std::vector<Shown> shown;

protected:
    // wxWidgets calls this before a modal dialog is shown. Any result other than wxID_NONE becomes
    // ShowModal's return value and the dialog never runs, so what is recorded here is the state it
    // would have opened with.
    int Enter(wxDialog* dialog) override
    {
        // The values are positional and must follow the order of the fields in Shown. They stand
        // for a dialog that lacks the control in question; one without a sizer counts as fitted.
        Shown seen{dialog->GetTitle(), wxString(), false, wxString(), false, false,
                   wxString(),         true};
        if (wxSizer* sizer = dialog->GetSizer())
            seen.fitted = dialog->GetClientSize().y <= sizer->GetMinSize().y;
        // A file dialog keeps its caption as its message, so that replaces the title read above.
        if (auto* files = dynamic_cast<wxFileDialog*>(dialog))
            seen.title = files->GetMessage();
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            seen.message = box->GetMessage();
        if (wxWindow* ok = dialog->FindWindow(wxID_OK)) {
            seen.okEnabled = ok->IsEnabled();
            seen.okLabel = ok->GetLabel();
        }
        if (wxWindow* label = dialog->FindWindow(XRCID("DrivesLabel")))
            seen.driveShown = label->IsShown();
        if (auto* combo = dynamic_cast<wxComboBox*>(dialog->FindWindow(XRCID("DrivesComboBox"))))
            seen.comboText = combo->GetValue();
        if (wxWindow* label = dialog->FindWindow(XRCID("NoDriveLabel")))
            seen.noDriveShown = label->IsShown();
        // Recorded before an answer is taken, so a dialog that gets the fallback Cancel is counted
        // too. That Cancel also ends a loop that would go on asking.
        shown.push_back(seen);
        if (m_answers.empty())
            return wxID_CANCEL;
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    void Exit(wxDialog*) override {}

private:
    std::deque<int> m_answers;
};

// Loads the dialog resources before each test and unloads them afterwards, since the dialogs and
// the XRCID lookups in the hook depend on them.
class DriveDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wxXmlResource::Get()->InitAllHandlers();
        ASSERT_TRUE(wxXmlResource::Get()->Load(kResourceFile));
    }
    void TearDown() override { wxXmlResource::Get()->Unload(kResourceFile); }

    const wxString kResourceFile = wxString(SKIN_DIR) + "/slx.xrc";
};

TEST_F(DriveDialogTest, ChosenImageGivesItsDisc)
{
    const DiscImages images("audio");
    ASSERT_TRUE(images.ok());
    const P<CAnvil> session = CAnvil::Create({wxString::FromUTF8(images.path("audio.cue"))});
    // The image is the last drive, so index 0 means that the machine has no drives of its own and
    // OK must have picked the image.
    const int last = session->GetDriveCount() - 1;
    AnswerList answers({wxID_OK});
    const P<CAnvilDisc> disc = SelectDisc(session, nullptr);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_TRUE(answers.shown[0].okEnabled);
    EXPECT_FALSE(answers.shown[0].noDriveShown);
    EXPECT_TRUE(answers.shown[0].driveShown);
    // The machine's own drives come first; an image is chosen only when it is the only one.
    if (last == 0) {
        ASSERT_TRUE(disc);
        EXPECT_EQ(answers.shown[0].comboText,
                  "Drive " + wxString::FromUTF8(images.path("audio.cue")) + " [audio.cue]");
        EXPECT_EQ(disc->GetItemCount(), 3);
        // Compares pointers: opening the drive again has to give the very disc object that the
        // selection returned.
        EXPECT_EQ(disc.get(), session->GetDrive(0)->OpenDisc().get());
    }
    CSelectDriveDialog dialog(session, nullptr);
    // Show is modeless, so the hook, still registered here, neither answers nor records this
    // dialog. The event loop then gives it time to paint before the screenshot.
    dialog.Show();
    testsupport::RunEventLoop(200);
    SaveScreenshot(dialog, "drive-dialog");
}

TEST_F(DriveDialogTest, UnreadableImageAsksForADiscUntilCancelled)
{
    const ScratchFolder folder;
    std::ofstream(folder / "junk.iso") << std::string(4000, 'x');
    const P<CAnvil> session = CAnvil::Create({wxString::FromUTF8(folder / "junk.iso")});
    // With a further drive the first OK could pick that one instead of the junk file.
    if (session->GetDriveCount() != 1)
        GTEST_SKIP() << "this machine has optical drives";
    // The first OK accepts the drive dialog, the second answers the request for a disc and causes
    // another try, and Cancel on the repeated request ends it: three dialogs, no disc.
    AnswerList answers({wxID_OK, wxID_OK, wxID_CANCEL});
    EXPECT_FALSE(SelectDisc(session, nullptr));
    ASSERT_EQ(answers.shown.size(), 3u);
    const wxString asked = "Please insert a disc into drive "
        + wxString::FromUTF8(folder / "junk.iso") + " and press OK.";
    EXPECT_EQ(answers.shown[1].message, asked);
    EXPECT_EQ(answers.shown[2].message, asked);
}

// Without drives the dialog says so and offers the image or folder alone: no drive row with
// nothing to choose, and OK named for what it opens.
TEST_F(DriveDialogTest, WithoutDrivesTheDialogSaysWhyAndOffersAnImageOrFolder)
{
    const P<CAnvil> session = CAnvil::Create({});
    if (session->GetDriveCount() != 0)
        GTEST_SKIP() << "this machine has drives or mounted media";
    // One answer for two dialogs: OK goes to the drive dialog, and the file chooser gets Cancel
    // because the list is then empty.
    AnswerList answers({wxID_OK});
    EXPECT_FALSE(SelectDisc(session, nullptr));
    ASSERT_EQ(answers.shown.size(), 2u);
    EXPECT_TRUE(answers.shown[0].okEnabled);
    EXPECT_TRUE(answers.shown[0].noDriveShown);
    EXPECT_FALSE(answers.shown[0].driveShown);
    EXPECT_TRUE(answers.shown[0].fitted);
    // GetLabel keeps the & of the keyboard mnemonic, so the expected text has it as well.
    EXPECT_EQ(answers.shown[0].okLabel, wxString::FromUTF8("A &disc image or folder\u2026"));
    // OK goes on to the file chooser; cancelling it ends the choice.
    EXPECT_EQ(answers.shown[1].title, "Choose a Disc Image or Folder");

    CSelectDriveDialog dialog(session, nullptr);
    dialog.Show();
    testsupport::RunEventLoop(200);
    SaveScreenshot(dialog, "drive-dialog-empty");
}

} // namespace
} // namespace slx::test
