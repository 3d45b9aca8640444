// The design under edit without a window: what a new document resets, the order in which the
// view and the hubs hear of operations applied, recorded, undone and redone, and the saved
// point that "modified" follows.
#include "tests/app/editor/CommandTestSupport.h"

#include "app/editor/commands/IEditorView.h"
#include "app/editor/operations/COperationMove.h"

#include <gtest/gtest.h>

#include <string>

namespace slx {
namespace {

using namespace testing_support;

/// Notes what the model tells the view in the recorder's line.
class RecordingView : public IEditorView
{
public:
    explicit RecordingView(HubRecorder& recorder) : m_recorder(recorder) {}
    void RepaintView(bool erase) override { m_recorder.Note(erase ? "erase" : "repaint"); }
    void UpdateHandles() override { m_recorder.Note("handles"); }
    void RepositionHandles() override { m_recorder.Note("reposition"); }

private:
    HubRecorder& m_recorder;
};

/// Succeeds the first time only, as a redo that finds the design changed.
class OnceOperation : public COperation
{
public:
    explicit OnceOperation(const tovu::P<CGraphicDocument>& document) : COperation(document, "Once")
    {}
    bool Do() override { return runs++ == 0; }
    void Undo() override {}
    int runs = 0;
};

class EditorModelTest : public testing::Test, public DesignFixture
{
protected:
    void SetUp() override
    {
        model->SetView(&view);
        a = Add(Box(10, 10, 20, 15));
        b = Add(Box(40, 10, 20, 15));
        recorder.Take();
    }

    tovu::P<COperationMove> Move(double dx)
    {
        const tovu::P<COperationMove> move = COperationMove::Create(document, "Move");
        move->dx = dx;
        move->AddElement(a);
        return move;
    }

