// The paper format editor: a new format through every page, the page list it builds, the
// checks of the sheet, items and measures pages, the preview, the summary and its resource
// panels.
#include "app/printing/CFormatEditorWizard.h"

#include "app/core/Enumerations.h"
#include "app/core/NumberConventions.h"
#include "app/document/CFormatsManager.h"
#include "app/editor/view/CView.h"
#include "app/editor/view/CViewXmlHandler.h"
#include "app/printing/CFormatEditorFinishedPanel.h"
#include "app/printing/CFormatEditorItemsPanel.h"
#include "app/printing/CFormatEditorMeasuresPanel.h"
#include "app/printing/CFormatEditorSheetPanel.h"
#include "tests/app/core/ModelTextSupport.h"
#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

using slx::CDocumentFormat;
using slx::CFormatEditorWizard;
using slx::CSheetItemFormat;
using tovu::P;

/// The measures page's detail view comes from the resources through the view's handler.
class ViewHandler : public testing::Environment
{
public:
    // Registration waits for SetUp, which googletest calls just before the tests run, instead of
    // happening while statics are initialised. The resource object takes ownership of the handler,
    // so nothing deletes it here. The DetailView cast in the last test depends on this step.
    void SetUp() override { wxXmlResource::Get()->AddHandler(new slx::CViewXmlHandler()); }
};
// The variable only exists so that its initialiser runs before main; nothing reads it. Googletest
// owns the environment from then on and deletes it, so it must not be deleted or placed on the
// stack.
const testing::Environment* const viewHandler = testing::AddGlobalTestEnvironment(new ViewHandler);

/// Runs `script` inside the wizard's modal loop and answers the message boxes shown meanwhile
/// in order from `answers` (wxID_OK when none is left), recording their messages.
class DriveWizard : public wxModalDialogHook
{
public:
    // The wizard is held by reference, so it must be declared before the driver and outlive it.
    // The script is only stored here; it runs once Run opens the modal loop. That lets a test's
    // script use the driver itself, for example to take messages.
    DriveWizard(CFormatEditorWizard& wizard, std::function<void()> script)
        : m_wizard(wizard), m_script(std::move(script))
    {
        // From here on the hook sees each modal dialog of the whole process, not just this wizard.
        // The destructor has to take it out again, because the hook list keeps a bare pointer to
        // this object.
        Register();
    }
    ~DriveWizard() override { Unregister(); }

    // The answers are consumed front to back, one per dialog that is not the wizard. A test can
    // refill them between two checks, as the overlap test does for each case.
    std::deque<int> answers;
    std::vector<wxString> messages;
    // Holds, for each recorded message, whether its box carried the question icon. The index
    // matches that of messages only while both are emptied together: TakeMessages leaves this list
    // alone, so a test that reads it over several rounds must clear it itself.
    std::vector<bool> questions;

