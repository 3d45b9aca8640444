/*
 * Builds a CView from an XRC node, or creates the window in an instance handed in, then applies
 * the node's common window settings.
 */
#include "app/editor/view/CViewXmlHandler.h"

#include "app/editor/view/CView.h"

namespace slx {

CViewXmlHandler::CViewXmlHandler()
{
    AddWindowStyles();
}

wxObject* CViewXmlHandler::DoCreateResource()
{
    CView* view = m_instance ? wxDynamicCast(m_instance, CView) : nullptr;
    const bool made = view == nullptr;
    if (m_instance && !view) {
        ReportError("the instance to load into is no CView");
        return nullptr;
    }
    if (made)
        view = new CView();
    if (!view->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize())) {
        // A view made here is deleted; a supplied instance is left to its owner.
        if (made)
            delete view;
        return nullptr;
    }
    SetupWindow(view);
    return view;
}

bool CViewXmlHandler::CanHandle(wxXmlNode* node)
{
    return IsOfClass(node, "CView");
}

} // namespace slx
