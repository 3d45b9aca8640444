// The page "Enter Data" in a real window: filling, editing, leaving into the project, and
// importing from a listed image, a chosen image or a chosen folder, with the lookup of
// untitled audio against the local CDDB server.
#include "tests/app/disc/DiscImageSupport.h"
#include "tests/app/disc/DiscTestSupport.h"

#include "app/disc/CContentGridTable.h"
#include "app/disc/CContentPanel.h"
#include "app/disc/CFreeDBSelectDiscDialog.h"
#include "app/disc/CSelectDriveDialog.h"

#include "app/core/Enumerations.h"
#include "app/core/ProgramSettings.h"
#include "app/document/CGraphicText.h"
#include "app/document/CItem.h"
#include "tests/app/document/ItemTestSupport.h"
#include "tests/app/document/PaintProbes.h"
#include "tests/app/document/ProjectFixtures.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/app/wizard/flow/FlowTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/fileconf.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace slx::test {
namespace {

using tovu::P;

/// Answers the import's dialogs: the drive dialog with `driveAnswer` (after picking its last
/// entry, "A disc image or folder…", when `source` is set), the file chooser with `source`,
/// message boxes with `boxAnswer` (recording caption and text), and lets the choice dialog
/// run modally while `choose` acts in it.
class ImportDialogs : public wxModalDialogHook
{
public:
    // A registered hook is asked about each dialog that is about to run modally in the process, so
    // the answers hold exactly as long as this object lives.
    ImportDialogs() { Register(); }
    ~ImportDialogs() override { Unregister(); }

    // This is handed back as the result of the drive dialog, which then never appears on screen.
    int driveAnswer = wxID_OK;
    // While this is empty the drive dialog keeps its own selection, and no file chooser is
    // expected.
    std::string source;
    int boxAnswer = wxID_YES;
    // This must be set before a choice dialog can come up, as calling an empty std::function
    // throws.
    std::function<void(CFreeDBSelectDiscDialog&)> choose;
    // Entries have the form "caption: message" and stand in the order the boxes came, so a test
    // can tell a question from the error after it.
    std::vector<std::string> boxes;
    int driveDialogs = 0;
    int choosers = 0;
    int choices = 0;

protected:
    // Any result but wxID_NONE becomes the return value of ShowModal without the dialog being run.
    // The special dialogs are tested first, and whatever is left is treated as a message box.
    int Enter(wxDialog* dialog) override
    {
        if (dynamic_cast<CSelectDriveDialog*>(dialog)) {
            ++driveDialogs;
            if (!source.empty()) {
                auto& drives =
                    *dynamic_cast<wxComboBox*>(dialog->FindWindow(XRCID("DrivesComboBox")));
                // The entry for an image or folder stands last, after however many drives there
                // are, so it is found by the count and then checked by its text.
                drives.SetSelection(int(drives.GetCount()) - 1);
                EXPECT_EQ(drives.GetValue(), wxString::FromUTF8("A disc image or folder\u2026"));
            }
            return driveAnswer;
        }
        if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
            ++choosers;
            // GTK's chooser takes the path over while its folder loads.
            const wxString path = wxString::FromUTF8(source);
            files->SetPath(path);
            // Returning earlier would let the import read a path the chooser has not taken over
            // yet.
            EXPECT_TRUE(testsupport::WaitFor("the file chooser to take the path",
                                             [&] { return files->GetPath() == path; }));
            return wxID_OK;
        }
        if (auto* choice = dynamic_cast<CFreeDBSelectDiscDialog*>(dialog)) {
            ++choices;
            // The action is queued, not called: the dialog is not running modally yet and could
            // not be ended. wxID_NONE then lets it run, and its own event loop carries out the
            // queued call.
            choice->CallAfter([this, choice] { choose(*choice); });
            return wxID_NONE;
        }
        // A dialog that is no message box leaves this null and is recorded with its title and an
        // empty message, so an unexpected dialog still shows up in the list.
        auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        boxes.push_back(
            (dialog->GetTitle() + ": " + (box ? box->GetMessage() : wxString())).ToStdString());
        return boxAnswer;
    }
    // The base class demands this function; there is nothing to undo when a dialog closes.
    void Exit(wxDialog*) override {}
};

