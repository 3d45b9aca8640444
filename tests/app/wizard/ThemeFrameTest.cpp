// The theme editor window: new, design, thumbnail, save, reopen, open from the theme database,
// failed saves and unreadable files.
#include "app/document/CGraphicRectangle.h"
#include "app/document/CSheetItemFormat.h"
#include "app/document/CTheme.h"
#include "app/document/CThemeManager.h"
#include "app/core/CNotifyEvent.h"
#include "app/core/Enumerations.h"
#include "app/editor/CEditor.h"
#include "app/editor/view/CView.h"
#include "app/wizard/CEditorPanelThemeItem.h"
#include "app/wizard/CThemeFrame.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/app/wizard/flow/FlowTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const testing::Environment* const themeFrameResources =
    testing::AddGlobalTestEnvironment(new flowtest::StagedResources);

/// Answers the file dialogs from a queue: an empty answer is a cancelled dialog.
class ScriptedThemeFrame : public slx::CThemeFrame
{
public:
    // Answers are taken from the front, one per dialog. Once the queue is empty, each further
    // dialog counts as cancelled.
    std::deque<wxString> files;
    // The folder each file dialog started in. Its size is also the number of file dialogs asked
    // for.
    std::vector<wxString> folders;

    using CThemeFrame::LoadThumbnail;

    // Sends a menu command to the frame itself, so it takes the same way as a real choice,
    // including the frame's decision whether a design page gets it.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(this);
        ProcessWindowEvent(event);
    }
    /// The state the frame's update-UI pass gives the command; unset when nothing answered.
    wxUpdateUIEvent Query(int id)
    {
        // The event is returned so that the caller can tell "disabled" from "nobody answered":
        // GetSetEnabled is true only if a handler set the state.
        wxUpdateUIEvent event(id);
        event.SetEventObject(this);
        ProcessWindowEvent(event);
        return event;
    }
    /// A design change as the design page reports it.
    void Design(int item, const wxString& name)
    {
        const auto box = slx::CGraphicRectangle::Create(*wxBLACK_PEN, *wxRED_BRUSH, 5, 5, 30, 20);
        box->SetName(name);
        GetTheme()->GetItem(item)->GetDocument()->AddElement(box);
        slx::CNotifyEvent changed;
        // Adding the element alone does not go through the page, so the change is fired on its hub
        // by hand. Item and page share the index, which needs one page per theme item in the same
        // order.
        GetPages()[static_cast<size_t>(item)]->GetNotificationHub()->Fire(changed);
    }
    bool SaveAsEnabled() const { return GetMenuBar()->FindItem(kIdSaveThemeAs)->IsEnabled(); }

protected:
    wxString ChooseFile(const wxString&, const wxString&, long, const wxFileName& folder) override
    {
        // Noted before the check for an empty queue, so that a cancelled dialog is counted too.
        folders.push_back(folder.GetPath());
        if (files.empty())
            return wxString();
        const wxString file = files.front();
        files.pop_front();
        return file;
    }
};

std::string WriteImage(const fs::path& file, int width, int height)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 40, 120, 200);
    EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG));
    return file.string();
}

int Shell(const std::string& command)
{
    // The result is what std::system returns, where 0 means success. A tool that is not installed
    // gives another value and fails the check.
    return std::system((command + " >/dev/null 2>&1").c_str());
}

wxString ElementName(const slx::CTheme& theme, int item)
{
    // A design with no element or with several gives an empty name, so comparing with a name also
    // checks that there is exactly one element.
    const auto document = theme.GetItem(item)->GetDocument();
    return document->GetCount() == 1 ? document->GetElement(0)->GetName() : wxString();
}

class ThemeFrame : public testing::Test
{
protected:
    void TearDown() override
    {
        // Destroy only schedules the deletion of a top-level window, so the event loop runs for a
        // moment to carry it out. The pointer is null when a test has already closed the frame.
        if (frame)
            frame->Destroy();
        testsupport::RunEventLoop(20);
    }
    fs::path Path(const std::string& name) const { return fs::path(folder.path()) / name; }

    ScratchFolder folder;
    // Created with new because wx deletes its top-level windows itself; a frame held by value
    // would be deleted twice.
    ScriptedThemeFrame* frame = new ScriptedThemeFrame();
};

