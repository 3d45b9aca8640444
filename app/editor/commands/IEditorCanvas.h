// What the editor's command table asks of the window that shows the design: the few commands
// that act on the canvas (its drag, zoom, context point and controls) rather than on the design.
#pragma once

class wxMenu;

namespace slx {

/// Implemented by the editor window. The table's commands also run without one (on a bare
/// model): the rows that need it then do nothing.
class IEditorCanvas
{
public:
    /// Puts a drag under way back and ends it, so that a command never changes the document
    /// under a live drag; nothing without one.
    virtual void CancelDrag() = 0;
    /// Zooms the view one step in or out.
    virtual void ZoomStep(bool in) = 0;
    /// Fires the command of the canvas control the last context menu offered; nothing
    /// without one.
    virtual void OnControlMenuCommand() = 0;
    /// Arranges the selection on the Arrange submenu's target at `index`; nothing for an
    /// index the last context menu did not record.
    virtual void OnArrangeCommand(int index) = 0;
    /// The Arrange submenu for the context point, recording its targets; the caller owns it.
    virtual wxMenu* MakeArrangeMenu() = 0;

protected:
    ~IEditorCanvas() = default;
};

} // namespace slx
