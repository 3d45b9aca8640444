// The design page: its element list, buttons, menus, tools and keys in the main window, the
// commands it passes to its editor, theme changes, and the theme editor's page variant.
#include "app/core/CSkinManager.h"
#include "app/core/Enumerations.h"
#include "app/document/CContent.h"
#include "app/document/CContentItem.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicRectangle.h"
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicText.h"
#include "app/document/CItem.h"
#include "app/document/CSheetItemFormat.h"
#include "app/document/CTheme.h"
#include "app/document/CThemeManager.h"
#include "app/document/GraphicElements.h"
#include "app/document/GraphicType.h"
#include "app/document/CZipCatalogue.h"
#include "app/document/CZipWriter.h"
#include "app/core/CStringOutputStream.h"
#include "app/core/XmlTree.h"
#include "app/editor/CEditor.h"
#include "app/editor/CEditorCommandTable.h"
#include "app/editor/controls/CThemeList.h"
#include "app/core/ControlUtilities.h"
#include "app/printing/wxCustomButton.h"
#include "app/wizard/CEditorPanelItem.h"
#include "app/wizard/CEditorPanelThemeItem.h"
#include "app/wizard/CStandAloneWizard.h"
#include "app/wizard/CThemeFrame.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/app/wizard/InteractionSupport.h"
#include "tests/app/wizard/flow/FlowTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/simplebook.h>
#include <wx/tglbtn.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives a real main window holding one design page and checks what its list, menus, tools, keys
// and editor show after each command. Two global environments come first: GoogleTest sets them up
// in the order they are registered, so the staged resources are in place before the themes are
// installed. The fixture then builds a fresh window for each of its tests and borrows the page and
// editor from it. Commands go in as events on the frame, and results are read from the document,
// the list, or the state an update-UI event brings back. The last two tests do without the fixture
// and build a theme page in a plain frame.
const testing::Environment* const editorPanelResources =
    testing::AddGlobalTestEnvironment(new flowtest::StagedResources);

/// Two installed themes, each with a jewel-case front design of one named box.
class InstalledThemes : public testing::Environment
{
public:
    // Builds each theme in memory, saves it as a file and then has the theme manager load the
    // whole folder, so the tests meet themes that have been through a save and a load.
    void SetUp() override
    {
        slx::RegisterGraphicElements();
        // The format serves only as a key here: FindItem uses it to pick the theme's item whose
        // document gets the box.
        const tovu::P<slx::CSheetItemFormat> front =
            slx::CSheetItemFormat::NewInstance(slx::ItemType::JewelCaseFront);
        for (const char* name : {"Harbour", "Meadow"}) {
            const auto theme = slx::CTheme::Create();
            const auto box =
                slx::CGraphicRectangle::Create(*wxBLACK_PEN, *wxGREEN_BRUSH, 10, 10, 60, 40);
            // The name makes the theme's box recognisable in the element list, for example "Meadow
            // frame" once that theme is applied.
            box->SetName(wxString(name) + " frame");
            theme->FindItem(*front)->GetDocument()->AddElement(box);
            theme->Save(wxFileName(wxString::FromUTF8(folder.path()) + "/" + name + ".slxtheme"));
        }
        slx::CThemeManager::GetInstance()->Load(
            wxFileName::DirName(wxString::FromUTF8(folder.path())));
    }

private:
    // A member and not a local of SetUp, so the folder object lives as long as the environment and
    // not just until the themes are loaded.
    ScratchFolder folder;
};

// Must stay below the resources' registration, because the order of the two decides the order of
// their set-up.
const testing::Environment* const themes = testing::AddGlobalTestEnvironment(new InstalledThemes);

/// The main window with one design page for a jewel-case front; its menu bar, tool bar and
/// keys are the current page's.
class DesignWindow : public slx::CStandAloneWizard
{
public:
    // The item has to exist before CreatePages runs, which adds no page without one. The pages are
    // made here because a virtual call from the base constructor would not reach the overrides of
    // this class.
    DesignWindow()
    {
        item = slx::CItem::Create();
        item->SetItemFormat(slx::CSheetItemFormat::NewInstance(slx::ItemType::JewelCaseFront));
        CreatePages();
    }

    // Can run again at any time: the panel is built on the first call and only added again later,
    // so pointers to it and its editor stay good when the pages are rebuilt.
    void CreatePages() override
    {
        RemoveAllPages();
        if (!item)
            return;
        if (!design) {
            design = new slx::CEditorPanelItem(0, GetFrame());
            design->CreateControls();
            design->SetItem(item);
        }
        AddPage(design, design, nullptr, -1, "Front", "");
    }