// Title and duration each have a flag beside the value, and both are set so that the item counts
// as having them. No size is given.
P<CContentItem> track(const char* title, double seconds)
{
    P<CContentItem> item = CContentItem::Create();
    item->title = title;
    item->hasTitle = true;
    item->duration = seconds;
    item->hasDuration = true;
    return item;
}

// ToStdString converts with the encoding of the C locale, so this suits ASCII titles; texts with
// other letters are compared in UTF-8, as in the helper below.
std::vector<std::string> contentTitlesOf(const CContent& content)
{
    std::vector<std::string> titles;
    for (int i = 0; i < content.GetItemCount(); ++i)
        titles.push_back(content.GetItem(i)->title.ToStdString());
    return titles;
}

/// The grid's text of column 0, row by row, in UTF-8.
std::vector<std::string> firstColumn(wxGrid& grid)
{
    // The values are asked from the grid, so they are what the user sees: the titles for an audio
    // content, but the file names for a data content.
    std::vector<std::string> texts;
    for (int row = 0; row < grid.GetNumberRows(); ++row)
        texts.push_back(std::string(grid.GetCellValue(row, 0).utf8_str()));
    return texts;
}

std::vector<std::string> columnLabels(wxGrid& grid)
{
    std::vector<std::string> labels;
    for (int col = 0; col < grid.GetNumberCols(); ++col)
        labels.push_back(grid.GetColLabelValue(col).ToStdString());
    return labels;
}

// The server, the settings and the disc images are shared by the whole suite, while each test gets
// its own wizard, project and page. The scenario file is shared too and keeps its text from one
// test to the next, so a test that looks up titles writes it first.
class ContentPanelTest : public freedb::test::LocalCddbTest
{
protected:
    static void SetUpTestSuite()
    {
        // The variable is set before the base class prepares the server, so that the path is
        // already in the environment by then. The tests change the server's answer later by
        // rewriting the file.
        setenv("CDDB_SCENARIO_FILE", (s_scenario / "scenario").c_str(), 1);
        LocalCddbTest::SetUpTestSuite();
        // The session of the process lists the image files the settings name, once.
        s_images = std::make_unique<DiscImages>("audio");
        // The settings live in a scratch file, so the user's own configuration is neither read nor
        // changed.
        s_config = new wxFileConfig("test", "", (s_scenario / "settings.ini"));
        s_config->Write("/DiscImages/Image1", wxString::FromUTF8(s_images->path("audio.cue")));
        SetProgramSettings(s_config);
    }
    static void TearDownTestSuite()
    {
        // The program lets go of the settings before they are deleted; the other order would leave
        // it with a dangling pointer.
        SetProgramSettings(nullptr);
        delete s_config;
        s_images.reset();
        LocalCddbTest::TearDownTestSuite();
    }

