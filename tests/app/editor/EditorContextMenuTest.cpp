// The editor's commands through its window: each menu id reaches its command at the context
// point, and the context menu offers the commands that fit the selection and the point.
#include "tests/app/editor/CommandTestSupport.h"

#include "app/core/CNotifyEvent.h"
#include "app/core/Enumerations.h"
#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicHotspot.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicLine.h"
#include "app/document/CGraphicRectangle.h"
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicTableContent.h"
#include "app/document/CGraphicText.h"
#include "app/document/CGraphicTextCircle.h"
#include "app/document/CMatrix.h"
#include "app/document/GraphicType.h"
#include "app/editor/CEditor.h"
#include "app/editor/clipboard/CClipboard.h"
#include "app/editor/drag/IDragKeyState.h"
#include "app/editor/operations/COperation.h"
#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/image.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/textdlg.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace slx {
namespace {

using namespace testing_support;

/// An editor whose element editor answers as told and whose menu state tests can set.
class CommandEditor : public CEditor
{
public:
    explicit CommandEditor(wxWindow* parent) : CEditor(parent) {}

    // The base class asks this virtual, so a test switches the editor into theme mode just by
    // setting the field.
    bool IsThemeEditor() const override { return themeEditor; }
    using CEditor::arrangeTargets;
    using CEditor::contextPoint;
    using CEditor::rememberedControl;

    /// Sends the menu command as the context menu does.
    void Command(int id)
    {
        // The event is handled before this returns, so a test can check the document on the next
        // line.
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(this);
        ProcessWindowEvent(event);
    }

    bool themeEditor = false;
    bool cancelEditor = false;
    int editorRuns = 0;

protected:
    tovu::P<COperation> MakeEditOperation(const tovu::P<CGraphicElement>&) override
    {
        // Counted before the cancel check, so a cancelled run counts as well.
        ++editorRuns;
        if (cancelEditor)
            return {};
        // The "edit" row of the command table recognises this operation by the name "edited" it
        // finds on the box afterwards.
        return FillOperation::Create();
    }
};

// The fixture is itself an event handler, because the hub is given a member function together with
// the object to call it on.
class EditorWindowCommandsTest : public testing::Test, public wxEvtHandler
{
protected:
    void SetUp() override
    {
        RegisterElementsAndPictures();
        frame = new wxFrame(nullptr, wxID_ANY, "commands", wxDefaultPosition, wxSize(600, 500));
        editor = new CommandEditor(frame);
        editor->SetSize(0, 0, 500, 400);
        // The tests act on an unlocked editor; those about locking set the flag again themselves.
        editor->locked = false;
        document = CGraphicDocument::Create();
        editor->SetDocument(document.get());
        // Attached last, so that nothing the editor reports while it is being set up enters
        // modifiedCount.
        editor->GetModifiedHub()->AddHandler(&EditorWindowCommandsTest::OnModified, this);
    }
    // The editor is a child window of the frame and goes with it, so no test deletes it.
    void TearDown() override { frame->Destroy(); }

    void OnModified(CNotifyEvent&) { ++modifiedCount; }

    // Hands the element back so that a test can create, add and keep it in one expression. Tests
    // rely on the order of adding: the first element has index 0.
    tovu::P<CGraphicElement> Add(const tovu::P<CGraphicElement>& element)
    {
        document->AddElement(element);
        return element;
    }
    // Replaces the selection. RightClicksSelectTheElementAndOfferControlCommands calls this with
    // its counter already attached and still expects no selection-changed notification.
    void SelectOnly(const std::vector<tovu::P<CGraphicElement>>& elements)
    {
        editor->ClearSelection(false);
        for (const tovu::P<CGraphicElement>& element : elements)
            editor->Select(element, false);
    }
    wxString UndoName() const
    {
        const tovu::P<COperation> operation = editor->GetUndoOperation();
        return operation ? operation->GetName() : wxString("<none>");
    }
    tovu::P<CGraphicControls> CaseRegions()
    {
        const tovu::P<CGraphicControls> regions = CaseRegionControls();
        editor->SetRegionControls(regions);
        return regions;
    }