    // Fills a new bar from the current page and swaps it in. SetMenuBar does not delete the bar it
    // replaces, so that is done here; on the first call the pointer is null and the delete does
    // nothing.
    void CreateMenuBar() override
    {
        wxFrame* frame = GetFrame();
        auto* bar = new wxMenuBar;
        GetPageInfo(GetCurrentPageIndex())->page->CreateMenus(bar);
        delete frame->GetMenuBar();
        frame->SetMenuBar(bar);
        // A frame takes one tool bar, so an existing one is emptied and filled again. Realize has
        // to follow the last added tool, or the new tools are not laid out.
        wxToolBar* tools = frame->GetToolBar() ? frame->GetToolBar() : frame->CreateToolBar();
        tools->ClearTools();
        GetPageInfo(GetCurrentPageIndex())->page->CreateToolBarItems(tools);
        tools->Realize();
        std::vector<wxAcceleratorEntry> keys;
        AddAccelerators(keys);
        // The table copies the entries, so the local vector may go at the end of the call. Setting
        // it replaces the keys of the page shown before.
        frame->SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));
    }

    void AddAccelerators(std::vector<wxAcceleratorEntry>& entries) override
    {
        GetPageInfo(GetCurrentPageIndex())->page->AddAccelerators(entries);
    }

    /// A menu or tool command as the frame receives it.
    void Command(int id)
    {
        // The event is processed at once and not queued, so a test can check the result as soon as
        // this returns.
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(GetFrame());
        GetFrame()->ProcessWindowEvent(event);
    }

    /// The state and text the frame's update-UI pass gives the command.
    wxUpdateUIEvent Query(int id)
    {
        // Handlers write their answer into the event, which is returned by value; no menu entry is
        // touched. The event starts out disabled, so a command that nobody answers also reads as
        // disabled.
        wxUpdateUIEvent event(id);
        event.SetEventObject(GetFrame());
        GetFrame()->ProcessWindowEvent(event);
        return event;
    }

    tovu::P<slx::CItem> item;
    // A child window of the frame, which destroys it; null until the first CreatePages with an
    // item.
    slx::CEditorPanelItem* design = nullptr;

protected:
    // Left empty so that closing this window cannot end an event loop that a test is running.
    void ExitMainLoop() override {}
};

/// The whole frame with its menu bar and tool bar, which lie outside its client area.
bool SaveFrameShot(wxFrame* frame, const wxString& file)
{
    // The event loop runs between the resize and the capture so that layout and painting can catch
    // up; without it the picture could show the old size.
    frame->SetSize(900, 640);
    testsupport::RunEventLoop(300);
    return testsupport::CaptureWindow(*frame).SaveFile(file, wxBITMAP_TYPE_PNG);
}

/// A double click on the row, as the list reports it.
void DoubleClick(wxListCtrl& list, long row)
{
    // Only the activation is sent. The event itself selects no row, so a test that needs a
    // selected row must get it some other way.
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list.GetId());
    activated.SetEventObject(&list);
    activated.m_itemIndex = row;
    list.ProcessWindowEvent(activated);
}

// Gives the first column from top to bottom, so one comparison checks the texts, their order and
// their number.
std::vector<std::string> Rows(const wxListCtrl& list)
{
    std::vector<std::string> rows;
    for (long row = 0; row < list.GetItemCount(); ++row)
        rows.push_back(list.GetItemText(row).utf8_string());
    return rows;
}

// Boxes differ only in name and horizontal position; the tests use 10 and 50 when they need two.
tovu::P<slx::CGraphicRectangle> Box(const char* name, double x)
{
    auto box = slx::CGraphicRectangle::Create(*wxBLACK_PEN, *wxBLUE_BRUSH, x, 20, 20, 20);
    box->SetName(name);
    return box;
}

// Page and editor are borrowed from the window and point to nothing valid once TearDown has reset
// it.
class EditorPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<DesignWindow>();
        window->Show();
        page = window->design;
        editor = page->GetEditor();
    }
    // The window goes first, then the event loop gets time until no status window is left, so the
    // next test does not start with windows of this one.
    void TearDown() override
    {
        window.reset();
        EXPECT_TRUE(testsupport::WaitFor("the status windows to go",
                                         [] { return flowtest::LiveStatusFrames() == 0; }));
    }

    /// Puts the boxes into the design and shows them, as a loaded project would.
    void Design(std::initializer_list<tovu::P<slx::CGraphicRectangle>> boxes)
    {
        // The boxes go straight into the document, past the editor. The page learns of them only
        // through SetItem, which is therefore called even for an empty set of boxes.
        for (const auto& box : boxes)
            window->item->GetDocument()->AddElement(box);
        page->SetItem(window->item);
    }

    std::unique_ptr<DesignWindow> window;
    slx::CEditorPanelItem* page = nullptr;
    slx::CEditor* editor = nullptr;
};

