// The editor window: selection and handles, the order in which its hubs report changes,
// operations applied, undone and redone through it, and editors made from resources.
#include "app/core/Enumerations.h"
#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicRectangle.h"
#include "app/document/CSheetItemFormat.h"
#include "app/editor/CEditor.h"
#include "app/editor/CEditorXmlHandler.h"
#include "app/editor/operations/COperationDeleteElement.h"
#include "app/editor/operations/COperationFrontBack.h"
#include "app/editor/operations/COperationMove.h"
#include "app/paint/CPaintInfo.h"
#include "tests/app/editor/CommandTestSupport.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::HubRecorder;

// Takes left, top, width and height rather than two corners. The name set here is what Order and
// Named read back, so it should be unique within one document.
tovu::P<CGraphicRectangle> Box(const char* name, double left, double top, double width,
                               double height, const wxColour& fill = wxColour(70, 130, 180))
{
    tovu::P<CGraphicRectangle> box =
        CGraphicRectangle::Create(wxPen(*wxBLACK), wxBrush(fill), left, top, width, height);
    box->SetName(name);
    return box;
}

/// Five boxes named A to E in drawing order.
tovu::P<CGraphicDocument> FiveBoxes()
{
    tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    const char* names[] = {"A", "B", "C", "D", "E"};
    // Box i starts at (10 + 12i, 10 + 5i), so A is at (10, 10) and E at (58, 30). The steps are
    // smaller than the 20 by 15 size, so neighbours overlap and their drawing order matters.
    for (int i = 0; i < 5; ++i)
        document->AddElement(Box(names[i], 10 + 12 * i, 10 + 5 * i, 20, 15));
    return document;
}

// Joins the names in index order. With one-letter names the result reads as the drawing order: a
// fresh FiveBoxes gives "ABCDE", and an empty document gives an empty string.
std::string Order(const CGraphicContainer& document)
{
    std::string names;
    for (int i = 0; i < document.GetCount(); ++i)
        names += document.GetElement(i)->GetName().utf8_string();
    return names;
}

// Searches from index 0 and returns the first match, or an empty pointer when no element has that
// one-letter name.
tovu::P<CGraphicElement> Named(const CGraphicContainer& document, char name)
{
    for (int i = 0; i < document.GetCount(); ++i)
        if (document.GetElement(i)->GetName() == wxString(name))
            return document.GetElement(i);
    return {};
}

// The object's name and class must match the arguments given to LoadObject.
// ResourcesMakeInitialisedEditors reads the position and size back from the editor.
constexpr const char* kEditorResource = R"(<?xml version="1.0"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="CEditor" name="editor">
    <pos>5,6</pos>
    <size>400,300</size>
  </object>
</resource>)";

/// An editor loaded from resource text into a frame.
class EditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "editor", wxDefaultPosition, wxSize(600, 500));
        // The resource object takes ownership of the handler. It has to be registered before
        // LoadObject, which looks for a handler that accepts the class "CEditor".
        resources.AddHandler(new CEditorXmlHandler());
        wxStringInputStream input(kEditorResource);
        // The document is parsed from the stream in its constructor, and the resource object then
        // owns it. The file name is just a label, as nothing is read from disk.
        ASSERT_TRUE(resources.LoadDocument(new wxXmlDocument(input), "editor.xrc"));
        // The cast gives null both when loading fails and when the object is of another class, so
        // the assertion below covers both. A failure there skips the test body, but TearDown still
        // runs.
        editor = dynamic_cast<CEditor*>(resources.LoadObject(frame, "editor", "CEditor"));
        ASSERT_NE(nullptr, editor);
        recorder = std::make_unique<HubRecorder>(*editor->GetModel());
    }
    void TearDown() override
    {
        // Destroy on a top-level window queues it for deletion at idle time instead of deleting it
        // at once. The recorder, built on the editor's model, is therefore released before the
        // frame deletes its child editor.
        frame->Destroy();
        recorder.reset();
    }

    // A resource object per test, not the global one, keeps handlers and documents from leaking
    // between tests. The flag stops wxWidgets from looking for a newer file on disk.
    wxXmlResource resources{wxXRC_NO_RELOADING};
    wxFrame* frame = nullptr;
    CEditor* editor = nullptr;
    // Held by pointer because it needs the editor's model, which does not exist until SetUp has
    // loaded the editor.
    std::unique_ptr<HubRecorder> recorder;
};

