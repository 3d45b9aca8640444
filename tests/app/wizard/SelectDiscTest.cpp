// The main window opens a disc for the content page: the drive dialog over the frame, then the
// insert-disc prompt until a disc is there or the user gives up; over disc images as drives.
#include "app/disc/CAnvilDrive.h"
#include "app/disc/CContentPanel.h"
#include "app/disc/CSelectDriveDialog.h"
#include "app/wizard/CStandAloneWizard.h"
#include "tests/app/disc/DiscImageSupport.h"
#include "tests/app/wizard/flow/FlowTestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <deque>
#include <filesystem>
#include <functional>

namespace {

using tovu::P;

const testing::Environment* const selectDiscResources =
    testing::AddGlobalTestEnvironment(new flowtest::StagedResources);

/// Answers the drive dialog and the prompts in turn, after running each step's action, and
/// records what each dialog showed and over which window.
class DiscDialogs : public wxModalDialogHook
{
public:
    struct Step
    {
        int answer;
        std::function<void()> before;
    };
    struct Shown
    {
        bool driveDialog;
        wxString title;
        wxString message;
        wxWindow* parent;
    };

    explicit DiscDialogs(std::deque<Step> steps) : m_steps(std::move(steps)) { Register(); }
    ~DiscDialogs() override { Unregister(); }

    std::vector<Shown> shown;

protected:
    int Enter(wxDialog* dialog) override
    {
        Shown seen{dynamic_cast<slx::CSelectDriveDialog*>(dialog) != nullptr, dialog->GetTitle(),
                   wxString(), dialog->GetParent()};
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
            seen.message = box->GetMessage();
        shown.push_back(seen);
        if (m_steps.empty()) {
            ADD_FAILURE() << "unexpected dialog " << seen.title;
            return wxID_CANCEL;
        }
        const Step step = m_steps.front();
        m_steps.pop_front();
        if (step.before)
            step.before();
        return step.answer;
    }
    void Exit(wxDialog*) override {}

private:
    std::deque<Step> m_steps;
};

class DiscMainWindow : public slx::CStandAloneWizard
{
protected:
    void ExitMainLoop() override {}
};

struct SelectCase
{
    const char* name;
    /// Answers of the drive dialog, then of each prompt.
    std::vector<int> answers;
    /// The prompt answered with OK after this many prompts finds the disc put in.
    int insertAtPrompt;
    bool opened;
};

void PrintTo(const SelectCase& c, std::ostream* os)
{
    *os << c.name;
}

class SelectDisc : public testing::TestWithParam<SelectCase>
{};

TEST_P(SelectDisc, OpensTheChosenDrivesDiscOrGivesUp)
{
    const SelectCase& c = GetParam();
    const slx::test::DiscImages images("audio");
    ASSERT_TRUE(images.ok());
    // The drive starts without a readable disc.
    const std::string drive = images.path("drive.cue");
    testsupport::WriteFile(drive, std::string(4000, 'x'));
    const P<slx::CAnvil> session = slx::CAnvil::Create({wxString::FromUTF8(drive)});
    if (session->GetDriveCount() != 1)
        GTEST_SKIP() << "this machine has optical drives";
    const auto insertDisc = [&] {
        std::string sheet = testsupport::ReadFile(images.path("audio.cue"));
        sheet.replace(sheet.find("audio.bin"), 9, "drive.bin");
        testsupport::WriteFile(drive, sheet);
        std::filesystem::copy_file(images.path("audio.bin"), images.path("drive.bin"));
    };

    DiscMainWindow wizard;
    wizard.Show();
    const P<slx::CAnvilDrive> theDrive = session->GetDrive(0);
    const int references = theDrive->getReferenceCount();
    std::deque<DiscDialogs::Step> steps;
    for (size_t i = 0; i < c.answers.size(); ++i)
        steps.push_back({c.answers[i],
                         int(i) == c.insertAtPrompt ? std::function<void()>(insertDisc)
                                                    : std::function<void()>()});
    P<slx::CAnvilDisc> disc;
    {
        DiscDialogs dialogs(steps);
        disc = wizard.SelectDisc(session);
        ASSERT_EQ(dialogs.shown.size(), c.answers.size());
        EXPECT_TRUE(dialogs.shown[0].driveDialog);
        for (size_t i = 0; i < dialogs.shown.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(dialogs.shown[i].parent, wizard.GetFrame());
            if (i == 0)
                continue;
            EXPECT_EQ(dialogs.shown[i].title, "Information");
            EXPECT_EQ(dialogs.shown[i].message,
                      "Please insert a disc into drive " + wxString::FromUTF8(drive)
                          + " and press OK.");
        }
    }
    EXPECT_EQ(bool(disc), c.opened);
    if (disc) {
        EXPECT_EQ(disc->GetItemCount(), 3);
    }
    EXPECT_EQ(theDrive->getReferenceCount(), references);
}

INSTANTIATE_TEST_SUITE_P(
    DiscMainWindow, SelectDisc,
    testing::Values(SelectCase{"DriveDialogCancelled", {wxID_CANCEL}, -1, false},
                    SelectCase{"PromptCancelled", {wxID_OK, wxID_OK, wxID_CANCEL}, -1, false},
                    SelectCase{"DiscInsertedWhileAsked", {wxID_OK, wxID_OK, wxID_OK}, 2, true}),
    flowtest::CaseName<SelectCase>);

/// Opens the disc of an image in place of the user's choice, and counts its calls.
class DiscFromImage : public DiscMainWindow
{
public:
    explicit DiscFromImage(std::string image) : m_image(std::move(image)) {}

    P<slx::CAnvilDisc> SelectDisc(const P<slx::CAnvil>&) override
    {
        ++calls;
        return slx::test::openImage(m_image);
    }

    int calls = 0;

private:
    std::string m_image;
};

TEST(MainWindowContentPage, ImportsTheDiscTheMainWindowOpens)
{
    const slx::test::DiscImages images("audio");
    ASSERT_TRUE(images.ok());
    DiscFromImage wizard(images.path("titled.cue"));
    wizard.CreatePages();
    // Straight to Enter Data: no page is left on the way.
    ASSERT_TRUE(wizard.SetPage(1, false));
    wizard.GetFrame()->Show();
    slx::CContentPanel* page = wizard.GetContentPage();
    auto* import = dynamic_cast<wxButton*>(page->FindWindow("ImportButton"));
    ASSERT_NE(import, nullptr);
    const testsupport::DialogRecorder dialogs(wxID_CANCEL);
    wxCommandEvent click(wxEVT_BUTTON, import->GetId());
    click.SetEventObject(import);
    import->ProcessWindowEvent(click);
    for (const auto& shown : dialogs.GetShown())
        ADD_FAILURE() << shown.title << ": " << shown.message;

    EXPECT_EQ(wizard.calls, 1);
    auto* title = dynamic_cast<wxTextCtrl*>(page->FindWindow("TitleTextCtrl"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetValue(), "Own Disc Title");
}

} // namespace
