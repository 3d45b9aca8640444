// A user's walk through the main window on the program's own services: the staged formats,
// themes and resources through the program's service factory, a new project from the
// remembered settings, then Choose Target, Enter Data, the design page, Print and What next?
// with the Next button, a screenshot of each.
#include "app/core/CStandardPaths.h"
#include "app/core/Enumerations.h"
#include "app/disc/CContentPanel.h"
#include "app/document/CDocument.h"
#include "app/document/CFormatsManager.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CProject.h"
#include "app/document/CTheme.h"
#include "app/document/CThemeManager.h"
#include "app/printing/CPrintPanel.h"
#include "app/wizard/CEditorPanelItem.h"
#include "app/wizard/CServiceFactory.h"
#include "app/wizard/CStandAloneWizard.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/app/wizard/AccessKeys.h"
#include "tests/app/wizard/MainWindowSupport.h"
#include "tests/app/wizard/flow/FlowTestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/fileconf.h>
#include <wx/notebook.h>
#include <wx/sstream.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <string>
#include <vector>

namespace {

using flowtest::ScriptedDialogs;

/// What the start routine sets up before the main window: the staged program folder, its
/// resources, and the factory's canvases, formats and themes.
class ProgramServices : public testing::Environment
{
public:
    void SetUp() override
    {
        const wxString stage(STAGE_DIR);
        wxSetEnv(wxutil::CStandardPaths::kBaseFolderVariable, stage);
        wxInitAllImageHandlers();
        wxXmlResource::Get()->InitAllHandlers();
        slx::CServiceFactory::Install();
        slx::CServiceFactory factory;
        factory.InstallServices();
        factory.InstallImageHandlers();
        factory.AddXmlHandlers();
        ASSERT_TRUE(wxXmlResource::Get()->Load(stage + "/skins/vantrel2009/slx.xrc"));
        factory.LoadFormats(wxFileName::DirName(stage + "/data"),
                            wxFileName::DirName(wxGetHomeDir() + "/userdata"));
        factory.LoadThemes(wxFileName::DirName(stage + "/themes"));
        ASSERT_GT(slx::CFormatsManager::GetInstance()->GetFormatCount(), 0);
        ASSERT_GT(slx::CThemeManager::GetInstance()->GetThemeCount(), 0);
    }
};
const testing::Environment* const services = testing::AddGlobalTestEnvironment(new ProgramServices);

class MainWindow : public slx::CStandAloneWizard
{
protected:
    void ExitMainLoop() override {}
};

TEST(WalkThrough, ANewDvdCaseProjectFromTheSettingsToWhatNext)
{
    // The settings remember a DVD case on A4 as the last choice.
    wxStringInputStream remembered("[target0]\ndesign=1\nformat=a4.dvd-case\n");
    wxFileConfig settings(remembered);
    MainWindow wizard;
    wizard.NewProject(&settings);
    wizard.Show();
    wxFrame* frame = wizard.GetFrame();
    frame->SetSize(900, 640);
    testsupport::RunEventLoop(300);

    const struct
    {
        const char* title;
        const char* shot;
    } steps[] = {{"Choose Target", "walk-1-target"},
                 {"Enter Data", "walk-2-content"},
                 {"DVD Case", "walk-3-design"},
                 {"Print", "walk-4-print"},
                 {"What next?", "walk-5-what-next"}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].title);
        if (i > 0) {
            const ScriptedDialogs none({});
            wxButton* next = wizard.GetNextButton();
            wxCommandEvent click(wxEVT_BUTTON, next->GetId());
            click.SetEventObject(next);
            next->ProcessWindowEvent(click);
            for (const wxString& message : none.GetMessages())
                ADD_FAILURE() << message;
        }
        testsupport::RunEventLoop(300);
        const auto info = wizard.GetPageInfo(wizard.GetCurrentPageIndex());
        ASSERT_TRUE(info);
        EXPECT_EQ(info->title, steps[i].title);
        EXPECT_TRUE(info->window->IsShown());
        EXPECT_TRUE(frame->GetClientRect().Contains(info->window->GetRect()));
        if (auto* hint = dynamic_cast<wxStaticText*>(info->page->GetHintLabel()))
            wizardtest::ExpectTheWholeHintShows(*hint, info->hint);
        // Alt and a letter reaches one menu or control of the window.
        EXPECT_EQ(wizardtest::WindowKeys(*frame).Clashes(), std::vector<std::string>());

        if (i == 1) {
            // The user names the disc before going on.
            auto* title = dynamic_cast<wxTextCtrl*>(info->page->FindWindow("TitleTextCtrl"));
            ASSERT_NE(title, nullptr);
            title->ChangeValue("Walk through");
            testsupport::RunEventLoop(100);
        }
        if (i == 2) {
            // ... and gives the cover the shipped theme's design, which shows the title.
            const tovu::P<slx::CTheme> silver =
                slx::CThemeManager::GetInstance()->FindTheme("Silver");
            ASSERT_TRUE(silver);
            auto* design = dynamic_cast<slx::CEditorPanelItem*>(info->page);
            ASSERT_NE(design, nullptr);
            {
                const ScriptedDialogs none({});
                design->ChangeTheme(silver);
            }
            const tovu::P<slx::CDocument> dvd =
                wizard.GetProject()->GetDocument(slx::TargetType::DVDCase);
            EXPECT_GT(dvd->GetItem(0)->GetDocument()->GetCount(), 0);
            testsupport::RunEventLoop(300);
        }
        if (i == 3) {
            // The print page lays out the designed cover's sheet on entering.
            auto* print = dynamic_cast<slx::CPrintPanel*>(info->page);
            ASSERT_NE(print, nullptr);
            EXPECT_EQ(print->GetSheetButtons().size(), 1u);
        }
        EXPECT_TRUE(testsupport::CaptureClient(*frame).SaveFile(
            wxString(SCREENSHOT_DIR) + "/" + steps[i].shot + ".png", wxBITMAP_TYPE_PNG));
    }
    EXPECT_EQ(wizard.GetProject()->GetContent()->title, "Walk through");
    EXPECT_FALSE(wizard.GetNextButton()->IsShown());
}

} // namespace
