// The editor of a theme's designs: inserted elements open no element editor, and the element
// editors run in their theme mode.
#pragma once

#include "app/editor/CEditor.h"

namespace slx {

class CEditorTheme : public CEditor
{
public:
    explicit CEditorTheme(wxWindow* parent);

    bool IsThemeEditor() const override;
    /// 1: the theme mode of the element editors.
    int GetEditMode() const override;
};

} // namespace slx