    HubRecorder recorder{*model};
    RecordingView view{recorder};
    tovu::P<CGraphicElement> a;
    tovu::P<CGraphicElement> b;
};

TEST_F(EditorModelTest, ANewDocumentEmptiesHistoryAndSelectionThenFiresDocumentAndSelection)
{
    ASSERT_TRUE(model->ApplyOperation(Move(5)));
    model->Undo();
    ASSERT_NE(nullptr, model->GetRedoOperation());
    SelectOnly({a});
    recorder.Take();

    // An element left selected by another editor of the new document shows unselected here.
    const tovu::P<CGraphicDocument> next = CGraphicDocument::Create();
    const tovu::P<CGraphicElement> leftOver = Box(0, 0, 5, 5);
    leftOver->SetEditFlags(leftOver->GetEditFlags() | CGraphicBase::kSelected);
    next->AddElement(leftOver);
    model->SetDocument(next.get());
    // The old selection's handles go and the view repaints before the hubs hear of it.
    EXPECT_EQ("handles repaint document selection", recorder.Take());
    EXPECT_EQ(next, model->GetDocument());
    EXPECT_EQ(nullptr, model->GetUndoOperation());
    EXPECT_EQ(nullptr, model->GetRedoOperation());
    EXPECT_EQ(0, model->GetSelectionCount());
    EXPECT_EQ(0, a->GetEditFlags() & CGraphicBase::kSelected);
    EXPECT_EQ(0, leftOver->GetEditFlags() & CGraphicBase::kSelected);

    // No document at all: the same reset, and nothing to select.
    model->SetDocument(nullptr);
    EXPECT_EQ("handles repaint document selection", recorder.Take());
    EXPECT_EQ(nullptr, model->GetDocument());
    model->SelectAll();
    EXPECT_EQ(0, model->GetSelectionCount());
}

TEST_F(EditorModelTest, ViewAndHubsHearAppliedUndoneAndRedoneOperationsInOrder)
{
    model->SelectAll();
    recorder.Take();
    const double x = a->GetCenter().x;
    // Where element A stood when modified fired.
    double seen = 0;
    recorder.onModified = [&] { seen = a->GetCenter().x; };

    // Nothing to undo or redo: nothing happens, nothing fires.
    model->Undo();
    EXPECT_FALSE(model->Redo());
    EXPECT_EQ("", recorder.Take());
    EXPECT_EQ(2, model->GetSelectionCount());

    // Modified comes before an applied change runs, the view's repaint after the hubs.
    const tovu::P<COperationMove> move = Move(7);
    EXPECT_TRUE(model->ApplyOperation(move));
    EXPECT_EQ("modified document repaint", recorder.Take());
    EXPECT_DOUBLE_EQ(x, seen);
    EXPECT_DOUBLE_EQ(x + 7, a->GetCenter().x);
    EXPECT_EQ(move, model->GetUndoOperation());
    EXPECT_EQ(nullptr, model->GetRedoOperation());
    EXPECT_EQ(2, model->GetSelectionCount());

    // Undo and redo: the view first, the selection emptied, then the hubs with modified last.
    const char* const step = "repaint handles repaint document list selection modified";
    model->Undo();
    EXPECT_EQ(step, recorder.Take());
    EXPECT_DOUBLE_EQ(x, seen);
    EXPECT_EQ(nullptr, model->GetUndoOperation());
    EXPECT_EQ(move, model->GetRedoOperation());
    EXPECT_EQ(0, model->GetSelectionCount());
    EXPECT_EQ(0, a->GetEditFlags() & CGraphicBase::kSelected);
    EXPECT_TRUE(model->Redo());
    EXPECT_EQ(step, recorder.Take());
    EXPECT_DOUBLE_EQ(x + 7, seen);
    EXPECT_EQ(move, model->GetUndoOperation());

    // An operation that fails: modified and document changed still fire, the history stays.
    EXPECT_FALSE(model->ApplyOperation(COperationMove::Create(document, "Nothing")));
    EXPECT_EQ("modified document repaint", recorder.Take());
    EXPECT_EQ(move, model->GetUndoOperation());
    EXPECT_DOUBLE_EQ(x + 7, a->GetCenter().x);

    // A recorded change is already made: modified only, and it does not run again.
    const tovu::P<COperationMove> dragged = Move(3);
    model->Record(dragged);
    EXPECT_EQ("modified", recorder.Take());
    EXPECT_DOUBLE_EQ(x + 7, a->GetCenter().x);
    EXPECT_EQ(dragged, model->GetUndoOperation());
}

TEST_F(EditorModelTest, ARedoThatFailsLeavesHistorySelectionAndHubsAlone)
{
    const tovu::P<OnceOperation> once = tovu::adopt(new OnceOperation(document));
    ASSERT_TRUE(model->ApplyOperation(once));
    model->Undo();
    SelectOnly({b});
    recorder.Take();

    EXPECT_FALSE(model->Redo());
    EXPECT_EQ("", recorder.Take());
    EXPECT_EQ(once, model->GetRedoOperation());
    EXPECT_EQ(nullptr, model->GetUndoOperation());
    EXPECT_EQ(1, model->GetSelectionCount());
}

TEST_F(EditorModelTest, ModifiedFollowsTheSavedPoint)
{
    model->MarkSaved();
    EXPECT_TRUE(model->IsAtSavedPoint());
    ASSERT_TRUE(model->ApplyOperation(Move(5)));
    EXPECT_FALSE(model->IsAtSavedPoint());
    model->Undo();
    EXPECT_TRUE(model->IsAtSavedPoint());
    EXPECT_TRUE(model->Redo());
    model->MarkSaved();
    EXPECT_TRUE(model->IsAtSavedPoint());

    // A change outside the history keeps the design away from its saved state until saved.
    recorder.Take();
    model->NotifyUnrecordedChange();
    EXPECT_EQ("modified", recorder.Take());
    EXPECT_FALSE(model->IsAtSavedPoint());
    model->Undo();
    EXPECT_TRUE(model->Redo());
    EXPECT_FALSE(model->IsAtSavedPoint());
    model->MarkSaved();
    EXPECT_TRUE(model->IsAtSavedPoint());
}

} // namespace
} // namespace slx