    void SetUp() override
    {
        // The resources are loaded before the wizard and the page are created, because the tests
        // find the page's controls by their XRC names.
        wxXmlResource::Get()->InitAllHandlers();
        ASSERT_TRUE(wxXmlResource::Get()->Load(kResourceFile));
        ASSERT_TRUE(s_images->ok());
        // The port is asked from the running server, since it is not fixed in advance.
        setServers(("127.0.0.1:" + std::to_string(s_server->port())).c_str());
        m_wizard = std::make_unique<flowtest::TestWizard>(1);
        m_wizard->GetFrame()->SetSize(900, 560);
        // The page is a child window of the frame, which destroys it, so the fixture keeps just a
        // plain pointer.
        m_page = new CContentPanel(m_wizard->GetFrame());
        m_page->SetOwner(m_wizard.get());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_page, 1, wxEXPAND);
        m_wizard->GetFrame()->SetSizer(sizer);
        m_wizard->GetFrame()->Show();
        // A short run of the event loop lets the window be shown and laid out before the test uses
        // it.
        testsupport::RunEventLoop(100);
    }
    void TearDown() override
    {
        // The windows go first, while the resources and the server address they were made with are
        // still in place.
        m_wizard.reset();
        setServers(nullptr);
        wxXmlResource::Get()->Unload(kResourceFile);
    }

    CProject& project() { return *m_wizard->GetProject(); }
    wxGrid& grid() { return *m_page->GetGrid(); }
    template <class T>
    T& control(const char* name)
    {
        // The name must belong to a control of the page and T must match its class, as the result
        // of the cast is dereferenced at once.
        return *dynamic_cast<T*>(m_page->FindWindow(XRCID(name)));
    }
    /// Sends a button's click (or a radio button's selection) as the toolkit would.
    void click(const char* name)
    {
        wxWindow& window = control<wxWindow>(name);
        // The event is handled before this function returns, including any dialogs it opens, so a
        // test can check the outcome on the next line. Whether the button is enabled is not looked
        // at.
        wxCommandEvent event(wxEVT_BUTTON, window.GetId());
        if (auto* radio = dynamic_cast<wxRadioButton*>(&window)) {
            // SetValue changes the button without sending an event, so the selection event has to
            // be sent as well.
            radio->SetValue(true);
            event.SetEventType(wxEVT_RADIOBUTTON);
            event.SetInt(1);
        }
        event.SetEventObject(&window);
        // Command events climb from the control to its parents, which is how a handler on the page
        // gets to see them.
        window.ProcessWindowEvent(event);
    }
    bool enabled(const char* name)
    {
        // Asks the page's update handler directly for its verdict, instead of waiting for idle
        // time and reading the state of the window.
        wxUpdateUIEvent event(XRCID(name));
        event.SetEventObject(&control<wxWindow>(name));
        m_page->ProcessWindowEvent(event);
        return event.GetEnabled();
    }
    /// An audio content "Album" of three tracks, entered into the page.
    void enterAlbum()
    {
        // The content is filled directly and not through the page, so the project does not count
        // as modified. The rows are appended: a second call on the same project adds three more.
        CContent& content = *project().GetContent();
        content.title = "Album";
        content.subtitle = "Live";
        for (const char* title : {"One", "Two", "Three"})
            content.AddItem(track(title, 125));
        m_page->EnterPage(&project());
    }
    /// The first design of the jewel case, after its paper format gave it designs.
    P<CItem> design()
    {
        testing_support::LoadShippedFormats();
        const CFormatsManager& formats = *CFormatsManager::GetInstance();
        const P<CDocument> document = project().GetDocument(TargetType::JewelCase);
        // Formats for the jewel case are tried until one brings designs with it. On later calls
        // the document already has some, the loop ends at once, and the same first design is
        // returned.
        for (int i = 0; i < formats.GetFormatCount() && document->GetItemCount() == 0; ++i) {
            if (formats.GetFormat(i)->HasTargetType(TargetType::JewelCase))
                document->SetFormat(formats.GetFormat(i));
        }
        EXPECT_GT(document->GetItemCount(), 0);
        return document->GetItem(0);
    }
    /// A text bound to the content title in the design.
    P<CGraphicText> boundTitle()
    {
        P<CGraphicText> text = CGraphicText::Create();
        // The text differs from any title in these tests, so it tells whether the page has updated
        // the design.
        text->SetRichTextBuffer(testing_support::MakeText("stale"));
        text->SetContentId("$title");
        design()->GetDocument()->AddElement(text);
        return text;
    }

    // The members below are destroyed from the last to the first, so the wizard goes before the
    // streams declared above it.
    const wxString kResourceFile = wxString(SKIN_DIR) + "/slx.xrc";
    DiskStreams m_streams;
    std::unique_ptr<flowtest::TestWizard> m_wizard;
    CContentPanel* m_page = nullptr;
    static inline ScratchFolder s_scenario;
    static inline std::unique_ptr<DiscImages> s_images;
    static inline wxConfigBase* s_config = nullptr;
};