TEST_F(ThemeFrame, DesignsTwoItemsWithThumbnailSavesAndReopens)
{
    EXPECT_EQ(frame->GetTitle(), "Theme Editor [unnamed]");
    EXPECT_FALSE(frame->SaveAsEnabled());
    ASSERT_EQ(frame->GetPages().size(), static_cast<size_t>(frame->GetTheme()->GetItemCount()));
    // The notebook has the "General" page in front of the design pages. Notebook page n + 1
    // therefore shows design page n, as page 6 shows GetPages()[5].
    EXPECT_EQ(frame->GetNotebook()->GetPageCount(), frame->GetPages().size() + 1);

    frame->Design(5, "front box");
    frame->Design(8, "disc box");
    EXPECT_EQ(frame->GetTitle(), "Theme Editor [unnamed*]");
    frame->LoadThumbnail(WriteImage(Path("thumb.png"), 128, 96));

    const std::string file = Path("Mine.slxtheme").string();
    // The theme has no file yet, so the save command asks for one and gets this answer.
    frame->files = {wxString::FromUTF8(file)};
    frame->Command(slx::CThemeFrame::kIdSaveTheme);
    EXPECT_EQ(frame->GetTitle(), "Theme Editor [Mine.slxtheme]");
    // "Save as" was disabled for the unnamed theme and opens once the theme has a file.
    EXPECT_TRUE(frame->SaveAsEnabled());
    ASSERT_EQ(frame->folders.size(), 1u);
    EXPECT_EQ(frame->folders[0], slx::CThemeFrame::GetUserThemesDir().GetPath());

    // Other programs read the result here, so the check does not rest on the frame's own loading
    // code.
    EXPECT_EQ(Shell("unzip -t '" + file + "'"), 0);
    EXPECT_EQ(Shell("cd '" + folder.path() + "' && unzip -o '" + file + "' -d out"), 0);
    EXPECT_EQ(Shell("xmllint --noout '" + Path("out/theme.xml").string() + "'"), 0);
    // The thumbnail entry is the one other than the designs' and theme.xml.
    EXPECT_EQ(Shell("cd '" + Path("out").string()
                    + "' && for f in *; do identify -format '%wx%h\\n' \"$f\"; done 2>/dev/null "
                      "| grep -qx 128x96"),
              0);

    // A second frame loads the file, so that everything checked below comes from the disk and not
    // from the theme still open in the first.
    auto* reopened = new ScriptedThemeFrame();
    ASSERT_TRUE(reopened->OpenTheme(wxFileName(wxString::FromUTF8(file))));
    EXPECT_EQ(reopened->GetTitle(), "Theme Editor [Mine.slxtheme]");
    EXPECT_EQ(ElementName(*reopened->GetTheme(), 5), "front box");
    EXPECT_EQ(ElementName(*reopened->GetTheme(), 8), "disc box");
    ASSERT_NE(reopened->GetTheme()->GetThumbnail(), nullptr);
    EXPECT_EQ(reopened->GetTheme()->GetThumbnail()->GetSize(), wxSize(128, 96));
    EXPECT_TRUE(reopened->GetThumbnailView()->statusText.empty());

    // What the user sees: the reopened theme on its jewel-case front page.
    reopened->Show();
    reopened->GetNotebook()->SetSelection(6);
    testsupport::RunEventLoop(300);
    testsupport::CaptureClient(*reopened).SaveFile(wxString(SCREENSHOT_DIR) + "/theme-frame.png",
                                                   wxBITMAP_TYPE_PNG);
    reopened->GetNotebook()->SetSelection(0);
    testsupport::RunEventLoop(200);
    testsupport::CaptureClient(*reopened).SaveFile(
        wxString(SCREENSHOT_DIR) + "/theme-frame-general.png", wxBITMAP_TYPE_PNG);
    // The fixture destroys only its own frame, so this one has to be destroyed here.
    reopened->Destroy();
}

