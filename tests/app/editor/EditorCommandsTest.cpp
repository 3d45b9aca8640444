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
#include "app/document/CMatrix.h"
#include "app/document/GraphicElements.h"
#include "app/document/GraphicType.h"
#include "app/editor/CEditor.h"
#include "app/editor/clipboard/CClipboard.h"
#include "app/editor/drag/IDragKeyState.h"
#include "app/editor/operations/COperation.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/image.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/textdlg.h>

#include <cmath>
#include <fstream>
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

TEST_F(EditorCommandsTest, WithoutADocumentDeletingClearingAndBackgroundsDoNothing)
{
    const ScratchFolder scratch;
    const wxString file = wxString::FromUTF8(scratch / "wide.png");
    ASSERT_TRUE(wxImage(40, 20).SaveFile(file, wxBITMAP_TYPE_PNG));
    CaseRegions();
    editor->SetDocument(nullptr);
    const testsupport::DialogRecorder dialogs;
    const struct
    {
        const char* name;
        std::function<void()> command;
    } cases[] = {
        {"delete", [&] { editor->Command(CEditor::kIdDelete); }},
        {"clear", [&] { editor->Command(CEditor::kIdClear); }},
        {"clear background", [&] { editor->Command(CEditor::kIdClearBackground); }},
        {"load background", [&] { editor->Command(CEditor::kIdLoadBackground); }},
        {"background file", [&] { editor->LoadBackground(file); }},
        {"use as background", [&] { editor->UseAsBackground(Picture(0, 0, 10, 10, 4, 4)); }},
        {"cut", [&] { editor->Cut(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.command();
        EXPECT_EQ(nullptr, editor->GetUndoOperation());
    }
    EXPECT_TRUE(dialogs.GetShown().empty());
    EXPECT_EQ(0, modifiedCount);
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
        auto* entry = dynamic_cast<wxTextEntryDialog*>(dialog);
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

// Clipboard.

/// Runs a shell command with the event loop running: the test process may own the
/// selection the command asks for. Its exit code.
int CommandShell(const std::string& command)
{
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    return static_cast<int>(wxExecute(argv, wxEXEC_SYNC | wxEXEC_NODISABLE));
}

/// Waits until another program's claim of the clipboard has reached the server.
bool WaitFor(const std::function<bool()>& offered)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (offered())
            return true;
        wxMilliSleep(20);
    }
    return false;
}

tovu::P<CGraphicText> TextElement(const char* text, double x, double y)
{
    const tovu::P<CGraphicText> element = CGraphicText::Create();
    wxRichTextBuffer buffer;
    buffer.AddParagraph(text);
    element->SetRichTextBuffer(buffer);
    element->SetSize(40, 10);
    element->SetTopLeft(x, y);
    return element;
}

TEST_F(EditorCommandsTest, CopiesReachOtherProgramsAndPasteIntoASecondEditor)
{
    const ScratchFolder scratch;
    const tovu::P<CGraphicElement> first = Add(TextElement("first", 10, 10));
    const tovu::P<CGraphicElement> picture = Add(Picture(60, 10, 30, 20, 24, 16));
    const tovu::P<CGraphicElement> last = Add(TextElement("last", 10, 40));
    SelectOnly({first, picture, last});
    editor->Command(CEditor::kIdCopy);
    EXPECT_EQ(nullptr, editor->GetUndoOperation());

    const std::string targets = scratch / "targets";
    const std::string zip = scratch / "copy.zip";
    const std::string entries = scratch / "entries";
    ASSERT_EQ(0, CommandShell("xclip -selection clipboard -t TARGETS -o > " + targets));
    std::ifstream targetList(targets);
    const std::string listed((std::istreambuf_iterator<char>(targetList)), {});
    EXPECT_NE(std::string::npos, listed.find("tormelin.slx.graphic-document"));
    ASSERT_EQ(
        0, CommandShell("xclip -selection clipboard -t tormelin.slx.graphic-document -o > " + zip));
    EXPECT_EQ(0, CommandShell("unzip -tq " + zip + " > /dev/null"));
    ASSERT_EQ(0, CommandShell("unzip -Z1 " + zip + " > " + entries));
    std::ifstream entryList(entries);
    std::string entry, lastEntry;
    while (std::getline(entryList, entry))
        lastEntry = entry;
    EXPECT_EQ("graphic-document.xml", lastEntry);
    EXPECT_EQ(0, CommandShell("unzip -p " + zip + " graphic-document.xml | xmllint --noout -"));

    // A second editor pastes the three on the same places.
    auto* second = new CommandEditor(frame);
    const tovu::P<CGraphicDocument> target = CGraphicDocument::Create();
    target->AddElement(Box(0, 0, 120, 80));
    second->SetDocument(target.get());
    second->Command(CEditor::kIdPaste);
    ASSERT_EQ(4, target->GetCount());
    EXPECT_EQ("Paste from clipboard", second->GetUndoOperation()->GetName());
    EXPECT_EQ(3, second->GetSelectionCount());
    const tovu::P<CGraphicElement> copies[] = {first, picture, last};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const tovu::P<CGraphicElement> pasted = target->GetElement(i + 1);
        EXPECT_EQ(copies[i]->GetType(), pasted->GetType());
        ExpectCentre(*pasted, copies[i]->GetCenter().x, copies[i]->GetCenter().y);
        EXPECT_EQ(copies[i]->GetName(), pasted->GetName());
    }

    // Into a design whose bounds miss the copy's centre: the copy's centre goes to (35, 35),
    // or on along the diagonal.
    const tovu::P<CGraphicDocument> far = CGraphicDocument::Create();
    far->AddElement(Box(25, 25, 20, 20));
    far->AddElement(Box(200, 200, 20, 20));
    far->SetContentBox(ttm::CRect(0, 0, 40, 40));
    second->SetDocument(far.get());
    second->Paste();
    ASSERT_EQ(5, far->GetCount());
    const ttm::CRect box = second->GetSelectionBounds();
    EXPECT_NEAR(45, box.x + box.width / 2, 1e-6);
    EXPECT_NEAR(45, box.y + box.height / 2, 1e-6);
}

TEST_F(EditorCommandsTest, PicturesAndTextsFromOtherProgramsPasteAsElements)
{
    const ScratchFolder scratch;
    const std::string png = scratch / "wide.png";
    ASSERT_TRUE(wxImage(40, 20).SaveFile(png, wxBITMAP_TYPE_PNG));
    ASSERT_EQ(0, CommandShell("xclip -selection clipboard -t image/png -i " + png));
    ASSERT_TRUE(WaitFor([] { return CClipboard::Get()->HasBitmap(); }));
    editor->Command(CEditor::kIdPaste);
    ASSERT_EQ(1, document->GetCount());
    const tovu::P<CGraphicElement> image = document->GetElement(0);
    EXPECT_EQ(GraphicType::Image, image->GetType());
    ExpectSize(*image, 50, 25);
    ExpectCentre(*image, 35, 35);
    // Paste and resize wants the program's own format.
    editor->Command(CEditor::kIdPasteAndResize);
    EXPECT_EQ(1, document->GetCount());

    ASSERT_EQ(0, CommandShell("printf Hello | xclip -selection clipboard"));
    ASSERT_TRUE(WaitFor([] { return CClipboard::Get()->HasText(); }));
    editor->Paste();
    ASSERT_EQ(2, document->GetCount());
    auto* text = dynamic_cast<CGraphicText*>(document->GetElement(1).get());
    ASSERT_NE(nullptr, text);
    ExpectSize(*text, 50, 50);
    ExpectCentre(*text, 45, 45);
    EXPECT_EQ("Hello", text->GetRichTextBuffer()->GetText().Trim());
}

TEST_F(EditorCommandsTest, PastedLinesFromOtherProgramsBecomeParagraphs)
{
    struct Case
    {
        const char* name;
        const char* printf;
        const char* offered;
        std::vector<wxString> paragraphs;
    };
    const Case cases[] = {
        {"line feeds", "one\\ntwo\\n\\nfour", "one\ntwo\n\nfour", {"one", "two", "", "four"}},
        {"CR LF", "one\\r\\ntwo\\r\\n", "one\r\ntwo\r\n", {"one", "two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document->RemoveAll();
        ASSERT_EQ(
            0, CommandShell(std::string("printf '") + c.printf + "' | xclip -selection clipboard"));
        ASSERT_TRUE(WaitFor([&c] { return CClipboard::Get()->GetText() == c.offered; }));
        editor->Paste();
        ASSERT_EQ(1, document->GetCount());
        auto* text = dynamic_cast<CGraphicText*>(document->GetElement(0).get());
        ASSERT_NE(nullptr, text);
        const wxRichTextBuffer& buffer = *text->GetRichTextBuffer();
        std::vector<wxString> paragraphs;
        for (size_t i = 0; i < buffer.GetChildCount(); ++i)
            paragraphs.push_back(buffer.GetParagraphText(static_cast<long>(i)));
        EXPECT_EQ(c.paragraphs, paragraphs);
    }
}

TEST_F(EditorCommandsTest, CutDeletesWhatReachedTheClipboard)
{
    int selectionChanges = 0, listChanges = 0;
    struct Counter : wxEvtHandler
    {
        int* count = nullptr;
        void On(CNotifyEvent&) { ++*count; }
    } selectionCounter, listCounter;
    selectionCounter.count = &selectionChanges;
    listCounter.count = &listChanges;
    editor->GetSelectionChangedHub()->AddHandler(&Counter::On, &selectionCounter);
    editor->GetElementListChangedHub()->AddHandler(&Counter::On, &listCounter);

    Add(Box(0, 0, 100, 50));
    const tovu::P<CGraphicElement> box = Add(Box(10, 10, 20, 10));
    SelectOnly({box});
    editor->Command(CEditor::kIdCut);
    EXPECT_EQ(1, document->GetCount());
    EXPECT_EQ("Cut Element", UndoName());
    EXPECT_EQ(0, editor->GetSelectionCount());
    EXPECT_EQ(0, selectionChanges);
    EXPECT_EQ(1, listChanges);
    EXPECT_TRUE(CClipboard::Get()->HasGraphicDocument());

    // Pasted back on its place; Paste and resize fits it to the document's box.
    editor->Paste();
    ASSERT_EQ(2, document->GetCount());
    ExpectCentre(*document->GetElement(1), 20, 15);
    EXPECT_EQ(1, selectionChanges);
    document->SetContentBox(ttm::CRect(0, 0, 60, 40));
    editor->PasteAndResize();
    ASSERT_EQ(3, document->GetCount());
    ExpectSize(*document->GetElement(2), 60, 40);
    EXPECT_EQ("Paste from clipboard and resize", UndoName());
}

TEST_F(EditorCommandsTest, DuplicatesStepAlongTheDiagonal)
{
    const tovu::P<CGraphicElement> original = Add(TextElement("copy me", 80, 45));
    ExpectCentre(*original, 100, 50);
    for (const double expected : {110.0, 120.0}) {
        SelectOnly({original});
        editor->Command(CEditor::kIdDuplicate);
        EXPECT_EQ("Duplicate", UndoName());
        ASSERT_EQ(1, editor->GetSelectionCount());
        const tovu::P<CGraphicElement> copy = editor->GetSelectedElement(0);
        EXPECT_NE(original, copy);
        ExpectCentre(*copy, expected, expected - 50);
        auto* text = dynamic_cast<CGraphicText*>(copy.get());
        ASSERT_NE(nullptr, text);
        EXPECT_NE(static_cast<CGraphicText*>(original.get())->GetRichTextBuffer(),
                  text->GetRichTextBuffer());
    }
    EXPECT_EQ(3, document->GetCount());
}

// Context menu.

/// Shift held or not, as the test says.
class FixedKeys : public IDragKeyState
{
public:
    bool IsKeyDown(wxKeyCode key) const override { return key == WXK_SHIFT && shift; }
    bool shift = false;
};

/// The entries of a menu on one line: labels, "-" for separators, "[...]" for submenus,
/// "(off)" after disabled entries.
std::string Entries(const wxMenu& menu)
{
    std::string line;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (!line.empty())
            line += " | ";
        if (item->IsSeparator()) {
            line += "-";
            continue;
        }
        line += item->GetItemLabelText().utf8_string();
        if (item->GetSubMenu())
            line += " [" + Entries(*item->GetSubMenu()) + "]";
        if (!item->IsEnabled())
            line += " (off)";
    }
    return line;
}

/// The menu after the clipboard was emptied, from the window point of a world point.
std::string Filled(CommandEditor& editor, double x, double y, bool withInsert)
{
    wxMenu menu;
    const ttm::CPoint at = editor.GetViewMatrix().transformPoint(ttm::CPoint(x, y));
    editor.FillContextMenu(menu, static_cast<int>(std::lround(at.x)),
                           static_cast<int>(std::lround(at.y)), withInsert);
    return Entries(menu);
}

class EditorContextMenuTest : public EditorCommandsTest
{
protected:
    void SetUp() override
    {
        EditorCommandsTest::SetUp();
        editor->SetKeyState(keys);
        document->SetContentBox(ttm::CRect(0, 0, 273, 183));
        editor->SetDocument(document.get());
    }
    FixedKeys keys;
    std::string clipboardPart;
    std::string clipboardPartSelected;
};

const char* const kInsert = "Insert [Text | Circular Text | Automatic Text [Title | Content-Type "
                            "| Subtitle | Content | Current Date] | Table of Contents | Table | "
                            "Image]";
/// The clipboard part; Paste follows what the clipboard offers.
std::string ClipboardPart(const CEditor& editor, bool selected)
{
    const std::string off = selected ? "" : " (off)";
    return "Cut" + off + " | Copy" + off + " | Paste" + (editor.CanPaste() ? "" : " (off)")
        + " | Duplicate" + off + " | Delete";
}
const std::string kTransforms = "Rotate Left | Rotate Right | Flip vertical | Flip horizontal | -";

TEST_F(EditorContextMenuTest, EntriesFollowSelectionAndPlace)
{
    clipboardPart = ClipboardPart(*editor, false);
    clipboardPartSelected = ClipboardPart(*editor, true);
    EXPECT_EQ(std::string(kInsert) + " | - | Load Background | - | " + clipboardPart,
              Filled(*editor, 10, 10, true));
    EXPECT_EQ(clipboardPart, Filled(*editor, -1, -1, false));
    Add(Picture(0, 0, 10, 10, 4, 4))->SetTag("background", true);
    EXPECT_EQ(std::string(kInsert) + " | - | Load Background | Clear Background | - | "
                  + clipboardPart,
              Filled(*editor, 10, 10, true));

    // One text of two elements; Shift adds Arrange when there are regions.
    const tovu::P<CGraphicElement> text = Add(TextElement("t", 20, 20));
    SelectOnly({text});
    const std::string selected =
        "Edit | - | Clear | - | Send to front | Send to back | - | " + kTransforms + " | ";
    EXPECT_EQ(std::string(kInsert) + " | - | " + selected + clipboardPartSelected,
              Filled(*editor, 30, 30, true));
    keys.shift = true;
    EXPECT_EQ(selected + clipboardPartSelected, Filled(*editor, 30, 30, false));
    CaseRegions();
    const std::string withArrange = Filled(*editor, 30, 30, false);
    EXPECT_NE(std::string::npos, withArrange.find(kTransforms + " | Arrange ["));
    EXPECT_NE(std::string::npos, withArrange.find("] | - | " + clipboardPartSelected));

    // The selected background image offers the background entries, not "Use as background".
    SelectOnly({document->GetElement(0)});
    keys.shift = false;
    EXPECT_EQ("Load Background | Clear Background | - | Edit | Fit placeholder to image | - | "
              "Clear | - | Send to front | Send to back | - | "
                  + kTransforms + " | " + clipboardPartSelected,
              Filled(*editor, 30, 30, false));
}

TEST_F(EditorContextMenuTest, ImageEntriesNeedAPicture)
{
    const tovu::P<CGraphicImage> placeholder = CGraphicImage::Create();
    placeholder->SetSize(20, 20);
    Add(placeholder);
    SelectOnly({placeholder});
    const std::string empty = Filled(*editor, 5, 5, false);
    EXPECT_EQ(std::string::npos, empty.find("Fit placeholder"));
    EXPECT_EQ(std::string::npos, empty.find("Use as background"));
    placeholder->SetBitmap(wxBitmap(wxImage(8, 4)));
    const std::string filled = Filled(*editor, 5, 5, false);
    EXPECT_EQ(0u, filled.find("Use as background | Edit | Fit placeholder to image | -"));
}

TEST_F(EditorContextMenuTest, ThemeEditorsOfferMarksAndArrangeWithoutShift)
{
    editor->themeEditor = true;
    CaseRegions();
    const tovu::P<CGraphicElement> text = Add(TextElement("t", 20, 20));
    SelectOnly({text});
    const std::string marks = "Edit | Edit Content-Id | Assign to [Back | Spine | Front] | ";
    std::string menu = Filled(*editor, 30, 30, false);
    EXPECT_EQ(0u, menu.find(marks + "Activate Transparent Hittest | -"));
    EXPECT_NE(std::string::npos, menu.find("Arrange ["));
    const std::string resize = CClipboard::Get()->HasGraphicDocument()
        ? "Paste and Resize | "
        : "Paste and Resize (off) | ";
    EXPECT_NE(std::string::npos, menu.find(resize + "Duplicate"));
    text->SetTag("transparent-hit", true);
    menu = Filled(*editor, 30, 30, false);
    EXPECT_EQ(0u, menu.find(marks + "Deactivate Transparent Hittest | -"));
}

TEST_F(EditorContextMenuTest, ArrangeListsTheRegionUnderThePointFirst)
{
    CaseRegions();
    keys.shift = true;
    const tovu::P<CGraphicElement> text = Add(TextElement("t", 20, 20));
    SelectOnly({text});
    wxMenu menu;
    const ttm::CPoint at = editor->GetViewMatrix().transformPoint(ttm::CPoint(136, 50));
    editor->FillContextMenu(menu, static_cast<int>(at.x), static_cast<int>(at.y), false);
    const wxMenuItem* arrange = menu.FindItem(menu.FindItem("Arrange"));
    ASSERT_NE(nullptr, arrange);
    const wxMenu* types = arrange->GetSubMenu();
    ASSERT_EQ(6u, types->GetMenuItemCount());
    ASSERT_EQ(18u, editor->arrangeTargets.size());
    int id = CEditor::kIdArrangeFirst;
    for (int type = 0; type < 6; ++type) {
        SCOPED_TRACE(type);
        const wxMenu* regions = types->FindItemByPosition(type)->GetSubMenu();
        EXPECT_EQ("Spine | - | Back | Front", Entries(*regions));
        for (const wxMenuItem* item : regions->GetMenuItems()) {
            if (item->IsSeparator())
                continue;
            EXPECT_EQ(id, item->GetId());
            const CEditor::ArrangeTarget& target =
                editor->arrangeTargets[static_cast<size_t>(id - CEditor::kIdArrangeFirst)];
            EXPECT_EQ(type, target.type);
            ++id;
        }
    }
    EXPECT_EQ(CEditor::kIdArrangeFirst + 18, id);
    // Spine's record of "Center".
    EXPECT_DOUBLE_EQ(130, editor->arrangeTargets[0].x);
    EXPECT_DOUBLE_EQ(13, editor->arrangeTargets[0].width);
}

TEST_F(EditorContextMenuTest, ManyRegionsStayInsideTheirIds)
{
    const tovu::P<CGraphicControls> regions = CGraphicControls::Create();
    for (int i = 0; i < 200; ++i)
        regions->AddElement(Region("r", "R", i, 0, 1, 1));
    editor->SetRegionControls(regions);
    editor->themeEditor = true;
    const tovu::P<CGraphicElement> text = Add(TextElement("t", 20, 20));
    SelectOnly({text});
    wxMenu menu;
    editor->FillContextMenu(menu, -1, -1, false);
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
    wxMenu kept;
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
    editor->FillRightClickMenu(withSelection, 5, 5, slot.get());
    EXPECT_EQ(nullptr, withSelection.FindItem(CEditor::kIdControlCommand));
    editor->ClearSelection(true);
    wxMenu offered;
    editor->FillRightClickMenu(offered, 5, 5, slot.get());
    const std::string entries = Entries(offered);
    EXPECT_EQ(entries.size() - std::string("Print slot 2").size(), entries.find("Print slot 2"));
    EXPECT_EQ(slot, editor->rememberedControl);
    editor->locked = true;
    wxMenu locked;
    editor->FillRightClickMenu(locked, 5, 5, slot.get());
    EXPECT_EQ("Print slot 2", Entries(locked));
    wxMenu nothing;
    editor->FillRightClickMenu(nothing, 5, 5, nullptr);
    EXPECT_EQ(0u, nothing.GetMenuItemCount());
}

TEST_F(EditorContextMenuTest, LockedEditorsOnlyRememberThePoint)
{
    editor->locked = true;
    editor->arrangeTargets.assign(2, CEditor::ArrangeTarget());
    EXPECT_EQ("", Filled(*editor, 50, 40, true));
    EXPECT_TRUE(editor->arrangeTargets.empty());
    EXPECT_NEAR(50, editor->contextPoint.x, 0.5);
    EXPECT_NEAR(40, editor->contextPoint.y, 0.5);
}

} // namespace
} // namespace slx
