/*
 * Keeps operations in one list with a cursor: m_index is the operation undo would revert, -1
 * stands for none, and what lies behind it is the redo tail. Add runs an operation and passes it
 * to Record, which cuts that tail, trims the front and appends.
 */
#include "app/editor/operations/COperationHistory.h"

namespace slx {

tovu::P<COperationHistory> COperationHistory::Create()
{
    return tovu::adopt(new COperationHistory());
}

COperationHistory::~COperationHistory() = default;

bool COperationHistory::Add(const tovu::P<COperation>& operation)
{
    if (!operation->Do())
        return false;
    Record(operation);
    return true;
}

void COperationHistory::Record(const tovu::P<COperation>& operation)
{
    // The saved position lies in the tail about to be cut, for example saved at 4 and undone to 2.
    if (m_savedIndex > m_index)
        m_savedIndex = kDropped;
    m_operations.resize(static_cast<size_t>(m_index + 1));
    if (GetCount() > kLimit) {
        const int dropped = GetCount() - kLimit;
        m_operations.erase(m_operations.begin(), m_operations.begin() + dropped);
        // Positions move down with the dropped entries. With one dropped, saved 0 becomes -1,
        // still reachable by undoing everything; saved -1 is lost.
        m_savedIndex = m_savedIndex - dropped >= -1 ? m_savedIndex - dropped : kDropped;
    }
    m_index = GetCount();
    m_operations.push_back(operation);
}

tovu::P<COperation> COperationHistory::GetCurrent() const
{
    return m_index >= 0 ? m_operations[static_cast<size_t>(m_index)] : nullptr;
}

tovu::P<COperation> COperationHistory::GetNext() const
{
    return m_index + 1 < GetCount() ? m_operations[static_cast<size_t>(m_index + 1)] : nullptr;
}

void COperationHistory::Undo()
{
    tovu::P<COperation> current = GetCurrent();
    if (!current)
        return;
    --m_index;
    current->Undo();
}

bool COperationHistory::Redo()
{
    tovu::P<COperation> next = GetNext();
    if (!next || !next->Do())
        return false;
    ++m_index;
    return true;
}

void COperationHistory::Clear()
{
    m_savedIndex = IsAtSavedPoint() ? -1 : kDropped;
    m_index = -1;
    m_operations.clear();
}

void COperationHistory::MarkSaved()
{
    m_savedIndex = m_index;
}

} // namespace slx
