// The target page: its six rows filled from the project, the refusals of a step forward, the
// choice stored into the documents, the offer of a format to other targets, and the way to
// the formats dialog from the menu and the format buttons.
#include "app/wizard/CTargetPanel.h"

#include "app/core/Enumerations.h"
#include "app/core/ProgramPapers.h"
#include "app/document/CDocument.h"
#include "app/document/CFormatsManager.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicRectangle.h"
#include "app/document/CItem.h"
#include "tests/app/printing/FormatsTestSupport.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/app/wizard/flow/FlowTestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/paper.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using flowtest::ScriptedDialogs;
using formatstest::Format;
using testsupport::DialogRecorder;

// Being namespace-scope constants, both registrations run during static initialisation, before the
// tests start. GoogleTest owns the environments from then on, so nothing here deletes them.
const testing::Environment* const targetPanelResources =
    testing::AddGlobalTestEnvironment(new flowtest::StagedResources);
// GoogleTest sets environments up in the order they were registered, so the resources are staged
// before the formats database is set up. Keep the two definitions in this order.
const testing::Environment* const targetDatabase =
    testing::AddGlobalTestEnvironment(new formatstest::FormatsDatabase);

// Row indices of the target page, which are also the document indices of the project. The menu ids
// follow them too, as 10502 plus the index. Index 4, the Blu-ray case, has no constant because it
// is reached only by loops over all targets.
constexpr int kDVD = 0, kBooklet = 1, kSlim = 2, kJewel = 3, kDisc = 5;

/// The target page as the only page of a test flow, whose rebuild lists pages "A" and "B";
/// the formats dialog is played by `dialog` when set.
class TargetFlow
{
public:
    // Overrides the one virtual step that runs the formats dialog, so a test can act as the user
    // inside it while the page's handling before and after stays the real one.
    class Page : public slx::CTargetPanel
    {
    public:
        using slx::CTargetPanel::CTargetPanel;
        // Takes the target, the format to preselect (null for none) and the list to which the
        // formats it edited are appended. Its result goes back to the page as the dialog's own.
        std::function<bool(int, const slx::CDocumentFormat*,
                           std::vector<tovu::P<slx::CDocumentFormat>>&)>
            dialog;

    protected:
        bool RunFormatsDialog(int target, const slx::CDocumentFormat* current,
                              std::vector<tovu::P<slx::CDocumentFormat>>& edited) override
        {
            // With no function set the real dialog opens, and the tests that count on this catch
            // it with a DialogRecorder.
            return dialog ? dialog(target, current, edited)
                          : slx::CTargetPanel::RunFormatsDialog(target, current, edited);
        }
    };

    // The page list is emptied before the page is added, so the target page has index 0. Every
    // SetPage(0, false) in these tests relies on that.
    TargetFlow() : wizard(2)
    {
        // The page is a child window of the wizard's frame, so wx deletes it together with the
        // frame and the raw pointer must not be deleted here.
        page = new Page(wizard.GetFrame());
        wizard.RemoveAllPages();
        wizard.AddPage(page, page, nullptr, -1, "Choose Target", "Hint");
        project = wizard.GetProject();
    }

    // Does what a click on the box does. SetValue changes the state without sending an event, so
    // the event is built by hand and sent through the box, from where it travels up to the page.
    void Check(int target, bool on)
    {
        wxCheckBox* box = page->GetTarget(target).checkBox;
        box->SetValue(on);
        wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
        click.SetEventObject(box);
        // The event carries the new state itself, since a handler may read it from the event
        // instead of from the box.
        click.SetInt(on);
        box->ProcessWindowEvent(click);
    }
    // Picks an entry as the user would: select it, then send the event that SetSelection does not
    // send. An ASSERT that fails in here ends only this helper, so the calling test goes on with
    // the failure recorded.
    void Choose(int target, const wxString& name)
    {
        wxComboBox* combo = page->GetTarget(target).comboBox;
        // FindString ignores case by default and returns the first match. For the jewel case
        // "alpha jewel" is therefore entry 0, and "ALPHA JEWEL" behind it cannot be reached by
        // name.
        const int entry = combo->FindString(name);
        ASSERT_NE(entry, wxNOT_FOUND) << name;
        combo->SetSelection(entry);
        wxCommandEvent select(wxEVT_COMBOBOX, combo->GetId());
        select.SetEventObject(combo);
        select.SetInt(entry);
        combo->ProcessWindowEvent(select);
    }
    // The texts in the order shown, including a placeholder such as "<Please select>" when that is
    // an entry.
    std::vector<wxString> Entries(int target) const
    {
        wxComboBox* combo = page->GetTarget(target).comboBox;
        std::vector<wxString> entries;
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            entries.push_back(combo->GetString(i));
        return entries;
    }

