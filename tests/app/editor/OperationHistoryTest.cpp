// The operation history and the operation stack, driven by scripted operations that log
// what runs.
#include "app/editor/operations/COperationHistory.h"
#include "app/editor/operations/COperationStack.h"

#include "tests/app/document/TestElements.h"

#include "app/document/GraphicType.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::TestElement;

/// Appends "<name>.do", "<name>.undo" and "~<name>" to a shared log.
class ScriptedOperation : public COperation
{
public:
    // What Do reports: true, false, or an exception.
    enum Outcome { Succeed, Fail, Throw };

    // The log is borrowed and must outlive the operation, whose destructor still writes to it. A
    // null log makes the operation silent.
    static tovu::P<ScriptedOperation> create(std::string* log, const std::string& name,
                                             Outcome outcome = Succeed)
    {
        return tovu::adopt(new ScriptedOperation(log, name, outcome));
    }

    bool Do() override
    {
        // Logged before the outcome is looked at, so a failing or throwing run leaves its ".do" in
        // the log too.
        record(".do");
        if (outcome == Throw)
            throw std::runtime_error("child failed");
        return outcome == Succeed;
    }
    void Undo() override { record(".undo"); }

    // Public and changeable, so that a test can let an operation succeed first and fail when it is
    // redone.
    Outcome outcome;

protected:
    ScriptedOperation(std::string* log, const std::string& name, Outcome outcome)
        : COperation(sharedDocument(), wxString::FromUTF8(name)),
          outcome(outcome),
          m_log(log),
          m_tag(name)
    {}
    ~ScriptedOperation() override
    {
        // This entry shows when the last reference is dropped, which is how the tests see that a
        // history or stack has released an operation.
        if (m_log)
            *m_log += "~" + m_tag + " ";
    }

private:
    static const tovu::P<CGraphicDocument>& sharedDocument()
    {
        // One document, made on first use, serves all scripted operations. The base constructor is
        // given one, though Do and Undo here never touch it.
        static const tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
        return document;
    }
    void record(const char* what)
    {
        if (m_log)
            *m_log += m_tag + what + " ";
    }

    std::string* m_log;
    std::string m_tag;
};

std::string nameOf(const tovu::P<COperation>& operation)
{
    return operation ? operation->GetName().utf8_string() : "null";
}

class OperationHistoryTest : public ::testing::Test
{
protected:
    // Ignores what Add returns. A caller that keeps the returned pointer keeps the operation
    // alive, and its "~" entry is then delayed; callers that drop it leave the history as the
    // holder.
    tovu::P<COperation> add(const std::string& name,
                            ScriptedOperation::Outcome outcome = ScriptedOperation::Succeed)
    {
        tovu::P<COperation> operation = ScriptedOperation::create(&log, name, outcome);
        history->Add(operation);
        return operation;
    }
    /// "<current>/<next>/<count>".
    std::string state() const
    {
        // The next operation is the one Redo would run; "A/B/2" means that A is done, B is undone
        // and both are kept.
        return nameOf(history->GetCurrent()) + "/" + nameOf(history->GetNext()) + "/"
            + std::to_string(history->GetCount());
    }

    // Declared before the history so that it is destroyed after it; the operations released by the
    // history still write here.
    std::string log;
    tovu::P<COperationHistory> history = COperationHistory::Create();
};

TEST_F(OperationHistoryTest, NewOperationCutsTheRedoTailAndReleasesIt)
{
    add("A");
    add("B");
    history->Undo();
    EXPECT_EQ(state(), "A/B/2");
    log.clear();
    add("C");
    // The new operation runs first and only then is the undone B released, so B is still there if
    // C fails.
    EXPECT_EQ(log, "C.do ~B ");
    EXPECT_EQ(state(), "C/null/2");
    history->Undo();
    EXPECT_EQ(state(), "A/C/2");
}

TEST_F(OperationHistoryTest, FailingOrThrowingOperationLeavesTheHistoryAsItWas)
{
    add("A");
    add("B");
    history->Undo();
    // With B undone, there is a redo tail to lose. Neither a false return nor an exception, which
    // passes through Add, may cut it.
    for (auto outcome : {ScriptedOperation::Fail, ScriptedOperation::Throw}) {
        SCOPED_TRACE(outcome);
        auto operation = ScriptedOperation::create(&log, "X", outcome);
        if (outcome == ScriptedOperation::Throw)
            EXPECT_THROW(history->Add(operation), std::runtime_error);
        else
            EXPECT_FALSE(history->Add(operation));
        EXPECT_EQ(state(), "A/B/2");
    }
}