TEST_F(ContentPanelTest, EnteringFillsWithoutChangesAndLeavingAtOnceAppliesNothing)
{
    // The bound text is put in before the page is entered, so it would show any update made on
    // entering or leaving.
    const P<CGraphicText> title = boundTitle();
    enterAlbum();
    EXPECT_EQ(control<wxTextCtrl>("TitleTextCtrl").GetValue(), "Album");
    EXPECT_EQ(control<wxTextCtrl>("SubtitleTextCtrl").GetValue(), "Live");
    EXPECT_TRUE(control<wxRadioButton>("AudioRadioButton").GetValue());
    EXPECT_EQ(firstColumn(grid()), (std::vector<std::string>{"One", "Two", "Three"}));
    // The 125 seconds of each track are shown as 2 minutes and 5 seconds.
    EXPECT_EQ(grid().GetCellValue(0, 1), "2:05");
    EXPECT_EQ(columnLabels(grid()), (std::vector<std::string>{"Title", "Duration (Minutes)"}));
    EXPECT_FALSE(control<wxWindow>("ImportLastProjectButton").IsShown());
    EXPECT_FALSE(project().IsModified());

    m_page->LeavePage(&project());
    EXPECT_FALSE(project().IsModified());
    // The content is titled "Album", yet the bound text stays as it was: with nothing edited,
    // leaving does not touch the designs.
    EXPECT_EQ(title->GetRichTextBuffer()->GetText(), "stale");
    EXPECT_EQ(contentTitlesOf(*project().GetContent()),
              (std::vector<std::string>{"One", "Two", "Three"}));
    // The project's items are replaced by copies, never shared with the grid.
    EXPECT_NE(project().GetContent()->GetItem(0).get(), m_page->GetTable()->GetItem(0).get());
}

TEST_F(ContentPanelTest, PageEditsReachTheProjectWhenLeft)
{
    const P<CGraphicText> title = boundTitle();
    enterAlbum();
    control<wxTextCtrl>("TitleTextCtrl").SetValue("Best Of");
    // Setting the text sends the control's text event, so the project is marked at the first edit
    // and not just when the page is left.
    EXPECT_TRUE(project().IsModified());

    // New rows are numbered after the row count and open their editor.
    click("NewButton");
    EXPECT_EQ(firstColumn(grid()).back(), "Title 4");
    EXPECT_TRUE(grid().IsCellEditControlEnabled());
    EXPECT_EQ(grid().GetGridCursorRow(), 3);
    EXPECT_EQ(grid().GetCellValue(3, 1), "0:00");
    // The cursor stands on row 3, so the new row changes places with "Three".
    click("MoveUpButton");
    EXPECT_EQ(firstColumn(grid()), (std::vector<std::string>{"One", "Two", "Title 4", "Three"}));
    // Removing row 0 takes "One" away and leaves "Two", "Title 4", "Three" with the cursor on the
    // first row; moving that row down gives the order expected below.
    grid().SetGridCursor(0, 0);
    click("RemoveButton");
    click("MoveDownButton");
    EXPECT_EQ(firstColumn(grid()), (std::vector<std::string>{"Title 4", "Two", "Three"}));

    // Another type shows other columns for the same rows.
    click("DataRadioButton");
    EXPECT_EQ(columnLabels(grid()), (std::vector<std::string>{"Filename", "Size"}));
    // The title stays in the item even though the file name column has taken the place of the
    // title column.
    EXPECT_EQ(m_page->GetTable()->GetItem(0)->title, "Title 4");
    // The loop gives the changed grid time to be painted before the picture is taken.
    testsupport::RunEventLoop(200);
    SaveScreenshot(*m_wizard->GetFrame(), "content-page-data");

    m_page->LeavePage(&project());
    const CContent& content = *project().GetContent();
    EXPECT_EQ(content.title, "Best Of");
    EXPECT_EQ(content.subtitle, "Live");
    EXPECT_EQ(content.type, ContentType::Data);
    EXPECT_EQ(contentTitlesOf(content), (std::vector<std::string>{"Title 4", "Two", "Three"}));
    // This is the row added while the type was still audio; by the time the page is left as data
    // it has a size too.
    EXPECT_TRUE(content.GetItem(0)->hasSize);
    // After an edit, leaving does carry the title into the designs, in contrast to the test above.
    EXPECT_EQ(title->GetRichTextBuffer()->GetText(), "Best Of");
}