TEST_F(EditorTest, ResourcesMakeInitialisedEditors)
{
    EXPECT_EQ(wxPoint(5, 6), editor->GetPosition());
    EXPECT_EQ(wxSize(400, 300), editor->GetSize());
    EXPECT_EQ(frame, editor->GetParent());
    EXPECT_TRUE(editor->locked);
    EXPECT_FALSE(editor->showLabels);
    EXPECT_TRUE(editor->showHintBar);
    EXPECT_FALSE(editor->IsThemeEditor());
    EXPECT_EQ(0, editor->GetEditMode());
    EXPECT_EQ(nullptr, editor->GetUndoOperation());
    // No handle layer exists on a fresh editor. The selection tests find one after a document is
    // set and elements are selected.
    EXPECT_EQ(nullptr, editor->GetHandleControls());

    // Loading into an editor made beforehand initialises it; an instance of another class
    // is refused.
    auto* into = new CEditor();
    // This overload fills in an existing object instead of creating one, so the
    // default-constructed editor gets its window, parent and settings here.
    ASSERT_TRUE(resources.LoadObject(into, frame, "editor", "CEditor"));
    EXPECT_TRUE(into->showHintBar);
    EXPECT_NE(nullptr, into->GetModifiedHub());
    auto* other = new wxWindow(frame, wxID_ANY);
    // Silences wxWidgets logging until the end of the scope, so the expected refusal below does
    // not report an error.
    const wxLogNull quiet;
    EXPECT_FALSE(resources.LoadObject(other, frame, "editor", "CEditor"));
}

TEST_F(EditorTest, SettingADocumentResetsHistoryAndSelection)
{
    const tovu::P<CGraphicDocument> first = FiveBoxes();
    editor->SetDocument(first.get());
    EXPECT_EQ("document selection", recorder->Take());
    editor->SelectAll();
    tovu::P<COperationMove> move = COperationMove::Create(first, "Move");
    move->dx = 1;
    // Copies no geometry by hand: the selected elements are handed to the operation, which then
    // has something to move and leaves an undo entry for the next document to reset.
    editor->AddSelectionTo(move);
    ASSERT_TRUE(editor->ApplyOperation(move));
    recorder->Take();

    // Elements left selected by another editor show unselected here.
    const tovu::P<CGraphicDocument> second = FiveBoxes();
    // 0x2 is the bit that Select sets on an element. It is or-ed in so that the element's other
    // flags stay as they were.
    second->GetElement(2)->SetEditFlags(second->GetElement(2)->GetEditFlags() | 0x2);
    editor->SetDocument(second.get());
    EXPECT_EQ("document selection", recorder->Take());
    EXPECT_EQ(nullptr, editor->GetUndoOperation());
    EXPECT_EQ(nullptr, editor->GetRedoOperation());
    EXPECT_EQ(0, editor->GetSelectionCount());
    EXPECT_EQ(0, second->GetElement(2)->GetEditFlags() & 0x2);
    // The old document's elements must lose the bit as well, although the editor has moved on to
    // the second document. The local pointer keeps the first one alive for this check.
    for (int i = 0; i < first->GetCount(); ++i)
        EXPECT_EQ(0, first->GetElement(i)->GetEditFlags() & 0x2);
    EXPECT_EQ(nullptr, editor->GetHandle(0));
}