    /// The messages since the last call.
    std::vector<wxString> TakeMessages()
    {
        // Swapping with an empty vector returns the collected messages and resets the member in
        // one step, so the next check starts from nothing.
        std::vector<wxString> taken;
        taken.swap(messages);
        return taken;
    }

protected:
    // wxWidgets calls this before a modal dialog appears. Returning wxID_NONE lets the dialog open
    // normally; another value becomes the result of ShowModal and the dialog is never shown. The
    // wizard takes the first way, message boxes the second, so no test waits for a user.
    int Enter(wxDialog* dialog) override
    {
        if (dialog == &m_wizard) {
            // The modal loop has not started yet at this point, so the script is queued and runs
            // as a pending event inside it. Run directly, it would act on a wizard that is not
            // modal yet.
            m_wizard.CallAfter([this] {
                m_script();
                // A script normally ends the wizard itself through EndWizard, Quit or the last
                // Next. A failed ASSERT only returns from the script's lambda, so the wizard may
                // still be open here; without this ending Run would never return and the test
                // would hang.
                if (m_wizard.IsModal())
                    m_wizard.EndModal(wxID_ABORT);
            });
            return wxID_NONE;
        }
        auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        // A dialog of another kind fails the test but is still answered below, so it never opens
        // and blocks the run.
        EXPECT_NE(box, nullptr) << "unexpected dialog " << dialog->GetTitle();
        if (box) {
            messages.push_back(box->GetMessage());
            questions.push_back((box->GetMessageDialogStyle() & wxICON_QUESTION) != 0);
        }
        // Tests that expect a plain notice need not queue an answer. Only questions whose outcome
        // matters, such as Yes or No on an overlap, have to be listed.
        if (answers.empty())
            return wxID_OK;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Exit(wxDialog*) override {}

private:
    CFormatEditorWizard& m_wizard;
    std::function<void()> m_script;
};

// Looks the control up by window name among the descendants of the given window and casts it to
// the wanted class. A missing name and a control of another class both give null and one recorded
// failure that shows the name.
template <class T>
T* Find(wxWindow* window, const char* name)
{
    T* control = dynamic_cast<T*>(window->FindWindow(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Delivers the event synchronously, so the handlers have finished when this returns. The event
// does not alter the control: the caller sets the selection or value first and then announces it.
void Click(wxWindow* control, wxEventType type)
{
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    if (type == wxEVT_CHECKBOX || type == wxEVT_RADIOBUTTON)
        event.SetInt(1);
    control->ProcessWindowEvent(event);
}

// Setting a check box from code sends no event, so the value is set first and the click is then
// sent by hand. In the other order a handler reading the box would still see the old state.
void Tick(wxWindow* page, const char* name, bool value = true)
{
    auto* box = Find<wxCheckBox>(page, name);
    box->SetValue(value);
    Click(box, wxEVT_CHECKBOX);
}

// As with the check box, setting a spin control from code is silent. The event carries the new
// count as its position too, so a handler can read it from the event or from the control.
void SetCount(wxWindow* page, const char* name, int count)
{
    auto* spin = Find<wxSpinCtrl>(page, name);
    spin->SetValue(count);
    wxSpinEvent event(wxEVT_SPINCTRL, spin->GetId());
    event.SetEventObject(spin);
    event.SetPosition(count);
    spin->ProcessWindowEvent(event);
}

// No event is sent by hand here, because SetValue of a wxTextCtrl already raises wxEVT_TEXT,
// unlike ChangeValue. A second event would run the handlers twice.
void Type(wxWindow* page, const char* name, const wxString& text)
{
    Find<wxTextCtrl>(page, name)->SetValue(text);
}

void SaveScreenshot(wxDialog& dialog, const char* name)
{
    // The event loop runs first so that pending layout and painting are done before the client
    // area is captured. Without it the picture could show the previous page.
    testsupport::RunEventLoop(300);
    EXPECT_TRUE(testsupport::CaptureClient(dialog).SaveFile(
        wxString(SCREENSHOT_DIR) + "/" + name + ".png", wxBITMAP_TYPE_PNG));
}

// Reduces the page list to its ids in order. Pages of one kind share an id, so a sheet with two
// items gives the measures id twice, and comparing whole vectors checks number, kind and order at
// once.
std::vector<int> PageIds(const CFormatEditorWizard& wizard)
{
    std::vector<int> ids;
    for (const slx::CWizardPage* page : wizard.GetPages())
        ids.push_back(page->GetId());
    return ids;
}

/// A named format of A4 sheets with the given items per sheet: (type, left, top) each.
struct Placed
{
    int type;
    double left;
    double top;
};

// The outer list has one entry per sheet and the inner one its items, so {{}} is one empty sheet
// and {{}, {}} are two. Sizes, folds and overlaps are not set here and keep the defaults of the
// new objects. The name is filled in so that the sheet page can be left.
P<CDocumentFormat> MakeFormat(const std::vector<std::vector<Placed>>& sheets)
{
    P<CDocumentFormat> format = CDocumentFormat::Create();
    format->name = "Test format";
    format->id = "test.1";
    // The sheets must exist before the loop below asks for them by index.
    format->SetSheetCount(static_cast<int>(sheets.size()));
    for (size_t s = 0; s < sheets.size(); ++s) {
        for (const Placed& placed : sheets[s]) {
            P<CSheetItemFormat> item = CSheetItemFormat::NewInstance(placed.type);
            item->leftDistance = placed.left;
            item->topDistance = placed.top;
            format->GetSheet(static_cast<int>(s))->AddItem(item);
        }
    }
    return format;
}

// Both members are set up before each test body and released after it, so expected texts and
// numbers do not depend on the machine's locale. A test that needs centimetres or a decimal comma
// declares another ScopedConventions in a narrower scope.
class FormatEditorWizardTest : public testing::Test
{
protected:
    /// Millimetres with "." as decimal point unless a test says otherwise.
    slx::test::ScopedConventions m_conventions{slx::MeasurementSystem::Unknown, "."};
    slx::test::ScopedTranslations m_english;
};

TEST_F(FormatEditorWizardTest, ANewFormatIsFilledThroughEveryPage)
{
    // The format starts without name or items. The script only works the controls, and the
    // assertions after Run read the format, so they prove that each page wrote its part on being
    // left.
    CFormatEditorWizard wizard(nullptr, slx::TargetType::Booklet);
    const P<CDocumentFormat> format = CDocumentFormat::Create();
    // The dialog keeps its size and the Next button its place on every page: a second click
    // on the same spot is Next again.
    wxSize size;
    wxPoint next;
    // Compares the current state with the size and button position taken at the start of the
    // script. The event loop runs first so that a layout still pending after the page change is
    // included in the comparison.
    const auto expectSteady = [&](const char* page) {
        SCOPED_TRACE(page);
        testsupport::RunEventLoop(100);
        EXPECT_EQ(wizard.GetSize(), size);
        EXPECT_EQ(wizard.GetNextButton()->GetScreenPosition(), next);
    };
    DriveWizard drive(wizard, [&] {
        // The reference values are read inside the modal loop and before the first page change.
        // Each later comparison refers to this sheet page.
        size = wizard.GetSize();
        next = wizard.GetNextButton()->GetScreenPosition();
        // A new format has no items yet: a placeholder measures page follows the items page.
        using W = CFormatEditorWizard;
        EXPECT_EQ(PageIds(wizard),
                  (std::vector<int>{W::kSheetPageId, W::kItemsPageId, W::kMeasuresPageId,
                                    W::kFinishedPageId}));
        EXPECT_EQ(wizard.GetNextButton()->GetLabel(), "&Next >>");
        EXPECT_EQ(wizard.GetPreviewView()->statusText, "Preview for sheet #1");
        SaveScreenshot(wizard, "format-editor-sheet");
        wxWindow* sheet = wizard.GetCurrentPage();
        Type(sheet, "NameTextCtrl2", "Two booklets");
        // Landscape matters for the measures typed later: the second booklet reaches from 120 to
        // 230 mm, which fits the 297 mm of a landscape A4 sheet but not the 210 mm of a portrait
        // one.
        Find<wxRadioButton>(sheet, "OrientationLandscapeRadioButton")->SetValue(true);
        wizard.GoNext();

        wxWindow* items = wizard.GetCurrentPage();
        ASSERT_EQ(items->GetId(), W::kItemsPageId);
        EXPECT_EQ(Find<wxStaticText>(items, "HeaderLabel")->GetLabel(),
                  "Which items lie on sheet #1?");
        expectSteady("items");
        Tick(items, "BookletCheckbox");
        SetCount(items, "BookletSpinCtrl", 2);
        SaveScreenshot(wizard, "format-editor-items");
        wizard.GoNext();
        expectSteady("first measures");

        // Leaving the items page rebuilt the list: the single placeholder gave way to one measures
        // page for each of the two booklets, so four pages became five.
        EXPECT_EQ(PageIds(wizard),
                  (std::vector<int>{W::kSheetPageId, W::kItemsPageId, W::kMeasuresPageId,
                                    W::kMeasuresPageId, W::kFinishedPageId}));
        wxWindow* first = wizard.GetCurrentPage();
        ASSERT_EQ(first->GetId(), W::kMeasuresPageId);
        EXPECT_EQ(Find<wxStaticText>(first, "HeaderLabel")->GetLabel(),
                  "Define the measures for DVD Booklet #1 on sheet #1");
        Type(first, "LeftDistance1TextCtrl", "5");
        Type(first, "TopDistance1TextCtrl", "5");
        Find<wxTextCtrl>(first, "WidthTextCtrl")->SetFocus();
        SaveScreenshot(wizard, "format-editor-measures");
        wizard.GoNext();

        wxWindow* second = wizard.GetCurrentPage();
        EXPECT_EQ(Find<wxStaticText>(second, "HeaderLabel")->GetLabel(),
                  "Define the measures for DVD Booklet #2 on sheet #1");
        // A booklet is 110 mm wide by default, so the first covers 5 to 115 mm and the second
        // begins at 120. They stay apart, no overlap question appears, and the message list can be
        // expected to be empty after Run.
        Type(second, "LeftDistance1TextCtrl", "120");
        Type(second, "TopDistance1TextCtrl", "5");
        wizard.GoNext();
        expectSteady("summary");

        ASSERT_EQ(wizard.GetCurrentPage()->GetId(), W::kFinishedPageId);
        EXPECT_EQ(wizard.GetNextButton()->GetLabel(), "&Finish");
        EXPECT_EQ(wizard.GetPreviewView()->statusText, "Preview for format");
        SaveScreenshot(wizard, "format-editor-finished");
        // On the last page Next acts as Finish: it closes the wizard, and Run returns true.
        wizard.GoNext();
    });
    ASSERT_TRUE(wizard.Run(format, true));
    EXPECT_TRUE(drive.messages.empty());

    EXPECT_EQ(format->name, "Two booklets");
    EXPECT_FALSE(format->id.empty());
    EXPECT_EQ(format->mediaType, slx::MediaType::Paper);
    ASSERT_EQ(format->GetSheetCount(), 1);
    const P<slx::CSheetFormat> sheet = format->GetSheet(0);
    EXPECT_EQ(sheet->orientation, slx::Orientation::Landscape);
    ASSERT_EQ(sheet->GetItemCount(), 2);
    const double lefts[] = {5, 120};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sheet->GetItem(i)->GetType(), slx::ItemType::Booklet);
        EXPECT_DOUBLE_EQ(sheet->GetItem(i)->leftDistance, lefts[i]);
        EXPECT_DOUBLE_EQ(sheet->GetItem(i)->topDistance, 5);
    }
}

TEST_F(FormatEditorWizardTest, PagesFollowTheSheetsAndItemsAndQuitStoresNothingMore)
{
    CFormatEditorWizard wizard(nullptr, slx::TargetType::JewelCase);
    const P<CDocumentFormat> format = MakeFormat(
        {{{slx::ItemType::JewelCaseFront, 10, 10}, {slx::ItemType::JewelCaseBack, 10, 150}},
         {{slx::ItemType::JewelCaseBack, 20, 20}}});
    DriveWizard drive(wizard, [&] {
        using W = CFormatEditorWizard;
        // Each sheet contributes its items page followed by one measures page per item. Here that
        // gives indexes 0 sheet, 1 items, 2 front, 3 back, 4 items of sheet 2, 5 its back and 6
        // the summary; the fixed indexes below rely on this.
        EXPECT_EQ(PageIds(wizard),
                  (std::vector<int>{W::kSheetPageId, W::kItemsPageId, W::kMeasuresPageId,
                                    W::kMeasuresPageId, W::kItemsPageId, W::kMeasuresPageId,
                                    W::kFinishedPageId}));
        const auto& pages = wizard.GetPages();
        auto* secondItems = static_cast<slx::CFormatEditorItemsPanel*>(pages[4]);
        EXPECT_EQ(secondItems->GetSheetIndex(), 1);
        EXPECT_EQ(Find<wxStaticText>(secondItems, "HeaderLabel")->GetLabel(),
                  "Which items lie on sheet #2?");
        auto* back = static_cast<slx::CFormatEditorMeasuresPanel*>(pages[5]);
        EXPECT_EQ(back->GetSheetIndex(), 1);
        // The number in the header counts items of one kind over the whole format. Sheet 1 already
        // has a back, so the only item of sheet 2 is back number 2.
        EXPECT_EQ(Find<wxStaticText>(back, "HeaderLabel")->GetLabel(),
                  "Define the measures for Jewel Case (Back) #2 on sheet #2");

        // Dropping the back of sheet 1 keeps its measures page alive, out of the list.
        wizard.GoNext();
        Tick(wizard.GetCurrentPage(), "JewelCaseBackCheckbox", false);
        wizard.GoNext();
        // The first GoNext only went from the sheet page to the items page. The second one left
        // the items page, which took the back off sheet 1 and shortened the list from seven pages
        // to six.
        EXPECT_EQ(PageIds(wizard),
                  (std::vector<int>{W::kSheetPageId, W::kItemsPageId, W::kMeasuresPageId,
                                    W::kItemsPageId, W::kMeasuresPageId, W::kFinishedPageId}));
        const auto& listed = wizard.GetPages();
        // This pointer was the third measures page, showing the back of sheet 2. Two items remain
        // and need two pages, so the third drops out although its item is still there. Measures
        // pages are therefore not tied to one item, and a pointer to one says nothing lasting
        // about what it shows.
        EXPECT_EQ(std::find(listed.begin(), listed.end(), back), listed.end());
        EXPECT_EQ(back->GetParent(), &wizard);
        // The format is edited in place while the wizard is open. Quitting below does not bring
        // the removed item back; it only keeps the current page's input from being stored.
        EXPECT_EQ(format->GetSheet(0)->GetItemCount(), 1);
        Type(wizard.GetCurrentPage(), "LeftDistance1TextCtrl", "33");
        // The typed 33 is still only in the text control when Quit is pressed. The check after Run
        // finds the 10 that the format was built with.
        Click(wizard.GetQuitButton(), wxEVT_BUTTON);
    });
    EXPECT_FALSE(wizard.Run(format, false));
    // The page was not left: its value never reached the format.
    EXPECT_DOUBLE_EQ(format->GetSheet(0)->GetItem(0)->leftDistance, 10);
}

const char* const kInvalidPaper = "The sheet size is not valid.";
const char* const kNameNeeded = "Please enter the name of the format before you continue.";

TEST_F(FormatEditorWizardTest, PreviewShowsTheItemsUpToTheCurrentOneAndMarksTheFocusedMeasure)
{
    CFormatEditorWizard wizard(nullptr, slx::TargetType::DVDCase);
    const P<CDocumentFormat> format =
        MakeFormat({{{slx::ItemType::Booklet, 5, 5}, {slx::ItemType::Booklet, 5, 100}}});
    DriveWizard drive(wizard, [&] {
        slx::CView* preview = wizard.GetPreviewView();
        // Jumps to a page and returns how many objects the preview document then holds. The tests
        // below compare these counts with each other instead of with fixed numbers, so they
        // survive changes in how an item is drawn.
        auto shown = [&](int page) {
            EXPECT_TRUE(wizard.SetPage(page));
            return preview->GetDocument()->GetCount();
        };
        const int paper = shown(0);
        EXPECT_GT(paper, 0);
        // The items page still previews the bare paper, although the format already holds two
        // booklets. Items appear from the measures pages on: the first page adds one, the second
        // page both.
        EXPECT_EQ(shown(1), paper);
        const int first = shown(2);
        const int second = shown(3);
        EXPECT_GT(first, paper);
        EXPECT_GT(second, first);
        EXPECT_EQ(preview->statusText, "Preview for sheet #1");

        // The focused width gets a dimension line in both views; the detail view zooms to it.
        auto* page = dynamic_cast<slx::CFormatEditorMeasuresPanel*>(wizard.GetCurrentPage());
        ASSERT_NE(page, nullptr);
        Find<wxTextCtrl>(page, "WidthTextCtrl")->SetFocus();
        // Focus changes arrive through the event loop, so the test waits for the page to notice.
        // Zero stands for no focused measure; the exact dimension is asserted afterwards.
        EXPECT_TRUE(testsupport::WaitFor("the width to take the focus",
                                         [&] { return page->GetFocusedDimension() != 0; }));
        ASSERT_EQ(page->GetFocusedDimension(), slx::Dimension::Width);
        EXPECT_EQ(preview->GetLayerCount(), 1);
        EXPECT_EQ(page->GetDetailView()->GetLayerCount(), 1);
        // The booklet is 110 mm wide and the zoomed area leaves 10 mm on either side, which makes
        // 130. The tolerance of 1.5 absorbs small differences in the computed rectangle.
        EXPECT_NEAR(page->GetDetailView()->GetZoomRect(false).width, 110 + 2 * 10, 1.5);
        wizard.EndWizard(true);
    });
    wizard.Run(format, false);
}

TEST_F(FormatEditorWizardTest, SheetPageChecksNameAndSizeInTheDisplayUnit)
{
    const struct
    {
        int system;
        const char* width;
        const char* height;
        const char* name;
        // The messages are expected in the order shown. The limits of 50 and 999 mm are themselves
        // valid, while 49.99 and 999.01 are not. A comma is accepted although the decimal point is
        // a dot, and nan, inf and the overflowing 1e400 are refused. In the metric rows the input
        // is in centimetres: 5 is 50 mm and passes, 4.99 is 49.9 mm and fails.
        std::vector<wxString> messages;
    } cases[] = {
        {slx::MeasurementSystem::Unknown, "50", "999", "A", {}},
        {slx::MeasurementSystem::Unknown, "49.99", "297", "A", {kInvalidPaper}},
        {slx::MeasurementSystem::Unknown, "210", "999.01", "A", {kInvalidPaper}},
        {slx::MeasurementSystem::Unknown, "210,5", "297", "A", {}},
        {slx::MeasurementSystem::Unknown, "nan", "297", "A", {kInvalidPaper}},
        {slx::MeasurementSystem::Unknown, "210", "inf", "A", {kInvalidPaper}},
        {slx::MeasurementSystem::Unknown, "1e400", "297", "A", {kInvalidPaper}},
        {slx::MeasurementSystem::Unknown, "1e400", "297", "", {kNameNeeded, kInvalidPaper}},
        {slx::MeasurementSystem::Unknown, "210", "297", "", {kNameNeeded}},
        {slx::MeasurementSystem::Metric, "5", "29.7", "A", {}},
        {slx::MeasurementSystem::Metric, "4.99", "29.7", "A", {kInvalidPaper}},
    };
    CFormatEditorWizard wizard(nullptr, slx::TargetType::DVDCase);
    DriveWizard drive(wizard, [&] {
        slx::CFormatEditorSheetPanel* page = wizard.GetSheetPage();
        auto* paper = Find<wxComboBox>(page, "PaperFormatComboBox");
        // Entry 0 is the custom size. It has to be chosen first, because the width and height
        // fields are only enabled for it.
        paper->SetSelection(0);
        Click(paper, wxEVT_COMBOBOX);
        EXPECT_TRUE(Find<wxTextCtrl>(page, "PaperWidthTextCtrl")->IsEnabled());
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " '" << c.name
                                            << "' system " << c.system);
            // Limited to one round of the loop, since the unit decides how the same text is read.
            // It must be in place before the fields are filled and stay until the check is done.
            const slx::test::ScopedConventions conventions(c.system, ".");
            Type(page, "PaperWidthTextCtrl", c.width);
            Type(page, "PaperHeightTextCtrl", c.height);
            Type(page, "NameTextCtrl2", c.name);
            EXPECT_EQ(page->CanLeavePage(nullptr, 0, 1), c.messages.empty());
            EXPECT_EQ(drive.TakeMessages(), c.messages);
        }
        // Going back is never checked.
        EXPECT_TRUE(page->CanLeavePage(nullptr, 1, 0));
        // The fields still hold the last row's width of 4.99, which was just refused on the way
        // forward. The silence therefore comes from the direction of the step, not from valid
        // input.
        EXPECT_TRUE(drive.TakeMessages().empty());
        wizard.EndWizard(true);
    });
    wizard.Run(MakeFormat({{}}), false);
}