// The designs' tables of contents show the columns of the type the page leaves with, whether
// the user picked it or a disc brought it.
TEST_F(ContentPanelTest, LeavingWithAnotherTypeUpdatesTheDesignsTableColumns)
{
    const P<CGraphicTable> table = testing_support::MakeContentsTable({"$items"});
    // The column is bound to the file name, which is hidden for audio and visible for data, so its
    // visibility shows which type was applied last.
    table->GetColumn(0)->SetContentId("$item-filename");
    design()->GetDocument()->AddElement(table);
    P<CContent> data = CContent::Create();
    data->type = ContentType::Data;
    for (const bool picked : {true, false}) {
        SCOPED_TRACE(picked ? "picked" : "shown");
        enterAlbum();
        // The table is brought into its audio state first. Without the check after it, a column
        // that was visible all along would pass the test.
        design()->UpdateTableColumns(*project().GetContent());
        ASSERT_FALSE(table->GetColumn(0)->IsVisible());
        if (picked)
            click("DataRadioButton");
        else
            m_page->SetContent(*data);
        // Both ways to the data type end here, and leaving the page has to update the columns in
        // either case.
        m_page->LeavePage(&project());
        EXPECT_EQ(project().GetContent()->type, ContentType::Data);
        EXPECT_TRUE(table->GetColumn(0)->IsVisible());
        // The project goes back to audio so that the second pass starts from the same state as the
        // first.
        project().GetContent()->type = ContentType::Audio;
    }
}

TEST_F(ContentPanelTest, RowCommandsAreEnabledByRowsAndCursor)
{
    struct Case
    {
        int rows;
        int cursor;
        bool remove, up, down;
    };
    // A row can be removed when the cursor is on one, moved up unless it is the first, and moved
    // down unless it is the last. With a single row it is both, so removing is all that remains.
    const Case cases[] = {
        {0, -1, false, false, false}, {1, 0, true, false, false}, {3, 0, true, false, true},
        {3, 1, true, true, true},     {3, 2, true, true, false},
    };
    m_page->EnterPage(&project());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, cursor " << c.cursor);
        P<CContent> shown = CContent::Create();
        for (int i = 0; i < c.rows; ++i)
            shown->AddItem(track("t", 1));
        m_page->SetContent(*shown);
        // A cursor of -1 stands for the empty grid, where there is no cell to put it on.
        if (c.cursor >= 0)
            grid().SetGridCursor(c.cursor, 0);
        EXPECT_EQ(enabled("RemoveButton"), c.remove);
        EXPECT_EQ(enabled("MoveUpButton"), c.up);
        EXPECT_EQ(enabled("MoveDownButton"), c.down);
    }
}

TEST_F(ContentPanelTest, MenusReachTheButtonsCommands)
{
    wxMenuBar bar;
    m_page->CreateMenus(&bar);
    ASSERT_EQ(bar.GetMenuCount(), 2u);
    EXPECT_EQ(bar.GetMenuLabelText(0), "Items");
    EXPECT_EQ(bar.GetMenuLabelText(1), "Import");
    std::vector<std::string> entries;
    // Both menus are flattened into one list, so a single comparison covers labels, ids,
    // separators and order.
    for (wxMenu* menu : {bar.GetMenu(0), bar.GetMenu(1)}) {
        for (const wxMenuItem* item : menu->GetMenuItems())
            entries.push_back(
                item->IsSeparator()
                    ? "-"
                    : (item->GetItemLabel() + "|" + std::to_string(item->GetId())).ToStdString());
    }
    // The ids are those of the page's buttons, which ties a menu entry to the same command. The
    // label includes the shortcut after the tab.
    const auto entry = [](const char* label, int id) {
        return std::string(label) + "|" + std::to_string(id);
    };
    EXPECT_EQ(entries,
              (std::vector<std::string>{
                  entry("New Row", XRCID("NewButton")), entry("Remove", XRCID("RemoveButton")), "-",
                  entry("Move Up\tCtrl+Up", XRCID("MoveUpButton")),
                  entry("Move Down\tCtrl+Down", XRCID("MoveDownButton")),
                  entry("Import Content", CContentPanel::kCommandImportContent)}));

    // The menu's New is the button's: it adds a row.
    m_page->EnterPage(&project());
    // Sent straight to the page with the button's id, as there is no real menu bar to click.
    wxCommandEvent command(wxEVT_MENU, XRCID("NewButton"));
    m_page->ProcessWindowEvent(command);
    EXPECT_EQ(firstColumn(grid()), (std::vector<std::string>{"Title 1"}));
}

