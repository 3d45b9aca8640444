// What the editor's model tells the window that shows its design.
#pragma once

namespace slx {

/// Implemented by the editor window; the model calls it after it changed the selection or
/// the document, before it fires its hubs.
class IEditorView
{
public:
    /// The design must be painted again; `erase` clears the window first.
    virtual void RepaintView(bool erase) = 0;
    /// The selection is another one: nine new handles around it, none without one.
    virtual void UpdateHandles() = 0;
    /// The selected elements moved or changed size: the handles follow.
    virtual void RepositionHandles() = 0;

protected:
    ~IEditorView() = default;
};

} // namespace slx