    // Declared first and so destroyed last: the project reference below is released while the
    // wizard still exists.
    flowtest::TestWizard wizard;
    Page* page;
    tovu::P<slx::CProject> project;
};

// The jewel format a new project is offered depends on the machine's paper. On A4 it is
// "ship.jewel", on other paper none is expected, so the test holds on both.
const slx::CDocumentFormat* DefaultJewel()
{
    return slx::CurrentDefaultPaper() == wxPAPER_A4 ? Format("ship.jewel") : nullptr;
}

TEST(TargetPanel, EnterFillsTheSixRowsFromTheProject)
{
    TargetFlow flow;
    slx::CTargetPanel& page = *flow.page;
    EXPECT_EQ(page.GetHelpTopic(), "slx_target");
    ASSERT_NE(page.GetHintLabel(), nullptr);
    // The document is prepared before the page is entered, because the rows are filled from the
    // project at that moment.
    flow.project->GetDocument(kSlim)->enabled = true;
    flow.project->GetDocument(kSlim)->SetFormat(tovu::P<slx::CDocumentFormat>(Format("me.4")));
    ASSERT_TRUE(flow.wizard.SetPage(0, false));

    // Listed in index order, so names[kSlim] is "Slim Case" and names[kDisc] is "Disc".
    const char* const names[] = {"DVD Case",   "DVD Booklet",  "Slim Case",
                                 "Jewel Case", "Blu-ray Case", "Disc"};
    for (int target = 0; target < slx::CProject::kTargetCount; ++target) {
        SCOPED_TRACE(names[target]);
        const auto& row = page.GetTarget(target);
        EXPECT_EQ(row.text->GetLabel(), names[target]);
        EXPECT_EQ(row.checkBox->GetValue(), target == kSlim);
        // The format choice is open only for a designed target.
        EXPECT_EQ(row.comboBox->IsEnabled(), target == kSlim);
        EXPECT_TRUE(row.panel->IsShown());
        // The box keeps the resource's width and the height it measures with its entries.
        row.comboBox->InvalidateBestSize();
        EXPECT_EQ(row.comboBox->GetEffectiveMinSize(), wxSize(200, row.comboBox->GetBestSize().y));
    }
    EXPECT_EQ(flow.Entries(kSlim), (std::vector<wxString>{"beta slim"}));
    EXPECT_EQ(page.GetTarget(kSlim).format.get(), Format("me.4"));
    EXPECT_EQ(page.GetTarget(kSlim).comboBox->GetSelection(), 0);
    // A new document's format has no id: the default format of the paper is offered.
    EXPECT_EQ(page.GetTarget(kJewel).format.get(), DefaultJewel());
    // Listed as the formats dialog lists them: by name without regard to case.
    EXPECT_EQ(flow.Entries(kJewel),
              (std::vector<wxString>{"alpha jewel", "ALPHA JEWEL", "Jewel inserts", "Zeta jewel"}));
    // No format fits the booklet.
    EXPECT_EQ(flow.Entries(kBooklet), (std::vector<wxString>{"<Please select>"}));
    // The placeholder is in the list but not selected, so a row without a format shows both no
    // selection and a null format.
    EXPECT_EQ(page.GetTarget(kBooklet).comboBox->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(page.GetTarget(kBooklet).format, nullptr);

    // One tick has two effects: it opens the row's format choice and marks the project as
    // modified.
    flow.Check(kDVD, true);
    EXPECT_TRUE(page.GetTarget(kDVD).comboBox->IsEnabled());
    EXPECT_TRUE(flow.project->IsModified());
}

// Runs CanLeavePage over a table of steps. Forward steps are refused with one message each, while
// a step back or to no page passes even with nothing designed or with a format missing.
TEST(TargetPanel, StepForwardNeedsDesignedTargetsWithKnownFormats)
{
    // A format that is never added to the formats manager. The object stays alive through this
    // reference, but a search for its id in the database finds nothing.
    auto gone = slx::CDocumentFormat::Create();
    gone->id = "deleted.1";
    gone->GetSheet(0)->AddItem(slx::CSheetItemFormat::NewInstance(slx::ItemType::Disc));
    const struct
    {
        const char* name;
        std::vector<int> designed;
        bool discGone;
        int from, to;
        const char* message; // null: the page may be left
    } cases[] = {
        {"nothing designed", {}, false, 0, 1, "Please select a target to design!"},
        {"designed without format",
         {kSlim, kBooklet},
         false,
         0,
         1,
         "Please select formats for all selected targets!"},
        {"format not in the database",
         {kSlim, kDisc},
         true,
         0,
         1,
         "Some formats couldn't be found in the database.\nPlease check the selected formats."},
        {"complete", {kSlim}, false, 0, 1, nullptr},
        {"back", {}, false, 1, 0, nullptr},
        {"to no page", {kBooklet}, false, 0, -1, nullptr},
    };
    // Each case gets its own flow, so ticks and formats do not carry over from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TargetFlow flow;
        // The slim case has a known format in every case. A refusal with the slim case ticked is
        // thus due to the other target: the booklet without a format, or the disc with the unknown
        // one.
        flow.project->GetDocument(kSlim)->SetFormat(tovu::P<slx::CDocumentFormat>(Format("me.4")));
        if (c.discGone)
            flow.project->GetDocument(kDisc)->SetFormat(gone);
        // Entering fills the rows from the documents, so the formats have to be set before it and
        // the ticks made after it.
        flow.page->EnterPage(flow.project.get());
        for (const int target : c.designed)
            flow.Check(target, true);
        DialogRecorder answer(wxID_OK);
        // A null message stands for a step that is allowed, so the expected result is the negated
        // pointer.
        EXPECT_EQ(flow.page->CanLeavePage(flow.project.get(), c.from, c.to), !c.message);
        if (c.message) {
            // A refusal shows exactly one dialog, and a permitted step shows none.
            ASSERT_EQ(answer.GetShown().size(), 1u);
            EXPECT_EQ(answer.GetShown()[0].title, "Information");
            EXPECT_EQ(answer.GetShown()[0].message, c.message);
        } else {
            EXPECT_TRUE(answer.GetShown().empty());
        }
    }
}

