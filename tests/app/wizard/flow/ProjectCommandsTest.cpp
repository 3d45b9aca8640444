// The project commands of the flow: new, open, load, save, save as and quit, with the save
// question and the file dialogs answered by script, and what a failure leaves behind.
#include "tests/app/wizard/flow/FlowTestSupport.h"

#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/document/ProjectFixtures.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include "app/wizard/flow/COpenProgress.h"

#include "app/document/pictures/CDecodeWatch.h"

#include "app/core/CStatusFrame.h"

#include "framework/core/CException.h"

#include <wx/button.h>
#include <wx/eventfilter.h>
#include <wx/filedlg.h>
#include <wx/fileconf.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using flowtest::ScriptedDialogs;
using flowtest::TestWizard;
using flowtest::WithoutOverride;
using Step = ScriptedDialogs::Step;

// Runs the wizard's project commands against real files in a scratch folder while a script of
// steps answers the modal dialogs. The fixture starts a new project on a private settings file,
// builds the pages and enters the first one; a test then edits the project, scripts the answers,
// calls one command and compares its result with the project, the files on disk and the page
// state. Dialog scripts live in inner scopes or up to the end of a test, so they have to exist
// before the command runs. The progress tests add an event filter and change shared timings for
// the length of one load.
const testing::Environment* const commandResources =
    testing::AddGlobalTestEnvironment(new flowtest::StagedResources);

class ProjectCommands : public testing::Test
{
protected:
    // The order matters: the setting is written before the new project is made from the
    // configuration, the pages are built after it, and page 0 is entered last, so that saving and
    // quitting have a current page to leave.
    void SetUp() override
    {
        // Opens the scratch folder to users other than its owner as well.
        fs::permissions(m_folder.path(), fs::perms::all);
        // Names a local file in the scratch folder, so the settings of whoever runs the tests are
        // neither read nor changed.
        m_config = std::make_unique<wxFileConfig>(wxString(), wxString(),
                                                  wxString::FromUTF8(m_folder / "settings.conf"),
                                                  wxString(), wxCONFIG_USE_LOCAL_FILE);
        // SaveQuestion expects printCutmarks to be true in a project that replaced the edited one,
        // while Edit() sets it to false; the flag therefore tells the two apart.
        m_config->Write("print-cutmarks", 1);
        wizard.NewProject(m_config.get());
        wizard.CreatePages();
        ASSERT_TRUE(wizard.SetPage(0, false));
    }
    void TearDown() override
    {
        // Gives the write permission back so that the folder's content can be deleted with the
        // scratch folder. The error code overload is used because many tests never create the
        // read-only folder, and the throwing one would fail there.
        std::error_code ignored;
        fs::permissions(ReadOnlyFolder(), fs::perms::all, ignored);
    }

    std::string Path(const std::string& name) const { return m_folder / name; }
    fs::path ReadOnlyFolder() const { return fs::path(m_folder.path()) / "read-only"; }

    /// Gives the project a file of its own (saved), then edits it.
    void Edit(bool named)
    {
        // Saves before the edit, so own.slxprj holds the title "My disc" until a command writes it
        // again. A failed assertion returns from this helper only; the calling test goes on.
        if (named) {
            ASSERT_TRUE(wizard.SaveProjectTo(wxFileName(Path("own.slxprj"))));
        }
        wizard.GetProject()->GetContent()->title = "Edited";
        wizard.GetProject()->printCutmarks = false;
        wizard.SetModified(true);
    }
    /// The content title stored in a project file; empty when the file is no project.
    static wxString StoredTitle(const std::string& file)
    {
        // Loads into a project of its own, so checking a file does not disturb the wizard's
        // project.
        const tovu::P<slx::CProject> project = slx::CProject::Create();
        try {
            project->Load(wxFileName(wxString::FromUTF8(file)));
        } catch (const tovu::CException&) {
            return wxString();
        }
        return project->GetContent()->title;
    }
    /// Makes the read-only folder with an old project in it.
    std::string OldProjectInReadOnlyFolder()
    {
        // The old project has to be saved before the permissions are cut. For the same reason this
        // can be called only once per test: a second call would have to save into the locked
        // folder.
        fs::create_directories(ReadOnlyFolder());
        const std::string old = (ReadOnlyFolder() / "old.slxprj").string();
        const tovu::P<slx::CProject> project = slx::CProject::Create();
        project->GetContent()->title = "Old";
        project->Save(wxFileName(wxString::FromUTF8(old)));
        // Replaces the whole mode: owner and others may list and enter the folder, nobody may
        // write. old.slxprj stays readable, but no file can be created, renamed or deleted beside
        // it. A process with the right to override file modes is not held back by this, so the
        // saves that must fail run under WithoutOverride.
        fs::permissions(ReadOnlyFolder(),
                        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read
                            | fs::perms::others_exec);
        return old;
    }