TEST_F(OperationHistoryTest, UndoAndRedoRunTheSameOperationAndStepOnlyWhenTheyCan)
{
    // Nothing to undo or redo: nothing happens.
    history->Undo();
    EXPECT_FALSE(history->Redo());
    EXPECT_EQ(state(), "null/null/0");

    auto a = add("A");
    log.clear();
    EXPECT_FALSE(history->Redo());
    history->Undo();
    // The second call finds nothing left to undo and so adds nothing to the log.
    history->Undo();
    EXPECT_EQ(log, "A.undo ");
    EXPECT_TRUE(history->Redo());
    EXPECT_EQ(log, "A.undo A.do ");
    EXPECT_EQ(state(), "A/null/1");

    // A redo that fails stays where it was and says so.
    history->Undo();
    // The history holds this same object, so changing it here makes the next redo fail.
    static_cast<ScriptedOperation*>(a.get())->outcome = ScriptedOperation::Fail;
    EXPECT_FALSE(history->Redo());
    EXPECT_EQ(state(), "null/A/1");
}

TEST_F(OperationHistoryTest, ClearForgetsEverything)
{
    add("A");
    add("B");
    history->Undo();
    history->Clear();
    EXPECT_EQ(state(), "null/null/0");
    // Done and undone operations are both released, oldest first, and clearing runs no further
    // Undo.
    EXPECT_EQ(log, "A.do B.do B.undo ~A ~B ");
}

TEST_F(OperationHistoryTest, KeepsTheLimitAndTheNewestThenDropsTheOldest)
{
    add("first");
    // Counting from 1 fills the history to exactly kLimit together with "first". These operations
    // have a null log and leave no entries.
    for (int i = 1; i < COperationHistory::kLimit; ++i)
        history->Add(ScriptedOperation::create(nullptr, "o"));
    log.clear();
    add("last");
    // The limit does not count the newest operation: kLimit + 1 are kept, and only the one after
    // that, "more", pushes out "first".
    EXPECT_EQ(history->GetCount(), COperationHistory::kLimit + 1);
    EXPECT_EQ(log, "last.do ");
    add("more");
    EXPECT_EQ(history->GetCount(), COperationHistory::kLimit + 1);
    EXPECT_EQ(log, "last.do more.do ~first ");
    EXPECT_EQ(state(), "more/null/100000");
}

// The two texts have the same length, with one result for each step.
struct SavedPointCase
{
    const char* name;
    /// a: add, k: record (already done), u: undo, r: redo, s: mark saved, c: clear.
    const char* steps;
    /// After each step: 1 at the saved point, 0 away from it.
    const char* atSaved;
};

class SavedPointTest : public ::testing::TestWithParam<SavedPointCase>
{};

TEST_P(SavedPointTest, UndoAndRedoComeBackToTheSavedPointWhileItIsKept)
{
    const SavedPointCase& c = GetParam();
    std::string log;
    const tovu::P<COperationHistory> history = COperationHistory::Create();
    // A new, empty history already counts as saved.
    EXPECT_TRUE(history->IsAtSavedPoint());
    std::string seen;
    for (const char* step = c.steps; *step; ++step) {
        // Made for every step, though only 'a' and 'k' hand it to the history; for the others it
        // is dropped at the end of the round.
        const tovu::P<COperation> operation = ScriptedOperation::create(&log, "X");
        switch (*step) {
        case 'a':
            history->Add(operation);
            break;
        case 'k':
            // Takes the operation in without running it, but moves away from the saved point just
            // as Add does.
            history->Record(operation);
            break;
        case 'u':
            history->Undo();
            break;
        case 'r':
            history->Redo();
            break;
        case 's':
            history->MarkSaved();
            break;
        case 'c':
            history->Clear();
            break;
        }
        seen += history->IsAtSavedPoint() ? '1' : '0';
    }
    EXPECT_EQ(seen, c.atSaved);
}