TEST(TargetPanel, LeavingStoresTheChoiceAndRebuildsTheFlowOnlyWhenTargetsChanged)
{
    TargetFlow flow;
    const tovu::P<slx::CDocument> slim = flow.project->GetDocument(kSlim);
    const tovu::P<slx::CDocument> disc = flow.project->GetDocument(kDisc);
    const tovu::P<slx::CDocument> booklet = flow.project->GetDocument(kBooklet);
    // Held to compare with later: the booklet's row has no format, and leaving must not write that
    // null over the document's own.
    const tovu::P<slx::CDocumentFormat> bookletFormat = booklet->GetFormat();
    ASSERT_TRUE(flow.wizard.SetPage(0, false));

    // Only the format of a target that is not designed: stored, but the flow stays.
    flow.Choose(kDisc, "Avery Disc labels");
    // LeavePage is called directly here, not through the wizard, so that targetsChanged can be
    // read before a rebuild resets it.
    flow.page->LeavePage(flow.project.get());
    EXPECT_EQ(disc->GetFormat().get(), Format("ship.disc"));
    EXPECT_FALSE(disc->enabled);
    EXPECT_FALSE(flow.project->targetsChanged);
    // A target without a format keeps the document's.
    EXPECT_EQ(booklet->GetFormat(), bookletFormat);

    // A designed target with its format: the page flow is rebuilt on the step forward.
    flow.Check(kSlim, true);
    flow.Choose(kSlim, "beta slim");
    // Goes through the wizard this time: leaving stores the tick and the format, the changed
    // targets cause one rebuild, and the flag is false again afterwards.
    ASSERT_TRUE(flow.wizard.SetPage(1, false));
    EXPECT_EQ(flow.wizard.rebuilds, 1);
    EXPECT_FALSE(flow.project->targetsChanged);
    EXPECT_TRUE(slim->enabled);
    EXPECT_EQ(slim->GetFormat().get(), Format("me.4"));
    EXPECT_EQ(slim->GetItemCount(), 1);

    // Unchanged: leaving again rebuilds nothing.
    flow.page->EnterPage(flow.project.get());
    // Entering reads back what was stored, so leaving finds no difference and the flag stays
    // false.
    flow.page->LeavePage(flow.project.get());
    EXPECT_FALSE(flow.project->targetsChanged);
}