TEST_F(FormatEditorWizardTest, SheetPageStoresPaperMediaTypeAndANewId)
{
    // The format begins with two sheets and no id, so that the test can see both the reduction to
    // one sheet and the creation of an id.
    CFormatEditorWizard wizard(nullptr, slx::TargetType::Disc);
    const P<CDocumentFormat> format = MakeFormat({{}, {}});
    format->id.clear();
    DriveWizard drive(wizard, [&] {
        slx::CFormatEditorSheetPanel* page = wizard.GetSheetPage();
        EXPECT_TRUE(Find<wxRadioButton>(page, "TwoPagesRadioButton")->GetValue());
        auto* paper = Find<wxComboBox>(page, "PaperFormatComboBox");
        auto* width = Find<wxTextCtrl>(page, "PaperWidthTextCtrl");
        // The custom entry keeps the typed size; a sheet of 0.1 mm has no picture.
        paper->SetSelection(0);
        Click(paper, wxEVT_COMBOBOX);
        Type(page, "PaperWidthTextCtrl", "0.1");
        EXPECT_EQ(wizard.GetPreviewView()->statusText, "<No preview available>");
        // The wanted paper is found through the paper id attached to each entry, not by position
        // or text, so the test does not depend on the order or translation of the list.
        for (unsigned int i = 0; i < paper->GetCount(); ++i) {
            auto* entry = static_cast<slx::CFormatEditorSheetPanel::CPaperClientData*>(
                paper->GetClientObject(i));
            if (entry->paperId == wxPAPER_LETTER)
                paper->SetSelection(static_cast<int>(i));
        }
        // Selecting from code sends no event, so the page learns of the new paper only through
        // this click. It then fills in the size, locks the fields and restores the preview.
        Click(paper, wxEVT_COMBOBOX);
        EXPECT_EQ(width->GetValue(), "215.00");
        EXPECT_FALSE(width->IsEnabled());
        EXPECT_EQ(wizard.GetPreviewView()->statusText, "Preview for sheet #1");

        // Printing on the disc allows one sheet only.
        auto* media = Find<wxComboBox>(page, "MediaTypeComboBox");
        ASSERT_EQ(media->GetCount(), 3u);
        // The media type is used directly as the list index, so this relies on the entries
        // standing in the order of the enumeration.
        media->SetSelection(slx::MediaType::cd);
        Click(media, wxEVT_COMBOBOX);
        EXPECT_FALSE(Find<wxRadioButton>(page, "TwoPagesRadioButton")->IsEnabled());
        EXPECT_TRUE(Find<wxRadioButton>(page, "OnePageRadioButton")->GetValue());

        page->LeaveDialogPage(&wizard);
        const wxString id = format->id;
        EXPECT_FALSE(id.empty());
        // The new id must not belong to a format the manager already knows. The second
        // LeaveDialogPage below then checks that an existing id is kept, so going back and forth
        // does not change a format's identity.
        EXPECT_EQ(slx::CFormatsManager::GetInstance()->FindFormat(id), nullptr);
        page->LeaveDialogPage(&wizard);
        EXPECT_EQ(format->id, id);
        wizard.EndWizard(true);
    });
    wizard.Run(format, true);
    EXPECT_EQ(format->mediaType, slx::MediaType::cd);
    ASSERT_EQ(format->GetSheetCount(), 1);
    EXPECT_EQ(format->GetSheet(0)->paperId, wxPAPER_LETTER);
    EXPECT_DOUBLE_EQ(format->GetSheet(0)->width, 215);
    EXPECT_DOUBLE_EQ(format->GetSheet(0)->height, 279);
}