TEST_F(EditorTest, SelectionKeepsEachElementOnceAndHandlesSitOnItsAnchors)
{
    const tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    const tovu::P<CGraphicRectangle> left = Box("L", 10, 20, 40, 30);
    const tovu::P<CGraphicRectangle> right = Box("R", 70, 40, 40, 30);
    document->AddElement(left);
    document->AddElement(right);
    editor->SetDocument(document.get());
    recorder->Take();

    editor->Select(left, true);
    editor->Select(right, true);
    // Selecting an element again neither adds a second entry nor moves it to the end: the order
    // stays left, right. None of the three calls fires a hub, so callers of Select cannot rely on
    // one for notice.
    editor->Select(left, true);
    EXPECT_EQ("", recorder->Take());
    ASSERT_EQ(2, editor->GetSelectionCount());
    EXPECT_EQ(left, editor->GetSelectedElement(0));
    EXPECT_EQ(right, editor->GetSelectedElement(1));
    EXPECT_EQ(0x2, left->GetEditFlags() & 0x2);

    // Bounds (10, 20, 100, 50): corners, edge middles and the centre.
    const ttm::CRect bounds = editor->GetSelectionBounds();
    EXPECT_DOUBLE_EQ(10, bounds.x);
    EXPECT_DOUBLE_EQ(20, bounds.y);
    EXPECT_DOUBLE_EQ(100, bounds.width);
    EXPECT_DOUBLE_EQ(50, bounds.height);
    // The index order is row by row with the centre left to the end: 0 to 2 along the top, 3 and 4
    // at the sides, 5 to 7 along the bottom, 8 in the middle. The middles are 10 + 100 / 2 = 60
    // and 20 + 50 / 2 = 45.
    const double anchors[9][2] = {{10, 20}, {60, 20}, {110, 20}, {10, 45}, {110, 45},
                                  {10, 70}, {60, 70}, {110, 70}, {60, 45}};
    ASSERT_NE(nullptr, editor->GetHandleControls());
    EXPECT_EQ(9, editor->GetHandleControls()->GetCount());
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        const tovu::P<CGraphicHandle> handle = editor->GetHandle(k);
        ASSERT_NE(nullptr, handle);
        EXPECT_EQ(k, handle->GetPosition());
        EXPECT_DOUBLE_EQ(anchors[k][0], handle->GetCenter().x);
        EXPECT_DOUBLE_EQ(anchors[k][1], handle->GetCenter().y);
    }

    // Moving the selection and repositioning moves the same handles.
    const tovu::P<CGraphicHandle> middleRight = editor->GetHandle(4);
    // The elements are moved directly, without an operation, so RepositionHandles is called to
    // bring the handles along: 110 + 5 = 115.
    left->SetCenter(left->GetCenter().x + 5, left->GetCenter().y);
    right->SetCenter(right->GetCenter().x + 5, right->GetCenter().y);
    editor->RepositionHandles();
    EXPECT_EQ(middleRight, editor->GetHandle(4));
    EXPECT_DOUBLE_EQ(115, middleRight->GetCenter().x);

    // Clearing without updating leaves the handles; the next update removes them and keeps
    // the one handle layer.
    const int layers = editor->GetLayerCount();
    // Passing false empties the selection and clears the flags but puts off the handle update, so
    // a caller has to follow with UpdateHandles or the old handles stay.
    editor->ClearSelection(false);
    EXPECT_EQ(0, editor->GetSelectionCount());
    EXPECT_EQ(0, left->GetEditFlags() & 0x2);
    EXPECT_NE(nullptr, editor->GetHandle(0));
    editor->UpdateHandles();
    EXPECT_EQ(nullptr, editor->GetHandle(0));
    // The layer object survives with no handles in it, and the layer count is unchanged, so
    // repeated selections do not pile up layers.
    EXPECT_EQ(0, editor->GetHandleControls()->GetCount());
    EXPECT_EQ(layers, editor->GetLayerCount());
    const ttm::CRect none = editor->GetSelectionBounds();
    EXPECT_EQ(0, none.x + none.y + none.width + none.height);
}

TEST_F(EditorTest, SelectAllTakesEveryElementAndFiresOnce)
{
    const struct
    {
        const char* name;
        tovu::P<CGraphicDocument> document;
        int selected;
    } cases[] = {{"five boxes", FiveBoxes(), 5}, {"empty", CGraphicDocument::Create(), 0}};
    // Both cases run on the same editor, so the empty document also has to remove the nine handles
    // left by the five boxes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor->SetDocument(c.document.get());
        // Not selectable by flags: select-all takes it anyway.
        if (c.selected)
            c.document->GetElement(0)->SetEditFlags(0);
        recorder->Take();
        editor->SelectAll();
        // One event for the whole call, not one per element, and it fires even when the document
        // is empty.
        EXPECT_EQ("selection", recorder->Take());
        EXPECT_EQ(c.selected, editor->GetSelectionCount());
        // The nine handles belong to the selection as a whole: five selected boxes still give 9,
        // not 45.
        EXPECT_EQ(c.selected ? 9 : 0, editor->GetHandleControls()->GetCount());
        EXPECT_EQ(c.selected > 0, editor->GetHandle(8) != nullptr);
    }
}