/// The jewel case on "Jewel inserts", designed front and back; its back.
tovu::P<slx::CItem> DesignFrontAndBack(slx::CDocument& jewel)
{
    // The format is set before the loop because it gives the document its items, here the front at
    // index 0 and the back at index 1. Each then gets a rectangle, so neither side is an empty
    // design.
    jewel.enabled = true;
    jewel.SetFormat(tovu::P<slx::CDocumentFormat>(Format("ship.jewel")));
    for (int i = 0; i < jewel.GetItemCount(); ++i)
        jewel.GetItem(i)->GetDocument()->AddElement(
            slx::CGraphicRectangle::Create(*wxBLACK_PEN, *wxBLUE_BRUSH, 10, 10, 60, 40));
    return jewel.GetItem(1);
}

// Only the middle of the message, looked up with Find, because the quoted name of the chosen
// format comes before it. The escaped bytes go through FromUTF8, so the match does not depend on
// the locale.
const wxString kBackSetAside = wxString::FromUTF8(
    "has no place for these designs:\n\n\xE2\x80\xA2 Jewel Case (Back)\n\nThey are set aside");

// Follows one back design through the whole cycle: kept while the target is unticked, kept on
// Cancel, set aside on Continue, and given back by a format that has a place for it.
TEST(TargetPanel, AFormatWithoutPlaceForADesignIsChosenOnlyAfterAQuestion)
{
    TargetFlow flow;
    const tovu::P<slx::CDocument> jewel = flow.project->GetDocument(kJewel);
    const tovu::P<slx::CItem> back = DesignFrontAndBack(*jewel);
    ASSERT_TRUE(flow.wizard.SetPage(0, false));
    // Leaving writes the rows into the documents and entering fills the rows from them again, so
    // the checks that follow see what was stored and not just what the page shows.
    const auto leaveAndEnter = [&] {
        flow.page->LeavePage(flow.project.get());
        flow.page->EnterPage(flow.project.get());
    };

    // Unticked and ticked again, the target keeps both designs without a word.
    {
        // An empty script leaves no answer for any dialog: this step has to pass without a
        // question. Each block has its own script, so no answer is left over for the next step.
        ScriptedDialogs none({});
        flow.Check(kJewel, false);
        leaveAndEnter();
        flow.Check(kJewel, true);
        leaveAndEnter();
    }
    ASSERT_EQ(jewel->GetItemCount(), 2);
    // Compares the object, not just the count: the back must be the same item as before, not a new
    // one made from the format.
    EXPECT_EQ(jewel->GetItem(1), back);

    // Cancel keeps the format chosen before, in the box as well.
    {
        ScriptedDialogs answers({{"error", wxID_CANCEL}});
        flow.Choose(kJewel, "alpha jewel");
        ASSERT_EQ(answers.GetMessages().size(), 1u);
        EXPECT_TRUE(answers.GetMessages()[0].StartsWith("The paper format \"alpha jewel\" "))
            << answers.GetMessages()[0];
        EXPECT_NE(answers.GetMessages()[0].Find(kBackSetAside), wxNOT_FOUND);
    }
    // Choose had already moved the box to "alpha jewel" before the page asked, so on Cancel the
    // page has to set the box back as well as keep its format.
    EXPECT_EQ(flow.page->GetTarget(kJewel).comboBox->GetStringSelection(), "Jewel inserts");
    EXPECT_EQ(flow.page->GetTarget(kJewel).format.get(), Format("ship.jewel"));
    leaveAndEnter();
    EXPECT_EQ(jewel->GetItemCount(), 2);

    // Continue sets the back aside; another format without a back asks no more.
    {
        ScriptedDialogs answers({{"error", wxID_OK}});
        flow.Choose(kJewel, "alpha jewel");
    }
    {
        ScriptedDialogs none({});
        // The page was not left since the answer, so the document has not yet taken the format
        // without a back. The second choice still has to pass in silence.
        flow.Choose(kJewel, "Zeta jewel");
    }
    leaveAndEnter();
    ASSERT_EQ(jewel->GetItemCount(), 1);
    // The document holds on to the very item it took out, which is how its design can return
    // later.
    EXPECT_EQ(jewel->GetSetAsideItems(), std::vector<tovu::P<slx::CItem>>{back});

    // A format with a back gives the design back.
    {
        ScriptedDialogs none({});
        flow.Choose(kJewel, "Jewel inserts");
    }
    // The choice alone does not change the document. The back returns when leaving stores the
    // format, as the same item and with its one rectangle.
    flow.page->LeavePage(flow.project.get());
    ASSERT_EQ(jewel->GetItemCount(), 2);
    EXPECT_EQ(jewel->GetItem(1), back);
    EXPECT_EQ(back->GetDocument()->GetCount(), 1);
}