TEST_F(EditorPanelTest, ShowsTheElementsButtonsAndMenusOfTheDesign)
{
    // The tag is the only thing that marks a box as coming from the theme; the list shows such a
    // row in grey while the other keeps its normal colour.
    const auto theme = Box("From the theme", 50);
    theme->SetTag("theme", true);
    Design({Box("Own box", 10), theme});

    wxListCtrl& list = *page->GetElementList();
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"Own box", "From the theme"}));
    for (long row = 0; row < 2; ++row) {
        EXPECT_EQ(list.GetItemData(row), row);
        wxListItem entry;
        entry.SetId(row);
        entry.SetMask(wxLIST_MASK_IMAGE);
        ASSERT_TRUE(list.GetItem(entry));
        // The image index is the element's graphic type. Both boxes are rectangles, so the type of
        // one serves as the expected value for both rows.
        EXPECT_EQ(entry.GetImage(), theme->GetType());
    }
    EXPECT_EQ(list.GetItemTextColour(1), wxColour(128, 128, 128));
    EXPECT_NE(list.GetItemTextColour(0), wxColour(128, 128, 128));
    EXPECT_EQ(page->GetHelpTopic(), "slx_editor");
    EXPECT_EQ(page->GetNotebook()->GetSelection(), 0);

    // The buttons, with their labels; the New Table key holds a tab and so has no translation.
    const struct
    {
        wxCustomButton* button;
        const char* label;
        int id;
    } buttons[] = {{page->GetNewTextButton(), "New Text", 10018},
                   {page->GetNewTableButton(), "New Table", 12141}};
    for (const auto& expected : buttons) {
        ASSERT_NE(expected.button, nullptr);
        EXPECT_EQ(expected.button->GetLabel(), expected.label);
        EXPECT_EQ(expected.button->GetId(), expected.id);
    }
    for (int id : {10019, 12002})
        EXPECT_NE(page->FindWindow(id), nullptr) << id;

    wxMenuBar* bar = window->GetFrame()->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // An ASSERT, because the loop below reads the titles by index and must not run past the last
    // menu.
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    const char* const titles[] = {"&Edit", "&View", "Inser&t", "Ele&ment"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);
    // Compares pointers: the page must hand out the very menu that sits in the bar, as later
    // changes to it would otherwise not show.
    EXPECT_EQ(bar->GetMenu(1), page->GetViewMenu());
    const struct
    {
        int id;
        const char* label;
    } entries[] = {
        {10010, "Cut\tCtrl+X"},           {11850, "Select all\tCtrl+A"},
        {11642, "Zoom all Objects\tF8"},  {10018, "Text\tCtrl+T"},
        {11851, "Table of Contents"},     {11859, "Title"},
        {10016, "Send to front\tCtrl+F"}, {12003, "&Clear Background"},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.id);
        const wxMenuItem* found = bar->FindItem(entry.id);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetItemLabel(), entry.label);
    }
    // An id past the content ids, so no menu may offer it.
    EXPECT_EQ(bar->FindItem(11864), nullptr);
    // The tool count takes in separators as well as buttons, so adding or removing either changes
    // it.
    EXPECT_EQ(window->GetFrame()->GetToolBar()->GetToolsCount(), 17u + 5u);
    std::vector<wxAcceleratorEntry> keys;
    page->AddAccelerators(keys);
    EXPECT_EQ(keys.size(), 21u);

    EXPECT_TRUE(SaveFrameShot(window->GetFrame(), wxString(SCREENSHOT_DIR) + "/design-page.png"));
    page->GetNotebook()->SetSelection(1);
    EXPECT_TRUE(flowtest::SaveScreenshot(window->GetFrame(),
                                         wxString(SCREENSHOT_DIR) + "/design-page-objects.png"));
}

