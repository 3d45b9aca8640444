// The editor's menu commands: inserting elements, turning, flipping, restacking, arranging and
// fitting the selection, deleting and clearing, the background picture and the marks of
// content ids, regions and transparent hit testing; each change one named undo step.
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
#include "app/document/GraphicElements.h"
#include "app/document/GraphicType.h"
#include "app/editor/CEditor.h"
#include "app/editor/operations/COperation.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/textdlg.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace slx {
namespace {

/// Stands in for an element editor: names the element it fills.
class FillOperation : public COperation
{
public:
    static tovu::P<COperation> Create(const tovu::P<CGraphicDocument>& document)
    {
        return tovu::adopt(new FillOperation(document));
    }
    bool Do() override
    {
        for (const tovu::P<CGraphicElement>& element : m_elements)
            element->SetName("edited");
        return true;
    }
    void Undo() override {}

private:
    explicit FillOperation(const tovu::P<CGraphicDocument>& document) : COperation(document, "Edit")
    {}
};

/// An editor whose element editor answers as told and whose menu state tests can set.
class CommandEditor : public CEditor
{
public:
    explicit CommandEditor(wxWindow* parent) : CEditor(parent) {}

    bool IsThemeEditor() const override { return themeEditor; }
    using CEditor::arrangeTargets;
    using CEditor::contextPoint;
    using CEditor::LoadBackground;
    using CEditor::rememberedControl;

    /// Sends the menu command as the context menu does.
    void Command(int id)
    {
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
        ++editorRuns;
        if (cancelEditor)
            return {};
        return FillOperation::Create(
            tovu::P<CGraphicDocument>(static_cast<CGraphicDocument*>(GetDocument().get())));
    }
};

tovu::P<CGraphicRectangle> Box(double x, double y, double width, double height)
{
    return CGraphicRectangle::Create(wxPen(*wxBLACK), wxBrush(*wxBLUE), x, y, width, height);
}

tovu::P<CGraphicImage> Picture(double x, double y, double width, double height, int pixelsWide,
                               int pixelsHigh)
{
    return CGraphicImage::Create(ttm::CRect(x, y, width, height),
                                 wxBitmap(wxImage(pixelsWide, pixelsHigh)));
}

tovu::P<CGraphicHotspot> Region(const char* tag, const char* label, double x, double y,
                                double width, double height)
{
    tovu::P<CGraphicHotspot> region = CGraphicHotspot::Create(x, y, width, height);
    region->SetName(tag);
    region->SetTag(tag, true);
    region->SetLabel(label);
    return region;
}

class EditorCommandsTest : public testing::Test, public wxEvtHandler
{
protected:
    void SetUp() override
    {
        // Clearing copies elements through their factories; backgrounds are PNG files.
        RegisterGraphicElements();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxInitAllImageHandlers();
        frame = new wxFrame(nullptr, wxID_ANY, "commands", wxDefaultPosition, wxSize(600, 500));
        editor = new CommandEditor(frame);
        editor->SetSize(0, 0, 500, 400);
        editor->locked = false;
        document = CGraphicDocument::Create();
        editor->SetDocument(document.get());
        editor->GetModifiedHub()->AddHandler(&EditorCommandsTest::OnModified, this);
    }
    void TearDown() override { frame->Destroy(); }

    void OnModified(CNotifyEvent&) { ++modifiedCount; }

    tovu::P<CGraphicElement> Add(const tovu::P<CGraphicElement>& element)
    {
        document->AddElement(element);
        return element;
    }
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
    /// Regions Front, Spine and Back of a case, side by side over (0, 0, 273, 183).
    tovu::P<CGraphicControls> CaseRegions()
    {
        tovu::P<CGraphicControls> regions = CGraphicControls::Create();
        regions->AddElement(Region("back", "Back", 0, 0, 130, 183));
        regions->AddElement(Region("spine", "Spine", 130, 0, 13, 183));
        regions->AddElement(Region("front", "Front", 143, 0, 130, 183));
        editor->SetRegionControls(regions);
        return regions;
    }