// ConfirmFormatEdit compares a format with its edited copy and asks only when a target that chose
// the format would lose the place of a design.
TEST(TargetPanel, AnEditThatTakesThePlaceOfADesignAsksFirst)
{
    TargetFlow flow;
    DesignFrontAndBack(*flow.project->GetDocument(kJewel));
    flow.page->EnterPage(flow.project.get());
    // The edit drops the back's place.
    const tovu::P<slx::CDocumentFormat> frontOnly = slx::CDocumentFormat::Create();
    // A separate copy is edited, so the database's "ship.jewel" keeps both places. The sheet is
    // emptied and gets back only item 0, the front.
    frontOnly->Assign(*Format("ship.jewel"));
    frontOnly->GetSheet(0)->RemoveAllItems();
    frontOnly->GetSheet(0)->AddItem(Format("ship.jewel")->GetSheet(0)->GetItem(0));

    // Two answers for four calls. If one of the first two calls asked, it would use up the Cancel
    // and return false, and its check would fail.
    ScriptedDialogs answers({{"error", wxID_CANCEL}, {"error", wxID_OK}});
    // No target chose the edited format, or the edit keeps every place: nothing to ask.
    EXPECT_TRUE(flow.page->ConfirmFormatEdit(*Format("me.1"), *frontOnly));
    EXPECT_TRUE(flow.page->ConfirmFormatEdit(*Format("ship.jewel"), *Format("ship.jewel")));
    // The same call twice: Cancel refuses the edit, OK allows it. A refusal is not remembered, so
    // the question comes again.
    EXPECT_FALSE(flow.page->ConfirmFormatEdit(*Format("ship.jewel"), *frontOnly));
    EXPECT_TRUE(flow.page->ConfirmFormatEdit(*Format("ship.jewel"), *frontOnly));
    ASSERT_EQ(answers.GetMessages().size(), 2u);
    EXPECT_NE(answers.GetMessages()[0].Find(kBackSetAside), wxNOT_FOUND);
}

TEST(TargetPanel, ANewFormatFitsTheAutoRescaledElementsOfTheDesigns)
{
    TargetFlow flow;
    auto small = slx::CDocumentFormat::Create();
    small->id = "me.small";
    small->name = "small slim";
    auto item = slx::CSheetItemFormat::NewInstance(slx::ItemType::SlimCase);
    // A place of 100 by 80 with an overlap of 2 on each side, so the area to fill runs from -2 to
    // 102 across and from -2 to 82 down.
    item->width = 100;
    item->height = 80;
    item->backgroundOverlap = 2;
    small->GetSheet(0)->AddItem(item);
    slx::CFormatsManager::GetInstance()->AddFormat(small);

    const tovu::P<slx::CDocument> slim = flow.project->GetDocument(kSlim);
    slim->SetFormat(tovu::P<slx::CDocumentFormat>(Format("me.4")));
    auto scaled = slx::CGraphicRectangle::Create(*wxBLACK_PEN, *wxWHITE_BRUSH, 0, 0, 120, 120);
    // Only elements with this tag are fitted to a new format. The second rectangle goes without it
    // to show that others keep their size.
    scaled->SetTag("auto-rescale", true);
    auto fixed = slx::CGraphicRectangle::Create(*wxBLACK_PEN, *wxWHITE_BRUSH, 10, 10, 20, 20);
    slim->GetItem(0)->GetDocument()->AddElement(scaled);
    slim->GetItem(0)->GetDocument()->AddElement(fixed);

    flow.page->EnterPage(flow.project.get());
    flow.Check(kSlim, true);
    flow.Choose(kSlim, "small slim");
    // The rectangles are measured after leaving, since that is when the chosen format reaches the
    // document.
    flow.page->LeavePage(flow.project.get());
    const ttm::CRect fitted = scaled->GetBounds();
    // The 120 by 120 square becomes 100 + 2 * 2 = 104 wide and 80 + 2 * 2 = 84 high. It is
    // stretched to fill the area, so its proportions are not kept.
    EXPECT_NEAR(fitted.x, -2, 1e-6);
    EXPECT_NEAR(fitted.y, -2, 1e-6);
    EXPECT_NEAR(fitted.width, 104, 1e-6);
    EXPECT_NEAR(fitted.height, 84, 1e-6);
    EXPECT_NEAR(fixed->GetBounds().width, 20, 1e-6);
    // The document's item refers to the format's own item object, not to a copy of it.
    EXPECT_EQ(slim->GetItem(0)->GetFormat(), item);
}