TEST_F(EditorPanelTest, TwoButtonsAreTheOneSwitchOfTheSidePanelAndShowWhichPageIsShown)
{
    Design({});
    // Lets the layout settle first, since the sizes compared below are not final right after the
    // window is shown.
    testsupport::RunEventLoop(200);
    auto& themes = wizardtest::Control<wxToggleButton>(*page, "ThemesButton");
    auto& objects = wizardtest::Control<wxToggleButton>(*page, "ObjectsButton");
    wxSimplebook& book = *page->GetNotebook();
    // No tabs of its own: the shown page takes the book's whole area.
    EXPECT_EQ(book.GetCurrentPage()->GetSize(), book.GetClientSize());
    // A real click flips the button and then sends the event. SetValue sends none, so both halves
    // are done here; the handler sees the button already in its new state.
    const auto click = [](wxToggleButton& button) {
        button.SetValue(!button.GetValue());
        wxCommandEvent toggled(wxEVT_TOGGLEBUTTON, button.GetId());
        toggled.SetEventObject(&button);
        toggled.SetInt(button.GetValue());
        button.ProcessWindowEvent(toggled);
    };
    // The steps build on each other. The second click on the objects button flips it from down to
    // up while its page is already shown, so the page has to press it down again. The last step
    // changes the book directly, and the buttons must follow that too.
    const struct
    {
        const char* step;
        std::function<void()> act;
        const char* shown;
    } steps[] = {
        {"first", [] {}, "ThemesPage"},
        {"objects clicked", [&] { click(objects); }, "ObjectsPage"},
        {"objects clicked again", [&] { click(objects); }, "ObjectsPage"},
        {"themes clicked", [&] { click(themes); }, "ThemesPage"},
        {"page chosen elsewhere", [&] { book.SetSelection(1); }, "ObjectsPage"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.act();
        EXPECT_EQ(book.GetCurrentPage()->GetName(), step.shown);
        EXPECT_EQ(themes.GetValue(), std::string(step.shown) == "ThemesPage");
        EXPECT_EQ(objects.GetValue(), std::string(step.shown) == "ObjectsPage");
    }
}

TEST_F(EditorPanelTest, TellsOnceOfTheTextsThatCouldNotBeReadWhenTheDesignShows)
{
    // Silences the log for the rest of the test, so the note expected below cannot be a log
    // message: it has to be a dialog of its own.
    const wxLogNull quiet;
    std::string archive;
    {
        slx::CStringOutputStream out(archive);
        slx::CZipWriter zip(out);
        // Both elements are left open, so the entry is found in the archive but is not well-formed
        // XML and cannot be read.
        zip.AddEntry("text0.xml", std::string("<richtext><paragraph>"));
        zip.Close();
    }
    slx::CXmlDocument xml;
    // Builds the node of a text whose content lies in a separate archive entry; the attachment's
    // name is what leads the reader to "text0.xml".
    slx::CXmlNode* node = xml.SetRoot("text");
    node->SetAttribute("name", "Liner notes");
    node->AppendChild("attachment-richtextbuffer")->SetAttribute("name", "text0.xml");
    const auto text = slx::CGraphicText::Create();
    text->ReadXml(node, slx::CZipCatalogue::Create(archive).get());

    // Has to be in place before the page is shown and entered, so that it catches the dialog and
    // no one has to answer it.
    testsupport::DialogRecorder dialogs;
    window->item->GetDocument()->AddElement(text);
    page->SetItem(window->item);
    // As the main window enters the page.
    page->CanEnterPage(nullptr, 0, 0);
    EXPECT_TRUE(testsupport::WaitFor("a note", [&] { return !dialogs.GetShown().empty(); }));
    // The first dialog has been seen; this extra time lets a second one turn up before the count
    // is checked.
    testsupport::RunEventLoop(100);
    ASSERT_EQ(dialogs.GetShown().size(), 1u);
    const wxString message = dialogs.GetShown().front().message;
    EXPECT_NE(message.Find("\"Liner notes\""), wxNOT_FOUND) << message;
    EXPECT_NE(message.Find("'text0.xml'"), wxNOT_FOUND) << message;

    // Entered again, the page tells nothing new.
    page->CanEnterPage(nullptr, 0, 0);
    testsupport::RunEventLoop(100);
    EXPECT_EQ(dialogs.GetShown().size(), 1u);
}

TEST_F(EditorPanelTest, CommandTextsComeFromTheTable)
{
    // The accelerator is joined to the text with a tab, and an empty one adds nothing. Where the
    // lookup finds no text, the result stays empty even if an accelerator is given, as with 4711
    // and "F1". 11859 has no text here although the menu shows it as "Title".
    const struct
    {
        int id;
        const char* accelerator;
        const char* text;
    } cases[] = {
        {11857, "Ctrl+Z", "Undo\tCtrl+Z"}, {12141, "", "Table"}, {11643, "", "Flip vertical"},
        {12002, "", "&Load Background"},   {11859, "", ""},      {4711, "F1", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(slx::CEditorPanel::GetCommandText(c.id, c.accelerator), c.text) << c.id;
}

TEST_F(EditorPanelTest, CommandsAreEnabledByTheSelection)
{
    Design({Box("A", 10), Box("B", 50)});
    wxListCtrl& list = *page->GetElementList();
    // Commands that work on whatever is selected, be it one element or several.
    const std::vector<int> needSelection = {12001, 11627, 11628, 11643, 11644,
                                            11852, 10010, 10011, 10007, 10008};
    // "anything" holds from one selected element on, while "edit" and "frontBack" hold for the
    // single element but not for both together.
    struct State
    {
        const char* name;
        std::vector<long> rows;
        bool anything;
        bool edit;
        bool frontBack;
    };
    const State states[] = {
        {"nothing", {}, false, false, false},
        {"one", {1}, true, true, true},
        {"all", {0, 1}, true, false, false},
    };
    // The arrangement submenu of the main window's resources follows the selection as well.
    const std::unique_ptr<wxMenu> resource(wxXmlResource::Get()->LoadMenu("EditorFrameMenu"));
    ASSERT_NE(resource, nullptr);
    wxMenuItem* front = resource->FindItem(XRCID("FrontMenu"));
    ASSERT_NE(front, nullptr);
    ASSERT_NE(front->GetSubMenu(), nullptr);
    wxMenuItem* toFront = front->GetSubMenu()->FindItem(10016);
    ASSERT_NE(toFront, nullptr);
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        // Rows selected in the list select their elements.
        for (long row = 0; row < list.GetItemCount(); ++row)
            list.SetItemState(row, 0, wxLIST_STATE_SELECTED);
        for (long row : state.rows)
            list.SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // Carries the rows over to the editor. The ASSERT after it makes sure the selection is
        // right before any command state is read from it.
        page->SyncSelectionFromList();
        ASSERT_EQ(editor->GetSelectionCount(), static_cast<int>(state.rows.size()));
        for (int id : needSelection)
            EXPECT_EQ(window->Query(id).GetEnabled(), state.anything) << id;
        EXPECT_EQ(window->Query(10006).GetEnabled(), state.edit);
        // This menu is attached to no window, so nothing updates it by itself. Passing the frame's
        // handler lets the same update handlers answer for it as for the menu bar.
        resource->UpdateUI(window->GetFrame()->GetEventHandler());
        EXPECT_EQ(front->IsEnabled(), state.anything);
        EXPECT_EQ(toFront->IsEnabled(), state.frontBack);
        EXPECT_EQ(window->Query(10016).GetEnabled(), state.frontBack);
        EXPECT_EQ(window->Query(10017).GetEnabled(), state.frontBack);
        // Holds in all three states: selecting everything needs no selection, and no background
        // has been loaded that could be cleared.
        EXPECT_TRUE(window->Query(11850).GetEnabled());
        EXPECT_FALSE(window->Query(12003).GetEnabled());
    }

    // The editor's own selection re-selects the rows without rebuilding them.
    editor->ClearSelection(true);
    editor->Select(window->item->GetDocument()->GetElement(0), true);
    // Both rows were selected in the last state, so the check on row 1 shows that the page also
    // takes marks away and does not only add them.
    editor->NotifySelectionChanged();
    EXPECT_EQ(list.GetItemState(0, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    EXPECT_EQ(list.GetItemState(1, wxLIST_STATE_SELECTED), 0);
    // Re-selecting rows must not travel back from the list and change the editor's selection.
    EXPECT_EQ(editor->GetSelectionCount(), 1);
}

TEST_F(EditorPanelTest, InsertingAndChangingTheThemeUndoThroughThePageCommands)
{
    // Set before the insert, because the automatic text is expected to hold the title as soon as
    // it is created.
    window->GetProject()->GetContent()->title = "Night Drive";
    const wxUpdateUIEvent nothing = window->Query(11857);
    EXPECT_FALSE(nothing.GetEnabled());
    EXPECT_EQ(nothing.GetText(), "Undo\tCtrl+Z");

    // The automatic text of the disc title shows the title at once.
    window->Command(11859);
    // Used again after the theme change has been undone, so by then this same container must hold
    // the item's elements once more.
    slx::CGraphicContainer& design = *window->item->GetDocument();
    ASSERT_EQ(design.GetCount(), 1);
    auto* text = dynamic_cast<slx::CGraphicText*>(design.GetElement(0).get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetRichTextBuffer()->GetText(), "Night Drive");
    EXPECT_EQ(page->GetElementList()->GetItemCount(), 1);
    EXPECT_TRUE(window->Query(11857).GetEnabled());
    EXPECT_TRUE(window->GetProject()->IsModified());

    // Ids past the content ids add nothing.
    window->Command(11864);
    EXPECT_EQ(design.GetCount(), 1);

    // A double click on a theme replaces the design.
    slx::CThemeList* themeList = page->GetThemeList();
    ASSERT_NE(themeList, nullptr);
    ASSERT_EQ(themeList->GetItemCount(), 2);
    DoubleClick(*themeList, 1);
    EXPECT_EQ(window->item->GetTheme()->GetName(), "Meadow");
    // The list is only searched for the theme's box; nothing is said about other rows.
    std::vector<std::string> rows = Rows(*page->GetElementList());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Meadow frame"), rows.end());
    EXPECT_EQ(window->Query(11857).GetText(), "Undo: Change theme to \"Meadow\"\tCtrl+Z");
    // The menu's entry reads so before the menu opens: GTK sizes the menu before the update
    // pass that runs when it opens.
    EXPECT_EQ(window->GetFrame()->GetMenuBar()->FindItem(11857)->GetItemLabel(),
              "Undo: Change theme to \"Meadow\"\tCtrl+Z");

    // Change Theme without a selected row does nothing.
    window->Command(11854);
    EXPECT_EQ(window->Query(11857).GetText(), "Undo: Change theme to \"Meadow\"\tCtrl+Z");

    // The history holds the insert and then the theme change. The first undo takes back the theme
    // and leaves the text, the second takes back the text and leaves no elements, and one redo
    // brings the text back.
    window->Command(11857);
    EXPECT_EQ(Rows(*page->GetElementList()), (std::vector<std::string>{"Night Drive"}));
    EXPECT_EQ(window->Query(11858).GetText(), "Redo: Change theme to \"Meadow\"\tCtrl+Y");
    window->Command(11857);
    EXPECT_EQ(design.GetCount(), 0);
    EXPECT_TRUE(Rows(*page->GetElementList()).empty());
    window->Command(11858);
    EXPECT_EQ(design.GetCount(), 1);
}

TEST_F(EditorPanelTest, UndoingBackToTheSavedStateClearsModifiedAndTheTitle)
{
    const ScratchFolder folder;
    const slx::CProject& project = *window->GetProject();
    const int insert = 11859;
    const int undo = slx::CEditorCommandTable::kIdUndo;
    const int redo = slx::CEditorCommandTable::kIdRedo;
    struct Step
    {
        const char* what;
        std::function<void()> run;
        bool modified;
    };
    // The id is captured by copy, because the parameter is gone by the time the returned function
    // runs.
    auto command = [&](int id) { return [&, id] { window->Command(id); }; };
    // Modified depends on the distance from the saved point, not on the last action. The save
    // happens with one insert in the history. A second insert moves away from it, one undo returns
    // to it, another undo goes past it and is modified again, and a redo gets back to it.
    const Step steps[] = {
        {"edit", command(insert), true},
        {"undo back", command(undo), false},
        {"redo", command(redo), true},
        {"save",
         [&] {
             // A failed ASSERT leaves only this lambda; the loop goes on, and the checks after the
             // step still run.
             ASSERT_TRUE(
                 window->SaveProjectTo(wxFileName(wxString::FromUTF8(folder / "undo.slxprj"))));
         },
         false},
        {"edit after saving", command(insert), true},
        {"undo to the save", command(undo), false},
        {"undo past the save", command(undo), true},
        {"redo to the save", command(redo), false},
        // A change that no design history holds stays whatever the design undoes.
        {"page change", [&] { window->SetModified(true); }, true},
        {"edit", command(insert), true},
        {"undo", command(undo), true},
    };
    EXPECT_FALSE(project.IsModified());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        EXPECT_EQ(step.modified, project.IsModified());
        // The title must show the mark exactly when the project is modified, and already when the
        // command returns.
        EXPECT_EQ(step.modified, window->GetFrame()->GetTitle().EndsWith(" *]"));
    }
}

TEST_F(EditorPanelTest, InsertedTablesAreFilledFromTheProject)
{
    // The tracks are added before the commands, as the table is filled from them when it is
    // inserted.
    const tovu::P<slx::CContent> content = window->GetProject()->GetContent();
    for (const char* title : {"Intro", "Coda"}) {
        const auto track = slx::CContentItem::Create();
        track->title = title;
        content->AddItem(track);
    }
    // A table of contents takes the project's tracks; a plain table's markup is translated.
    window->Command(11851);
    window->Command(12141);
    slx::CGraphicContainer& design = *window->item->GetDocument();
    ASSERT_EQ(design.GetCount(), 2);
    const auto contents = design.GetElement(0);
    EXPECT_EQ(contents->GetType(), slx::GraphicType::TableContent);
    EXPECT_EQ(contents->GetContentId(), "$items");
    auto* tracks = dynamic_cast<slx::CGraphicTable*>(contents.get());
    ASSERT_NE(tracks, nullptr);
    // A lower bound: there must be room for the two tracks, while further rows are allowed.
    EXPECT_GE(tracks->GetRowCount(), 2);
    auto* plain = dynamic_cast<slx::CGraphicTable*>(design.GetElement(1).get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetCell(0, 0)->GetBuffer()->GetText(), "Title");
    EXPECT_EQ(page->GetElementList()->GetItemCount(), 2);
}

TEST_F(EditorPanelTest, KeysReachTheEditorWhileTheCanvasHasTheFocus)
{
    Design({Box("A", 10), Box("B", 50)});
    // The focus change needs a turn of the event loop to take effect; keys sent too early could go
    // to another window.
    editor->SetFocus();
    testsupport::RunEventLoop(100);
    // Sends keys through the window system and not straight to a handler, so each one has to be
    // waited for before its result is checked.
    wxUIActionSimulator keys;
    keys.Char('a', wxMOD_CONTROL);
    EXPECT_TRUE(testsupport::InputHandled());
    EXPECT_EQ(editor->GetSelectionCount(), 2);

    // Deletes what Ctrl+A has just selected, so both boxes go in a single command. One Ctrl+Z then
    // restores both, in their old order.
    keys.Char(WXK_DELETE);
    EXPECT_TRUE(testsupport::InputHandled());
    EXPECT_EQ(window->item->GetDocument()->GetCount(), 0);
    EXPECT_TRUE(Rows(*page->GetElementList()).empty());

    keys.Char('z', wxMOD_CONTROL);
    EXPECT_TRUE(testsupport::InputHandled());
    EXPECT_EQ(window->item->GetDocument()->GetCount(), 2);
    EXPECT_EQ(Rows(*page->GetElementList()), (std::vector<std::string>{"A", "B"}));
}

TEST_F(EditorPanelTest, TheMouseSelectsAndMovesAPictureOnTheCanvas)
{
    // The page's own set-up, nothing set by hand: presses from the X server reach the editor.
    const auto picture =
        slx::CGraphicImage::Create(ttm::CRect(20, 20, 40, 30), wxBitmap(wxImage(8, 8)));
    window->item->GetDocument()->AddElement(picture);
    page->SetItem(window->item);
    window->GetFrame()->SetSize(900, 640);
    // The window system may apply the size late. The screen points below depend on the view
    // matrix, so they are worked out only once the size has settled.
    EXPECT_TRUE(testsupport::WaitFor("the window to take its size", [&] {
        return window->GetFrame()->GetSize() == wxSize(900, 640);
    }));
    EXPECT_TRUE(testsupport::InputHandled());
    // Goes from design units through the view matrix to client pixels and from there to the
    // screen, where the simulated mouse works.
    const auto screen = [&](double x, double y) {
        const ttm::CPoint p = editor->GetViewMatrix().transformPoint(ttm::CPoint(x, y));
        return editor->ClientToScreen(wxPoint(int(p.x), int(p.y)));
    };
    const wxPoint from = screen(40, 35);
    const wxPoint to = screen(70, 55);
    wxUIActionSimulator mouse;
    mouse.MouseMove(from);
    mouse.MouseDown();
    EXPECT_TRUE(testsupport::InputHandled());
    for (int step = 1; step <= 5; ++step) {
        // Several small moves give the editor a run of motion events, as a hand would. Multiplying
        // before dividing keeps the rounding small and makes the fifth step land exactly on the
        // target.
        mouse.MouseMove(from + (to - from) * step / 5);
        EXPECT_TRUE(testsupport::InputHandled());
    }
    mouse.MouseUp();
    EXPECT_TRUE(testsupport::InputHandled());

    ASSERT_EQ(editor->GetSelectionCount(), 1);
    EXPECT_EQ(editor->GetSelectedElement(0), picture);
    // The full drag would bring the centre to about 70, 55. Asking only for more than half of the
    // way, past 55 and 45, leaves room for pixel rounding.
    EXPECT_GT(picture->GetCenter().x, 55);
    EXPECT_GT(picture->GetCenter().y, 45);
    EXPECT_EQ(window->Query(11857).GetText(), "Undo: Move\tCtrl+Z");
    window->Command(11857);
    EXPECT_DOUBLE_EQ(picture->GetCenter().x, 40);
    EXPECT_DOUBLE_EQ(picture->GetCenter().y, 35);
    // Five mouse moves count as one step in the history: a single undo empties it.
    EXPECT_EQ(editor->GetUndoOperation(), nullptr);
}

TEST_F(EditorPanelTest, ZoomFactorsOutsideOneToFiveAreIgnored)
{
    Design({Box("A", 10)});
    const struct
    {
        int id;
        double factor;
    } cases[] = {{11634, 4.0}, {11631, 1.0}, {11635, 1.0}, {11641, 1.0}};
    // Each case starts from the factor the one before has left. 11634 gives 4 and 11631 brings it
    // back to 1; the last two commands must then leave it at 1.
    for (const auto& c : cases) {
        window->Command(c.id);
        EXPECT_EQ(editor->zoomFactor, c.factor) << c.id;
    }
    // The design page opens on the item and its background overlap.
    const slx::CSheetItemFormat& format = *window->item->GetFormat();
    // Showing the item again resets the view that the commands above have changed.
    page->SetItem(window->item);
    const ttm::CRect zoom = editor->GetZoomRect(false);
    // The overlap lies on all sides, so the view starts one overlap before the origin and is two
    // overlaps larger. With a width of 120 and an overlap of 3 it would run from -3 and be 126
    // wide.
    EXPECT_DOUBLE_EQ(zoom.x, -format.backgroundOverlap);
    EXPECT_DOUBLE_EQ(zoom.width, format.width + 2 * format.backgroundOverlap);
    EXPECT_DOUBLE_EQ(zoom.height, format.height + 2 * format.backgroundOverlap);
}

/// The theme editor windows that are open.
std::vector<slx::CThemeFrame*> ThemeFrames()
{
    // A destroyed frame can stay in the list of top-level windows until the event loop deletes it,
    // so frames on their way out are left out.
    std::vector<slx::CThemeFrame*> frames;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<slx::CThemeFrame*>(window);
            frame && !frame->IsBeingDeleted())
            frames.push_back(frame);
    return frames;
}

TEST_F(EditorPanelTest, OpensTheThemeEditorOnTheSelectedThemeOrANewOne)
{
    // The item takes "Meadow"; showing the item again selects that theme's row.
    slx::CThemeList* themeList = page->GetThemeList();
    DoubleClick(*themeList, 1);
    page->SetItem(window->item);
    ASSERT_EQ(slx::GetSelectedListItem(*themeList), 1);
    // Frames are counted over the whole program, so one left open by another test would spoil the
    // counts below.
    ASSERT_TRUE(ThemeFrames().empty());

    window->Command(slx::CEditorPanelItem::kIdOpenThemeEditor);
    std::vector<slx::CThemeFrame*> frames = ThemeFrames();
    ASSERT_EQ(frames.size(), 1u);
    slx::CThemeFrame* meadow = frames[0];
    EXPECT_TRUE(meadow->IsShown());
    EXPECT_EQ(meadow->GetTitle(), "Theme Editor [Meadow.slxtheme]");
    const auto design = meadow->GetTheme()->FindItem(*window->item->GetFormat())->GetDocument();
    ASSERT_EQ(design->GetCount(), 1);
    EXPECT_EQ(design->GetElement(0)->GetName(), "Meadow frame");

    window->Command(slx::CEditorPanelItem::kIdThemeEditor);
    frames = ThemeFrames();
    ASSERT_EQ(frames.size(), 2u);
    // The order of the top-level windows is not relied on: the new frame is whichever one is not
    // "Meadow".
    slx::CThemeFrame* fresh = frames[0] == meadow ? frames[1] : frames[0];
    EXPECT_TRUE(fresh->IsShown());
    EXPECT_EQ(fresh->GetTitle(), "Theme Editor [unnamed]");
    for (slx::CThemeFrame* frame : frames)
        frame->Destroy();
    // Destroy only marks a frame for deletion; the event loop carries it out before the next test.
    testsupport::RunEventLoop(20);
}

TEST(EditorPanelThemeItem, HasNoThemesPageAndTogglesItsObjects)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "theme", wxDefaultPosition, wxSize(800, 600));
    // The same number, 5, is given to the page and used to fetch the theme's item, so the two
    // belong together.
    auto* page = new slx::CEditorPanelThemeItem(5, frame);
    page->CreateControls();
    const auto theme = slx::CTheme::Create();
    page->SetItem(theme->GetItem(5));
    EXPECT_TRUE(page->GetEditor()->IsThemeEditor());
    EXPECT_FALSE(page->GetEditor()->locked);
    EXPECT_EQ(page->GetEditor()->GetPaintMode(), 2);
    EXPECT_EQ(page->GetNotebook()->GetPageCount(), 1u);
    EXPECT_EQ(page->GetThemeList(), nullptr);
    // One page: no switch.
    EXPECT_FALSE(page->FindWindow("ThemesButton")->IsShown());
    EXPECT_FALSE(page->FindWindow("ObjectsButton")->IsShown());
    wxWindow* objects = page->GetObjectsArea();
    ASSERT_NE(objects, nullptr);
    EXPECT_FALSE(objects->IsShown());

    // Never attached to a frame, so it can be a local; it deletes its menus when the test ends.
    wxMenuBar bar;
    page->CreateMenus(&bar);
    wxMenu* view = page->GetViewMenu();
    const wxMenuItem* last = view->FindItemByPosition(view->GetMenuItemCount() - 1);
    EXPECT_EQ(last->GetId(), 12123);
    EXPECT_EQ(last->GetItemLabel(), "Show Objects\tF11");
    // The area starts hidden and the same command flips it each time, so the first event shows it
    // and the second hides it again.
    for (bool shown : {true, false}) {
        wxCommandEvent toggle(wxEVT_MENU, 12123);
        page->ProcessWindowEvent(toggle);
        EXPECT_EQ(objects->IsShown(), shown);
    }
    frame->Destroy();
}

