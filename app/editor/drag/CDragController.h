// The contract of one mouse drag on the editor's canvas: the editor feeds mouse positions,
// lets the controller paint guides and asks it for a cursor and a hint line, and at the end
// records the change the drag made live as one undoable operation.
#pragma once

#include "app/editor/drag/CDragInfos.h"
#include "app/editor/drag/IDragKeyState.h"

#include "app/document/CMatrix.h"
#include "app/editor/operations/COperation.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/string.h>

#include <vector>

namespace slx {

class CPaintInfo;

/// Order of use: Begin, any number of Drag steps (with Paint, GetCursor and GetHintText in
/// between), then either GetOperation, whose change the steps have already made live and the
/// editor records without running it, or Cancel: an abandoned drag, or one whose GetOperation
/// is null.
class CDragController : public tovu::CObject
{
public:
    /// (x, y): mouse position in window pixels; true when the canvas must be repainted.
    /// Throws ttm::CNotInvertable for a singular `viewMatrix`, applying nothing of the step.
    virtual bool Drag(int x, int y, const ttm::CMatrix& viewMatrix) = 0;
    /// The change of the drag: its Undo takes back what the steps made live, and a redo's Do
    /// makes it again from the start state. Null when the drag changed nothing.
    virtual tovu::P<COperation> GetOperation() = 0;
    /// Remembers the dragged elements' start state.
    virtual void Begin() = 0;
    /// Puts every element back to its start state; when one fails the others still go back
    /// and the first error passes on.
    virtual void Cancel() = 0;
    /// Guides and marks over the canvas; nothing here.
    virtual void Paint(CPaintInfo& info);
    /// A wxStockCursor value, or -1 for none.
    virtual int GetCursor() const;
    /// True when the dragged elements are drawn once into an image that follows the mouse;
    /// false when they are redrawn at every step.
    virtual bool UsesDragImage() const = 0;
    /// The hint bar's line for the modifier keys held now; empty here.
    virtual wxString GetHintText() const;

    tovu::P<CDragInfos> GetDragInfos() const { return m_dragInfos; }
    int GetStartX() const { return m_startX; }
    int GetStartY() const { return m_startY; }
    const ttm::CMatrix& GetStartMatrix() const { return m_startMatrix; }
    /// Where the editor last stepped the drag; (0, 0) until it sets it.
    int GetLastDragX() const { return m_lastDragX; }
    int GetLastDragY() const { return m_lastDragY; }
    void SetLastDragPosition(int x, int y);
    /// Not owned; it must outlive the controller. The keyboard unless set.
    void SetKeyState(const IDragKeyState& keys) { m_keys = &keys; }

protected:
    CDragController(const tovu::P<CDragInfos>& dragInfos, int startX, int startY,
                    const ttm::CMatrix& startMatrix);
    ~CDragController() override;

    bool IsKeyDown(wxKeyCode key) const { return m_keys->IsKeyDown(key); }
    /// 4 device pixels at the zoom of the drag's start, in document millimetres.
    double GetSnapDistance() const;
    /// The start point and (x, y) in document coordinates through the inverse of
    /// `viewMatrix`. Throws ttm::CNotInvertable for a singular matrix.
    void ToDocument(const ttm::CMatrix& viewMatrix, int x, int y, ttm::CPoint& start,
                    ttm::CPoint& mouse) const;
    /// The translated text of `key` with "%ALTKEY%", "%CONTROLKEY%" and "%SHIFTKEY%" shown
    /// as the skin's key pictures.
    static wxString KeyHint(const char* english, const char* key);
    /// Every element of the drag gets its start centre (and rotated size, when given); when
    /// one fails the others still get theirs and the first error passes on afterwards.
    void RestoreStart(const std::vector<ttm::CPoint>& centers,
                      const std::vector<ttm::CPoint>* rotatedSizes = nullptr);

    tovu::P<CDragInfos> m_dragInfos;
    ttm::CMatrix m_startMatrix;
    int m_startX;
    int m_startY;
    int m_lastDragX = 0;
    int m_lastDragY = 0;

private:
    const IDragKeyState* m_keys;
};

} // namespace slx