TEST_F(ThemeFrame, ThumbnailMustBe128By96)
{
    // The two refused sizes miss by one pixel in one direction each, so width and height are both
    // shown to be checked exactly.
    const struct
    {
        int width, height;
        bool accepted;
    } cases[] = {{128, 96, true}, {129, 96, false}, {128, 95, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        ASSERT_TRUE(frame->NewTheme());
        testsupport::DialogRecorder dialogs(wxID_OK);
        frame->LoadThumbnail(WriteImage(Path("t.png"), c.width, c.height));
        EXPECT_EQ(frame->GetTheme()->GetThumbnail() != nullptr, c.accepted);
        // A refused picture leaves the theme unmodified, just as it leaves the thumbnail empty.
        EXPECT_EQ(frame->GetTheme()->IsModified(), c.accepted);
        ASSERT_EQ(dialogs.GetShown().size(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_EQ(dialogs.GetShown()[0].message, "The size of the thumbnail is not valid.");
        }
        // Removes the mark an accepted thumbnail left, so that the next round's NewTheme starts
        // from a theme without unsaved changes.
        frame->GetTheme()->SetModified(false);
    }
    testsupport::DialogRecorder dialogs(wxID_OK);
    // The name ends in .png but the content is text, so the loading itself fails, and that too is
    // reported with one dialog.
    testsupport::WriteFile(Path("not-an-image.png"), "text");
    frame->LoadThumbnail(wxString::FromUTF8(Path("not-an-image.png").string()));
    EXPECT_EQ(dialogs.GetShown().size(), 1u);

    // Clearing, even without a thumbnail, marks the theme and shows the placeholder text.
    for (int i = 0; i < 2; ++i) {
        // Reset in every round, so the mark found below can only come from this round's clearing.
        frame->GetTheme()->SetModified(false);
        wxCommandEvent clear(wxEVT_BUTTON, XRCID("ClearThumbnailButton"));
        frame->ProcessWindowEvent(clear);
        EXPECT_EQ(frame->GetTheme()->GetThumbnail(), nullptr);
        EXPECT_TRUE(frame->GetTheme()->IsModified());
        EXPECT_EQ(frame->GetThumbnailView()->statusText, "<No thumbnail selected>");
    }
}

using flowtest::WithoutOverride;

TEST_F(ThemeFrame, FailedSaveIntoReadOnlyFolderReportsAndKeepsTheMark)
{
    fs::create_directories(Path("locked"));
    const std::string file = (Path("locked") / "Old.slxtheme").string();
    frame->Design(5, "old");
    // Saved once while the folder can be written. This gives the theme its file, so the command
    // below saves there without asking for a name.
    ASSERT_TRUE(frame->SaveThemeTo(wxFileName(wxString::FromUTF8(file))));
    const std::string before = testsupport::ReadFile(file);
    // Without write permission on the folder no file can be created or replaced in it. The file is
    // made read-only as well, so it cannot be overwritten in place either.
    fs::permissions(Path("locked"),
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read
                        | fs::perms::others_exec);
    fs::permissions(file, fs::perms::owner_read | fs::perms::others_read);

    frame->Design(8, "new");
    testsupport::DialogRecorder dialogs(wxID_OK);
    {
        // Only the save runs in this scope; the permissions are changed back after it has ended.
        const WithoutOverride asUser;
        frame->Command(slx::CThemeFrame::kIdSaveTheme);
    }
    // Restored so that the scratch folder can be removed, since deleting a file needs write
    // permission on its folder.
    fs::permissions(Path("locked"), fs::perms::all);
    ASSERT_EQ(dialogs.GetShown().size(), 1u);
    EXPECT_EQ(dialogs.GetShown()[0].title, "Error");
    EXPECT_TRUE(frame->GetTheme()->IsModified());
    EXPECT_EQ(frame->GetTitle(), "Theme Editor [Old.slxtheme*]");
    // The failed save must not have touched the old file, not even in part, so its bytes are
    // compared.
    EXPECT_EQ(testsupport::ReadFile(file), before);
}

TEST_F(ThemeFrame, SavingADesignBeyondItsContentBoxAsksFirst)
{
    const std::string file = Path("Wide.slxtheme").string();
    frame->Design(5, "inside");
    ASSERT_TRUE(frame->SaveThemeTo(wxFileName(wxString::FromUTF8(file))));
    const std::string before = testsupport::ReadFile(file);
    // The rectangle starts at x = -3, left of the design's edge at 0.
    frame->GetTheme()->GetItem(5)->GetDocument()->AddElement(
        slx::CGraphicRectangle::Create(*wxBLACK_PEN, *wxRED_BRUSH, -3, 5, 10, 10));
    // "No" comes first because it leaves everything as it was: the file is unchanged and the same
    // question comes again. "Yes" then writes the file.
    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer);
        testsupport::DialogRecorder dialogs(answer);
        frame->Command(slx::CThemeFrame::kIdSaveTheme);
        ASSERT_EQ(dialogs.GetShown().size(), 1u);
        EXPECT_EQ(dialogs.GetShown()[0].title, "Warning");
        EXPECT_TRUE(dialogs.GetShown()[0].message.StartsWith("The following errors were found:"));
        // Compares two truth values: the file equals the earlier one exactly when the answer was
        // "No".
        EXPECT_EQ(testsupport::ReadFile(file) == before, answer == wxID_NO);
    }
}

