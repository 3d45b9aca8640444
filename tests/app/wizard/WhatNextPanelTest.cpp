// The closing "What next?" page: its three choices and the project commands they send.
#include "app/core/CSkinManager.h"
#include "app/core/Enumerations.h"
#include "app/document/CDocument.h"
#include "app/document/CProject.h"
#include "app/editor/controls/CPrettyMenu.h"
#include "app/wizard/CStandAloneWizard.h"
#include "app/wizard/CWhatNextPanel.h"
#include "app/wizard/flow/CommandIds.h"
#include "tests/app/printing/FormatsTestSupport.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/app/wizard/flow/FlowTestSupport.h"

#include <gtest/gtest.h>

namespace {

using flowtest::ScriptedDialogs;

// The initializer runs before main, so googletest already holds the environment when the run
// starts and loads the resources ahead of the first test. Googletest owns and deletes the object;
// the variable only gives the call a place to run.
const testing::Environment* const whatNextPanelResources =
    testing::AddGlobalTestEnvironment(new flowtest::StagedResources);

/// The program's main window, which ends no main loop, with a designed jewel case.
class WhatNextMainWindow : public slx::CStandAloneWizard
{
public:
    WhatNextMainWindow()
    {
        // The jewel case is enabled and has its format before CreatePages runs, so the pages are
        // built over a project that already contains it.
        const tovu::P<slx::CDocument> jewel = GetProject()->GetDocument(slx::TargetType::JewelCase);
        jewel->enabled = true;
        jewel->SetFormat(tovu::P<slx::CDocumentFormat>(formatstest::Format("ship.jewel")));
        CreatePages();
    }

    /// Shows the frame at the last page.
    void ShowWhatNext()
    {
        Show();
        // A failed ASSERT returns from this helper only, not from the calling test, so callers
        // still check the page pointer themselves.
        ASSERT_TRUE(SetPage(GetPageCount() - 1, false));
        ASSERT_EQ(GetPageInfo(GetCurrentPageIndex())->page, GetWhatNextPage());
    }

    // Set by the ExitMainLoop override, so a test can see that quitting was requested.
    bool exited = false;

protected:
    void ExitMainLoop() override { exited = true; }
};

TEST(WhatNextPanel, OffersSaveNewAndLoadEveryTimeItIsEntered)
{
    WhatNextMainWindow wizard;
    wizard.ShowWhatNext();
    slx::CWhatNextPanel* page = wizard.GetWhatNextPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsShown());
    EXPECT_EQ(page->GetHelpTopic(), "slx_what_next");
    EXPECT_EQ(page->GetHintLabel(), nullptr);
    // Selects the page a second time before the items are read: choices appended again on entering
    // would give 6 items below instead of 3.
    ASSERT_TRUE(wizard.SetPage(wizard.GetCurrentPageIndex(), true));

    const struct
    {
        const char* title;
        const char* description;
        const char* bitmap;
        int command;
    } expected[] = {
        {"Save project", "Save your current project to a file", "24x24_Save.png",
         slx::kCommandSave},
        {"New project", "Start a new project from the beginning", "24x24_Save As.png",
         slx::kCommandNewProject},
        {"Load project", "Load an existing project from a file", "24x24_Open.png",
         slx::kCommandOpen},
    };
    const auto& items = page->GetMenu()->GetItems();
    // Must stop the test on a mismatch, because the loop indexes expected by the menu's item
    // count.
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(items[i]->title, expected[i].title);
        EXPECT_EQ(items[i]->description, expected[i].description);
        EXPECT_EQ(items[i]->commandId, expected[i].command);
        const wxBitmap* skin = slx::CSkinManager::GetInstance()->GetBitmap(expected[i].bitmap);
        ASSERT_NE(skin, nullptr);
        ASSERT_TRUE(items[i]->bitmap.IsOk());
        // Compares one byte, the red value of the pixel at x 12, y 13: 13 rows of 24 pixels at 3
        // bytes are 936, plus 36 gives offset 972.
        EXPECT_EQ(items[i]->bitmap.ConvertToImage().GetData()[13 * 24 * 3 + 12 * 3],
                  skin->ConvertToImage().GetData()[13 * 24 * 3 + 12 * 3]);
    }
}

TEST(WhatNextPanel, ItsChoicesRunTheProjectCommands)
{
    WhatNextMainWindow wizard;
    wizard.ShowWhatNext();
    slx::CWhatNextPanel* page = wizard.GetWhatNextPage();
    ASSERT_NE(page, nullptr);
    const auto items = page->GetMenu()->GetItems();
    ASSERT_EQ(items.size(), 3u);

    {
        // Save asks for a file for the unnamed project.
        const ScriptedDialogs answers({{"save", wxID_CANCEL}});
        // The block's end is part of the check: the destructor of answers fails the test if the
        // dialog never appeared.
        page->GetMenu()->FireItemCommand(items[0]);
    }
    {
        // Load asks for the file to open.
        const ScriptedDialogs answers({{"open", wxID_CANCEL}});
        page->GetMenu()->FireItemCommand(items[2]);
    }
    wizard.GetProject()->GetContent()->title = "Edited";
    {
        // With an empty script, any dialog the command opens fails the test.
        const ScriptedDialogs none({});
        page->GetMenu()->FireItemCommand(items[1]);
    }
    EXPECT_EQ(wizard.GetProject()->GetContent()->title, "My disc");

    // A command event travels from the page up through its parent windows until one handles it.
    wxCommandEvent quit(wxEVT_MENU, slx::kCommandExit);
    page->ProcessWindowEvent(quit);
    EXPECT_TRUE(wizard.exited);
}

TEST(WhatNextPanel, Screenshot)
{
    WhatNextMainWindow wizard;
    wizard.ShowWhatNext();
    EXPECT_TRUE(
        flowtest::SaveScreenshot(wizard.GetFrame(), wxString(SCREENSHOT_DIR) + "/what-next.png"));
}

} // namespace