TEST_F(EditorTest, HubsReportAppliedUndoneAndRedoneOperationsInOrder)
{
    const tovu::P<CGraphicDocument> document = FiveBoxes();
    editor->SetDocument(document.get());
    editor->SelectAll();
    recorder->Take();

    // Nothing to undo or redo: nothing happens, nothing fires.
    editor->Undo();
    EXPECT_FALSE(editor->Redo());
    EXPECT_EQ("", recorder->Take());
    EXPECT_EQ(5, editor->GetSelectionCount());

    const tovu::P<CGraphicElement> a = document->GetElement(0);
    // A spans x from 10 to 30, so its centre is 20 here and 27 after the move by 7.
    const double x = a->GetCenter().x;
    // Modified comes before an applied change runs and after an undone or redone one.
    double seen = 0;
    // Samples A's position at the moment modified fires, which shows whether the change had run by
    // then. The event names alone cannot tell this.
    recorder->onModified = [&] { seen = a->GetCenter().x; };
    tovu::P<COperationMove> move = COperationMove::Create(document, "Move");
    move->dx = 7;
    editor->AddSelectionTo(move);
    EXPECT_TRUE(editor->ApplyOperation(move));
    EXPECT_EQ("modified document", recorder->Take());
    // Seen is 20 while A now stands at 27, so listeners to modified were told while the design was
    // still unchanged.
    EXPECT_DOUBLE_EQ(x, seen);
    EXPECT_DOUBLE_EQ(x + 7, a->GetCenter().x);
    EXPECT_EQ(move, editor->GetUndoOperation());
    EXPECT_EQ(nullptr, editor->GetRedoOperation());
    EXPECT_EQ(5, editor->GetSelectionCount());

    editor->Undo();
    EXPECT_EQ("document list selection modified", recorder->Take());
    // Before the undo A stood at 27, so a reading of 20 means modified fired after the move was
    // reversed. The redo below reads 27 for the same reason.
    EXPECT_DOUBLE_EQ(x, seen);
    EXPECT_DOUBLE_EQ(x, a->GetCenter().x);
    EXPECT_EQ(nullptr, editor->GetUndoOperation());
    EXPECT_EQ(move, editor->GetRedoOperation());
    // Undo empties the selection, whereas applying an operation kept all five elements selected.
    // Code that needs a selection after an undo must make it again.
    EXPECT_EQ(0, editor->GetSelectionCount());
    EXPECT_EQ(0, a->GetEditFlags() & 0x2);
    EXPECT_EQ(nullptr, editor->GetHandle(0));

    EXPECT_TRUE(editor->Redo());
    EXPECT_EQ("document list selection modified", recorder->Take());
    EXPECT_DOUBLE_EQ(x + 7, seen);
    EXPECT_DOUBLE_EQ(x + 7, a->GetCenter().x);
    EXPECT_EQ(move, editor->GetUndoOperation());

    // A refused operation: modified and document changed fire, the history stays.
    tovu::P<COperationMove> empty = COperationMove::Create(document, "Nothing");
    EXPECT_FALSE(editor->ApplyOperation(empty));
    EXPECT_EQ("modified document", recorder->Take());
    EXPECT_EQ(move, editor->GetUndoOperation());
    EXPECT_DOUBLE_EQ(x + 7, a->GetCenter().x);
}

TEST_F(EditorTest, FailedRedoLeavesHistoryAndSelection)
{
    const tovu::P<CGraphicDocument> document = FiveBoxes();
    editor->SetDocument(document.get());
    // Succeeds the first time only, as a redo that finds the design changed.
    class OnceOperation : public COperation
    {
    public:
        explicit OnceOperation(const tovu::P<CGraphicDocument>& document)
            : COperation(document, "Once")
        {}
        // The first call compares 0 with 0 and succeeds; the next compares 1 with 0 and fails.
        // ApplyOperation uses up the first call, so the redo meets the failing one.
        bool Do() override { return runs++ == 0; }
        void Undo() override {}
        int runs = 0;
    };
    const tovu::P<OnceOperation> once = tovu::adopt(new OnceOperation(document));
    ASSERT_TRUE(editor->ApplyOperation(once));
    editor->Undo();
    // The selection is made after the undo, since Undo would have emptied it. It is there to show
    // that the failed redo leaves it in place.
    editor->Select(document->GetElement(1), true);
    recorder->Take();

    EXPECT_FALSE(editor->Redo());
    EXPECT_EQ("", recorder->Take());
    // The failed operation stays in the redo position and does not move over to undo.
    EXPECT_EQ(once, editor->GetRedoOperation());
    EXPECT_EQ(nullptr, editor->GetUndoOperation());
    EXPECT_EQ(1, editor->GetSelectionCount());
}

