/*
 * Builds an editor window from a resource node of class CEditor: it takes the instance passed in
 * or makes one, creates the window, then runs Init before the common window settings are applied.
 */
#include "app/editor/CEditorXmlHandler.h"

#include "app/editor/CEditor.h"

namespace slx {

CEditorXmlHandler::CEditorXmlHandler()
{
    AddWindowStyles();
}

wxObject* CEditorXmlHandler::DoCreateResource()
{
    CEditor* editor = m_instance ? wxDynamicCast(m_instance, CEditor) : nullptr;
    if (m_instance && !editor) {
        ReportError("the instance to load into is no CEditor");
        return nullptr;
    }
    const bool made = editor == nullptr;
    if (made)
        editor = new CEditor();
    if (!editor->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize())) {
        // An instance passed in stays with its owner.
        if (made)
            delete editor;
        return nullptr;
    }
    editor->Init();
    SetupWindow(editor);
    return editor;
}

bool CEditorXmlHandler::CanHandle(wxXmlNode* node)
{
    return IsOfClass(node, "CEditor");
}

} // namespace slx
