// Base of the canvas controls a view lays over a design: handles, hot spots and canvas
// buttons. They are hit-tested at device points and may run a command or start a drag.
#pragma once

#include "app/document/CGraphicBase.h"
#include "app/document/CMatrix.h"
#include "app/document/CPoint.h"
#include "app/document/IDragControllerFactory.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/string.h>

namespace slx {

class CPaintInfo;

class CGraphicControl : public CGraphicBase
{
public:
    /// The own hint; empty when none is set.
    wxString GetHint() const override;
    /// (x, y) is a device point; the base maps it into the document and tests the bounds,
    /// left and top inclusive. False under a view matrix that cannot be inverted.
    virtual bool HitTest(int x, int y, CPaintInfo& info) const;
    /// Has `factory` make the editor's drag controller for a press on the control at
    /// `start` (window pixels); false when dragging the control does nothing (as here).
    virtual bool CreateDragController(IDragControllerFactory& factory, CDragInfos* dragInfos,
                                      const ttm::CMatrix& viewMatrix, const ttm::CPoint& start);
    /// The command the owner runs when the control is clicked; 0 unless set.
    virtual int GetCommandId() const;
    virtual void SetHint(const wxString& hint);

    void SetCommandId(int commandId) { m_commandId = commandId; }
    /// A text the owner attaches, such as the display name of a region.
    wxString GetLabel() const { return m_label; }
    void SetLabel(const wxString& label) { m_label = label; }

protected:
    CGraphicControl();
    ~CGraphicControl() override;

    int m_commandId = 0;
    wxString m_label;
    wxString m_hint;
};

} // namespace slx
