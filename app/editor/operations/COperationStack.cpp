/*
 * Runs a list of child operations as if they were one. Do goes forward and counts the finished
 * children, which is what a rollback needs; Undo walks the list backward.
 */
#include "app/editor/operations/COperationStack.h"

namespace slx {

tovu::P<COperationStack> COperationStack::Create(const tovu::P<CGraphicDocument>& document,
                                                 const wxString& name)
{
    return tovu::adopt(new COperationStack(document, name));
}

void COperationStack::Add(const tovu::P<COperation>& child, bool alsoAddElements)
{
    m_children.push_back(child);
    if (alsoAddElements) {
        // Copies the elements the stack holds at this moment; ones added to the stack later do not
        // reach this child.
        for (const auto& element : m_elements)
            child->AddElement(element);
    }
}

bool COperationStack::Do()
{
    // The failing child is not counted: if the child at index 2 fails, those at 1 and 0 are
    // undone.
    size_t done = 0;
    // Undoes the children done so far, so that a failed stack leaves no change behind.
    auto rollBack = [&] {
        while (done > 0)
            m_children[--done]->Undo();
    };
    try {
        for (; done < m_children.size(); ++done) {
            if (!m_children[done]->Do()) {
                rollBack();
                return false;
            }
        }
    } catch (...) {
        rollBack();
        throw;
    }
    return true;
}

PictureChange COperationStack::GetPictureChange() const
{
    PictureChange change;
    for (const auto& child : m_children)
        change.Add(child->GetPictureChange());
    return change;
}

void COperationStack::Undo()
{
    for (auto child = m_children.rbegin(); child != m_children.rend(); ++child)
        (*child)->Undo();
}

} // namespace slx