TEST(EditorPanelCommands, EachTableRowShowsInTheWindowAndReachesThePage)
{
    using Table = slx::CEditorCommandTable;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "commands", wxDefaultPosition, wxSize(800, 600));
    // A theme page: its editor inserts without opening an element editor.
    auto* page = new slx::CEditorPanelThemeItem(5, frame);
    page->CreateControls();
    const auto theme = slx::CTheme::Create();
    page->SetItem(theme->GetItem(5));
    // On the heap, unlike in the test above, because the frame takes ownership of the bar it is
    // given.
    auto* bar = new wxMenuBar;
    page->CreateMenus(bar);
    frame->SetMenuBar(bar);
    wxToolBar* tools = frame->CreateToolBar();
    page->CreateToolBarItems(tools);
    tools->Realize();
    std::vector<wxAcceleratorEntry> keys;
    page->AddAccelerators(keys);
    // The background command asks for a file: Cancel.
    const testsupport::DialogRecorder cancel(wxID_CANCEL);

    // True if the command is placed in at least one of the given places; a command can have
    // several placements.
    const auto at = [](const Table::Command& command, std::initializer_list<Table::Place> places) {
        for (const Table::Placement& placement : command.places)
            for (Table::Place place : places)
                if (placement.place == place)
                    return true;
        return false;
    };
    for (const Table::Command& command : Table::Commands()) {
        // A row without an id is no command, so there is nothing to look up or send.
        if (!command.id)
            continue;
        SCOPED_TRACE(command.id);
        const bool inMenus =
            at(command,
               {Table::Place::EditMenu, Table::Place::ViewMenu, Table::Place::InsertMenu,
                Table::Place::ElementMenu, Table::Place::AutomaticTextMenu});
        // FindItem also searches submenus, so an entry of the automatic text menu is found from
        // the bar. The comparison works both ways: a command with no menu place must not turn up
        // in one.
        EXPECT_EQ(bar->FindItem(command.id) != nullptr, inMenus);
        EXPECT_EQ(tools->FindById(command.id) != nullptr, at(command, {Table::Place::ToolBar}));
        const bool keyed = std::any_of(keys.begin(), keys.end(), [&](const wxAcceleratorEntry& k) {
            return k.GetCommand() == command.id;
        });
        EXPECT_EQ(keyed, command.accelerator != nullptr);
        // A row can stand for a range of ids. Both ends are sent; with lastId 0 the row has a
        // single id, which is then simply sent twice.
        const int last = command.lastId ? command.lastId : command.id;
        for (int id : {command.id, last}) {
            wxCommandEvent event(wxEVT_MENU, id);
            event.SetEventObject(page);
            // Keeps the event from going up to the frame, so the result tells whether the page
            // itself handled it.
            event.StopPropagation();
            // The expected answer comes from the table as well, so a row whose scope does not
            // match the page's handlers fails here. The commands really run, one after another, on
            // the same page.
            EXPECT_EQ(page->ProcessWindowEvent(event), Table::Answers(command, Table::Scope::Page))
                << id;
        }
    }
    frame->Destroy();
    testsupport::RunEventLoop(20);
}

} // namespace