TEST_F(ContentPanelTest, ClearAndImportAskBeforeDiscardingRows)
{
    struct Case
    {
        const char* button;
        int answer;
        size_t rowsLeft;
        bool modified;
    };
    // The case answered with Yes comes last because it empties the grid; the two before it need
    // the three rows still there.
    const Case cases[] = {
        {"ClearButton", wxID_NO, 3, false},
        {"ImportButton", wxID_NO, 3, false},
        {"ClearButton", wxID_YES, 0, true},
    };
    enterAlbum();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The mark is cleared for each case, so the check below sees this command's effect alone.
        project().SetModified(false);
        ImportDialogs dialogs;
        dialogs.boxAnswer = c.answer;
        click(c.button);
        EXPECT_EQ(
            dialogs.boxes,
            (std::vector<std::string>{"Warning: If you continue your inputs will be discarded. "
                                      "Continue?"}));
        EXPECT_EQ(size_t(grid().GetNumberRows()), c.rowsLeft);
        EXPECT_EQ(project().IsModified(), c.modified);
        // The question comes before the drive dialog, so a No to the import ends it without any
        // further dialog.
        EXPECT_EQ(dialogs.driveDialogs, 0);
    }
    // An empty grid is cleared without a question, and still counts as an edit.
    project().SetModified(false);
    // The hook answers Yes by default, so the list of boxes, not the answer, proves that no
    // question was asked.
    ImportDialogs dialogs;
    click("ClearButton");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(project().IsModified());
    // Clearing removes the rows but leaves the title of the content alone.
    EXPECT_EQ(control<wxTextCtrl>("TitleTextCtrl").GetValue(), "Album");
}

TEST_F(ContentPanelTest, ImportReadsTheImageLooksUpItsTitlesAndLeavesThemInTheProject)
{
    // The temporary stream is closed at the end of the statement, so the scenario is complete on
    // disk before the lookup starts. It makes the server offer more than one disc, which brings up
    // the choice dialog.
    std::ofstream(s_scenario / "scenario") << "several";
    m_page->EnterPage(&project());
    ImportDialogs dialogs;
    dialogs.choose = [](CFreeDBSelectDiscDialog& dialog) {
        auto& list = *dynamic_cast<wxListCtrl*>(dialog.FindWindow(XRCID("DiscsListctrl")));
        // The second entry is picked and the first one unselected, so the titles that arrive come
        // from a choice and not from the dialog's default.
        list.SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        list.SetItemState(0, 0, wxLIST_STATE_SELECTED);
        wxCommandEvent ok(wxEVT_BUTTON, XRCID("OkButton"));
        ok.SetEventObject(dialog.FindWindow(XRCID("OkButton")));
        dialog.FindWindow(XRCID("OkButton"))->ProcessWindowEvent(ok);
    };
    // No source is set, so the import reads the image listed in the settings. The call returns
    // after the drive dialog, the lookup and the choice are all done.
    click("ImportButton");
    EXPECT_EQ(dialogs.driveDialogs, 1);
    EXPECT_EQ(dialogs.choices, 1);
    // The text after << is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes.front();
    EXPECT_EQ(flowtest::LiveStatusFrames(), 0);
    EXPECT_EQ(control<wxTextCtrl>("TitleTextCtrl").GetValue(), "Album");
    EXPECT_TRUE(control<wxRadioButton>("AudioRadioButton").GetValue());
    const std::vector<std::string> shown = firstColumn(grid());
    // The size is asserted first because the next checks index into the list.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Intro");
    EXPECT_EQ(shown[2], "Song");
    EXPECT_TRUE(project().IsModified());
    testsupport::RunEventLoop(200);
    SaveScreenshot(*m_wizard->GetFrame(), "content-page");

    m_page->LeavePage(&project());
    const CContent& content = *project().GetContent();
    EXPECT_EQ(content.title, "Album");
    EXPECT_EQ(content.type, ContentType::Audio);
    EXPECT_EQ(contentTitlesOf(content), shown);

    // A second import asks first; No keeps everything.
    dialogs.boxAnswer = wxID_NO;
    // Declining leaves the earlier counts as they were: one box for this question, and still one
    // drive dialog from the first import.
    click("ImportButton");
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.driveDialogs, 1);
    EXPECT_EQ(firstColumn(grid()), shown);
}

