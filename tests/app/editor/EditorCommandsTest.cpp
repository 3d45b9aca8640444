// What the editor's commands do to a design, without any window: inserting elements, turning,
// flipping, restacking, arranging and fitting the selection, deleting and clearing, the
// background picture, the marks of content ids, regions and transparent hit testing, and the
// change of theme; each change one named undo step.
#include "tests/app/editor/CommandTestSupport.h"

#include "app/core/CNotifyEvent.h"
#include "app/core/Enumerations.h"
#include "app/document/CContent.h"
#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicLine.h"
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicTableContent.h"
#include "app/document/CGraphicTextCircle.h"
#include "app/document/CItem.h"
#include "app/document/CSheetItemFormat.h"
#include "app/document/CTheme.h"
#include "app/document/GraphicType.h"
#include "app/editor/commands/CClipboardCommands.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/richtext/richtextbuffer.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace slx {
namespace {

using namespace testing_support;

// Runs the editing commands on an in-memory design and checks the element list, the selection, the
// latest undo step and what reached the user. A test typically puts elements in with Add, which
// leaves no undo step of its own, picks some with SelectOnly, calls a method of `commands` and
// then reads `document` and `model`. `user` plays the dialogs: its answers, such as cancelEditor
// or pictureFile, must be set before the command, and its counters and texts are read afterwards.
// Those counters add up over a test until it resets them. The theme tests at the end reuse this
// setup but point the model at an item's document.
class EditorCommandsTest : public testing::Test, public DesignFixture
{};

// Insertion.

TEST_F(EditorCommandsTest, InsertionsLandAtTheirPointSelectedAsOneStep)
{
    // One row per kind of insertion. The lambdas capture the fixture by reference and run later,
    // inside the loop, so building the table changes no design.
    struct Case
    {
        const char* name;
        std::function<void()> insert;
        int type;
        double width, height;
        const char* undoName;
        // How many times the element editor must open: once for an empty text or an image, not at
        // all for tables or for a text that starts with a content id.
        int editorRuns;
    };
    // The plain table shares the undo name of the table of contents; only the element type tells
    // the two rows apart.
    const Case cases[] = {
        {"text", [&] { commands.AddText(wxString(), 80, 40); }, GraphicType::Text, 100, 20,
         "Add Text", 1},
        {"image", [&] { commands.AddImage(80, 40); }, GraphicType::Image, 50, 50, "Add Image", 1},
        {"table", [&] { commands.AddTable(wxString(), true, 80, 40); }, GraphicType::Table, 100, 50,
         "Add Table of Contents", 0},
        {"table of contents", [&] { commands.AddTable("$items", true, 80, 40); },
         GraphicType::TableContent, 100, 50, "Add Table of Contents", 0},
        {"automatic text", [&] { commands.AddText("$title", 80, 40); }, GraphicType::Text, 100, 20,
         "Add Text", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->SetDocument(document.get());
        // The count must start at zero for each row, since the rows compare it with their own 0 or
        // 1 and not with a running total.
        user.editorRuns = 0;
        const int before = document->GetCount();
        c.insert();
        ASSERT_EQ(before + 1, document->GetCount());
        // New elements go to the end of the list, so the old count is the index of the new one.
        const tovu::P<CGraphicElement> added = document->GetElement(before);
        EXPECT_EQ(c.type, added->GetType());
        // The given point becomes the top left corner, not the centre: a text at (80, 40) reaches
        // to (180, 60).
        EXPECT_NEAR(80, added->GetTopLeft().x, 1e-9);
        EXPECT_NEAR(40, added->GetTopLeft().y, 1e-9);
        ExpectSize(*added, c.width, c.height);
        ASSERT_EQ(1, model->GetSelectionCount());
        EXPECT_EQ(added, model->GetSelectedElement(0));
        EXPECT_EQ(c.undoName, UndoName());
        EXPECT_EQ(c.editorRuns, user.editorRuns);
        // A single undo must remove the whole insertion, editor change included. It also brings
        // the design back to the starting count for the next row.
        model->Undo();
        EXPECT_EQ(before, document->GetCount());
    }
}

TEST_F(EditorCommandsTest, InsertionsWithoutAPointStepAlongTheDiagonal)
{
    // A text is 100 x 20, so the first one, centred on (60, 35), has its top left corner at (10,
    // 25). Each further text finds the previous centre taken and moves on by 10 in both
    // directions, to (70, 45) and (80, 55).
    for (const double expected : {60.0, 70.0, 80.0}) {
        const tovu::P<CGraphicElement> text = commands.AddText(wxString(), -1, -1);
        ASSERT_NE(nullptr, text);
        ExpectCentre(*text, expected, expected - 25);
        // The name is what the scripted editor writes into an element, so it shows that the
        // editor's result reached the inserted text.
        EXPECT_EQ("edited", text->GetName());
    }
    // Images start at (35, 35); an element there pushes the new one on.
    Add(Box(25, 25, 20, 20));
    // One negative coordinate is enough to count as no point: the 5 is ignored. The box above has
    // its centre at (35, 35), exactly where a 50 x 50 image would start, so the image goes one
    // step on, to (45, 45).
    const tovu::P<CGraphicElement> image = commands.AddImage(-1, 5);
    ASSERT_NE(nullptr, image);
    ExpectCentre(*image, 45, 45);
}

// Listeners depend on the order in which the model announces an insertion, and that order differs
// between texts and tables. This test pins both sequences, so a change that only reorders the
// notifications fails here.
TEST_F(EditorCommandsTest, InsertionReportsItsStepsInOrder)
{
    std::string line;
    // Joins the names with single blanks, which lets a whole sequence be compared as one string.
    // It writes to `line` by reference, so `line` has to outlive the handlers.
    auto record = [&line](const char* name) {
        line += line.empty() ? name : std::string(" ") + name;
    };
    // The hubs take a member function and the object to call it on, so there is one small method
    // per hub and each passes its own word to the shared `record`.
    struct Recorder : wxEvtHandler
    {
        std::function<void(const char*)> record;
        void Document(CNotifyEvent&) { record("document"); }
        void Selection(CNotifyEvent&) { record("selection"); }
        void List(CNotifyEvent&) { record("list"); }
        void Modified(CNotifyEvent&) { record("modified"); }
        void Added(CNotifyEvent&) { record("added"); }
    } recorder;
    // Must be set before the first command, because calling an empty std::function throws.
    recorder.record = record;
    model->GetDocumentChangedHub()->AddHandler(&Recorder::Document, &recorder);
    model->GetSelectionChangedHub()->AddHandler(&Recorder::Selection, &recorder);
    model->GetElementListChangedHub()->AddHandler(&Recorder::List, &recorder);
    model->GetModifiedHub()->AddHandler(&Recorder::Modified, &recorder);
    model->GetElementAddedHub()->AddHandler(&Recorder::Added, &recorder);

    commands.AddText(wxString(), 1, 1);
    // For a text, "added" comes last, when the list and the selection are already up to date.
    EXPECT_EQ("modified document list selection added", line);
    line.clear();
    commands.AddTable(wxString(), true, 1, 1);
    // For a table, "added" comes before the list and selection notices, so a handler of it cannot
    // count on the new selection having been announced.
    EXPECT_EQ("modified document added list selection", line);
}

TEST_F(EditorCommandsTest, CancelledOrSkippedElementEditors)
{
    // A cancelled editor inserts and records nothing.
    user.cancelEditor = true;
    // The three insertions that open an editor. The list is run twice, first with a cancelling
    // editor and later as a theme editor.
    const std::function<void()> edited[] = {
        [&] { commands.AddText(wxString(), 5, 5); },
        [&] { commands.AddImage(5, 5); },
        [&] { commands.AddCircularText(wxString(), 5, 5); },
    };
    for (const auto& insert : edited) {
        insert();
        EXPECT_EQ(0, document->GetCount());
        EXPECT_EQ(nullptr, model->GetUndoOperation());
    }
    // A cancelled editor was still opened, so all three runs count although nothing was inserted.
    EXPECT_EQ(3, user.editorRuns);

    // An automatic text shows its layout sample and opens no editor.
    commands.AddText("$title", 5, 5);
    // cancelEditor is still true here. That the text arrives all the same shows that no editor was
    // asked.
    ASSERT_EQ(1, document->GetCount());
    auto* title = dynamic_cast<CGraphicText*>(document->GetElement(0).get());
    ASSERT_NE(nullptr, title);
    EXPECT_EQ("$title", title->GetContentId());
    ASSERT_NE(nullptr, title->GetRichTextBuffer());
    // Trim removes white space at the end of the buffer's text, so that only the words are
    // compared.
    EXPECT_EQ("This is a nice long title so we need space",
              title->GetRichTextBuffer()->GetText().Trim());

    // A theme editor opens no editor.
    user.themeEditor = true;
    user.editorRuns = 0;
    for (const auto& insert : edited)
        insert();
    EXPECT_EQ(0, user.editorRuns);
    EXPECT_EQ(4, document->GetCount());
}

TEST_F(EditorCommandsTest, CircularTextsFillTheRegionUnderThePoint)
{
    // This box sets the extent used when no region is hit: 300 x 200, so its shorter side is 200
    // and its centre is (150, 100).
    Add(Box(0, 0, 300, 200));
    const tovu::P<CGraphicControls> regions = CaseRegions();
    // The last region overlaps Front and wins where both hold the point.
    regions->AddElement(Region("inlay", "Inlay", 200, 100, 40, 20));
    struct Case
    {
        double x, y;
        // The expected side of the square and its centre. The side is 95% of the shorter side of
        // the region: Front is 130 wide and higher than that, so 0.95 * 130 = 123.5; the inlay is
        // 40 x 20, so 0.95 * 20 = 19.
        double side, cx, cy;
    };
    const Case cases[] = {
        {150, 10, 0.95 * 130, 208, 91.5},  // Front
        {135, 10, 0.95 * 13, 136.5, 91.5}, // Spine
        {210, 110, 0.95 * 20, 220, 110},   // the overlapping region
        {-1, -1, 0.95 * 200, 150, 100},    // no point: the document
        {290, 190, 0.95 * 200, 150, 100},  // outside every region
    };
    // The circles stay in the document from row to row. They all lie inside the 300 x 200 box, so
    // they do not change the extent that the last two rows rely on.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const tovu::P<CGraphicElement> circle = commands.AddCircularText(wxString(), c.x, c.y);
        ASSERT_NE(nullptr, circle);
        EXPECT_EQ(GraphicType::TextCircle, circle->GetType());
        ExpectSize(*circle, c.side, c.side);
        ExpectCentre(*circle, c.cx, c.cy);
        EXPECT_EQ("Add Circular Text", UndoName());
    }
}

TEST_F(EditorCommandsTest, PlainTablesHoldOneBoldTitleCell)
{
    commands.AddTable(wxString(), true, 5, 5);
    ASSERT_EQ(1, document->GetCount());
    auto* table = dynamic_cast<CGraphicTable*>(document->GetElement(0).get());
    ASSERT_NE(nullptr, table);
    // The plain table must not be of the derived table of contents type; the cast to CGraphicTable
    // alone would accept both.
    EXPECT_EQ(nullptr, dynamic_cast<CGraphicTableContent*>(table));
    ASSERT_EQ(1, table->GetColumnCount());
    ASSERT_EQ(1, table->GetRowCount());
    EXPECT_TRUE(table->GetContentId().empty());
    wxRichTextBuffer* cell = table->GetCell(0, 0)->GetBuffer();
    ASSERT_NE(nullptr, cell);
    // The expected text includes the marker "_(" and ")" literally: the cell holds the string as
    // it stands.
    EXPECT_EQ("_(Title)", cell->GetText().Trim());
    wxRichTextAttr style;
    // Reads the style at a position inside the word, so the bold weight is that of the title's own
    // characters.
    ASSERT_TRUE(cell->GetStyle(1, style));
    EXPECT_EQ(wxFONTWEIGHT_BOLD, style.GetFontWeight());
}

// Transforms.

TEST_F(EditorCommandsTest, RotationTurnsTheSelectionAboutItsCentre)
{
    // The centre of this box is (50, 20). A single element turns on the spot, so only its angle
    // may change.
    const tovu::P<CGraphicElement> one = Add(Box(40, 15, 20, 10));
    SelectOnly({one});
    commands.RotateSelection(90.0);
    ExpectCentre(*one, 50, 20);
    EXPECT_DOUBLE_EQ(90, one->GetRotation());
    EXPECT_EQ("Rotate", UndoName());
    model->Undo();
    EXPECT_DOUBLE_EQ(0, one->GetRotation());

    const tovu::P<CGraphicElement> right = Add(Box(8, -2, 4, 4));
    const tovu::P<CGraphicElement> left = Add(Box(-12, -2, 4, 4));
    // The centres are (10, 0) and (-10, 0), so the pair turns about (0, 0). A turn by -90 takes
    // (10, 0) to (0, -10), and each element also turns by the same angle itself.
    SelectOnly({right, left});
    commands.RotateSelection(-90.0);
    ExpectCentre(*right, 0, -10);
    ExpectCentre(*left, 0, 10);
    // Folds equal angles together, so the test accepts either form: -90 gives fmod(-450, 360) =
    // -90, and 270 gives fmod(-90, 360) = -90.
    EXPECT_DOUBLE_EQ(-90, std::fmod(right->GetRotation() - 360, 360));
    EXPECT_DOUBLE_EQ(-90, std::fmod(left->GetRotation() - 360, 360));
    model->Undo();
    ExpectCentre(*right, 10, 0);
    ExpectCentre(*left, -10, 0);
}

TEST_F(EditorCommandsTest, FlipsReflectCentresAndToggleEachElementsFlag)
{
    const tovu::P<CGraphicElement> a = Add(Box(-2, -2, 4, 4));
    const tovu::P<CGraphicElement> b = Add(Box(8, 8, 4, 4));
    // One element starts out flipped and the other does not. This tells toggling the flag from
    // simply setting it.
    a->SetFlag(1, true);

    SelectOnly({a, b});
    // Axis 1 mirrors left and right. The selection spans -2 to 12, so its middle is x = 5 and a
    // centre at x goes to 10 - x: 0 becomes 10 and 10 becomes 0, while y stays.
    commands.MirrorSelection(1);
    EXPECT_EQ("Flip horizontal", UndoName());
    ExpectCentre(*a, 10, 0);
    ExpectCentre(*b, 0, 10);
    EXPECT_FALSE(a->GetFlag(1));
    EXPECT_TRUE(b->GetFlag(1));
    // The flag of the other axis must be left alone.
    EXPECT_FALSE(a->GetFlag(0));
    SelectOnly({a, b});
    // The same flip again restores both the centres and the flags, so two flips cancel out.
    commands.MirrorSelection(1);
    ExpectCentre(*a, 0, 0);
    EXPECT_TRUE(a->GetFlag(1));
    EXPECT_FALSE(b->GetFlag(1));

    SelectOnly({a, b});
    // Axis 0 mirrors top and bottom: now y goes to 10 - y, and flag 0 changes in place of flag 1.
    commands.MirrorSelection(0);
    EXPECT_EQ("Flip vertical", UndoName());
    ExpectCentre(*a, 0, 10);
    ExpectCentre(*b, 10, 0);
    EXPECT_TRUE(a->GetFlag(0));
    EXPECT_TRUE(b->GetFlag(0));
    model->Undo();
    ExpectCentre(*a, 0, 0);
    EXPECT_FALSE(a->GetFlag(0));
}

TEST_F(EditorCommandsTest, ZOrderCommandsRestackTheSelection)
{
    const tovu::P<CGraphicElement> a = Add(Box(0, 0, 1, 1));
    const tovu::P<CGraphicElement> b = Add(Box(0, 0, 1, 1));
    const tovu::P<CGraphicElement> c = Add(Box(0, 0, 1, 1));
    SelectOnly({a});
    // Index 0 is the back of the stack and the last index the front. The order a, b, c becomes b,
    // c, a, and then c, b, a after the second command.
    commands.ChangeZOrder(true);
    EXPECT_EQ(a, document->GetElement(2));
    EXPECT_EQ("Selection to front", UndoName());
    SelectOnly({c});
    commands.ChangeZOrder(false);
    EXPECT_EQ(c, document->GetElement(0));
    EXPECT_EQ("Selection to back", UndoName());
    // One undo per command, newest first, leads back to a, b, c.
    model->Undo();
    model->Undo();
    EXPECT_EQ(a, document->GetElement(0));
    EXPECT_EQ(c, document->GetElement(2));
}

TEST_F(EditorCommandsTest, ArrangeCentresAndFitsOnTheTarget)
{
    struct Case
    {
        int type;
        double cx, cy, width, height;
    };
    // One 20 x 10 element at (0, 0), target (100, 100, 40, 40).
    const Case cases[] = {
        {ArrangeType::Center, 120, 120, 20, 10},
        {ArrangeType::CenterVertical, 10, 120, 20, 10},
        {ArrangeType::CenterHorizontal, 120, 5, 20, 10},
        {ArrangeType::Fitto, 120, 120, 40, 40},
        {ArrangeType::FittoVertical, 10, 120, 20, 40},
        {ArrangeType::FittoHorizontal, 120, 5, 40, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const tovu::P<CGraphicElement> box = Add(Box(0, 0, 20, 10));
        SelectOnly({box});
        commands.Arrange(c.type, 100, 100, 40, 40);
        ExpectCentre(*box, c.cx, c.cy);
        ExpectSize(*box, c.width, c.height);
        EXPECT_EQ("Arrange", UndoName());
        // Undo has to restore position and size together, because a fit changes both.
        model->Undo();
        ExpectCentre(*box, 10, 5);
        ExpectSize(*box, 20, 10);
    }
}

TEST_F(EditorCommandsTest, ArrangeEdgeCases)
{
    // Two elements move by one offset: bounds (0, 0, 20, 10) centred on (120, 120).
    const tovu::P<CGraphicElement> a = Add(Box(0, 0, 5, 5));
    const tovu::P<CGraphicElement> b = Add(Box(15, 5, 5, 5));
    SelectOnly({a, b});
    // The common bounds have their centre at (10, 5), so both elements move by (110, 115): a goes
    // from (2.5, 2.5) to (112.5, 117.5) and b from (17.5, 7.5) to (127.5, 122.5). The distance
    // between them is kept.
    commands.Arrange(ArrangeType::Center, 100, 100, 40, 40);
    ExpectCentre(*a, 112.5, 117.5);
    ExpectCentre(*b, 127.5, 122.5);

    // A horizontal line has no height: a fit scales across and only moves down.
    const tovu::P<CGraphicElement> line = Add(CGraphicLine::Create(wxPen(*wxBLACK), 0, 50, 20, 50));
    for (const int type :
         {ArrangeType::FittoHorizontal, ArrangeType::Fitto, ArrangeType::FittoVertical}) {
        SCOPED_TRACE(type);
        SelectOnly({line});
        commands.Arrange(type, 100, 100, 40, 40);
        // Scaling a height of 0 to 40 would divide by zero. An infinite or undefined size would
        // then stay in the element, so both sides must be finite.
        EXPECT_TRUE(std::isfinite(line->GetSize().x) && std::isfinite(line->GetSize().y));
        EXPECT_NEAR(0, line->GetRotatedSize().y, 1e-9);
        model->Undo();
    }
    SelectOnly({line});
    // Across, the factor is 40 / 20 = 2 and the centre moves to x = 120. This type does not touch
    // the vertical axis, so y stays 50.
    commands.Arrange(ArrangeType::FittoHorizontal, 100, 100, 40, 40);
    EXPECT_NEAR(40, line->GetRotatedSize().x, 1e-9);
    ExpectCentre(*line, 120, 50);

    // Nothing selected, or an unknown type: no step.
    const tovu::P<COperation> last = model->GetUndoOperation();
    model->ClearSelection(true);
    commands.Arrange(ArrangeType::Center, 0, 0, 10, 10);
    SelectOnly({a});
    commands.Arrange(99, 0, 0, 10, 10);
    EXPECT_EQ(last, model->GetUndoOperation());
}

TEST_F(EditorCommandsTest, PlaceholdersShrinkToTheirPicturesAspect)
{
    struct Case
    {
        double width, height, fittedWidth, fittedHeight;
    };
    // The picture is 200 x 100, an aspect of 2. A 100 x 100 frame keeps its width and gets the
    // height 50; a 100 x 20 frame keeps its height and gets the width 40. Neither side ever grows.
    const Case cases[] = {{100, 100, 100, 50}, {100, 20, 40, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const tovu::P<CGraphicElement> image = Add(Picture(0, 0, c.width, c.height, 200, 100));
        SelectOnly({image});
        commands.FitPlaceholderToImage();
        ExpectSize(*image, c.fittedWidth, c.fittedHeight);
        EXPECT_EQ("Fit placeholder to image", UndoName());
    }

    // Without a picture, or on another element, nothing happens.
    const tovu::P<COperation> last = model->GetUndoOperation();
    const tovu::P<CGraphicElement> empty = Add(CGraphicImage::Create());
    const tovu::P<CGraphicElement> box = Add(Box(0, 0, 10, 10));
    for (const tovu::P<CGraphicElement>& element : {empty, box}) {
        SelectOnly({element});
        commands.FitPlaceholderToImage();
    }
    model->ClearSelection(true);
    commands.FitPlaceholderToImage();
    EXPECT_EQ(last, model->GetUndoOperation());
    // Two pictures, the empty image and the box: the refused calls removed nothing.
    EXPECT_EQ(4, document->GetCount());
}

// Editing, deletion, background and marks.

TEST_F(EditorCommandsTest, EditingAppliesTheEditorsChangeToTheOneSelectedElement)
{
    const tovu::P<CGraphicElement> a = Add(Box(0, 0, 1, 1));
    const tovu::P<CGraphicElement> b = Add(Box(0, 0, 1, 1));
    // With two elements selected the command has no single target, so it must return before an
    // editor opens.
    SelectOnly({a, b});
    commands.EditSelectedElement();
    EXPECT_EQ(0, user.editorRuns);
    SelectOnly({b});
    user.cancelEditor = true;
    commands.EditSelectedElement();
    EXPECT_EQ(nullptr, model->GetUndoOperation());
    user.cancelEditor = false;
    commands.EditSelectedElement();
    // The cancelled run and the confirmed one. The call with two elements selected added none.
    EXPECT_EQ(2, user.editorRuns);
    EXPECT_EQ("edited", b->GetName());
    EXPECT_EQ("Edit", UndoName());
}

TEST_F(EditorCommandsTest, DeleteAndClearAreStepsEvenWithoutSelection)
{
    // The selection is empty here, yet both commands record a step, so code that reads the undo
    // list may meet steps without effect.
    commands.DeleteSelection();
    EXPECT_EQ("Delete Element", UndoName());
    commands.ClearSelectedElements();
    EXPECT_EQ("Clear", UndoName());

    const tovu::P<CGraphicElement> a = Add(Box(0, 0, 1, 1));
    const tovu::P<CGraphicElement> b = Add(Box(0, 0, 1, 1));
    SelectOnly({a, b});
    commands.DeleteSelection();
    EXPECT_EQ(0, document->GetCount());
    // Deleted elements must leave the selection too, or it would go on holding elements that are
    // no longer in the design.
    EXPECT_EQ(0, model->GetSelectionCount());
    model->Undo();
    EXPECT_EQ(2, document->GetCount());

    const tovu::P<CGraphicElement> image = Add(Picture(0, 0, 10, 10, 4, 4));
    SelectOnly({image});
    // Clearing empties the element's content but keeps the element, unlike deletion; undo brings
    // the picture back.
    commands.ClearSelectedElements();
    EXPECT_TRUE(image->IsEmpty());
    model->Undo();
    EXPECT_FALSE(image->IsEmpty());
}

TEST_F(EditorCommandsTest, WithoutADocumentDeletingClearingAndBackgroundsDoNothing)
{
    const ScratchFolder scratch;
    const wxString file = wxString::FromUTF8(scratch / "wide.png");
    ASSERT_TRUE(wxImage(40, 20).SaveFile(file, wxBITMAP_TYPE_PNG));
    // Regions exist and a picture file is ready, so the lack of a document is the one thing that
    // can stop the background commands.
    CaseRegions();
    model->SetDocument(nullptr);
    user.pictureFile = file;
    const struct
    {
        const char* name;
        std::function<void()> command;
    } cases[] = {
        {"delete", [&] { commands.DeleteSelection(); }},
        {"clear", [&] { commands.ClearSelectedElements(); }},
        {"clear background", [&] { commands.ClearBackground(); }},
        {"load background", [&] { commands.ChangeBackground(); }},
        {"background file", [&] { commands.LoadBackground(file); }},
        {"use as background", [&] { commands.UseAsBackground(Picture(0, 0, 10, 10, 4, 4)); }},
        {"cut", [&] { CClipboardCommands(*model, user).Cut(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.command();
        EXPECT_EQ(nullptr, model->GetUndoOperation());
    }
    // The check for a document comes before the question: the user is not asked to choose a file
    // that could not be used.
    EXPECT_EQ(0, user.pictureQuestions);
    EXPECT_TRUE(user.errors.empty());
    EXPECT_EQ(0, modifiedCount);
}

TEST_F(EditorCommandsTest, ClearBackgroundDeletesEveryBackgroundImage)
{
    Add(Box(0, 0, 1, 1));
    // There is no background yet, but a step is recorded all the same, as with deletion.
    commands.ClearBackground();
    EXPECT_EQ("Clear Background", UndoName());
    EXPECT_EQ(1, document->GetCount());

    // Only images count; a tagged box stays.
    for (int i = 0; i < 2; ++i)
        Add(Picture(0, 0, 10, 10, 4, 4))->SetTag("background", true);
    Add(Box(0, 0, 1, 1))->SetTag("background", true);
    const tovu::P<COperation> before = model->GetUndoOperation();
    commands.ClearBackground();
    // Both steps have the same name, so only the comparison of the operations shows that a new one
    // was added.
    EXPECT_NE(before, model->GetUndoOperation());
    // Of four elements the two tagged pictures go; the plain box and the tagged box stay.
    EXPECT_EQ(2, document->GetCount());
    model->Undo();
    EXPECT_EQ(4, document->GetCount());
}

TEST_F(EditorCommandsTest, LoadedBackgroundsCoverTheRegionsAndReplaceTheirImages)
{
    const ScratchFolder scratch;
    const wxString file = wxString::FromUTF8(scratch / "wide.png");
    ASSERT_TRUE(wxImage(400, 200).SaveFile(file, wxBITMAP_TYPE_PNG));
    CaseRegions();
    const tovu::P<CGraphicElement> top = Add(Box(10, 10, 20, 20));
    // Marked for two regions at once, so that the command meets the same image twice when it
    // gathers what to replace.
    const tovu::P<CGraphicElement> both = Add(Picture(0, 0, 10, 10, 4, 4));
    both->SetTag("front", true);
    both->SetTag("back", true);
    const tovu::P<CGraphicElement> old = Add(Picture(0, 0, 10, 10, 4, 4));
    old->SetTag("background", true);

    // The file the user chooses.
    user.pictureFile = file;
    commands.ChangeBackground();
    EXPECT_EQ(1, user.pictureQuestions);
    EXPECT_EQ("Open Background Image", user.pictureTitle);
    // While it decodes the status names the file.
    EXPECT_EQ(user.decodeTexts,
              std::vector<std::string>{"Reading the picture '" + file.utf8_string() + "'"});
    EXPECT_EQ("Change Background", UndoName());
    // Three elements, less the replaced image, plus the new background. The older image tagged
    // "background" stays, because the replacement goes by the tags of the regions.
    ASSERT_EQ(3, document->GetCount());
    const tovu::P<CGraphicElement> background = document->GetElement(0);
    EXPECT_EQ(top, document->GetElement(1));
    EXPECT_EQ(old, document->GetElement(2));
    // The regions together measure 273 x 183. To cover them, the 400 x 200 picture takes the
    // larger of 273 / 400 = 0.6825 and 183 / 200 = 0.915, which gives 366 x 183. It is centred on
    // the regions, so it sticks out at the left and right.
    ExpectSize(*background, 366, 183);
    ExpectCentre(*background, 136.5, 91.5);
    EXPECT_TRUE(background->HasTag("background"));
    EXPECT_EQ("<Background>", background->GetName());
    ASSERT_EQ(1, model->GetSelectionCount());
    EXPECT_EQ(background, model->GetSelectedElement(0));
    model->Undo();
    ASSERT_EQ(3, document->GetCount());
    EXPECT_EQ(both, document->GetElement(1));

    // Without regions it covers the document's elements.
    model->SetRegionControls(nullptr);
    commands.LoadBackground(file);
    // After the undo the elements span (0, 0) to (30, 30), so the centre is (15, 15). A picture
    // with aspect 2 covers 30 x 30 at 60 x 30.
    ExpectCentre(*document->GetElement(0), 15, 15);
    ExpectSize(*document->GetElement(0), 60, 30);

    // A cancelled choice changes nothing.
    const tovu::P<COperation> last = model->GetUndoOperation();
    user.pictureFile.clear();
    commands.ChangeBackground();
    EXPECT_EQ(last, model->GetUndoOperation());
}

TEST_F(EditorCommandsTest, BackgroundsThatDoNotLoadChangeNothing)
{
    const ScratchFolder scratch;
    const std::string broken = scratch / "broken.png";
    ScratchFolder::write(broken, "not a picture");
    Add(Box(0, 0, 10, 10));
    // The two ways to fail: a file that exists but holds no picture, and a path with no file. Each
    // must report exactly one error and leave the design as it was.
    for (const std::string& file : {broken, scratch / "missing.png"}) {
        commands.LoadBackground(wxString::FromUTF8(file));
        EXPECT_EQ(1, document->GetCount());
        EXPECT_EQ(nullptr, model->GetUndoOperation());
    }
    ASSERT_EQ(2u, user.errors.size());
    EXPECT_NE(std::string::npos, user.errors[0].find(broken));
}

TEST_F(EditorCommandsTest, CancelWhileAPictureDecodesChangesNothing)
{
    const ScratchFolder scratch;
    std::vector<std::pair<std::string, std::string>> files = SlowPictureFiles();
    files.emplace_back("slow.png", SlowPng());
    Add(Box(0, 0, 10, 10));
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const std::string file = scratch / name;
        ScratchFolder::write(file, bytes);
        const int count = document->GetCount();
        const tovu::P<COperation> last = model->GetUndoOperation();
        {
            // Presses cancel while it is in scope. The braces end it before the second load below,
            // which has to run undisturbed.
            DecodeCancel decodes;
            commands.LoadBackground(wxString::FromUTF8(file));
            EXPECT_TRUE(decodes.shown);
            EXPECT_EQ(1, decodes.pressed);
        }
        EXPECT_EQ(count, document->GetCount());
        EXPECT_EQ(last, model->GetUndoOperation());
        // Cancelling is the user's own choice, so it is reported neither as an error nor as a
        // message.
        EXPECT_TRUE(user.errors.empty());
        EXPECT_TRUE(user.told.empty());
        // Not cancelled, the same picture loads.
        commands.LoadBackground(wxString::FromUTF8(file));
        EXPECT_EQ(count + 1, document->GetCount());
        model->Undo();
    }
}

TEST_F(EditorCommandsTest, ImagesUsedAsBackgroundAreReplacedByACopy)
{
    CaseRegions();
    const tovu::P<CGraphicElement> box = Add(Box(0, 0, 10, 10));
    const tovu::P<CGraphicImage> used = Picture(5, 5, 40, 20, 40, 20);
    Add(used);
    used->SetRotation(0);
    SelectOnly({used});
    commands.UseAsBackground(used);
    EXPECT_EQ("Change Background", UndoName());
    // The original is taken out and its copy put at the back, so the count stays 2 and the box
    // moves from index 0 to 1.
    ASSERT_EQ(2, document->GetCount());
    const tovu::P<CGraphicElement> copy = document->GetElement(0);
    EXPECT_NE(tovu::P<CGraphicElement>(used.get()), copy);
    EXPECT_EQ(box, document->GetElement(1));
    // The picture is 40 x 20, aspect 2, so covering the 273 x 183 of the regions again gives 366 x
    // 183.
    ExpectSize(*copy, 366, 183);
    EXPECT_TRUE(copy->HasTag("background"));
    model->Undo();
    ASSERT_EQ(2, document->GetCount());
    EXPECT_EQ(tovu::P<CGraphicElement>(used.get()), document->GetElement(1));
}

TEST_F(EditorCommandsTest, ContentIdsChangeOnlyWhenThePromptIsConfirmed)
{
    const tovu::P<CGraphicElement> text = Add(CGraphicText::Create());
    text->SetContentId("$subtitle");
    SelectOnly({text});
    struct Case
    {
        const char* typed;
        bool confirmed;
        const char* result;
    };
    // The rows build on each other: the second is cancelled and keeps the "$title" of the first,
    // and the third shows that confirming an empty entry removes the id.
    const Case cases[] = {
        {"$title", true, "$title"},
        {"$other", false, "$title"},
        {"", true, ""},
    };
    wxString shown = "$subtitle";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        user.typedContentId = c.typed;
        user.confirmContentId = c.confirmed;
        modifiedCount = 0;
        commands.EditContentId();
        // The prompt must open with the current id, which is the result of the row before.
        EXPECT_EQ(shown, user.shownContentId);
        EXPECT_EQ(c.result, text->GetContentId());
        EXPECT_EQ(c.confirmed ? 1 : 0, modifiedCount);
        shown = c.result;
    }
    // A change of id cannot be undone, yet the document counts as changed. Whether it needs saving
    // therefore cannot be read from the undo list alone.
    EXPECT_EQ(nullptr, model->GetUndoOperation());
    EXPECT_FALSE(model->IsAtSavedPoint());
}

TEST_F(EditorCommandsTest, RegionAndHitTestMarksToggleFromTheFirstElement)
{
    CaseRegions();
    const tovu::P<CGraphicElement> a = Add(Box(0, 0, 1, 1));
    const tovu::P<CGraphicElement> b = Add(Box(0, 0, 1, 1));
    a->SetTag("front", true);
    SelectOnly({a, b});
    // Index 2 is the region tagged "front". The first element has the tag, so it is removed from
    // both; the next call finds it missing and sets it on both. Toggling each element by itself
    // would swap the tags instead.
    commands.AssignSelectionToRegion(2);
    EXPECT_FALSE(a->HasTag("front"));
    EXPECT_FALSE(b->HasTag("front"));
    EXPECT_EQ(1, modifiedCount);
    commands.AssignSelectionToRegion(2);
    EXPECT_TRUE(a->HasTag("front"));
    EXPECT_TRUE(b->HasTag("front"));

    commands.ToggleTransparentHitTest();
    EXPECT_TRUE(a->HasTag("transparent-hit"));
    EXPECT_TRUE(b->HasTag("transparent-hit"));
    commands.ToggleTransparentHitTest();
    EXPECT_FALSE(b->HasTag("transparent-hit"));
    // Four toggles, four notices: one per command, not one per element, and without an undo step.
    EXPECT_EQ(4, modifiedCount);
    EXPECT_EQ(nullptr, model->GetUndoOperation());

    // Regions that do not exist, or an empty selection, change nothing.
    commands.AssignSelectionToRegion(3);
    commands.AssignSelectionToRegion(-1);
    model->ClearSelection(true);
    commands.AssignSelectionToRegion(2);
    commands.ToggleTransparentHitTest();
    EXPECT_EQ(4, modifiedCount);
    EXPECT_TRUE(a->HasTag("front"));
}

// The theme.

class ChangeThemeCommandTest : public EditorCommandsTest
{
protected:
    // Replaces the plain document with that of a booklet item, because a theme is applied to an
    // item and finds its design by the item's format. These tests read item->GetDocument(), not
    // `document`.
    void SetUp() override
    {
        item = CItem::Create();
        item->SetItemFormat(CSheetItemFormat::NewInstance(ItemType::Booklet));
        model->SetDocument(item->GetDocument().get());
    }

    /// A theme whose booklet design is one box, or which has none.
    tovu::P<CTheme> Theme(bool design)
    {
        const tovu::P<CTheme> theme = CTheme::Create();
        if (design)
            theme->FindItem(*item->GetFormat())->GetDocument()->AddElement(Box(5, 5, 40, 30));
        return theme;
    }

    tovu::P<CItem> item;
};

TEST_F(ChangeThemeCommandTest, AppliesUnderAStatusAndRedoShowsNothing)
{
    item->GetDocument()->AddElement(Box(50, 50, 10, 10));
    const tovu::P<CTheme> theme = Theme(true);
    EXPECT_TRUE(commands.ChangeTheme(theme, item, CContent::Create()));
    // The theme has no name, so the text ends after the blank, and the undo name below has empty
    // quotes.
    EXPECT_EQ(std::vector<std::string>{"Loading theme "}, user.statusTexts);
    // The user's box stays and the theme's box joins it: 1 + 1 = 2.
    EXPECT_EQ(2, item->GetDocument()->GetCount());
    EXPECT_EQ("Change theme to \"\"", UndoName());
    model->Undo();
    EXPECT_EQ(1, item->GetDocument()->GetCount());
    // The operation changes the document only: a redo asks and tells nothing.
    EXPECT_TRUE(model->Redo());
    EXPECT_EQ(2, item->GetDocument()->GetCount());
    // Still the one status text from the first run, so the redo did not show it again.
    EXPECT_EQ(1u, user.statusTexts.size());
    EXPECT_TRUE(user.told.empty());
    EXPECT_TRUE(user.errors.empty());
}

TEST_F(ChangeThemeCommandTest, ThemeWithoutFittingDesignIsRefusedWithAMessage)
{
    // Taken before the call because the setup may already have announced changes; only the
    // difference counts.
    const int modifiedBefore = modifiedCount;
    EXPECT_FALSE(commands.ChangeTheme(Theme(false), item, CContent::Create()));
    EXPECT_EQ(std::vector<std::string>{"There is no fitting design in theme \"\""}, user.told);
    EXPECT_EQ(nullptr, model->GetUndoOperation());
    // The item must not be left pointing to a theme whose design was not applied.
    EXPECT_EQ(nullptr, item->GetTheme());
    // As every refused operation: the change was announced.
    EXPECT_EQ(modifiedBefore + 1, modifiedCount);
}

} // namespace
} // namespace slx