    wxFrame* frame = nullptr;
    CommandEditor* editor = nullptr;
    tovu::P<CGraphicDocument> document;
    int modifiedCount = 0;
};

void ExpectCentre(const CGraphicBase& element, double x, double y)
{
    EXPECT_NEAR(x, element.GetCenter().x, 1e-9);
    EXPECT_NEAR(y, element.GetCenter().y, 1e-9);
}

void ExpectSize(const CGraphicBase& element, double width, double height)
{
    EXPECT_NEAR(width, element.GetSize().x, 1e-9);
    EXPECT_NEAR(height, element.GetSize().y, 1e-9);
}

// Insertion.

TEST_F(EditorCommandsTest, MenuInsertionsLandAtTheContextPointSelectedAsOneStep)
{
    struct Case
    {
        int id;
        int type;
        double width, height;
        const char* undoName;
        int editorRuns;
    };
    const Case cases[] = {
        {CEditor::kIdAddText, GraphicType::Text, 100, 20, "Add Text", 1},
        {CEditor::kIdAddImage, GraphicType::Image, 50, 50, "Add Image", 1},
        {CEditor::kIdAddTable, GraphicType::Table, 100, 50, "Add Table of Contents", 0},
        {CEditor::kIdAddTableOfContents, GraphicType::TableContent, 100, 50,
         "Add Table of Contents", 0},
        {CEditor::kIdAutoTextFirst, GraphicType::Text, 100, 20, "Add Text", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        editor->SetDocument(document.get());
        editor->contextPoint = ttm::CPoint(80, 40);
        editor->editorRuns = 0;
        const int before = document->GetCount();
        editor->Command(c.id);
        ASSERT_EQ(before + 1, document->GetCount());
        const tovu::P<CGraphicElement> added = document->GetElement(before);
        EXPECT_EQ(c.type, added->GetType());
        EXPECT_NEAR(80, added->GetTopLeft().x, 1e-9);
        EXPECT_NEAR(40, added->GetTopLeft().y, 1e-9);
        ExpectSize(*added, c.width, c.height);
        ASSERT_EQ(1, editor->GetSelectionCount());
        EXPECT_EQ(added, editor->GetSelectedElement(0));
        EXPECT_EQ(c.undoName, UndoName());
        EXPECT_EQ(c.editorRuns, editor->editorRuns);
        editor->Undo();
        EXPECT_EQ(before, document->GetCount());
    }
}

TEST_F(EditorCommandsTest, InsertionsWithoutAPointStepAlongTheDiagonal)
{
    for (const double expected : {60.0, 70.0, 80.0}) {
        const tovu::P<CGraphicElement> text = editor->AddText(wxString(), -1, -1);
        ASSERT_NE(nullptr, text);
        ExpectCentre(*text, expected, expected - 25);
        EXPECT_EQ("edited", text->GetName());
    }
    // Images start at (35, 35); an element there pushes the new one on.
    Add(Box(25, 25, 20, 20));
    const tovu::P<CGraphicElement> image = editor->AddImage(-1, 5);
    ASSERT_NE(nullptr, image);
    ExpectCentre(*image, 45, 45);
}

TEST_F(EditorCommandsTest, InsertionReportsItsStepsInOrder)
{
    std::string line;
    auto record = [&line](const char* name) {
        line += line.empty() ? name : std::string(" ") + name;
    };
    struct Recorder : wxEvtHandler
    {
        std::function<void(const char*)> record;
        void Document(CNotifyEvent&) { record("document"); }
        void Selection(CNotifyEvent&) { record("selection"); }
        void List(CNotifyEvent&) { record("list"); }
        void Modified(CNotifyEvent&) { record("modified"); }
        void Added(CNotifyEvent&) { record("added"); }
    } recorder;
    recorder.record = record;
    editor->GetDocumentChangedHub()->AddHandler(&Recorder::Document, &recorder);
    editor->GetSelectionChangedHub()->AddHandler(&Recorder::Selection, &recorder);
    editor->GetElementListChangedHub()->AddHandler(&Recorder::List, &recorder);
    editor->GetModifiedHub()->AddHandler(&Recorder::Modified, &recorder);
    editor->GetElementAddedHub()->AddHandler(&Recorder::Added, &recorder);

    editor->AddText(wxString(), 1, 1);
    EXPECT_EQ("modified document list selection added", line);
    line.clear();
    editor->AddTable(wxString(), true, 1, 1);
    EXPECT_EQ("modified document added list selection", line);
}

TEST_F(EditorCommandsTest, CancelledOrSkippedElementEditors)
{
    // A cancelled editor inserts and records nothing.
    editor->cancelEditor = true;
    for (const int id : {CEditor::kIdAddText, CEditor::kIdAddImage, CEditor::kIdAddCircularText}) {
        SCOPED_TRACE(id);
        editor->Command(id);
        EXPECT_EQ(0, document->GetCount());
        EXPECT_EQ(nullptr, editor->GetUndoOperation());
    }
    EXPECT_EQ(3, editor->editorRuns);

    // An automatic text shows its layout sample and opens no editor.
    editor->Command(CEditor::kIdAutoTextFirst);
    ASSERT_EQ(1, document->GetCount());
    auto* title = dynamic_cast<CGraphicText*>(document->GetElement(0).get());
    ASSERT_NE(nullptr, title);
    EXPECT_EQ("$title", title->GetContentId());
    ASSERT_NE(nullptr, title->GetRichTextBuffer());
    EXPECT_EQ("This is a nice long title so we need space",
              title->GetRichTextBuffer()->GetText().Trim());

    // Ids past the five automatic texts insert nothing.
    editor->Command(CEditor::kIdAutoTextFirst + 5);
    editor->Command(CEditor::kIdAutoTextLast);
    EXPECT_EQ(1, document->GetCount());

    // A theme editor opens no editor.
    editor->themeEditor = true;
    editor->editorRuns = 0;
    for (const int id : {CEditor::kIdAddText, CEditor::kIdAddImage, CEditor::kIdAddCircularText})
        editor->Command(id);
    EXPECT_EQ(0, editor->editorRuns);
    EXPECT_EQ(4, document->GetCount());
}

TEST_F(EditorCommandsTest, CircularTextsFillTheRegionUnderThePoint)
{
    Add(Box(0, 0, 300, 200));
    const tovu::P<CGraphicControls> regions = CaseRegions();
    // The last region overlaps Front and wins where both hold the point.
    regions->AddElement(Region("inlay", "Inlay", 200, 100, 40, 20));
    struct Case
    {
        double x, y;
        double side, cx, cy;
    };
    const Case cases[] = {
        {150, 10, 0.95 * 130, 208, 91.5},  // Front
        {135, 10, 0.95 * 13, 136.5, 91.5}, // Spine
        {210, 110, 0.95 * 20, 220, 110},   // the overlapping region
        {-1, -1, 0.95 * 200, 150, 100},    // no point: the document
        {290, 190, 0.95 * 200, 150, 100},  // outside every region
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const tovu::P<CGraphicElement> circle = editor->AddCircularText(wxString(), c.x, c.y);
        ASSERT_NE(nullptr, circle);
        EXPECT_EQ(GraphicType::TextCircle, circle->GetType());
        ExpectSize(*circle, c.side, c.side);
        ExpectCentre(*circle, c.cx, c.cy);
        EXPECT_EQ("Add Circular Text", UndoName());
    }
}

TEST_F(EditorCommandsTest, PlainTablesHoldOneBoldTitleCell)
{
    editor->contextPoint = ttm::CPoint(5, 5);
    editor->Command(CEditor::kIdAddTable);
    ASSERT_EQ(1, document->GetCount());
    auto* table = dynamic_cast<CGraphicTable*>(document->GetElement(0).get());
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(nullptr, dynamic_cast<CGraphicTableContent*>(table));
    ASSERT_EQ(1, table->GetColumnCount());
    ASSERT_EQ(1, table->GetRowCount());
    EXPECT_TRUE(table->GetContentId().empty());
    wxRichTextBuffer* cell = table->GetCell(0, 0)->GetBuffer();
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ("_(Title)", cell->GetText().Trim());
    wxRichTextAttr style;
    ASSERT_TRUE(cell->GetStyle(1, style));
    EXPECT_EQ(wxFONTWEIGHT_BOLD, style.GetFontWeight());
}

// Transforms.

TEST_F(EditorCommandsTest, RotationTurnsTheSelectionAboutItsCentre)
{
    const tovu::P<CGraphicElement> one = Add(Box(40, 15, 20, 10));
    SelectOnly({one});
    editor->Command(CEditor::kIdRotateRight);
    ExpectCentre(*one, 50, 20);
    EXPECT_DOUBLE_EQ(90, one->GetRotation());
    EXPECT_EQ("Rotate", UndoName());
    editor->Undo();
    EXPECT_DOUBLE_EQ(0, one->GetRotation());

    const tovu::P<CGraphicElement> right = Add(Box(8, -2, 4, 4));
    const tovu::P<CGraphicElement> left = Add(Box(-12, -2, 4, 4));
    SelectOnly({right, left});
    editor->Command(CEditor::kIdRotateLeft);
    ExpectCentre(*right, 0, -10);
    ExpectCentre(*left, 0, 10);
    EXPECT_DOUBLE_EQ(-90, std::fmod(right->GetRotation() - 360, 360));
    EXPECT_DOUBLE_EQ(-90, std::fmod(left->GetRotation() - 360, 360));
    editor->Undo();
    ExpectCentre(*right, 10, 0);
    ExpectCentre(*left, -10, 0);
}

TEST_F(EditorCommandsTest, FlipsReflectCentresAndToggleEachElementsFlag)
{
    const tovu::P<CGraphicElement> a = Add(Box(-2, -2, 4, 4));
    const tovu::P<CGraphicElement> b = Add(Box(8, 8, 4, 4));
    a->SetFlag(1, true);

    SelectOnly({a, b});
    editor->Command(CEditor::kIdFlipHorizontal);
    EXPECT_EQ("Flip horizontal", UndoName());
    ExpectCentre(*a, 10, 0);
    ExpectCentre(*b, 0, 10);
    EXPECT_FALSE(a->GetFlag(1));
    EXPECT_TRUE(b->GetFlag(1));
    EXPECT_FALSE(a->GetFlag(0));
    SelectOnly({a, b});
    editor->Command(CEditor::kIdFlipHorizontal);
    ExpectCentre(*a, 0, 0);
    EXPECT_TRUE(a->GetFlag(1));
    EXPECT_FALSE(b->GetFlag(1));

    SelectOnly({a, b});
    editor->Command(CEditor::kIdFlipVertical);
    EXPECT_EQ("Flip vertical", UndoName());
    ExpectCentre(*a, 0, 10);
    ExpectCentre(*b, 10, 0);
    EXPECT_TRUE(a->GetFlag(0));
    EXPECT_TRUE(b->GetFlag(0));
    editor->Undo();
    ExpectCentre(*a, 0, 0);
    EXPECT_FALSE(a->GetFlag(0));
}

TEST_F(EditorCommandsTest, ZOrderCommandsRestackTheSelection)
{
    const tovu::P<CGraphicElement> a = Add(Box(0, 0, 1, 1));
    const tovu::P<CGraphicElement> b = Add(Box(0, 0, 1, 1));
    const tovu::P<CGraphicElement> c = Add(Box(0, 0, 1, 1));
    SelectOnly({a});
    editor->Command(CEditor::kIdToFront);
    EXPECT_EQ(a, document->GetElement(2));
    EXPECT_EQ("Selection to front", UndoName());
    SelectOnly({c});
    editor->Command(CEditor::kIdToBack);
    EXPECT_EQ(c, document->GetElement(0));
    EXPECT_EQ("Selection to back", UndoName());
    editor->Undo();
    editor->Undo();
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
        editor->arrangeTargets.assign(3, CEditor::ArrangeTarget());
        editor->arrangeTargets[2] = {c.type, 100, 100, 40, 40};
        editor->Command(CEditor::kIdArrangeFirst + 2);
        ExpectCentre(*box, c.cx, c.cy);
        ExpectSize(*box, c.width, c.height);
        EXPECT_EQ("Arrange", UndoName());
        editor->Undo();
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
    editor->Arrange(ArrangeType::Center, 100, 100, 40, 40);
    ExpectCentre(*a, 112.5, 117.5);
    ExpectCentre(*b, 127.5, 122.5);

    // A horizontal line has no height: a fit scales across and only moves down.
    const tovu::P<CGraphicElement> line = Add(CGraphicLine::Create(wxPen(*wxBLACK), 0, 50, 20, 50));
    for (const int type :
         {ArrangeType::FittoHorizontal, ArrangeType::Fitto, ArrangeType::FittoVertical}) {
        SCOPED_TRACE(type);
        SelectOnly({line});
        editor->Arrange(type, 100, 100, 40, 40);
        EXPECT_TRUE(std::isfinite(line->GetSize().x) && std::isfinite(line->GetSize().y));
        EXPECT_NEAR(0, line->GetRotatedSize().y, 1e-9);
        editor->Undo();
    }
    SelectOnly({line});
    editor->Arrange(ArrangeType::FittoHorizontal, 100, 100, 40, 40);
    EXPECT_NEAR(40, line->GetRotatedSize().x, 1e-9);
    ExpectCentre(*line, 120, 50);

    // Nothing selected, or ids without a target: no step.
    const tovu::P<COperation> last = editor->GetUndoOperation();
    editor->ClearSelection(true);
    editor->Arrange(ArrangeType::Center, 0, 0, 10, 10);
    SelectOnly({a});
    editor->arrangeTargets.assign(1, {ArrangeType::Center, 0, 0, 10, 10});
    editor->Command(CEditor::kIdArrangeFirst + 1);
    editor->Command(CEditor::kIdArrangeLast);
    editor->Arrange(99, 0, 0, 10, 10);
    EXPECT_EQ(last, editor->GetUndoOperation());
}

TEST_F(EditorCommandsTest, PlaceholdersShrinkToTheirPicturesAspect)
{
    struct Case
    {
        double width, height, fittedWidth, fittedHeight;
    };
    const Case cases[] = {{100, 100, 100, 50}, {100, 20, 40, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const tovu::P<CGraphicElement> image = Add(Picture(0, 0, c.width, c.height, 200, 100));
        SelectOnly({image});
        editor->Command(CEditor::kIdFitPlaceholder);
        ExpectSize(*image, c.fittedWidth, c.fittedHeight);
        EXPECT_EQ("Fit placeholder to image", UndoName());
    }

    // Without a picture, or on another element, nothing happens.
    const tovu::P<COperation> last = editor->GetUndoOperation();
    const tovu::P<CGraphicElement> empty = Add(CGraphicImage::Create());
    const tovu::P<CGraphicElement> box = Add(Box(0, 0, 10, 10));
    for (const tovu::P<CGraphicElement>& element : {empty, box}) {
        SelectOnly({element});
        editor->Command(CEditor::kIdFitPlaceholder);
        editor->Command(CEditor::kIdUseAsBackground);
    }
    editor->ClearSelection(true);
    editor->Command(CEditor::kIdFitPlaceholder);
    EXPECT_EQ(last, editor->GetUndoOperation());
    EXPECT_EQ(4, document->GetCount());
}

// Deletion, background and marks.

TEST_F(EditorCommandsTest, DeleteAndClearAreStepsEvenWithoutSelection)
{
    editor->Command(CEditor::kIdDelete);
    EXPECT_EQ("Delete Element", UndoName());
    editor->Command(CEditor::kIdClear);
    EXPECT_EQ("Clear", UndoName());

    const tovu::P<CGraphicElement> a = Add(Box(0, 0, 1, 1));
    const tovu::P<CGraphicElement> b = Add(Box(0, 0, 1, 1));
    SelectOnly({a, b});
    editor->Command(CEditor::kIdDelete);
    EXPECT_EQ(0, document->GetCount());
    EXPECT_EQ(0, editor->GetSelectionCount());
    editor->Undo();
    EXPECT_EQ(2, document->GetCount());

    const tovu::P<CGraphicElement> image = Add(Picture(0, 0, 10, 10, 4, 4));
    SelectOnly({image});
    editor->Command(CEditor::kIdClear);
    EXPECT_TRUE(image->IsEmpty());
    editor->Undo();
    EXPECT_FALSE(image->IsEmpty());
}

TEST_F(EditorCommandsTest, ClearBackgroundDeletesEveryBackgroundImage)
{
    Add(Box(0, 0, 1, 1));
    editor->Command(CEditor::kIdClearBackground);
    EXPECT_EQ("Clear Background", UndoName());
    EXPECT_EQ(1, document->GetCount());

    // Only images count; a tagged box stays.
    for (int i = 0; i < 2; ++i)
        Add(Picture(0, 0, 10, 10, 4, 4))->SetTag("background", true);
    Add(Box(0, 0, 1, 1))->SetTag("background", true);
    const tovu::P<COperation> before = editor->GetUndoOperation();
    editor->Command(CEditor::kIdClearBackground);
    EXPECT_NE(before, editor->GetUndoOperation());
    EXPECT_EQ(2, document->GetCount());
    editor->Undo();
    EXPECT_EQ(4, document->GetCount());
}

TEST_F(EditorCommandsTest, LoadedBackgroundsCoverTheRegionsAndReplaceTheirImages)
{
    const ScratchFolder scratch;
    const wxString file = wxString::FromUTF8(scratch / "wide.png");
    ASSERT_TRUE(wxImage(400, 200).SaveFile(file, wxBITMAP_TYPE_PNG));
    CaseRegions();
    const tovu::P<CGraphicElement> top = Add(Box(10, 10, 20, 20));
    const tovu::P<CGraphicElement> both = Add(Picture(0, 0, 10, 10, 4, 4));
    both->SetTag("front", true);
    both->SetTag("back", true);
    const tovu::P<CGraphicElement> old = Add(Picture(0, 0, 10, 10, 4, 4));
    old->SetTag("background", true);

    editor->LoadBackground(file);
    EXPECT_EQ("Change Background", UndoName());
    ASSERT_EQ(3, document->GetCount());
    const tovu::P<CGraphicElement> background = document->GetElement(0);
    EXPECT_EQ(top, document->GetElement(1));
    EXPECT_EQ(old, document->GetElement(2));
    ExpectSize(*background, 366, 183);
    ExpectCentre(*background, 136.5, 91.5);
    EXPECT_TRUE(background->HasTag("background"));
    EXPECT_EQ("<Background>", background->GetName());
    ASSERT_EQ(1, editor->GetSelectionCount());
    EXPECT_EQ(background, editor->GetSelectedElement(0));
    editor->Undo();
    ASSERT_EQ(3, document->GetCount());
    EXPECT_EQ(both, document->GetElement(1));

    // Without regions it covers the document's elements.
    editor->SetRegionControls(nullptr);
    editor->LoadBackground(file);
    ExpectCentre(*document->GetElement(0), 15, 15);
    ExpectSize(*document->GetElement(0), 60, 30);
}

TEST_F(EditorCommandsTest, BackgroundsThatDoNotLoadChangeNothing)
{
    const ScratchFolder scratch;
    const std::string broken = scratch / "broken.png";
    ScratchFolder::write(broken, "not a picture");
    Add(Box(0, 0, 10, 10));
    const testsupport::DialogRecorder dialogs;
    for (const std::string& file : {broken, scratch / "missing.png"}) {
        editor->LoadBackground(wxString::FromUTF8(file));
        EXPECT_EQ(1, document->GetCount());
        EXPECT_EQ(nullptr, editor->GetUndoOperation());
    }
    ASSERT_EQ(2u, dialogs.GetShown().size());
    EXPECT_TRUE(dialogs.GetShown()[0].message.Contains(wxString::FromUTF8(broken)));
}

TEST_F(EditorCommandsTest, ImagesUsedAsBackgroundAreReplacedByACopy)
{
    CaseRegions();
    const tovu::P<CGraphicElement> box = Add(Box(0, 0, 10, 10));
    const tovu::P<CGraphicElement> used = Add(Picture(5, 5, 40, 20, 40, 20));
    used->SetRotation(0);
    SelectOnly({used});
    editor->Command(CEditor::kIdUseAsBackground);
    EXPECT_EQ("Change Background", UndoName());
    ASSERT_EQ(2, document->GetCount());
    const tovu::P<CGraphicElement> copy = document->GetElement(0);
    EXPECT_NE(used, copy);
    EXPECT_EQ(box, document->GetElement(1));
    ExpectSize(*copy, 366, 183);
    EXPECT_TRUE(copy->HasTag("background"));
    editor->Undo();
    ASSERT_EQ(2, document->GetCount());
    EXPECT_EQ(used, document->GetElement(1));
}

/// Answers the content-id prompt with a text, or cancels it.
class ContentIdAnswer : public wxModalDialogHook
{
public:
    ContentIdAnswer(const wxString& text, int answer) : m_text(text), m_answer(answer)
    {
        Register();
    }
    ~ContentIdAnswer() override { Unregister(); }
    wxString shownValue;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* entry = wxDynamicCast(dialog, wxTextEntryDialog);
        if (!entry)
            return wxID_CANCEL;
        shownValue = entry->GetValue();
        entry->SetValue(m_text);
        return m_answer;
    }
    void Exit(wxDialog*) override {}

private:
    wxString m_text;
    int m_answer;
};

TEST_F(EditorCommandsTest, ContentIdsChangeOnlyWhenThePromptIsConfirmed)
{
    const tovu::P<CGraphicElement> text = Add(CGraphicText::Create());
    text->SetContentId("$subtitle");
    SelectOnly({text});
    struct Case
    {
        const char* typed;
        int answer;
        const char* result;
    };
    const Case cases[] = {
        {"$title", wxID_OK, "$title"},
        {"$other", wxID_CANCEL, "$title"},
        {"", wxID_OK, ""},
    };
    wxString shown = "$subtitle";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ContentIdAnswer answer(c.typed, c.answer);
        modifiedCount = 0;
        editor->Command(CEditor::kIdContentId);
        EXPECT_EQ(shown, answer.shownValue);
        EXPECT_EQ(c.result, text->GetContentId());
        EXPECT_EQ(c.answer == wxID_OK ? 1 : 0, modifiedCount);
        shown = c.result;
    }
    EXPECT_EQ(nullptr, editor->GetUndoOperation());
}

TEST_F(EditorCommandsTest, RegionAndHitTestMarksToggleFromTheFirstElement)
{
    CaseRegions();
    const tovu::P<CGraphicElement> a = Add(Box(0, 0, 1, 1));
    const tovu::P<CGraphicElement> b = Add(Box(0, 0, 1, 1));
    a->SetTag("front", true);
    SelectOnly({a, b});
    const int front = CEditor::kIdAssignFirst + 2;
    editor->Command(front);
    EXPECT_FALSE(a->HasTag("front"));
    EXPECT_FALSE(b->HasTag("front"));
    EXPECT_EQ(1, modifiedCount);
    editor->Command(front);
    EXPECT_TRUE(a->HasTag("front"));
    EXPECT_TRUE(b->HasTag("front"));

    editor->Command(CEditor::kIdTransparentHit);
    EXPECT_TRUE(a->HasTag("transparent-hit"));
    EXPECT_TRUE(b->HasTag("transparent-hit"));
    editor->Command(CEditor::kIdTransparentHit);
    EXPECT_FALSE(b->HasTag("transparent-hit"));
    EXPECT_EQ(4, modifiedCount);
    EXPECT_EQ(nullptr, editor->GetUndoOperation());

    // Regions that do not exist, or an empty selection, change nothing.
    editor->Command(CEditor::kIdAssignFirst + 3);
    editor->Command(CEditor::kIdAssignLast);
    editor->ClearSelection(true);
    editor->Command(front);
    editor->Command(CEditor::kIdTransparentHit);
    EXPECT_EQ(4, modifiedCount);
    EXPECT_TRUE(a->HasTag("front"));
}

TEST_F(EditorCommandsTest, ControlCommandsFireForTheRememberedControl)
{
    struct Listener : wxEvtHandler
    {
        int id = 0;
        void* control = nullptr;
        void On(CNotifyEvent& event)
        {
            id = event.GetId();
            control = event.GetElement();
        }
    } listener;
    editor->GetControlCommandHub()->AddHandler(&Listener::On, &listener);
    editor->Command(CEditor::kIdControlCommand);
    EXPECT_EQ(0, listener.id);

    const tovu::P<CGraphicHotspot> slot = CGraphicHotspot::Create(0, 0, 10, 10);
    slot->SetCommandId(4711);
    editor->rememberedControl = slot;
    editor->Command(CEditor::kIdControlCommand);
    EXPECT_EQ(4711, listener.id);
    EXPECT_EQ(slot.get(), listener.control);
}

} // namespace
} // namespace slx
