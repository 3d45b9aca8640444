/*
 * Sets up the editor with its labels off and reports the theme mode to callers.
 */
#include "app/editor/CEditorTheme.h"

namespace slx {

CEditorTheme::CEditorTheme(wxWindow* parent) : CEditor(parent)
{
    showLabels = false;
    Refresh(false);
}

bool CEditorTheme::IsThemeEditor() const
{
    return true;
}

int CEditorTheme::GetEditMode() const
{
    return 1;
}

} // namespace slx