TEST_F(FormatEditorWizardTest, ADiscFormatKeepsItsMediaTypeUnderAnotherTarget)
{
    CFormatEditorWizard wizard(nullptr, slx::TargetType::SlimCase);
    const P<CDocumentFormat> format = MakeFormat({{}});
    format->mediaType = slx::MediaType::cd;
    DriveWizard drive(wizard, [&] {
        auto* media = Find<wxComboBox>(wizard.GetSheetPage(), "MediaTypeComboBox");
        // The target here is a slim case, yet the list has the same three entries as for a disc
        // and cd is selected. Leaving the page therefore writes cd back, where a list without that
        // entry could not represent the stored type.
        EXPECT_EQ(media->GetCount(), 3u);
        EXPECT_EQ(media->GetSelection(), slx::MediaType::cd);
        wizard.GetSheetPage()->LeaveDialogPage(&wizard);
        wizard.EndWizard(true);
    });
    wizard.Run(format, false);
    EXPECT_EQ(format->mediaType, slx::MediaType::cd);
}

TEST_F(FormatEditorWizardTest, ItemsPageOffersTheKindsOfTheTarget)
{
    // The order matters: the position of a name is the item type, and the loop below uses the same
    // index for this array and for the string in the table. In --S--D- positions 2 and 5 are set,
    // so only the slim case and the disc boxes may be visible.
    const char* const boxes[] = {
        "DVDCheckbox",           "BookletCheckbox", "SlimCaseCheckbox", "JewelCaseFrontCheckbox",
        "JewelCaseBackCheckbox", "DiscCheckbox",    "BluRayCheckbox"};
    const struct
    {
        int target;
        int mediaType;
        const char* shown; // one letter per item type, '-' for hidden
    } cases[] = {
        {slx::TargetType::DVDCase, slx::MediaType::Paper, "DB-----"},
        {slx::TargetType::Booklet, slx::MediaType::Paper, "DB-----"},
        {slx::TargetType::SlimCase, slx::MediaType::Paper, "--S--D-"},
        {slx::TargetType::JewelCase, slx::MediaType::Label, "---FB--"},
        {slx::TargetType::BluRay, slx::MediaType::Paper, "------R"},
        {slx::TargetType::Disc, slx::MediaType::Label, "--S--D-"},
        {slx::TargetType::Disc, slx::MediaType::cd, "-----D-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.target << " media " << c.mediaType);
        // The target is given to the constructor, so each row needs a wizard of its own. The
        // format holds a disc in each row, even where the disc box is expected to be hidden:
        // target and media type decide what is offered, not the items present.
        CFormatEditorWizard wizard(nullptr, c.target);
        const P<CDocumentFormat> format = MakeFormat({{{slx::ItemType::Disc, 10, 10}}});
        format->mediaType = c.mediaType;
        DriveWizard drive(wizard, [&] {
            wizard.GoNext();
            wxWindow* page = wizard.GetCurrentPage();
            ASSERT_EQ(page->GetId(), CFormatEditorWizard::kItemsPageId);
            for (int type = 0; type < 7; ++type)
                EXPECT_EQ(Find<wxCheckBox>(page, boxes[type])->IsShown(), c.shown[type] != '-')
                    << boxes[type];
            if (c.mediaType == slx::MediaType::cd) {
                // One disc per sheet when printing on the disc.
                auto* count = Find<wxSpinCtrl>(page, "DiscSpinCtrl");
                EXPECT_FALSE(count->IsEnabled());
                EXPECT_EQ(count->GetValue(), 1);
            }
            wizard.EndWizard(true);
        });
        wizard.Run(format, false);
    }
}

TEST_F(FormatEditorWizardTest, ItemsPageRebuildsTheSheetKeepingMeasures)
{
    CFormatEditorWizard wizard(nullptr, slx::TargetType::DVDCase);
    const P<CDocumentFormat> format = MakeFormat({{{slx::ItemType::Booklet, 7, 8}}});
    DriveWizard drive(wizard, [&] {
        wizard.GoNext();
        auto* page = dynamic_cast<slx::CFormatEditorItemsPanel*>(wizard.GetCurrentPage());
        ASSERT_NE(page, nullptr);
        // The same sheet object is read after each StoreItems, so the test also relies on the page
        // refilling the sheet in place instead of replacing it.
        const P<slx::CSheetFormat> sheet = format->GetSheet(0);
        // Width and fold show whether the folded state was applied, and the left distance shows
        // whether an item was carried over or newly made: 7 comes from the original booklet, 0 is
        // the default. A failed ASSERT leaves only this lambda.
        auto expectItem = [&](int index, int type, double width, double fold, double left) {
            SCOPED_TRACE(index);
            ASSERT_LT(index, sheet->GetItemCount());
            const P<CSheetItemFormat> item = sheet->GetItem(index);
            EXPECT_EQ(item->GetType(), type);
            EXPECT_DOUBLE_EQ(item->width, width);
            EXPECT_DOUBLE_EQ(item->widthFold, fold);
            EXPECT_DOUBLE_EQ(item->leftDistance, left);
        };

        Tick(page, "BookletFoldedCheckbox");
        page->StoreItems(*format);
        // Folding doubles the width from 110 to 220 and puts the fold at 110. The left distance of
        // 7 survives, so the existing booklet was changed and not replaced by a new one. Unfolding
        // below halves the width again.
        expectItem(0, slx::ItemType::Booklet, 220, 110, 7);
        EXPECT_TRUE(sheet->GetItem(0)->folded);

        Tick(page, "BookletFoldedCheckbox", false);
        page->StoreItems(*format);
        expectItem(0, slx::ItemType::Booklet, 110, 110, 7);

        // A second booklet starts from the defaults; the kinds come in ItemType order.
        Tick(page, "BookletFoldedCheckbox");
        SetCount(page, "BookletSpinCtrl", 2);
        Tick(page, "DVDCheckbox");
        page->StoreItems(*format);
        ASSERT_EQ(sheet->GetItemCount(), 3);
        // The DVD case was ticked last but comes first, since the kinds are stored in type order.
        // The original booklet moves to index 1 and still has its 7; the added one has 0. Lowering
        // the count later drops the added one.
        expectItem(0, slx::ItemType::DVDCase, 273, 16, 0);
        expectItem(1, slx::ItemType::Booklet, 220, 110, 7);
        expectItem(2, slx::ItemType::Booklet, 220, 110, 0);

        // Lowering the count keeps the first booklet's measures.
        SetCount(page, "BookletSpinCtrl", 1);
        page->StoreItems(*format);
        ASSERT_EQ(sheet->GetItemCount(), 2);
        expectItem(1, slx::ItemType::Booklet, 220, 110, 7);

        Tick(page, "DVDCheckbox", false);
        Tick(page, "BookletCheckbox", false);
        EXPECT_TRUE(page->CanLeavePage(nullptr, 1, 0));
        EXPECT_TRUE(drive.TakeMessages().empty());
        // Both kinds are unticked by now. Stepping back with an empty sheet was allowed just
        // above; stepping forward is refused and explained with one message.
        EXPECT_FALSE(page->CanLeavePage(nullptr, 1, 2));
        EXPECT_EQ(drive.TakeMessages(),
                  std::vector<wxString>{"Please define which items are on the sheet."});
        wizard.EndWizard(true);
    });
    wizard.Run(format, false);
}

TEST_F(FormatEditorWizardTest, ItemsPageKeepsMoreItemsOfAKindThanTwo)
{
    CFormatEditorWizard wizard(nullptr, slx::TargetType::Disc);
    const P<CDocumentFormat> format = MakeFormat({{{slx::ItemType::Disc, 5, 5},
                                                   {slx::ItemType::Disc, 5, 130},
                                                   {slx::ItemType::Disc, 90, 60}}});
    DriveWizard drive(wizard, [&] {
        wizard.GoNext();
        auto* page = dynamic_cast<slx::CFormatEditorItemsPanel*>(wizard.GetCurrentPage());
        ASSERT_NE(page, nullptr);
        auto* count = Find<wxSpinCtrl>(page, "DiscSpinCtrl");
        EXPECT_EQ(count->GetValue(), 3);
        // The upper limit of the spin control has to grow with the format. With a limit below 3
        // the control would clip the count, and storing the page would drop the third disc.
        EXPECT_GE(count->GetMax(), 3);
        page->StoreItems(*format);
        ASSERT_EQ(format->GetSheet(0)->GetItemCount(), 3);
        EXPECT_DOUBLE_EQ(format->GetSheet(0)->GetItem(2)->leftDistance, 90);
        wizard.EndWizard(true);
    });
    wizard.Run(format, false);
}

// Builds the text of the one box that lists all errors. Each message brings its own leading line
// break, so with a single fold error the heading is followed by an empty line, the message,
// another empty line and the closing sentence.
wxString ErrorText(const std::vector<const char*>& messages)
{
    wxString list;
    for (const char* message : messages)
        list += wxString("\n") + message;
    return "The following errors were found:\n" + list + "\n\nPlease check your inputs.";
}

TEST_F(FormatEditorWizardTest, MeasuresPageChecksEveryValueAtOnce)
{
    const char* const width = "The item width is invalid";
    const char* const height = "The item height is invalid";
    const char* const outer = "The outer diameter is invalid";
    const char* const inner = "The inner diameter is invalid";
    const char* const larger = "The inner diameter is invalid (larger than outer diameter)";
    const char* const outside = "The item lies outside the sheet";
    const char* const tooLarge = "The item size is too large for the sheet";
    const char* const fold = "The fold width is invalid";
    const char* const overlap = "The background overlap is invalid";
    const char* const overlapOutside =
        "The item including background overlap lies (partially) outside the sheet";
    const struct
    {
        bool disc;
        // Width or outer diameter, height or inner diameter, fold, left, top, overlap.
        const char* values[6];
        // Expected in the order of the box. With a width of 151, half of it, 75.5, is refused as
        // fold while 75 passes. A left distance of 60 plus a width of 150 ends exactly at the
        // sheet's 210 and is already too large. An overlap of 2 at position 0,0 sticks out of the
        // sheet. An inner diameter of 93 passes for an outer one of 117, but 94 does not.
        std::vector<const char*> errors;
    } cases[] = {
        {false, {"151", "118", "75.5", "10", "10", "0"}, {fold}},
        {false, {"151", "118", "75", "10", "10", "0"}, {}},
        {false, {"150", "118", "6", "60", "10", "0"}, {tooLarge}},
        {false, {"151", "118", "6", "0", "0", "2"}, {overlapOutside}},
        {false, {"151", "118", "6", "0", "0", "0"}, {}},
        {false, {"151", "118", "6", "10", "10", "-1"}, {overlap}},
        {false, {"nan", "118", "6", "10", "10", "0"}, {width, fold}},
        {false, {"inf", "1e400", "6", "10", "10", "0"}, {width, height, fold}},
        {false, {"151", "118", "6", "1e400", "10", "0"}, {}},
        {false, {"151", "118", "6", "9999", "10", "0"}, {outside, tooLarge}},
        {true, {"117", "94", "", "10", "10", "0"}, {inner}},
        {true, {"117", "93", "", "10", "10", "0"}, {}},
        {true, {"117", "120", "", "10", "10", "0"}, {inner, larger}},
        {true, {"117", "inf", "", "10", "10", "0"}, {inner}},
        {true, {"1e400", "41", "", "10", "10", "0"}, {outer, inner, larger, fold}},
    };
    CFormatEditorWizard wizard(nullptr, slx::TargetType::JewelCase);
    const P<CDocumentFormat> format =
        MakeFormat({{{slx::ItemType::Disc, 10, 10}}, {{slx::ItemType::JewelCaseBack, 10, 10}}});
    DriveWizard drive(wizard, [&] {
        const auto& pages = wizard.GetPages();
        // With one item on each of two sheets the pages are 0 sheet, 1 items, 2 disc, 3 items, 4
        // back and 5 summary.
        auto* discPage = dynamic_cast<slx::CFormatEditorMeasuresPanel*>(pages[2]);
        auto* backPage = dynamic_cast<slx::CFormatEditorMeasuresPanel*>(pages[4]);
        ASSERT_TRUE(discPage && backPage);
        EXPECT_FALSE(Find<wxTextCtrl>(discPage, "WidthTextCtrl")->IsShown());
        EXPECT_FALSE(Find<wxTextCtrl>(discPage, "WidthFoldTextCtrl")->IsShown());
        EXPECT_FALSE(Find<wxTextCtrl>(backPage, "OuterDiameterTextCtrl")->IsShown());
        EXPECT_TRUE(Find<wxTextCtrl>(backPage, "WidthFoldTextCtrl")->IsShown());
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.values[0] << " " << c.values[1] << " " << c.values[2] << " at "
                         << c.values[3] << "," << c.values[4] << " overlap " << c.values[5]);
            slx::CFormatEditorMeasuresPanel* page = c.disc ? discPage : backPage;
            // The table's first two columns go to the diameters on a disc page and to width and
            // height on the other. The controls a kind does not use are hidden but still exist, so
            // the fold field can be filled for discs as well.
            const char* const fields[] = {c.disc ? "OuterDiameterTextCtrl" : "WidthTextCtrl",
                                          c.disc ? "InnerDiameterTextCtrl" : "HeightTextCtrl",
                                          "WidthFoldTextCtrl",
                                          "LeftDistance1TextCtrl",
                                          "TopDistance1TextCtrl",
                                          "BackgroundOverlapTextCtrl"};
            for (int i = 0; i < 6; ++i)
                Type(page, fields[i], c.values[i]);
            EXPECT_EQ(page->CanLeavePage(nullptr, 2, 3), c.errors.empty());
            const std::vector<wxString> shown = drive.TakeMessages();
            if (c.errors.empty())
                EXPECT_TRUE(shown.empty());
            else
                EXPECT_EQ(shown, std::vector<wxString>{ErrorText(c.errors)});
        }
        // Going back stores without checks.
        EXPECT_TRUE(backPage->CanLeavePage(nullptr, 4, 3));
        // The back page still holds the left distance of 9999 that was refused on the way forward,
        // so the silence shows that stepping back skips the checks.
        EXPECT_TRUE(drive.TakeMessages().empty());

        // Centimetres: 12.1 in the width field is 121 mm.
        const slx::test::ScopedConventions centimetres(slx::MeasurementSystem::Metric, ".");
        Type(backPage, "WidthTextCtrl", "12.1");
        // Stores directly, without the checks of leaving the page; only the conversion matters
        // here. 12.1 cm must arrive as 121, because the format keeps millimetres whatever the
        // display unit is.
        backPage->StoreIntoFormat(*format);
        EXPECT_DOUBLE_EQ(format->GetSheet(1)->GetItem(0)->width, 121);
        wizard.EndWizard(true);
    });
    wizard.Run(format, false);
}