// A disc image or folder chosen in the file chooser is read like a drive's disc: its title,
// type, tag titles and playing times (or, for untitled audio, the looked-up titles) arrive, in
// the encoding of the image's sheet.
TEST_F(ContentPanelTest, ImportReadsAnImageOrFolderTheUserChooses)
{
    const DiscImages mp3("mp3");
    ASSERT_TRUE(mp3.ok());
    // A music folder: the tagged files and a playlist, which does not count against audio.
    const std::string album = mp3.path("Album");
    std::filesystem::create_directory(album);
    for (const char* name : {"one.mp3", "Two.MP3", "three ä%20.mp3", "list.m3u"})
        std::filesystem::copy_file(mp3.path(std::string("tree/") + name), album + "/" + name);
    // A toc file as cdrdao read-cd writes it, its CD-Text with a language map and octal escapes,
    // and a cue sheet in Windows-1252: their texts arrive as written.
    const ScratchFolder own;
    // A raw audio sector has 2352 bytes and 75 of them make a second, so 150 + 225 sectors are a
    // track of 2 seconds and one of 3.
    std::ofstream(own / "data.bin") << std::string(2352 * (150 + 225), '\0');
    // 300 sectors give 4 seconds. The name is UTF-8 on disk, while the cue sheet below writes its
    // "é" as the single byte E9, so the file is found only if the sheet's encoding is applied to
    // file names too.
    std::ofstream(own / "Caf\xC3\xA9.bin") << std::string(2352 * 300, '\0');
    // The doubled backslashes put the escapes into the file as text: \366 and \337 stand for "ö"
    // and "ß" in Latin-1, and \304 for "Ä". The second track starts at 2 seconds in the same data
    // file.
    std::ofstream(own / "read-cd.toc")
        << "CD_DA\n\nCD_TEXT {\n  LANGUAGE_MAP {\n    0 : EN\n  }\n  LANGUAGE 0 {\n"
           "    TITLE \"Gr\\366\\337te Erfolge\"\n    PERFORMER \"Band\"\n  }\n}\n\n"
           "// Track 1\nTRACK AUDIO\nNO COPY\nCD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"Erster\"\n"
           "  }\n}\nFILE \"data.bin\" 0 00:02:00\n\n// Track 2\nTRACK AUDIO\nCD_TEXT {\n"
           "  LANGUAGE 0 {\n    TITLE \"Zwei \\304pfel\"\n  }\n}\nFILE \"data.bin\" 00:02:00 "
           "00:03:00\n";
    // In Windows-1252 the bytes 92, 93, 94, 96 and 80 are the curly apostrophe, the two curly
    // quotes, the dash and the euro sign. Latin-1 has control codes there, so a wrong guess of the
    // encoding would show in the titles.
    std::ofstream(own / "windows.cue")
        << "TITLE \"Don\x92t Stop \x96 Live \x80\"\r\nFILE \"Caf\xE9.bin\" BINARY\r\n"
           "  TRACK 01 AUDIO\r\n    TITLE \"\x93Quoted\x94\"\r\n    INDEX 01 00:00:00\r\n";
    /// Title and whole seconds as the import gives them.
    const auto tagged = [&](const char* title, const char* file) {
        return std::string(title) + "|" + mp3.value(std::string("duration ") + file);
    };
    struct Case
    {
        std::string source;
        const char* title;
        int type;
        std::vector<std::string> items; // title|seconds, in any order
    };
    // The sources go from a folder and a single file to an ISO image and three kinds of audio
    // sheet. A "-" marks an item without a duration, such as the playlist or the sub-folder.
    const Case cases[] = {
        {album,
         "Album",
         ContentType::Audio,
         {tagged("First Song", "one.mp3"), tagged("Second Song", "Two.MP3"),
          tagged("Third Song", "three ä%20.mp3"), "list.m3u|-"}},
        // One music file chosen is that song alone, titled like the file.
        {album + "/Two.MP3", "Two", ContentType::Audio, {tagged("Second Song", "Two.MP3")}},
        {mp3.path("mp3.iso"),
         "MP3DISC",
         ContentType::Data,
         {tagged("First Song", "one.mp3"), tagged("Second Song", "Two.MP3"),
          tagged("Third Song", "three ä%20.mp3"), "list.m3u|-", "untitled.mp3|-", "Extra|-"}},
        {s_images->path("audio.cue"),
         "Album",
         ContentType::Audio,
         // The entry has no title for the second track: the looked-up empty one is taken.
         {"Intro|4", "|2", "Song|3"}},
        {own / "read-cd.toc",
         "Gr\xC3\xB6\xC3\x9Fte Erfolge",
         ContentType::Audio,
         {"Erster|2", "Zwei \xC3\x84pfel|3"}},
        {own / "windows.cue",
         "Don\xE2\x80\x99t Stop \xE2\x80\x93 Live \xE2\x82\xAC",
         ContentType::Audio,
         {"\xE2\x80\x9CQuoted\xE2\x80\x9D|4"}},
    };
    // With this scenario the lookup is expected to end without a choice dialog, and none of the
    // cases sets an action for one.
    std::ofstream(s_scenario / "scenario") << "exact";
    m_page->EnterPage(&project());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        project().SetModified(false);
        // A new hook for each case starts its counters at zero and answers Yes to the question
        // about discarding the previous case's rows.
        ImportDialogs dialogs;
        dialogs.source = c.source;
        click("ImportButton");
        EXPECT_EQ(dialogs.driveDialogs, 1);
        EXPECT_EQ(dialogs.choosers, 1);
        // The first case starts with an empty grid and is not asked anything; the later ones may
        // bring up the one question about discarding rows. A second box would be an error message.
        EXPECT_TRUE(dialogs.boxes.size() <= 1) << dialogs.boxes.back();
        EXPECT_EQ(flowtest::LiveStatusFrames(), 0);
        EXPECT_EQ(control<wxTextCtrl>("TitleTextCtrl").GetValue(), wxString::FromUTF8(c.title));
        EXPECT_EQ(m_page->GetSelectedType(), c.type);
        EXPECT_TRUE(project().IsModified());
        std::vector<std::string> items;
        std::vector<std::string> titles;
        for (int row = 0; row < grid().GetNumberRows(); ++row) {
            // Items are read from the table, not from the cells, because the title has no column
            // of its own when the content is data.
            const P<CContentItem> item = m_page->GetTable()->GetItem(row);
            titles.push_back(std::string(item->title.utf8_str()));
            // The cast drops the fraction, so 2.5 seconds would be listed as 2.
            items.push_back(titles.back() + "|"
                            + (item->hasDuration ? std::to_string(int(item->duration)) : "-"));
        }
        // The order in which a folder lists its files is not fixed, so the items are compared
        // without regard to it.
        EXPECT_THAT(items, testing::UnorderedElementsAreArray(c.items));
        if (c.type == ContentType::Audio) {
            // The first column is the title for audio alone; for data it shows the file name,
            // which need not match.
            EXPECT_EQ(firstColumn(grid()), titles);
        }
    }
    testsupport::RunEventLoop(200);
    SaveScreenshot(*m_wizard->GetFrame(), "content-page-chosen");
}

// What cannot be read is refused with its path, and the page keeps what it shows.
TEST_F(ContentPanelTest, ImportRefusesAChoiceItCannotRead)
{
    const ScratchFolder folder;
    std::ofstream(folder / "notes.txt") << "no disc in here";
    // The page is given rows and a title first, so there is something that a failed import could
    // lose.
    enterAlbum();
    ImportDialogs dialogs;
    dialogs.source = folder / "notes.txt";
    click("ImportButton");
    // The first box is the question about discarding the rows, answered with Yes; the second is
    // the error.
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1],
              "Error: \"" + (folder / "notes.txt")
                  + "\" cannot be read as a disc image or folder.\n\n"
                    "Unsupported file or stream format.");
    // Although the user agreed to discard them, the rows and the title are still there, so the
    // page must not be emptied before the chosen source has been read.
    EXPECT_EQ(firstColumn(grid()), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(control<wxTextCtrl>("TitleTextCtrl").GetValue(), "Album");
}

} // namespace
} // namespace slx::test
