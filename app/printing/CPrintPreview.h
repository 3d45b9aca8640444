// The canvas of the print page: every sheet of a printout side by side with the designed
// items on it.
#pragma once

#include "app/editor/CEditor.h"

namespace slx {

class CPrintPreview : public CEditor
{
public:
    /// For two-step creation: CView::Create, then Init when it succeeded.
    CPrintPreview() = default;
    /// A child of `parent` of the toolkit's default size, initialised.
    explicit CPrintPreview(wxWindow* parent) : CEditor(parent) {}

    /// The page places its sheet buttons by the current view matrix.
    using CView::UpdateMatrix;

protected:
    /// The print preview's paint mode.
    CPaintInfo& InitPaintInfo(CPaintInfo& info) override;
    /// A button-face band above the top margin, a separating line, then the skin's gradient.
    void DrawBackground(CPaintInfo& info, int width, int height) override;

    wxDECLARE_DYNAMIC_CLASS(CPrintPreview);
};

} // namespace slx