TEST_F(FormatEditorWizardTest, AnOverlapWithAnEarlierItemIsAskedAboutAndNoStops)
{
    const char* const question = "There is an overlap between these items. Continue anyway?";
    const struct
    {
        // Pages 2, 3 and 4 belong to the three booklets in order. Each booklet is compared with
        // the earlier ones only, so the first causes no question although the others lie across
        // it.
        int page;
        std::deque<int> answers;
        bool result;
        size_t questions;
    } cases[] = {
        // The first item is never tested.
        {2, {}, true, 0},
        {3, {wxID_NO}, false, 1},
        {3, {wxID_YES}, true, 1},
        // The third overlaps both earlier ones: the first "No" stops.
        {4, {wxID_NO}, false, 1},
        {4, {wxID_YES, wxID_YES}, true, 2},
    };
    CFormatEditorWizard wizard(nullptr, slx::TargetType::DVDCase);
    // At 110 mm width the booklets cover 5 to 115, 50 to 160 and 60 to 170 mm from the left, and
    // their heights overlap too. Each pair therefore collides, which gives the third page two
    // questions.
    const P<CDocumentFormat> format = MakeFormat({{{slx::ItemType::Booklet, 5, 5},
                                                   {slx::ItemType::Booklet, 50, 5},
                                                   {slx::ItemType::Booklet, 60, 100}}});
    DriveWizard drive(wizard, [&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "page " << c.page << " answers " << c.answers.size());
            wxWindow* window = wizard.GetPages()[static_cast<size_t>(c.page)];
            auto* page = dynamic_cast<slx::CFormatEditorMeasuresPanel*>(window);
            ASSERT_NE(page, nullptr);
            // The page is entered by hand because the wizard itself is not moved there; the checks
            // are called on the page directly.
            page->EnterDialogPage(&wizard);
            drive.answers = c.answers;
            // TakeMessages does not empty this list. Without clearing it, the index used below
            // would refer to the boxes of an earlier case.
            drive.questions.clear();
            EXPECT_EQ(page->CanLeavePage(nullptr, c.page, c.page + 1), c.result);
            const std::vector<wxString> shown = drive.TakeMessages();
            EXPECT_EQ(shown.size(), c.questions);
            for (size_t i = 0; i < shown.size(); ++i) {
                EXPECT_EQ(shown[i], question);
                EXPECT_TRUE(drive.questions[i]);
            }
        }
        wizard.EndWizard(true);
    });
    wizard.Run(format, false);
}