TEST(TargetPanel, AChosenFormatIsOfferedToEveryOtherTargetWithoutOneThatItFits)
{
    // A format for the jewel case, the slim case and the DVD case.
    auto shared = slx::CDocumentFormat::Create();
    shared->id = "me.shared";
    shared->name = "shared sheet";
    for (const int type :
         {slx::ItemType::JewelCaseFront, slx::ItemType::SlimCase, slx::ItemType::DVDCase})
        shared->GetSheet(0)->AddItem(slx::CSheetItemFormat::NewInstance(type));
    // Added before the page is entered, so that the format is among the entries when the boxes are
    // filled.
    slx::CFormatsManager::GetInstance()->AddFormat(shared);

    TargetFlow flow;
    flow.page->EnterPage(flow.project.get());
    // The offer goes only to targets without a format, so the test first makes sure that these two
    // have none.
    ASSERT_EQ(flow.page->GetTarget(kDVD).format, nullptr);
    ASSERT_EQ(flow.page->GetTarget(kSlim).format, nullptr);
    {
        // One question per target in target order: no for the DVD case, yes for the slim
        // case; the booklet does not fit, the disc has its default format.
        ScriptedDialogs answers({{"question", wxID_NO}, {"question", wxID_YES}});
        flow.Choose(kJewel, "shared sheet");
        EXPECT_EQ(
            answers.GetMessages(),
            (std::vector<wxString>{"Do you want to use this format for DVD Cases as well?",
                                   "Do you want to use this format for Slim Cases as well?"}));
    }
    EXPECT_EQ(flow.page->GetTarget(kJewel).format, shared);
    EXPECT_EQ(flow.page->GetTarget(kSlim).format, shared);
    // After "yes" the page updates the other row by itself, both its format and its box, without
    // an event from that box.
    EXPECT_EQ(flow.page->GetTarget(kSlim).comboBox->GetStringSelection(), "shared sheet");
    // "No" leaves the row as it was, with neither a format nor a selection.
    EXPECT_EQ(flow.page->GetTarget(kDVD).format, nullptr);
    EXPECT_EQ(flow.page->GetTarget(kDVD).comboBox->GetSelection(), wxNOT_FOUND);
    EXPECT_TRUE(flow.project->IsModified());
}

TEST(TargetPanel, TheMenuAndTheFormatButtonsOpenTheFormatsDialog)
{
    TargetFlow flow;
    flow.page->EnterPage(flow.project.get());
    wxMenuBar bar;
    // The menu has one entry per target in index order, so position 1 belongs to the booklet and
    // the ids run from 10502 to 10507.
    flow.page->CreateMenus(&bar);
    ASSERT_EQ(bar.GetMenuCount(), 1u);
    EXPECT_EQ(bar.GetMenuLabel(0), "&Paper formats");
    wxMenu* menu = bar.GetMenu(0);
    ASSERT_EQ(menu->GetMenuItemCount(), 6u);
    EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabelText(), "Edit DVD Booklet paper formats");
    for (int target = 0; target < 6; ++target) {
        EXPECT_EQ(menu->FindItemByPosition(target)->GetId(), 10502 + target);
        EXPECT_TRUE(menu->FindItemByPosition(target)->GetBitmap().IsOk());
    }

    // Cancels every dialog. No function is set on the page, so these are the real formats dialogs.
    DialogRecorder answer(wxID_CANCEL);
    // The page finds the target from the menu id alone: 10502 + 5 is the disc.
    wxCommandEvent command(wxEVT_MENU, 10502 + kDisc);
    flow.page->ProcessWindowEvent(command);
    wxButton* button = flow.page->GetTarget(kJewel).formatButton;
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    // The click is sent through the button and, being a command event, travels up to the page,
    // which has to find the row that the button belongs to.
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
    ASSERT_EQ(answer.GetShown().size(), 2u);
    EXPECT_EQ(answer.GetShown()[0].title, "Available paper formats [Disc]");
    EXPECT_EQ(answer.GetShown()[1].title, "Available paper formats [Jewel Case]");
}