// In "asauau" the save lies behind the replaced edit, so each undo returns to it. In "asuaur" the
// saved edit itself is undone and replaced, so no later step reaches it. After "ac" even the empty
// history is not saved, and undoing a new edit does not make it so.
INSTANTIATE_TEST_SUITE_P(
    Steps, SavedPointTest,
    ::testing::Values(SavedPointCase{"UndoBackToTheStart", "aur", "010"},
                      SavedPointCase{"SavedAfterAnEdit", "asauur", "010101"},
                      SavedPointCase{"RecordedLikeAdded", "kuk", "010"},
                      SavedPointCase{"NewEditAfterUndoingPastTheSaveDropsIt", "asuaur", "010000"},
                      SavedPointCase{"NewEditWithTheSaveBehindKeepsIt", "asauau", "010101"},
                      SavedPointCase{"ClearAtTheSavedPointKeepsTheEmptyState", "asca", "0110"},
                      SavedPointCase{"ClearAwayFromTheSavedPointDropsIt", "acau", "0000"}),
    [](const auto& info) { return std::string(info.param.name); });

// A throwing case also has a false result, because the test derives the expected history count
// from it. The log covers the run, the undo and the release of the children.
struct StackCase
{
    const char* name;
    std::vector<ScriptedOperation::Outcome> children;
    bool throws;
    bool result;
    const char* log;
};

class OperationStackTest : public ::testing::TestWithParam<StackCase>
{};

TEST_P(OperationStackTest, RunsChildrenInOrderAndRollsBackTheDoneOnes)
{
    const StackCase& c = GetParam();
    std::string log;
    {
        // The block ends the history and the stack before the log is compared, so that the "~"
        // entries of the children are in it.
        auto history = COperationHistory::Create();
        auto stack = COperationStack::Create(CGraphicDocument::Create(), "stack");
        const char* names[] = {"A", "B", "C"};
        for (size_t i = 0; i < c.children.size(); ++i)
            stack->Add(ScriptedOperation::create(&log, names[i], c.children[i]), false);
        if (c.throws)
            EXPECT_THROW(history->Add(stack), std::runtime_error);
        else
            EXPECT_EQ(history->Add(stack), c.result);
        EXPECT_EQ(history->GetCount(), c.result ? 1 : 0);
        // After a failed or throwing run the history is empty and this does nothing; after a
        // successful one it undoes the whole stack as a single step.
        history->Undo();
    }
    EXPECT_EQ(log, c.log);
}

using O = ScriptedOperation::Outcome;
// When the second child fails, only A is undone: B did not complete and C never ran. If the first
// fails, there is nothing to roll back. An empty stack succeeds and is recorded like any other.
INSTANTIATE_TEST_SUITE_P(
    Cases, OperationStackTest,
    ::testing::Values(StackCase{"AllSucceedUndoInReverse",
                                {O::Succeed, O::Succeed, O::Succeed},
                                false,
                                true,
                                "A.do B.do C.do C.undo B.undo A.undo ~A ~B ~C "},
                      StackCase{"SecondFails",
                                {O::Succeed, O::Fail, O::Succeed},
                                false,
                                false,
                                "A.do B.do A.undo ~A ~B ~C "},
                      StackCase{"SecondThrows",
                                {O::Succeed, O::Throw, O::Succeed},
                                true,
                                false,
                                "A.do B.do A.undo ~A ~B ~C "},
                      StackCase{"FirstFails", {O::Fail, O::Succeed}, false, false, "A.do ~A ~B "},
                      StackCase{"Empty", {}, false, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OperationStackAddTest, GivesTheChildTheStackElementsBehindItsOwn)
{
    auto e1 = TestElement::create(GraphicType::Rectangle);
    auto e2 = TestElement::create(GraphicType::Rectangle);
    auto x = TestElement::create(GraphicType::Rectangle);
    auto stack = COperationStack::Create(CGraphicDocument::Create(), wxString());
    // The stack needs its elements before the child is added, since the count of the child is
    // checked without running anything.
    stack->AddElement(e1);
    stack->AddElement(e2);
    std::string log;
    auto given = ScriptedOperation::create(&log, "given");
    auto own = ScriptedOperation::create(&log, "own");
    given->AddElement(x);
    own->AddElement(x);
    // With true, the child keeps its own x in front and gets e1 and e2 behind it, three in all.
    // With false it keeps x alone.
    stack->Add(given, true);
    stack->Add(own, false);
    ASSERT_EQ(given->GetElementCount(), 3);
    EXPECT_EQ(given->GetElement(0).get(), x.get());
    EXPECT_EQ(given->GetElement(1).get(), e1.get());
    EXPECT_EQ(given->GetElement(2).get(), e2.get());
    EXPECT_EQ(own->GetElementCount(), 1);
    EXPECT_EQ(stack->GetName(), wxString());
}

} // namespace
} // namespace slx