    wxFrame* frame = nullptr;
    CommandEditor* editor = nullptr;
    tovu::P<CGraphicDocument> document;
    // Counts over the whole test and is not reset between loop turns.
    int modifiedCount = 0;
};

// Each row of the table starts from a fresh document with the box at index 0 and the picture at
// index 1, runs its preparation, sends one id and then checks the effect and the name of the undo
// step.
TEST_F(EditorWindowCommandsTest, EveryCommandReachesTheDesignThroughTheWindow)
{
    CaseRegions();
    // Declared outside reset because the lambdas in the table hold them by reference: each turn
    // puts new elements here, and the checks must see those and not the ones of an earlier row.
    tovu::P<CGraphicElement> box;
    tovu::P<CGraphicElement> picture;
    const auto reset = [&] {
        document->RemoveAll();
        editor->SetDocument(document.get());
        box = Add(Box(0, 0, 20, 10));
        // A 2:1 picture in a square place of 20 x 20. Fitting the place to the image keeps the
        // width, so the height becomes 20 * 20 / 40 = 10, which the "fit placeholder" row checks.
        picture = Add(Picture(30, 0, 20, 20, 40, 20));
        SelectOnly({box});
    };
    const auto selectPicture = [&] { SelectOnly({picture}); };
    // A new element of the type, with its top-left corner on the context point.
    const auto inserted = [&](int type) {
        // Box and picture take the indexes 0 and 1, so an element added by the command is number
        // 2. The rows that use this must therefore not remove anything first.
        const tovu::P<CGraphicElement> added = document->GetElement(2);
        return added->GetType() == type && std::abs(added->GetTopLeft().x - 80) < 1e-9
            && std::abs(added->GetTopLeft().y - 40) < 1e-9;
    };
    const auto nothing = [] {};
    struct Case
    {
        const char* name;
        int id;
        // Runs after the reset, so it can change the selection, fill the clipboard or tag an
        // element for its row alone.
        std::function<void()> prepare;
        /// The undo step's name; null for a command that records none.
        const char* undoName;
        std::function<bool()> done;
    };
    // Some rows need a certain start. "To back" selects the picture because the box is at the back
    // already, and both paste rows copy first so that they don't depend on an earlier row. The
    // left rotation is brought into 0..360 before the comparison, so -90 and 270 both pass: -90 +
    // 360 = 270. "Table" and "table of contents" record the same undo name; only the element type
    // tells them apart.
    const Case cases[] = {
        {"edit", CEditor::kIdEdit, nothing, "Edit", [&] { return box->GetName() == "edited"; }},
        {"delete", CEditor::kIdDelete, nothing, "Delete Element",
         [&] { return document->GetCount() == 1; }},
        {"copy", CEditor::kIdCopy, nothing, nullptr,
         [] { return CClipboard::Get()->HasGraphicDocument(); }},
        {"cut", CEditor::kIdCut, nothing, "Cut Element", [&] { return document->GetCount() == 1; }},
        {"paste", CEditor::kIdPaste, [&] { editor->Copy(); }, "Paste from clipboard",
         [&] { return document->GetCount() == 3; }},
        {"paste and resize", CEditor::kIdPasteAndResize, [&] { editor->Copy(); },
         "Paste from clipboard and resize", [&] { return document->GetCount() == 3; }},
        {"duplicate", CEditor::kIdDuplicate, nothing, "Duplicate",
         [&] { return document->GetCount() == 3; }},
        {"to front", CEditor::kIdToFront, nothing, "Selection to front",
         [&] { return document->GetElement(1) == box; }},
        {"to back", CEditor::kIdToBack, selectPicture, "Selection to back",
         [&] { return document->GetElement(0) == picture; }},
        {"text", CEditor::kIdAddText, nothing, "Add Text",
         [&] { return inserted(GraphicType::Text); }},
        {"image", CEditor::kIdAddImage, nothing, "Add Image",
         [&] { return inserted(GraphicType::Image); }},
        {"arrange", CEditor::kIdArrangeFirst + 1,
         [&] {
             // The offset of the id from kIdArrangeFirst is the index into this list, so offset 1
             // needs two records. The area starts at 100 and is 40 wide, which puts the centred
             // box at 100 + 40 / 2 = 120.
             editor->arrangeTargets.assign(2, {ArrangeType::Center, 100, 100, 40, 40});
         },
         "Arrange", [&] { return box->GetCenter().x == 120; }},
        {"rotate left", CEditor::kIdRotateLeft, nothing, "Rotate",
         [&] { return std::fmod(box->GetRotation() + 360, 360) == 270; }},
        {"rotate right", CEditor::kIdRotateRight, nothing, "Rotate",
         [&] { return box->GetRotation() == 90; }},
        {"flip vertical", CEditor::kIdFlipVertical, nothing, "Flip vertical",
         [&] { return box->GetFlag(0); }},
        {"flip horizontal", CEditor::kIdFlipHorizontal, nothing, "Flip horizontal",
         [&] { return box->GetFlag(1); }},
        {"fit placeholder", CEditor::kIdFitPlaceholder, selectPicture, "Fit placeholder to image",
         [&] { return picture->GetSize().y == 10; }},
        {"table of contents", CEditor::kIdAddTableOfContents, nothing, "Add Table of Contents",
         [&] { return inserted(GraphicType::TableContent); }},
        {"automatic text", CEditor::kIdAutoTextFirst + 2, nothing, "Add Text",
         [&] {
             // Offset 2 is the third automatic text. The type alone would not show which of them
             // was inserted, so the content id is compared too.
             return inserted(GraphicType::Text)
                 && document->GetElement(2)->GetContentId() == "$subtitle";
         }},
        {"clear", CEditor::kIdClear, selectPicture, "Clear", [&] { return picture->IsEmpty(); }},
        {"clear background", CEditor::kIdClearBackground,
         [&] { picture->SetTag("background", true); }, "Clear Background",
         [&] { return document->GetCount() == 1; }},
        {"circular text", CEditor::kIdAddCircularText, nothing, "Add Circular Text",
         [&] { return document->GetElement(2)->GetType() == GraphicType::TextCircle; }},
        {"use as background", CEditor::kIdUseAsBackground, selectPicture, "Change Background",
         [&] { return document->GetElement(0)->HasTag("background"); }},
        {"table", CEditor::kIdAddTable, nothing, "Add Table of Contents",
         [&] { return inserted(GraphicType::Table); }},
        {"assign to region", CEditor::kIdAssignFirst + 1, nothing, nullptr,
         [&] { return box->HasTag("spine"); }},
        {"transparent hit", CEditor::kIdTransparentHit, nothing, nullptr,
         [&] { return box->HasTag("transparent-hit"); }},
    };
    for (const Case& c : cases) {
        // The checks below don't stop the loop, so a failure has to carry the name of its row.
        SCOPED_TRACE(c.name);
        reset();
        c.prepare();
        // Set after the preparation, so that nothing done there can move it. The same numbers
        // stand in the check for inserted elements.
        editor->contextPoint = ttm::CPoint(80, 40);
        editor->Command(c.id);
        EXPECT_TRUE(c.done());
        EXPECT_EQ(c.undoName ? c.undoName : "<none>", UndoName());
    }
}

// One check at the end covers all the ids: had any of them added or removed an element or recorded
// a step, the count or the history would show it.
TEST_F(EditorWindowCommandsTest, IdsWithoutTheirTargetDoNothing)
{
    // Ids past the five automatic texts, arrange ids without a record, "Use as background" on
    // another element or on nothing.
    const tovu::P<CGraphicElement> box = Add(Box(0, 0, 20, 10));
    SelectOnly({box});
    // With a single record only kIdArrangeFirst itself has a target; the next id already points
    // past the end of the list.
    editor->arrangeTargets.assign(1, {ArrangeType::Center, 0, 0, 10, 10});
    // The casts give all entries the type int, without which the type of the braced list could not
    // be deduced.
    for (const int id : {int(CEditor::kIdAutoTextFirst) + 5, int(CEditor::kIdAutoTextLast),
                         CEditor::kIdArrangeFirst + 1, int(CEditor::kIdArrangeLast),
                         int(CEditor::kIdUseAsBackground)})
        editor->Command(id);
    editor->ClearSelection(true);
    editor->Command(CEditor::kIdUseAsBackground);
    EXPECT_EQ(1, document->GetCount());
    EXPECT_EQ(nullptr, editor->GetUndoOperation());
}

TEST_F(EditorWindowCommandsTest, LoadingABackgroundAsksForAPictureFile)
{
    // Must exist before the command is sent: it answers the modal dialog with Cancel, and without
    // an answer the test would wait for a user.
    const testsupport::DialogRecorder dialogs(wxID_CANCEL);
    editor->Command(CEditor::kIdLoadBackground);
    // The toolkit's file chooser keeps its title to itself: EditorCommandsTest checks it.
    ASSERT_EQ(1u, dialogs.GetShown().size());
    EXPECT_EQ("", dialogs.GetShown()[0].message);
    EXPECT_EQ(nullptr, editor->GetUndoOperation());
}

/// Answers the content-id prompt with a text, or cancels it.
class ContentIdAnswer : public wxModalDialogHook
{
public:
    ContentIdAnswer(const wxString& text, int answer) : m_text(text), m_answer(answer)
    {
        // From here on the toolkit asks this object before it shows any modal dialog, until the
        // destructor takes it out again.
        Register();
    }
    ~ContentIdAnswer() override { Unregister(); }
    // What the prompt held when it opened, before the answer replaced it.
    wxString shownValue;

protected:
    // Returning an id other than wxID_NONE makes ShowModal return that id at once, without showing
    // the dialog. Both paths do so, which means no dialog ever waits here; one that is not a text
    // prompt is cancelled.
    int Enter(wxDialog* dialog) override
    {
        auto* entry = dynamic_cast<wxTextEntryDialog*>(dialog);
        if (!entry)
            return wxID_CANCEL;
        // Read first, because the next line overwrites the value.
        shownValue = entry->GetValue();
        entry->SetValue(m_text);
        return m_answer;
    }
    void Exit(wxDialog*) override {}

private:
    wxString m_text;
    int m_answer;
};

TEST_F(EditorWindowCommandsTest, ContentIdsAreAskedInAPrompt)
{
    const tovu::P<CGraphicElement> text = Add(CGraphicText::Create());
    text->SetContentId("$subtitle");
    SelectOnly({text});
    // Cancel comes first since it must leave "$subtitle" in place; after OK the second turn would
    // start from another id.
    for (const int answer : {wxID_CANCEL, wxID_OK}) {
        SCOPED_TRACE(answer);
        // Lives for one turn only, so each answer has its own hook and its own shown value.
        ContentIdAnswer prompt("$title", answer);
        editor->Command(CEditor::kIdContentId);
        EXPECT_EQ("$subtitle", prompt.shownValue);
        EXPECT_EQ(answer == wxID_OK ? "$title" : "$subtitle", text->GetContentId());
    }
    // Two prompts but one notification: the cancelled one reports nothing.
    EXPECT_EQ(1, modifiedCount);
}

TEST_F(EditorWindowCommandsTest, ControlCommandsFireForTheRememberedControl)
{
    struct Listener : wxEvtHandler
    {
        int id = 0;
        // Kept only to compare addresses, never used as an object.
        void* control = nullptr;
        void On(CNotifyEvent& event)
        {
            id = event.GetId();
            control = event.GetElement();
        }
    } listener;
    editor->GetControlCommandHub()->AddHandler(&Listener::On, &listener);
    // Nothing is remembered yet, so the command has no control to speak for and the listener's id
    // stays 0.
    editor->Command(CEditor::kIdControlCommand);
    EXPECT_EQ(0, listener.id);

    const tovu::P<CGraphicHotspot> slot = CGraphicHotspot::Create(0, 0, 10, 10);
    slot->SetCommandId(4711);
    // The control belongs to no document and no layer here; the command takes it from this field
    // alone.
    editor->rememberedControl = slot;
    editor->Command(CEditor::kIdControlCommand);
    EXPECT_EQ(4711, listener.id);
    EXPECT_EQ(slot.get(), listener.control);
}

/// Shift held or not, as the test says.
class FixedKeys : public IDragKeyState
{
public:
    bool IsKeyDown(wxKeyCode key) const override { return key == WXK_SHIFT && shift; }
    bool shift = false;
};

/// The menu after the clipboard was emptied, from the window point of a world point.
std::string Filled(CommandEditor& editor, double x, double y, bool withInsert)
{
    wxMenu menu;
    // FillContextMenu takes window pixels, so the world point goes through the view matrix.
    // Rounding to the nearest pixel is why a context point read back later is compared with a
    // tolerance.
    const ttm::CPoint at = editor.GetViewMatrix().transformPoint(ttm::CPoint(x, y));
    editor.FillContextMenu(menu, static_cast<int>(std::lround(at.x)),
                           static_cast<int>(std::lround(at.y)), withInsert);
    return MenuEntries(menu);
}

class EditorContextMenuTest : public EditorWindowCommandsTest
{
protected:
    void SetUp() override
    {
        EditorWindowCommandsTest::SetUp();
        // The editor sees later changes: tests set keys.shift after this call and expect it to
        // count.
        editor->SetKeyState(keys);
        // The base fixture has handed the document over already, so it is handed over again once
        // the content box is set.
        document->SetContentBox(ttm::CRect(0, 0, 273, 183));
        editor->SetDocument(document.get());
    }
    FixedKeys keys;
};

// With three regions and six ways to arrange there are 6 * 3 = 18 ids and as many records, both
// numbered through from the first submenu to the last.
TEST_F(EditorContextMenuTest, ArrangeListsTheRegionUnderThePointFirst)
{
    CaseRegions();
    keys.shift = true;
    const tovu::P<CGraphicElement> text = Add(TextElement("t", 20, 20));
    SelectOnly({text});
    wxMenu menu;
    // The spine covers 130 to 143 across, so 136 lies in it and makes it the region listed before
    // the separator.
    const ttm::CPoint at = editor->GetViewMatrix().transformPoint(ttm::CPoint(136, 50));
    editor->FillContextMenu(menu, static_cast<int>(at.x), static_cast<int>(at.y), false);
    // The inner call turns the label into an id and the outer one turns the id into the item.
    const wxMenuItem* arrange = menu.FindItem(menu.FindItem("Arrange"));
    ASSERT_NE(nullptr, arrange);
    const wxMenu* types = arrange->GetSubMenu();
    ASSERT_EQ(6u, types->GetMenuItemCount());
    // Has to stop the test on failure, because the loop below indexes the list up to 17.
    ASSERT_EQ(18u, editor->arrangeTargets.size());
    int id = CEditor::kIdArrangeFirst;
    for (int type = 0; type < 6; ++type) {
        SCOPED_TRACE(type);
        const wxMenu* regions = types->FindItemByPosition(type)->GetSubMenu();
        EXPECT_EQ("Spine | - | Back | Front", MenuEntries(*regions));
        for (const wxMenuItem* item : regions->GetMenuItems()) {
            // A separator runs no command and takes no number.
            if (item->IsSeparator())
                continue;
            EXPECT_EQ(id, item->GetId());
            // For example "Back" in the third submenu has the offset 2 * 3 + 1 = 7.
            const CEditor::ArrangeTarget& target =
                editor->arrangeTargets[static_cast<size_t>(id - CEditor::kIdArrangeFirst)];
            EXPECT_EQ(type, target.type);
            ++id;
        }
    }
    // Proves that the loop really met all the records and did not end early.
    EXPECT_EQ(CEditor::kIdArrangeFirst + 18, id);
    // Spine's record of "Center".
    EXPECT_DOUBLE_EQ(130, editor->arrangeTargets[0].x);
    EXPECT_DOUBLE_EQ(13, editor->arrangeTargets[0].width);
}

TEST_F(EditorContextMenuTest, ManyRegionsStayInsideTheirIds)
{
    const tovu::P<CGraphicControls> regions = CGraphicControls::Create();
    // 200 regions in 6 ways ask for 1200 arrange ids. The lists must stop at the end of their id
    // ranges, or an entry would carry the id of some other command.
    for (int i = 0; i < 200; ++i)
        regions->AddElement(Region("r", "R", i, 0, 1, 1));
    editor->SetRegionControls(regions);
    editor->themeEditor = true;
    const tovu::P<CGraphicElement> text = Add(TextElement("t", 20, 20));
    SelectOnly({text});
    wxMenu menu;
    editor->FillContextMenu(menu, -1, -1, false);
    // First and last both belong to the range, hence the + 1.
    EXPECT_EQ(size_t(CEditor::kIdArrangeLast - CEditor::kIdArrangeFirst + 1),
              editor->arrangeTargets.size());
    const wxMenuItem* assign = menu.FindItem(menu.FindItem("Assign to"));
    ASSERT_NE(nullptr, assign);
    EXPECT_EQ(size_t(CEditor::kIdAssignLast - CEditor::kIdAssignFirst + 1),
              assign->GetSubMenu()->GetMenuItemCount());
}

TEST_F(EditorContextMenuTest, RightClicksSelectTheElementAndOfferControlCommands)
{
    int selectionChanges = 0;
    struct Counter : wxEvtHandler
    {
        int* count = nullptr;
        void On(CNotifyEvent&) { ++*count; }
    } counter;
    counter.count = &selectionChanges;
    editor->GetSelectionChangedHub()->AddHandler(&Counter::On, &counter);
    const tovu::P<CGraphicElement> a = Add(Box(0, 0, 10, 10));
    const tovu::P<CGraphicElement> b = Add(Box(20, 0, 10, 10));
    const tovu::P<CGraphicElement> c = Add(Box(40, 0, 10, 10));
    SelectOnly({a, b});
    // Each call gets its own menu, so that entries of an earlier call cannot satisfy a later
    // check.
    wxMenu kept;
    // The clicked element is part of the selection, which therefore stays whole; the next click,
    // on an element outside it, replaces it.
    editor->FillRightClickMenu(kept, 5, 5, b.get());
    EXPECT_EQ(2, editor->GetSelectionCount());
    wxMenu alone;
    editor->FillRightClickMenu(alone, 5, 5, c.get());
    ASSERT_EQ(1, editor->GetSelectionCount());
    EXPECT_EQ(c, editor->GetSelectedElement(0));
    EXPECT_EQ(0, selectionChanges);

    // A control's command is offered while nothing is selected, also in a locked editor.
    const tovu::P<CGraphicHotspot> slot = CGraphicHotspot::Create(0, 0, 10, 10);
    slot->SetEditFlags(slot->GetEditFlags() | CGraphicBase::kContextMenuCommand);
    slot->SetCommandId(7);
    slot->SetLabel("Print slot 2");
    wxMenu withSelection;
    // The third box is still selected, and that alone keeps the command out.
    editor->FillRightClickMenu(withSelection, 5, 5, slot.get());
    EXPECT_EQ(nullptr, withSelection.FindItem(CEditor::kIdControlCommand));
    editor->ClearSelection(true);
    wxMenu offered;
    editor->FillRightClickMenu(offered, 5, 5, slot.get());
    const std::string entries = MenuEntries(offered);
    // The label has to end the menu: its position plus its 12 characters must be the full length.
    // In a text of 30 characters it would start at 18.
    EXPECT_EQ(entries.size() - std::string("Print slot 2").size(), entries.find("Print slot 2"));
    EXPECT_EQ(slot, editor->rememberedControl);
    editor->locked = true;
    wxMenu locked;
    editor->FillRightClickMenu(locked, 5, 5, slot.get());
    EXPECT_EQ("Print slot 2", MenuEntries(locked));
    wxMenu nothing;
    editor->FillRightClickMenu(nothing, 5, 5, nullptr);
    EXPECT_EQ(0u, nothing.GetMenuItemCount());
}

TEST_F(EditorContextMenuTest, LockedEditorsOnlyRememberThePoint)
{
    editor->locked = true;
    // Leftovers of an earlier menu, which filling must drop even though it offers nothing.
    editor->arrangeTargets.assign(2, CEditor::ArrangeTarget());
    EXPECT_EQ("", Filled(*editor, 50, 40, true));
    EXPECT_TRUE(editor->arrangeTargets.empty());
    EXPECT_NEAR(50, editor->contextPoint.x, 0.5);
    EXPECT_NEAR(40, editor->contextPoint.y, 0.5);
}

} // namespace
} // namespace slx