TEST_F(FormatEditorWizardTest, FinishedPageSummarisesTheFormat)
{
    const slx::test::ScopedConventions centimetres(slx::MeasurementSystem::Metric, ",");
    CFormatEditorWizard wizard(nullptr, slx::TargetType::DVDCase);
    const P<CDocumentFormat> format =
        MakeFormat({{{slx::ItemType::Booklet, 10, 20}, {slx::ItemType::Disc, 10, 150}}});
    // Paper id 0 stands for a custom size, so the summary prints Custom with the measures in place
    // of a paper name.
    format->GetSheet(0)->paperId = 0;
    const P<CSheetItemFormat> booklet = format->GetSheet(0)->GetItem(0);
    booklet->folded = true;
    booklet->width = 220;
    booklet->widthFold = 110;
    // The two overlaps differ on purpose: 0 must give no line at all, and the disc's 2 mm must
    // appear as 0,2 cm in centimetres with a decimal comma.
    booklet->backgroundOverlap = 0;
    format->GetSheet(0)->GetItem(1)->backgroundOverlap = 2;
    wxString summary;
    DriveWizard drive(wizard, [&] {
        const int last = static_cast<int>(wizard.GetPages().size()) - 1;
        ASSERT_TRUE(wizard.SetPage(last));
        // Leaving the summary and returning makes the page fill it a second time. Text that was
        // appended instead of replaced would show up in the counts at the end of the test.
        wizard.SetPage(0);
        ASSERT_TRUE(wizard.SetPage(last));
        summary = wizard.GetFinishedPage()->GetSummary()->GetValue();
        // Values stand at one tab stop 40 mm in, whatever the skin's styles say.
        wxRichTextAttr style;
        ASSERT_TRUE(wizard.GetFinishedPage()->GetSummary()->GetStyle(1, style));
        EXPECT_EQ(style.GetTabs().GetCount(), 1u);
        // Rich text tab stops are given in tenths of a millimetre, so 400 is 40 mm. The empty case
        // is handled because the count above is only an EXPECT and does not stop the test before
        // the array is read.
        EXPECT_EQ(style.GetTabs().IsEmpty() ? 0 : style.GetTabs()[0], 400);
        wizard.EndWizard(true);
    });
    wizard.Run(format, false);
    const wxString expected[] = {
        "Paper format:\tCustom (21,0 cm x 29,7 cm)",
        "Media type:\tSheet of paper",
        "Number of Sheets:\t1",
        "Sheet #1",
        "DVD Booklet,Folded\tFrom left: 1,0 cm From top: 2,0 cm",
        " \tSize: 22,0 cm x 18,0 cm",
        " \tWidth fold: 11,0 cm",
        " \tBackground overlap: 0,2 cm",
        " \tOuter diameter: 11,7 cm",
        " \tInner diameter: 4,1 cm",
    };
    for (const wxString& line : expected)
        EXPECT_NE(summary.Find(line), wxNOT_FOUND) << line << "\nin\n" << summary;
    // Entering again rewrote it; only the booklet has a size and no overlap line of its own.
    auto count = [&summary](const char* text) { return wxString(summary).Replace(text, ""); };
    // The helper counts by replacing in a copy of the summary, which leaves the original intact.
    // Size occurs once because a disc is described by its diameters, and overlap occurs once
    // because the booklet's is 0.
    EXPECT_EQ(count("Sheet #"), 1u);
    EXPECT_EQ(count("Size:"), 1u);
    EXPECT_EQ(count("overlap"), 1u);
}