TEST(TargetPanel, AfterTheFormatsDialogEditedFormatsAreTakenAgainAndCombosRefilled)
{
    TargetFlow flow;
    const tovu::P<slx::CDocument> slim = flow.project->GetDocument(kSlim);
    // The database's own object, not a copy. The edit below changes this object in place, so the
    // document and the row keep pointing at it.
    slx::CDocumentFormat* edited = Format("me.4");
    slim->enabled = true;
    slim->SetFormat(tovu::P<slx::CDocumentFormat>(edited));
    // This reference keeps the old item alive during the edit. Without it a new item could get the
    // same address, and the comparison below would say nothing.
    const tovu::P<slx::CSheetItemFormat> oldItem = slim->GetItem(0)->GetFormat();
    flow.page->EnterPage(flow.project.get());

    std::vector<std::pair<int, const slx::CDocumentFormat*>> runs;
    flow.page->dialog = [&](int target, const slx::CDocumentFormat* current,
                            std::vector<tovu::P<slx::CDocumentFormat>>& changed) {
        runs.emplace_back(target, current);
        // As the dialog's edit does: the database's format takes the editor's copy.
        auto copy = slx::CDocumentFormat::Create();
        copy->Assign(*edited);
        copy->name = "gamma slim";
        edited->Assign(*copy);
        // Reports the format as edited; this list tells the page which chosen formats it has to
        // take again.
        changed.push_back(tovu::P<slx::CDocumentFormat>(edited));
        return true;
    };
    wxButton* button = flow.page->GetTarget(kSlim).formatButton;
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
    wxCommandEvent command(wxEVT_MENU, 10502 + kSlim);
    flow.page->ProcessWindowEvent(command);

    // The button preselects the chosen format, the menu does not.
    ASSERT_EQ(runs.size(), 2u);
    // The cast makes the pair's type match the recorded one, whose pointer is to a const format.
    EXPECT_EQ(runs[0], std::make_pair(kSlim, static_cast<const slx::CDocumentFormat*>(edited)));
    EXPECT_EQ(runs[1].second, nullptr);
    // The document's item now lies on the edited format's outline.
    EXPECT_NE(slim->GetItem(0)->GetFormat(), oldItem);
    EXPECT_EQ(slim->GetItem(0)->GetFormat(), edited->FindItemFormat(slx::ItemType::SlimCase));
    // The row still has the same format object, yet its changed content counts as changed targets,
    // so the page flow will be rebuilt.
    EXPECT_TRUE(flow.project->targetsChanged);
    EXPECT_EQ(flow.page->GetTarget(kSlim).comboBox->GetStringSelection(), "gamma slim");
}

TEST(TargetPanel, ATemporaryFormatIsExplainedBeforeTheFormatsDialog)
{
    TargetFlow flow;
    auto temporary = slx::CDocumentFormat::Create();
    temporary->id = "project.7";
    temporary->name = "From the project";
    temporary->isTemporary = true;
    temporary->GetSheet(0)->AddItem(slx::CSheetItemFormat::NewInstance(slx::ItemType::Disc));
    // Known to the formats manager but marked as temporary, which is what the explanation is
    // about.
    slx::CFormatsManager::GetInstance()->AddFormat(temporary);
    flow.project->GetDocument(kDisc)->SetFormat(temporary);
    flow.page->EnterPage(flow.project.get());

    DialogRecorder answer(wxID_CANCEL);
    flow.page->EditFormats(kDisc, true);
    // Both dialogs are answered with Cancel, so the formats dialog opens after the explanation
    // whatever its answer was.
    ASSERT_EQ(answer.GetShown().size(), 2u);
    EXPECT_EQ(answer.GetShown()[0].message,
              "The format From the project was loaded with the project.\nIt is not part of the "
              "database and can not be found in the list.");
    EXPECT_EQ(answer.GetShown()[1].title, "Available paper formats [Disc]");
}