TEST_F(ThemeFrame, UnreadableFileShowsItsNameAndKeepsTheTheme)
{
    testsupport::WriteFile(Path("Broken.slxtheme"), "no zip");
    // Holds the theme from before, so that the last check can tell the same object from a new,
    // empty one.
    const auto theme = frame->GetTheme();
    testsupport::DialogRecorder dialogs(wxID_OK);
    EXPECT_FALSE(frame->OpenTheme(wxFileName(wxString::FromUTF8(Path("Broken.slxtheme")))));
    ASSERT_EQ(dialogs.GetShown().size(), 1u);
    EXPECT_NE(dialogs.GetShown()[0].message.Find("Broken.slxtheme"), wxNOT_FOUND);
    EXPECT_EQ(frame->GetTheme(), theme);
}

TEST_F(ThemeFrame, OpensEveryThemeOfTheDatabase)
{
    const slx::CThemeManager& themes = *slx::CThemeManager::GetInstance();
    ASSERT_GE(themes.GetThemeCount(), 2);
    const wxMenu* file = frame->GetMenuBar()->GetMenu(0);
    const wxMenuItem* database = file->FindItemByPosition(2);
    ASSERT_NE(database->GetSubMenu(), nullptr);
    EXPECT_EQ(database->GetItemLabelText(), "Open from database");
    ASSERT_EQ(database->GetSubMenu()->GetMenuItemCount(),
              static_cast<size_t>(themes.GetThemeCount()));
    for (int i = 0; i < themes.GetThemeCount(); ++i) {
        SCOPED_TRACE(i);
        // Entry i of the submenu stands for theme i of the manager, both in its label and in what
        // its command opens.
        const wxMenuItem* entry = database->GetSubMenu()->FindItemByPosition(i);
        EXPECT_EQ(entry->GetItemLabelText(), themes.GetTheme(i)->GetName());
        frame->Command(entry->GetId());
        EXPECT_EQ(frame->GetTheme()->GetName(), themes.GetTheme(i)->GetName());
        EXPECT_EQ(ElementName(*frame->GetTheme(), 5), themes.GetTheme(i)->GetName() + " frame");
    }
}

TEST_F(ThemeFrame, CommandsReachOnlyTheShownDesignPage)
{
    // The number of elements in each design, so that one comparison shows both that the right page
    // got the command and that no other did.
    const auto designs = [&] {
        std::vector<int> counts;
        for (int i = 0; i < frame->GetTheme()->GetItemCount(); ++i)
            counts.push_back(frame->GetTheme()->GetItem(i)->GetDocument()->GetCount());
        return counts;
    };
    const std::vector<int> empty(frame->GetPages().size(), 0);
    ASSERT_GT(empty.size(), 5u);

    // With "General" shown the design pages' commands reach no page, and their menu entries
    // and tools are disabled; the frame's own stay as they are.
    frame->GetNotebook()->SetSelection(0);
    EXPECT_EQ(frame->GetActivePage(), nullptr);
    frame->Command(10018);
    EXPECT_EQ(designs(), empty);
    EXPECT_EQ(frame->GetTitle(), "Theme Editor [unnamed]");
    wxMenuBar& bar = *frame->GetMenuBar();
    // Updates each menu the way opening it would, so that the entries have their current state
    // when they are read.
    for (size_t i = 0; i < bar.GetMenuCount(); ++i)
        bar.GetMenu(i)->UpdateUI(frame->GetEventHandler());
    for (int id : {11857, 10018, 12123, 11629})
        EXPECT_FALSE(bar.FindItem(id)->IsEnabled()) << id;
    for (int id : {10500, 10013, 12124})
        EXPECT_TRUE(bar.FindItem(id)->IsEnabled()) << id;
    EXPECT_FALSE(frame->SaveAsEnabled());
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(frame->GetToolBar()->GetToolEnabled(10008));
    EXPECT_TRUE(frame->GetToolBar()->GetToolEnabled(10013));
    // The page's buttons are no menu entries: they keep their state.
    EXPECT_TRUE(frame->GetPages()[5]->FindWindow(10018)->IsEnabled());

    // With the jewel-case front shown only its design gets the text.
    frame->GetNotebook()->SetSelection(6);
    EXPECT_EQ(frame->GetActivePage(), frame->GetPages()[5]);
    frame->Command(10018);
    std::vector<int> expected = empty;
    expected[5] = 1;
    EXPECT_EQ(designs(), expected);
    // Asked of the frame after the text was added: a handler has to answer, and the answer has to
    // be "enabled", since there is now something to undo.
    const wxUpdateUIEvent undo = frame->Query(11857);
    EXPECT_TRUE(undo.GetSetEnabled());
    EXPECT_TRUE(undo.GetEnabled());
    for (size_t i = 1; i < bar.GetMenuCount(); ++i)
        bar.GetMenu(i)->UpdateUI(frame->GetEventHandler());
    EXPECT_TRUE(bar.FindItem(10018)->IsEnabled());
    EXPECT_EQ(frame->GetTitle(), "Theme Editor [unnamed*]");

    // What the user sees: the automatic text with its content id shown.
    frame->Command(11859);
    frame->Command(slx::CThemeFrame::kIdToggleContentIds);
    frame->Show();
    testsupport::RunEventLoop(300);
    EXPECT_TRUE(testsupport::CaptureWindow(*frame).SaveFile(
        wxString(SCREENSHOT_DIR) + "/theme-frame-content-ids.png", wxBITMAP_TYPE_PNG));
}