TEST_F(EditorTest, AddedAndCommandEventsCarryTheirObject)
{
    const tovu::P<CGraphicRectangle> box = Box("N", 0, 0, 5, 5);
    // The box belongs to no document: the call just reports the pointer it is given and adds
    // nothing itself. The id that goes with it is 0.
    editor->NotifyElementAdded(box.get());
    EXPECT_EQ("added", recorder->Take());
    EXPECT_EQ(0, recorder->lastId);
    EXPECT_EQ(box.get(), recorder->lastObject);

    const tovu::P<CGraphicHandle> control = CGraphicHandle::Create();
    // Both the id and the control must reach the listener unchanged, as that pair is how it tells
    // which control sent which command.
    editor->NotifyControlCommand(10501, control.get());
    EXPECT_EQ("command", recorder->Take());
    EXPECT_EQ(10501, recorder->lastId);
    EXPECT_EQ(control.get(), recorder->lastObject);

    editor->NotifyElementChanged();
    EXPECT_EQ("element", recorder->Take());
}

TEST_F(EditorTest, UndoThroughTheEditorRestoresTheDrawingOrder)
{
    enum Kind { ToFront, ToBack, Delete };
    const struct
    {
        Kind kind;
        const char* selected;
        const char* done;
    } cases[] = {
        {ToFront, "BD", "ACEBD"}, {ToFront, "DB", "ACEDB"}, {ToBack, "BD", "DBACE"},
        {ToBack, "DB", "BDACE"},  {Delete, "BD", "ACE"},    {Delete, "DB", "ACE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind == Delete        ? "delete "
                                     : c.kind == ToFront ? "front "
                                                         : "back ")
                     + c.selected);
        // A new document for each case restores the order ABCDE and, through SetDocument, drops
        // the history of the case before.
        const tovu::P<CGraphicDocument> document = FiveBoxes();
        editor->SetDocument(document.get());
        // Walks the string one letter at a time, so the elements are selected in the order the
        // letters are written.
        for (const char* name = c.selected; *name; ++name)
            editor->Select(Named(*document, *name), true);
        tovu::P<COperation> operation;
        if (c.kind == Delete)
            operation = COperationDeleteElement::Create(document, "Delete");
        else
            operation = COperationFrontBack::Create(document, "Order", c.kind == ToFront);
        editor->AddSelectionTo(operation);
        ASSERT_TRUE(editor->ApplyOperation(operation));
        EXPECT_EQ(c.done, Order(*document));
        editor->Undo();
        EXPECT_EQ("ABCDE", Order(*document));
        // Undo has emptied the selection, so the redo must work from the elements the operation
        // itself holds. The second undo then checks that the redo left the operation able to
        // restore the order again.
        EXPECT_TRUE(editor->Redo());
        EXPECT_EQ(c.done, Order(*document));
        editor->Undo();
        EXPECT_EQ("ABCDE", Order(*document));
    }
}

/// Reaches the painting steps that the render does not run.
class ProbeEditor : public CEditor
{
public:
    // The using declarations below make the two inherited members public, so the test can call
    // them from outside the class.
    explicit ProbeEditor(wxWindow* parent) : CEditor(parent) {}
    using CEditor::DrawRegionLabels;
    using CEditor::InitPaintInfo;
};

/// Whether the image holds a grey pixel darker than the background inside the rectangle.
bool HasGreyText(const wxImage& image, const wxRect& area)
{
    // The area is clipped to the image, so a rectangle partly or wholly outside it reads no pixel
    // beyond the edge.
    for (int y = std::max(0, area.y); y < std::min(image.GetHeight(), area.GetBottom()); ++y)
        for (int x = std::max(0, area.x); x < std::min(image.GetWidth(), area.GetRight()); ++x) {
            // Grey means three channels within 8 of each other. The sheet's (250, 245, 230) fails
            // because its red is not below 200, and the default fill (70, 130, 180) fails because
            // red and green differ by 60.
            const int r = image.GetRed(x, y);
            if (r < 200 && std::abs(r - image.GetGreen(x, y)) < 8
                && std::abs(r - image.GetBlue(x, y)) < 8)
                return true;
        }
    return false;
}