TEST_F(FormatEditorWizardTest, SummaryValuesStandClearOfTheirLabels)
{
    // The German name of the jewel case's back ends just before the usual tab stop.
    const slx::test::ScopedTranslations longer(
        {{"slx.ItemType.JewelCaseBack", "CD-H\u00fclle hinten (Inlay)"}});
    CFormatEditorWizard wizard(nullptr, slx::TargetType::JewelCase);
    const P<CDocumentFormat> format = MakeFormat({{{slx::ItemType::JewelCaseBack, 30, 150}}});
    // Collects the labels that come too close to their values, so a failure prints all the
    // offending labels instead of stopping at the first.
    std::vector<std::string> touching;
    size_t lines = 0;
    DriveWizard drive(wizard, [&] {
        ASSERT_TRUE(wizard.SetPage(static_cast<int>(wizard.GetPages().size()) - 1));
        // Caret positions come from the laid-out text, so the event loop has to run before
        // anything is measured.
        testsupport::RunEventLoop(100);
        wxRichTextCtrl& summary = *wizard.GetFinishedPage()->GetSummary();
        const wxString text = summary.GetValue();
        // Visits each tab of the summary; the label stands before it and the value after it.
        for (size_t tab = text.find('\t'); tab != wxString::npos; tab = text.find('\t', tab + 1)) {
            wxRect labelEnd;
            wxRect valueStart;
            // The caret at an index stands after that character.
            ASSERT_TRUE(summary.GetCaretPositionForIndex(long(tab) - 1, labelEnd));
            // The caret at the tab's own index stands behind the tab, which is where the value
            // begins. The caret one index earlier marks the end of the label, so the difference of
            // the two is the visible gap.
            ASSERT_TRUE(summary.GetCaretPositionForIndex(long(tab), valueStart));
            const size_t start =
                text.rfind('\n', tab) == wxString::npos ? 0 : text.rfind('\n', tab) + 1;
            // A gap of less than 8 pixels counts as touching. The reported text runs from the
            // start of the line to the tab, which is the label alone.
            if (valueStart.x < labelEnd.x + 8)
                touching.push_back(text.substr(start, tab - start).utf8_string());
            ++lines;
        }
        wizard.EndWizard(true);
    });
    wizard.Run(format, false);
    // Makes sure the loop really measured something: with an empty or tabless summary the list of
    // touching labels would be empty as well and the test would pass without proof.
    EXPECT_GT(lines, 5u);
    EXPECT_EQ(touching, std::vector<std::string>());
}

