/*
 * Writes the chosen state of two mirror flags to the elements and, on undo, the opposite state. No
 * earlier flags are stored, so axisStates has to hold the same values for Undo as it did for Do.
 */
#include "app/editor/operations/COperationMirror.h"

namespace slx {

tovu::P<COperationMirror> COperationMirror::Create(const tovu::P<CGraphicDocument>& document,
                                                   const wxString& name)
{
    return tovu::adopt(new COperationMirror(document, name));
}

bool COperationMirror::Do()
{
    for (int flag = 0; flag < 2; ++flag) {
        if (axisStates[flag] >= 0) {
            for (const auto& element : m_elements)
                element->SetFlag(flag, axisStates[flag] == 1);
        }
    }
    return true;
}

void COperationMirror::Undo()
{
    for (int flag = 0; flag < 2; ++flag) {
        if (axisStates[flag] >= 0) {
            for (const auto& element : m_elements)
                element->SetFlag(flag, axisStates[flag] != 1);
        }
    }
}

} // namespace slx