TEST_F(EditorTest, ScreenshotShowsHandlesAndRegionLabels)
{
    // A second editor beside the fixture's own, which the recorder does not watch. The frame is
    // its parent and deletes it.
    auto* probe = new ProbeEditor(frame);
    probe->SetSize(0, 0, 480, 320);
    const tovu::P<CSheetItemFormat> format = CSheetItemFormat::NewInstance(ItemType::DVDCase);
    const tovu::P<CGraphicControls> regions = CGraphicControls::Create();
    ASSERT_TRUE(format->AddRegions(*regions));
    probe->SetRegionControls(regions);
    EXPECT_EQ(regions, probe->GetRegionControls());

    const tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    // Covers the whole sheet with a light colour, so that darker frames and label text can be told
    // from it.
    document->AddElement(Box("back", 0, 0, format->width, format->height, wxColour(250, 245, 230)));
    // Spans 60 to 90 percent of the sheet's width, so the selection and its handles stay inside
    // the sheet from side to side.
    const tovu::P<CGraphicRectangle> picked =
        Box("picked", format->width * 0.6, 30, format->width * 0.3, 40);
    document->AddElement(picked);
    probe->SetDocument(document.get());
    probe->Select(picked, true);

    const wxSize size = probe->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        // The inner scope matters: the bitmap is selected into the memory DC until that is
        // destroyed, and it must be released before ConvertToImage reads it.
        wxMemoryDC target(bitmap);
        probe->Render(target);
        CPaintInfo info;
        // The DC is set before InitPaintInfo receives the structure, and the labels are drawn last
        // so that they land on top of the rendered picture.
        info.dc = &target;
        probe->InitPaintInfo(info);
        probe->DrawRegionLabels(info);
    }
    const wxImage image = bitmap.ConvertToImage();
    const ttm::CMatrix& m = probe->GetViewMatrix();
    // Every handle is a white square framed in a darker colour at its anchor.
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        // Handle centres are in document coordinates, and the view matrix turns them into pixels
        // of the image.
        const ttm::CPoint c = m.transformPoint(probe->GetHandle(k)->GetCenter());
        const int x = static_cast<int>(c.x);
        const int y = static_cast<int>(c.y);
        EXPECT_EQ(wxColour(255, 255, 255),
                  wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)));
        // White adds up to 3 * 255 = 765, so a single channel below 255 is enough to pass. Four
        // pixels to the left of the centre is where the frame is looked for.
        EXPECT_LT(image.GetRed(x - 4, y) + image.GetGreen(x - 4, y) + image.GetBlue(x - 4, y),
                  3 * 255);
    }
    // Region labels sit along the bottom of their regions.
    for (int i = 0; i < regions->GetCount(); ++i) {
        const tovu::P<CGraphicControl> region = regions->GetControl(i);
        if (region->HasTag("background"))
            continue;
        SCOPED_TRACE(region->GetLabel().utf8_string());
        const ttm::CRect r = m.transformRect(region->GetBounds());
        // A strip just above the bottom edge and one pixel in from the sides. For a region whose
        // bottom is at pixel 300 it starts at 284 and is 14 high, which keeps it clear of the edge
        // itself.
        const wxRect band(static_cast<int>(r.x) + 1, static_cast<int>(r.y + r.height) - 16,
                          static_cast<int>(r.width) - 2, 14);
        EXPECT_TRUE(HasGreyText(image, band));
    }
    const wxString folder = wxFileName::GetCwd() + "/editor-probes";
    // With the full flag missing parent folders are made too, and a folder left by an earlier run
    // counts as success.
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL));
    // Failed pixel checks above do not stop the test, so the picture is still written for a look
    // at what went wrong. Saving needs the wxWidgets PNG handler to be registered beforehand.
    EXPECT_TRUE(image.SaveFile(folder + "/editor.png", wxBITMAP_TYPE_PNG));
}

} // namespace
} // namespace slx