TEST_F(FormatEditorWizardTest, ResourcePanelsHoldTheirNamedControls)
{
    const struct
    {
        const char* panel;
        std::vector<const char*> controls;
    } panels[] = {
        {"FormatEditorSheetPanel",
         {"PaperFormatComboBox", "MediaTypeComboBox", "PaperWidthTextCtrl", "PaperHeightTextCtrl",
          "OrientationPortraitRadioButton", "OrientationLandscapeRadioButton", "OnePageRadioButton",
          "TwoPagesRadioButton", "NameTextCtrl2", "PaperWidthExtLabel", "PaperHeightExtLabel",
          "IdTextCtrl", "IdLabel"}},
        {"FormatEditorItemsPanel",
         {"HeaderLabel",
          "DVDCheckbox",
          "DVDSpinCtrl",
          "DVDLabel",
          "DVDCaseImage",
          "BookletCheckbox",
          "BookletSpinCtrl",
          "BookletLabel",
          "DVDBookletImage",
          "BookletFoldedCheckbox",
          "SlimCaseCheckbox",
          "SlimCaseSpinCtrl",
          "SlimCaseLabel",
          "SlimCaseImage",
          "SlimCaseFoldedCheckbox",
          "JewelCaseFrontCheckbox",
          "JewelCaseFrontSpinCtrl",
          "JewelCaseFrontLabel",
          "JewelCaseFrontImage",
          "JewelCaseFrontFoldedCheckbox",
          "JewelCaseBackCheckbox",
          "JewelCaseBackSpinCtrl",
          "JewelCaseBackLabel",
          "JewelCaseBackImage",
          "DiscCheckbox",
          "DiscSpinCtrl",
          "DiscLabel",
          "DiscImage",
          "BluRayCheckbox",
          "BluRaySpinCtrl",
          "BluRayLabel",
          "BluRayImage"}},
        {"FormatEditorMeasuresPanel",
         {"HeaderLabel",
          "HintLabel",
          "DetailView",
          "OuterDiameterTextCtrl",
          "OuterDiameterLabel1",
          "OuterDiameterExtLabel",
          "InnerDiameterTextCtrl",
          "InnerDiameterLabel1",
          "InnerDiameterExtLabel",
          "TopDistance1TextCtrl",
          "TopDistance1ExtLabel",
          "LeftDistance1TextCtrl",
          "LeftDistance1ExtLabel",
          "WidthTextCtrl",
          "WidthLabel",
          "WidthExtLabel",
          "HeightTextCtrl",
          "HeightLabel",
          "HeightExtLabel",
          "WidthFoldTextCtrl",
          "WidthFoldLabel",
          "WidthFoldExtLabel",
          "BackgroundOverlapTextCtrl",
          "BackgroundOverlapExtLabel"}},
        {"FormatEditorFinishedPanel", {"RichtextCtrlPanel"}},
    };
    // The panels are loaded straight from the resources without a wizard, so the frame serves as
    // their parent. It also destroys them when it goes out of scope.
    wxFrame frame(nullptr, wxID_ANY, "panels");
    for (const auto& p : panels) {
        SCOPED_TRACE(p.panel);
        wxPanel* panel = wxXmlResource::Get()->LoadPanel(&frame, p.panel);
        ASSERT_NE(panel, nullptr);
        // Looks up by the numeric id that XRCID assigns to a resource name. A missing control does
        // not end the loop, so one run names all that are absent from a panel.
        for (const char* name : p.controls)
            EXPECT_NE(panel->FindWindow(XRCID(name)), nullptr) << name;
    }
    wxPanel* measures = wxXmlResource::Get()->LoadPanel(&frame, "FormatEditorMeasuresPanel");
    // Finding a window named DetailView is not enough: it must really be a CView, which the
    // resources can only create through the handler registered at the top.
    EXPECT_NE(dynamic_cast<slx::CView*>(measures->FindWindow(XRCID("DetailView"))), nullptr);
}

} // namespace