TEST_F(ThemeFrame, ShowContentIdsFlipsTheLabelsOfEveryDesignPage)
{
    // The entry closes the View menu the first design page contributed.
    const wxMenuItem* entry = frame->GetMenuBar()->FindItem(slx::CThemeFrame::kIdToggleContentIds);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetItemLabel(), "Show content Id(s)");
    const wxMenu* view = entry->GetMenu();
    // Position matters here: the entry comes last, right after the page's own entry 12123.
    EXPECT_EQ(view->FindItemByPosition(view->GetMenuItemCount() - 1), entry);
    EXPECT_EQ(view->FindItemByPosition(view->GetMenuItemCount() - 2)->GetId(), 12123);

    const std::vector<slx::CEditorPanelThemeItem*>& pages = frame->GetPages();
    const auto labels = [&] {
        std::vector<bool> shown;
        for (const auto* page : pages)
            shown.push_back(page->GetEditor()->showLabels);
        return shown;
    };
    // One page flipped on its own stays opposite to the others; the command works with either
    // kind of page shown.
    pages[2]->GetEditor()->showLabels = true;
    std::vector<bool> expected(pages.size(), true);
    expected[2] = false;
    for (int shown : {0, 6}) {
        SCOPED_TRACE(shown);
        frame->GetNotebook()->SetSelection(shown);
        frame->Command(slx::CThemeFrame::kIdToggleContentIds);
        EXPECT_EQ(labels(), expected);
        expected.flip();
    }
}

TEST_F(ThemeFrame, KeysReachTheShownPageWhileItsCanvasHasTheFocus)
{
    frame->Show();
    frame->GetNotebook()->SetSelection(6);
    frame->Command(11859);
    frame->Command(11860);
    // The page's menu entries carry the keys; the canvas leaves them to the menus.
    slx::CEditor* editor = frame->GetPages()[5]->GetEditor();
    // Clears what the commands may have left selected, so that the count of 2 below can only come
    // from Ctrl+A.
    editor->ClearSelection(true);
    editor->SetFocus();
    // The simulated keys go to whichever window has the focus, so the window has to be shown and
    // the focus taken before the first key.
    testsupport::RunEventLoop(200);
    wxUIActionSimulator keys;
    keys.Char('a', wxMOD_CONTROL);
    EXPECT_TRUE(testsupport::InputHandled());
    EXPECT_EQ(editor->GetSelectionCount(), 2);
    keys.Char(WXK_DELETE);
    EXPECT_TRUE(testsupport::InputHandled());
    EXPECT_EQ(editor->GetDocument()->GetCount(), 0);
    keys.Char('z', wxMOD_CONTROL);
    EXPECT_TRUE(testsupport::InputHandled());
    // One undo brings both elements back, so deleting a selection is a single step in the history.
    EXPECT_EQ(editor->GetDocument()->GetCount(), 2);
}

TEST_F(ThemeFrame, CloseAsksAboutUnsavedChanges)
{
    frame->Design(5, "box");
    {
        testsupport::DialogRecorder dialogs(wxID_CANCEL);
        // Close(false) lets the frame refuse, and false as the result means that it stays open.
        EXPECT_FALSE(frame->Close(false));
        ASSERT_EQ(dialogs.GetShown().size(), 1u);
        EXPECT_EQ(dialogs.GetShown()[0].title, "Warning");
    }
    {
        // "Yes" on a never-saved theme asks for a file; cancelling that keeps the window.
        testsupport::DialogRecorder dialogs(wxID_YES);
        // The file queue is empty, so the file dialog counts as cancelled. Without a file nothing
        // is saved, and the close is refused.
        EXPECT_FALSE(frame->Close(false));
        EXPECT_EQ(frame->folders.size(), 1u);
    }
    testsupport::DialogRecorder dialogs(wxID_NO);
    EXPECT_TRUE(frame->Close(false));
    // The close was accepted and the frame goes away by itself, so the pointer is cleared to keep
    // TearDown from destroying it again.
    frame = nullptr;
}

} // namespace