    // Members are destroyed in reverse order: the wizard goes first, then the configuration it was
    // given, and last the folder that holds the settings file.
    ScratchFolder m_folder;
    std::unique_ptr<wxFileConfig> m_config;
    TestWizard wizard;
};

// One answer sequence to the save question. In "YesAsksForAFile" the edited project has no file,
// so Yes leads on to the save dialog; chosen.slxprj is written, the command succeeds, and the
// unmodified new project takes over.
struct QuestionCase
{
    const char* name;
    bool modified;
    bool named;
    // The dialogs in the order they are expected. A path here is a bare name, or "READ-ONLY" for
    // the old project in the locked folder; the test turns both into full paths.
    std::vector<Step> dialogs;
    bool result;
    bool stillModified;
    /// The new project replaced the edited one.
    bool replaced;
    /// Where the edited project was written: "own.slxprj", "chosen.slxprj" or nowhere.
    std::string written;
};

void PrintTo(const QuestionCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaveQuestion : public ProjectCommands, public testing::WithParamInterface<QuestionCase>
{};

TEST_P(SaveQuestion, KeepsOrDiscardsTheWorkAsAnswered)
{
    const QuestionCase& c = GetParam();
    Edit(c.named);
    // Edit() leaves the flag set, so the case's own value is put in afterwards. "Unmodified" thus
    // has an edited title but a cleared flag, and is replaced without any question.
    wizard.GetProject()->SetModified(c.modified);
    std::vector<Step> dialogs = c.dialogs;
    // The scratch folder is known only at run time, so the names are completed in a copy of the
    // case's steps. Steps without a path, such as the question, stay as they are. The locked
    // folder is also made here, before WithoutOverride takes effect.
    for (Step& step : dialogs)
        if (!step.path.empty())
            step.path = step.path == "READ-ONLY" ? OldProjectInReadOnlyFolder() : Path(step.path);
    bool result = false;
    {
        // Both helpers end with this block, so the checks below read the files without them.
        const ScriptedDialogs answers(dialogs);
        const WithoutOverride readOnly;
        result = wizard.NewProject();
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(wizard.GetProject()->IsModified(), c.stillModified);
    // "My disc" is the title of a new project. After "Cancel" the title must still be "Edited" and
    // printCutmarks still false.
    EXPECT_EQ(wizard.GetProject()->GetContent()->title, c.replaced ? "My disc" : "Edited");
    EXPECT_EQ(wizard.GetProject()->printCutmarks, c.replaced);
    if (!c.written.empty()) {
        EXPECT_EQ(StoredTitle(Path(c.written)), "Edited");
    }
    // chosen.slxprj may exist only in the case that writes it; for that case the check turns to
    // the name "none", which nothing creates.
    EXPECT_FALSE(fs::exists(Path(c.written == "chosen.slxprj" ? "none" : "chosen.slxprj")));
    // In the case "No" the file saved before the edit must still hold the old title: discarding
    // the work does not touch it.
    if (c.named && c.written.empty()) {
        EXPECT_EQ(StoredTitle(Path("own.slxprj")), "My disc");
    }
    // No status window may outlive the command, whether it succeeded, failed or was cancelled.
    EXPECT_EQ(flowtest::LiveStatusFrames(), 0);
}

// "YesThenSaveFails" picks the existing old.slxprj by its full name and scripts no question about
// replacing it. That question is expected only where the extension was added to the typed name, as
// in the save as test below.
INSTANTIATE_TEST_SUITE_P(
    NewProject, SaveQuestion,
    testing::Values(
        QuestionCase{"Unmodified", false, false, {}, true, false, true, ""},
        QuestionCase{"Cancel", true, false, {{"question", wxID_CANCEL}}, false, true, false, ""},
        QuestionCase{"No", true, true, {{"question", wxID_NO}}, true, false, true, ""},
        QuestionCase{"YesSavesToItsFile",
                     true,
                     true,
                     {{"question", wxID_YES}},
                     true,
                     false,
                     true,
                     "own.slxprj"},
        QuestionCase{"YesAsksForAFile",
                     true,
                     false,
                     {{"question", wxID_YES}, {"save", wxID_OK, "chosen.slxprj"}},
                     true,
                     false,
                     true,
                     "chosen.slxprj"},
        QuestionCase{"YesThenCancelledFileDialog",
                     true,
                     false,
                     {{"question", wxID_YES}, {"save", wxID_CANCEL}},
                     false,
                     true,
                     false,
                     ""},
        // The save fails: the work stays, and so does the question's command.
        QuestionCase{"YesThenSaveFails",
                     true,
                     false,
                     {{"question", wxID_YES}, {"save", wxID_OK, "READ-ONLY"}, {"error", wxID_OK}},
                     false,
                     true,
                     false,
                     ""}),
    flowtest::CaseName<QuestionCase>);

TEST_F(ProjectCommands, SaveAsAddsTheFilterExtensionAndAsksBeforeReplacingWhatOnlyItNames)
{
    // The cases share one wizard. From the second one on the project already has a file name, and
    // the save dialog is still expected each time.
    struct Case
    {
        const char* name;
        const char* typed;
        /// A project "typed.slxprj" lies in the folder beforehand.
        bool existing;
        /// The dialogs after the first save dialog.
        std::vector<Step> then;
        // In "ReplaceRefusedThenCancelled" the No brings the save dialog back, and only cancelling
        // that one ends the command with false.
        bool result;
        const char* written;
    };
    const Case cases[] = {
        {"NameWithoutExtension", "typed", false, {}, true, "typed.slxprj"},
        {"NameWithTheExtension", "typed.slxprj", false, {}, true, "typed.slxprj"},
        {"AnotherExtensionStays", "typed.v2", false, {}, true, "typed.v2"},
        {"ReplaceAgreed", "typed", true, {{"question", wxID_YES}}, true, "typed.slxprj"},
        {"ReplaceRefusedThenCancelled",
         "typed",
         true,
         {{"question", wxID_NO}, {"save", wxID_CANCEL}},
         false,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what earlier cases wrote; a typed.slxprj left over would bring up a replace
        // question that the next case does not script. Removing a missing file is no error.
        for (const char* name : {"typed", "typed.slxprj", "typed.v2"})
            fs::remove(Path(name));
        if (c.existing) {
            const tovu::P<slx::CProject> old = slx::CProject::Create();
            old->GetContent()->title = "Old";
            old->Save(wxFileName(wxString::FromUTF8(Path("typed.slxprj"))));
        }
        wizard.GetProject()->GetContent()->title = "Saved";
        std::vector<Step> dialogs = {{"save", wxID_OK, Path(c.typed)}};
        dialogs.insert(dialogs.end(), c.then.begin(), c.then.end());
        bool result = false;
        {
            const ScriptedDialogs answers(dialogs);
            result = wizard.SaveProjectAs();
        }
        EXPECT_EQ(result, c.result);
        // The bare name must never be written: "typed" becomes typed.slxprj. A name with another
        // extension, typed.v2, is kept and gets nothing added.
        EXPECT_FALSE(fs::exists(Path("typed")));
        // An empty name stands for a refused save; the old project must then be unharmed. The
        // project's file name is not checked there, since it still comes from the case before.
        if (*c.written) {
            EXPECT_EQ(StoredTitle(Path(c.written)), "Saved");
            EXPECT_EQ(wizard.GetProject()->GetFileName(), wxString::FromUTF8(Path(c.written)));
        } else {
            EXPECT_EQ(StoredTitle(Path("typed.slxprj")), "Old");
        }
    }
}

TEST_F(ProjectCommands, ASaveIntoAReadOnlyFolderKeepsTheOldFileAndTheModifiedFlag)
{
    const std::string old = OldProjectInReadOnlyFolder();
    // Keeps the bytes rather than the title, so even a partly rewritten file would be noticed
    // after the failed save.
    const std::string before = testsupport::ReadFile(old);
    ASSERT_FALSE(before.empty());
    wizard.GetProject()->GetContent()->title = "New";
    wizard.SetModified(true);
    const ScriptedDialogs answers({{"error", wxID_OK}});
    {
        // Covers the save alone; the old file was set up before it and is read again after it.
        const WithoutOverride readOnly;
        EXPECT_FALSE(wizard.SaveProjectTo(wxFileName(wxString::FromUTF8(old))));
    }
    EXPECT_TRUE(wizard.GetProject()->IsModified());
    // The project had no file before, and a failed save must not give it the name it could not
    // write.
    EXPECT_TRUE(wizard.GetProject()->GetFileName().empty());
    EXPECT_EQ(testsupport::ReadFile(old), before);
    EXPECT_EQ(fs::directory_iterator(ReadOnlyFolder())->path().filename(), "old.slxprj");
    EXPECT_EQ(flowtest::LiveStatusFrames(), 0);
}

TEST_F(ProjectCommands, SavingStoresThePageInputsUnlessThePageRefusesToBeLeft)
{
    // Plays a page that writes its input into the project when it is left. Saving has to leave the
    // current page first, or this title would not reach the file.
    wizard.pages[0]->onLeave = [](slx::CProject& project) {
        project.GetContent()->title = "From the page";
    };
    // A refusal ends the save before any file is written, and no dialog is scripted because none
    // is expected.
    wizard.pages[0]->refuseLeave = true;
    EXPECT_FALSE(wizard.SaveProjectTo(wxFileName(Path("refused.slxprj"))));
    EXPECT_FALSE(fs::exists(Path("refused.slxprj")));

    wizard.pages[0]->refuseLeave = false;
    // Sets the flag so that its clearing by the successful save can be seen below.
    wizard.SetModified(true);
    {
        const ScriptedDialogs answers({{"save", wxID_OK, Path("saved.slxprj")}});
        EXPECT_TRUE(wizard.SaveProject());
    }
    EXPECT_EQ(StoredTitle(Path("saved.slxprj")), "From the page");
    EXPECT_EQ(wizard.GetProject()->GetFileName(), Path("saved.slxprj"));
    EXPECT_FALSE(wizard.GetProject()->IsModified());
    // Named now: saved again without a dialog.
    wizard.GetProject()->GetContent()->title = "Again";
    // Without this the page would write its own title over "Again" while the project is being
    // saved.
    wizard.pages[0]->onLeave = nullptr;
    EXPECT_TRUE(wizard.SaveProject());
    EXPECT_EQ(StoredTitle(Path("saved.slxprj")), "Again");
}

TEST_F(ProjectCommands, OpenLoadsProjectsAndStartsFromCoverFilesByExtension)
{
    const tovu::P<slx::CProject> stored = slx::CProject::Create();
    stored->GetContent()->title = "Stored";
    stored->Save(wxFileName(Path("stored.slxprj")));
    // The mixed case of the extension checks that it is compared without regard to case; the
    // content makes the file fail once it is read as a cover file.
    testsupport::WriteFile(Path("covers.SlxCovers"), "no archive");

    {
        const ScriptedDialogs answers({{"open", wxID_CANCEL}});
        EXPECT_FALSE(wizard.OpenProject());
    }
    // Starts away from page 0, so that the return to the first page after opening is visible.
    ASSERT_TRUE(wizard.SetPage(1, false));
    {
        const ScriptedDialogs answers({{"open", wxID_OK, Path("stored.slxprj")}});
        EXPECT_TRUE(wizard.OpenProject());
    }
    EXPECT_EQ(wizard.GetProject()->GetContent()->title, "Stored");
    EXPECT_EQ(wizard.GetProjectFile().GetFullPath(), Path("stored.slxprj"));
    EXPECT_EQ(wizard.GetCurrentPageIndex(), 0);

    // A cover file that cannot be used: the error is shown and a new project takes its place
    // on freshly built pages.
    wizard.SetPage(2, false);
    // Counted after the page change, so that only rebuilds made by the open itself are compared.
    const int rebuilds = wizard.rebuilds;
    {
        const ScriptedDialogs answers(
            {{"open", wxID_OK, Path("covers.SlxCovers")}, {"error", wxID_OK}});
        EXPECT_FALSE(wizard.OpenProject());
    }
    EXPECT_EQ(wizard.rebuilds, rebuilds + 1);
    EXPECT_EQ(wizard.GetCurrentPageIndex(), 0);
    EXPECT_EQ(wizard.GetProject()->GetContent()->title, "My disc");
    EXPECT_EQ(flowtest::LiveStatusFrames(), 0);
}

TEST_F(ProjectCommands, TheOpenDialogsFiltersAreNamedForWhatTheyListWithAllFilesLast)
{
    /// Notes the file dialog's filters and cancels it.
    class FilterPeek : public wxModalDialogHook
    {
    public:
        FilterPeek() { Register(); }
        ~FilterPeek() override { Unregister(); }
        wxString wildcard;

    protected:
        // Any value but wxID_NONE keeps the dialog from being shown and becomes its result, so
        // OpenProject sees a cancelled dialog and returns false.
        int Enter(wxDialog* dialog) override
        {
            if (auto* files = dynamic_cast<wxFileDialog*>(dialog))
                wildcard = files->GetWildcard();
            return wxID_CANCEL;
        }
        void Exit(wxDialog*) override {}
    } peek;
    EXPECT_FALSE(wizard.OpenProject());
    wxArrayString names;
    wxArrayString patterns;
    // Splits the wildcard into descriptions and patterns and returns their number. The assertion
    // stops the test before the fixed indexes below could run past the arrays.
    ASSERT_EQ(wxParseCommonDialogsFilter(peek.wildcard, names, patterns), 4) << peek.wildcard;
    // The first filter joins both kinds of file that can be opened.
    EXPECT_EQ(patterns[0], "*.slxprj;*.slxcovers");
    EXPECT_EQ(patterns[3], "*");
    EXPECT_TRUE(names[3].StartsWith("All files")) << names[3];
    // Each description has to end with its pattern in brackets; the first ends with
    // "(*.slxprj;*.slxcovers)".
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(names[i].StartsWith("All files")) << names[i];
        EXPECT_TRUE(names[i].EndsWith("(" + patterns[i] + ")")) << names[i];
    }
}

TEST_F(ProjectCommands, ACoverFileStartsAModifiedProjectOnRebuiltPages)
{
    slx::testing_support::LoadShippedFormats();
    {
        // Builds a cover archive with one JPEG entry. The block closes the streams, so the file is
        // complete before the wizard opens it.
        wxFileOutputStream file(wxString::FromUTF8(Path("covers.slxcovers")));
        wxZipOutputStream zip(file);
        zip.PutNextEntry("disc.jpg");
        wxMemoryOutputStream picture;
        slx::testing_support::GradientPicture(120, 80).ConvertToImage().SaveFile(
            picture, wxBITMAP_TYPE_JPEG);
        const wxStreamBuffer* bytes = picture.GetOutputStreamBuffer();
        zip.Write(bytes->GetBufferStart(), bytes->GetBufferSize());
        ASSERT_TRUE(zip.Close());
    }
    ASSERT_TRUE(wizard.SetPage(2, false));
    const int rebuilds = wizard.rebuilds;
    {
        const ScriptedDialogs answers({{"open", wxID_OK, Path("covers.slxcovers")}});
        EXPECT_TRUE(wizard.OpenProject());
    }
    // The entry disc.jpg has to switch on the disc document and become its only item.
    EXPECT_TRUE(wizard.GetProject()->GetDocument(slx::TargetType::Disc)->enabled);
    EXPECT_EQ(wizard.GetProject()->GetDocument(slx::TargetType::Disc)->GetItemCount(), 1);
    EXPECT_EQ(wizard.GetProject()->GetContent()->title, "My disc");
    // The covers become a new project, not an opened one: it counts as unsaved work and has no
    // file name.
    EXPECT_TRUE(wizard.GetProject()->IsModified());
    EXPECT_TRUE(wizard.GetProject()->GetFileName().empty());
    EXPECT_EQ(wizard.rebuilds, rebuilds + 1);
    EXPECT_EQ(wizard.GetCurrentPageIndex(), 0);
    EXPECT_EQ(flowtest::LiveStatusFrames(), 0);
}

TEST_F(ProjectCommands, AFileThatIsNoProjectLeavesProjectAndPagesAsTheyWere)
{
    testsupport::WriteFile(Path("notes.slxprj"), "no project");
    wizard.GetProject()->GetContent()->title = "Kept";
    // Page 1 rather than 0 shows that the failed load returns to the page it left instead of
    // starting over.
    ASSERT_TRUE(wizard.SetPage(1, false));
    wizard.log.clear();
    const int rebuilds = wizard.rebuilds;
    {
        // The page is back behind the error box, not left blank until it is answered.
        struct PageAtTheBox : wxModalDialogHook
        {
            explicit PageAtTheBox(const slx::CWizard& shown) : wizard(shown) { Register(); }
            ~PageAtTheBox() override { Unregister(); }
            // wxID_NONE passes the dialog on, so the scripted answers still deal with it; this
            // hook only notes which page is current at that moment.
            int Enter(wxDialog*) override
            {
                pages.push_back(wizard.GetCurrentPageIndex());
                return wxID_NONE;
            }
            void Exit(wxDialog*) override {}
            const slx::CWizard& wizard;
            std::vector<int> pages;
        };
        const ScriptedDialogs answers({{"error", wxID_OK}});
        // Asked first: the newest hook is.
        PageAtTheBox seen(wizard);
        EXPECT_FALSE(wizard.LoadProject(wxFileName(Path("notes.slxprj"))));
        // One entry means exactly one dialog appeared, and its value that page 1 was already
        // current again.
        EXPECT_EQ(seen.pages, std::vector<int>{1});
    }
    EXPECT_EQ(flowtest::LiveStatusFrames(), 0);
    EXPECT_EQ(wizard.GetProject()->GetContent()->title, "Kept");
    EXPECT_TRUE(wizard.GetProject()->GetFileName().empty());
    EXPECT_EQ(wizard.rebuilds, rebuilds);
    EXPECT_EQ(wizard.GetCurrentPageIndex(), 1);
    // Loading first moves to no page, which lets the page store its input, and after the failure
    // enters the same page again from -1. The first page's recorder is never involved.
    EXPECT_EQ(
        wizard.log,
        (std::vector<std::string>{"B CanLeave 1>-1", "B Leave", "B CanEnter -1>1", "B Enter"}));
}

/// Watches the open's status window through every event: what its bar showed, and, when
/// asked, presses its Cancel as soon as there is one.
class StatusWindowWatch : public wxEventFilter
{
public:
    explicit StatusWindowWatch(bool cancel) : m_cancel(cancel) { wxEvtHandler::AddFilter(this); }
    ~StatusWindowWatch() override { wxEvtHandler::RemoveFilter(this); }

    // Called ahead of the normal handling of each event. It returns Event_Skip, so the event then
    // takes its usual course.
    int FilterEvent(wxEvent&) override
    {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* frame = dynamic_cast<slx::CStatusFrame*>(window);
            // Only a visible bar in a visible status window counts; if there never is one, range
            // and value stay 0.
            if (!frame || !frame->IsShown() || !frame->progressBar->IsShown())
                continue;
            // Keeps the highest values seen, since the window is gone by the time the test looks
            // at them.
            range = std::max(range, frame->progressBar->GetRange());
            value = std::max(value, frame->progressBar->GetValue());
            auto* cancel = dynamic_cast<wxButton*>(frame->FindWindow(wxID_CANCEL));
            if (cancel && cancel->IsShown())
                cancelShown = true;
            if (cancel && m_cancel && !pressed) {
                // Set before the click is sent: the click is an event too and comes back through
                // this filter, which would otherwise press the button again without end.
                pressed = true;
                wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
                click.SetEventObject(cancel);
                cancel->ProcessWindowEvent(click);
            }
        }
        return Event_Skip;
    }

    int range = 0;
    int value = 0;
    bool cancelShown = false;
    bool pressed = false;

private:
    bool m_cancel;
};

struct OpenProgressCase
{
    const char* name;
    // How long an open may run before its bar appears: an hour keeps it away in a test, zero
    // brings it up at once.
    std::chrono::milliseconds showAfter;
    bool cancel;
    bool barShown;
    /// The project of few entries whose one picture, a content item's thumbnail read with
    /// it, takes its decoder long; otherwise one of many entries.
    bool slowPicture = false;
};

void PrintTo(const OpenProgressCase& c, std::ostream* os)
{
    *os << c.name;
}

class OpenProgress : public ProjectCommands, public testing::WithParamInterface<OpenProgressCase>
{};

TEST_P(OpenProgress, ShowsEntriesReadAndCancelKeepsTheProjectAsItWas)
{
    const OpenProgressCase& c = GetParam();
    slx::testing_support::LoadShippedFormats();
    const std::string project = Path(c.slowPicture ? "thumbnail.slxprj" : "large.slxprj");
    if (c.slowPicture) {
        // Writes the archive by hand: one content item whose thumbnail is a 3000 by 2000
        // run-length bitmap, so the time goes into decoding and not into the number of entries.
        ScratchFolder::write(
            project, slx::testing_support::WriteArchive([](slx::CZipWriter& zip) {
                zip.AddEntry("thumb.bmp", slx::testing_support::RunLengthBmp(3000, 2000));
                zip.AddEntry("project.xml",
                             "<project><content title=\"T\"><items><audio title=\"A\">"
                             "<attachment-thumb name=\"thumb.bmp\"/></audio></items></content>"
                             "<formats/></project>");
            }));
    } else {
        // One entry per table cell: a few hundred entries.
        slx::testing_support::FilledProject(12, 16)->Save(wxFileName(project));
    }
    // Counts the entries independently of the loader. The figure guards the test data, more than
    // 100 entries or more than 1, and is later compared with the bar's range.
    size_t entries = 0;
    {
        wxFileInputStream file(wxString::FromUTF8(project));
        wxZipInputStream zip(file);
        entries = static_cast<size_t>(zip.GetTotalEntries());
    }
    ASSERT_GT(entries, c.slowPicture ? 1u : 100u);
    wizard.GetProject()->GetContent()->title = "Kept";
    ASSERT_TRUE(wizard.SetPage(1, false));
    const int rebuilds = wizard.rebuilds;

    // Both timings are static and shared by the whole program, so they are put back after the
    // load; later tests would otherwise run with the values of this case.
    const auto showAfter = slx::COpenProgress::showAfter;
    const auto interval = slx::CDecodeWatch::interval;
    slx::COpenProgress::showAfter = c.showAfter;
    slx::CDecodeWatch::interval = std::chrono::milliseconds(0);
    bool loaded = false;
    StatusWindowWatch watch(c.cancel);
    {
        // An empty script: neither a finished nor a cancelled open is expected to bring up a
        // dialog, so cancelling is not reported as an error.
        const ScriptedDialogs noDialogs({});
        loaded = wizard.LoadProject(wxFileName(project));
    }
    slx::COpenProgress::showAfter = showAfter;
    slx::CDecodeWatch::interval = interval;

    EXPECT_EQ(watch.cancelShown, c.barShown);
    // The large project's bar counts its entries.
    if (c.barShown && !c.slowPicture) {
        EXPECT_EQ(watch.range, static_cast<int>(entries));
        EXPECT_GE(watch.value, 1);
    } else if (!c.barShown) {
        // A range of 0 means that the watch never met a visible bar.
        EXPECT_EQ(watch.range, 0);
    }
    EXPECT_EQ(loaded, !c.cancel);
    EXPECT_EQ(flowtest::LiveStatusFrames(), 0);
    // A cancelled open must leave everything as before: title, missing file name, built pages and
    // current page.
    if (c.cancel) {
        EXPECT_EQ(wizard.GetProject()->GetContent()->title, "Kept");
        EXPECT_TRUE(wizard.GetProject()->GetFileName().empty());
        EXPECT_EQ(wizard.rebuilds, rebuilds);
        EXPECT_EQ(wizard.GetCurrentPageIndex(), 1);
    } else {
        // Only the large project gets here, as the slow picture appears in a case that cancels; 12
        // is the first argument given to FilledProject. A slow case without cancel would need its
        // own expectations.
        EXPECT_EQ(wizard.GetProject()->GetContent()->GetItemCount(), 12);
        EXPECT_EQ(wizard.GetProjectFile().GetFullPath(), Path("large.slxprj"));
        EXPECT_EQ(wizard.GetCurrentPageIndex(), 0);
    }
}

// The two cancelling cases differ in where the time is spent: one has to stop between many
// entries, the other during the decoding of a single picture.
INSTANTIATE_TEST_SUITE_P(
    LargeProject, OpenProgress,
    testing::Values(
        OpenProgressCase{"QuickOpenShowsNoBar", std::chrono::hours(1), false, false},
        OpenProgressCase{"LongOpenShowsTheBar", std::chrono::milliseconds(0), false, true},
        OpenProgressCase{"CancelStopsTheOpen", std::chrono::milliseconds(0), true, true},
        OpenProgressCase{"CancelStopsAPictureThatDecodes", std::chrono::milliseconds(0), true, true,
                         true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectCommands, QuitStoresThePageInputsBeforeTheQuestion)
{
    // The project is unmodified until this runs. The question can therefore appear only if Quit
    // leaves the page before it looks at the flag.
    wizard.pages[0]->onLeave = [](slx::CProject& project) {
        project.GetContent()->title = "From the page";
        project.SetModified(true);
    };
    {
        const ScriptedDialogs answers({{"question", wxID_CANCEL}});
        EXPECT_FALSE(wizard.Quit());
    }
    EXPECT_FALSE(wizard.exited);
    // Cancelling the question keeps the program running, but what the page stored on being left
    // stays in the project.
    EXPECT_EQ(wizard.GetProject()->GetContent()->title, "From the page");

    // Answering No drops the project's changes, yet this print setting must still reach the
    // configuration. It is read back with a default of true, so a setting that was never written
    // would fail the check.
    wizard.GetProject()->printColoured = false;
    {
        const ScriptedDialogs answers({{"question", wxID_NO}});
        EXPECT_TRUE(wizard.Quit());
    }
    EXPECT_TRUE(wizard.exited);
    EXPECT_FALSE(m_config->ReadBool("print-coloured", true));
}

} // namespace
