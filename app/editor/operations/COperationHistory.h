// The kept operations of an editor: undo steps back through them, redo forward again.
#pragma once

#include "app/editor/operations/COperation.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <vector>

namespace slx {

class COperationHistory : public tovu::CObject
{
public:
    /// Old operations kept besides the newest one.
    static constexpr int kLimit = 99999;

    static tovu::P<COperationHistory> Create();

    /// Runs the operation; when it succeeds, drops the redo tail and the oldest operations
    /// beyond the limit and keeps it as the current one. False (nothing kept) when it fails.
    bool Add(const tovu::P<COperation>& operation);
    /// Keeps an operation whose change is already made (a drag applies its own live), as
    /// Add does after a successful Do.
    void Record(const tovu::P<COperation>& operation);
    /// The operation that undo reverts, or null.
    tovu::P<COperation> GetCurrent() const;
    /// The operation that redo applies, or null.
    tovu::P<COperation> GetNext() const;
    int GetCount() const { return static_cast<int>(m_operations.size()); }
    /// Reverts the current operation and steps back; nothing when there is none.
    void Undo();
    /// Runs the next operation again and steps forward; false, staying where it was, when
    /// there is none or it fails.
    bool Redo();
    /// Empties the history; its empty state stays the saved one only when it stood there.
    void Clear();
    /// Takes the present position as the one the project was saved at.
    void MarkSaved();
    /// True while undo and redo stand at the saved position; false for good once that
    /// position was dropped (a new operation after undoing past it, the limit, Clear).
    bool IsAtSavedPoint() const { return m_savedIndex == m_index; }

protected:
    COperationHistory() = default;
    ~COperationHistory() override;

private:
    std::vector<tovu::P<COperation>> m_operations;
    int m_index = -1;
    /// The position at which the project was saved; kDropped once it cannot be reached.
    int m_savedIndex = -1;
    static constexpr int kDropped = -2;
};

} // namespace slx