// Names of label stock run to 150 characters: the format list pops up far narrower than the
// screen and still shows the start of every name.
TEST(TargetPanel, TheFormatListPopsUpNarrowerThanItsLongestName)
{
    const tovu::P<slx::CDocumentFormat> longest = slx::CDocumentFormat::Create();
    // Copied from a jewel case format so that the long name appears in the jewel row. It then gets
    // its own id to be an entry apart from "me.1".
    longest->Assign(*Format("me.1"));
    longest->id = "me.long";
    longest->name.clear();
    // Each round adds six characters, such as "4000, ", so 25 rounds reach exactly 150 and the
    // last number is 4000 + 24 * 17 = 4408.
    for (int number = 4000; longest->name.length() < 150; number += 17)
        longest->name << number << ", ";
    slx::CFormatsManager::GetInstance()->AddFormat(longest);
    // Takes the format out of the shared manager even when an ASSERT ends the test early. It is
    // declared before the flow, so the flow and its page are destroyed before the format is
    // removed.
    struct Remove
    {
        const slx::CDocumentFormat* format;
        ~Remove() { slx::CFormatsManager::GetInstance()->RemoveFormat(format); }
    } remove{longest.get()};

    TargetFlow flow;
    // The format box is enabled only for a designed target, and a click on a disabled box would
    // open nothing.
    flow.project->GetDocument(kJewel)->enabled = true;
    ASSERT_TRUE(flow.wizard.SetPage(0, false));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(flow.page, 1, wxEXPAND);
    flow.wizard.GetFrame()->SetSizer(sizer);
    flow.wizard.GetFrame()->SetSize(900, 640);
    flow.page->Show();
    flow.wizard.GetFrame()->Show();
    // The click below goes to screen coordinates, so the window has to be shown and laid out
    // first.
    testsupport::RunEventLoop(300);
    wxComboBox& combo = *flow.page->GetTarget(kJewel).comboBox;
    ASSERT_NE(combo.FindString(longest->GetDisplayName()), wxNOT_FOUND);

    // Width of the widest popup window now on screen, or 0 when there is none. GTK is asked
    // directly because the list is not a wx window. Popups that exist but are hidden are skipped
    // by the mapped test.
    const auto popupWidth = [] {
        int width = 0;
        GList* windows = gtk_window_list_toplevels();
        for (GList* window = windows; window; window = window->next) {
            GtkWidget* widget = GTK_WIDGET(window->data);
            if (gtk_window_get_window_type(GTK_WINDOW(widget)) == GTK_WINDOW_POPUP
                && gtk_widget_get_mapped(widget))
                width = std::max(width, gtk_widget_get_allocated_width(widget));
        }
        // The caller owns only the list nodes. The windows in it belong to GTK and must not be
        // freed.
        g_list_free(windows);
        return width;
    };
    // A click on the box's arrow, as the user opens the list.
    const wxRect box = combo.GetScreenRect();
    wxUIActionSimulator mouse;
    // Aims at the arrow, half the box's height in from the right edge and at mid-height. A box of
    // 200 by 30 at (100, 50) has its right edge at 299, so the click lands at (284, 65).
    mouse.MouseMove(box.GetRight() - box.GetHeight() / 2, box.GetTop() + box.GetHeight() / 2);
    mouse.MouseClick();
    EXPECT_TRUE(testsupport::WaitFor("the list to open", [&] { return popupWidth() > 0; }));
    // Measured before the list is closed, because the width is 0 again after that.
    const int width = popupWidth();
    gtk_combo_box_popdown(GTK_COMBO_BOX(combo.GetHandle()));
    EXPECT_TRUE(testsupport::WaitFor("the list to close", [&] { return popupWidth() == 0; }));
    // Both limits come from the font in use, not from fixed pixels: a name 900 wide allows a list
    // of less than 600, and the list must still be wider than the sample text.
    EXPECT_LT(width, combo.GetTextExtent(longest->GetDisplayName()).x * 2 / 3);
    EXPECT_GT(width, combo.GetTextExtent("Jewel inserts, alpha jewel and the like").x);
}

TEST(TargetPanel, Screenshot)
{
    TargetFlow flow;
    flow.project->GetDocument(kJewel)->enabled = true;
    flow.project->GetDocument(kDisc)->enabled = true;
    flow.project->GetDocument(kDisc)->SetFormat(tovu::P<slx::CDocumentFormat>(Format("ship.disc")));
    ASSERT_TRUE(flow.wizard.SetPage(0, false));
    auto* frame = flow.wizard.GetFrame();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(flow.page, 1, wxEXPAND);
    frame->SetSizer(sizer);
    flow.page->Show();
    frame->Show();
    // SCREENSHOT_DIR has to be a string literal, since the file name is joined to it at compile
    // time.
    EXPECT_TRUE(flowtest::SaveScreenshot(frame, SCREENSHOT_DIR "/target-page.png"));
}

} // namespace
