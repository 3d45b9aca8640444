// What the page around an editor does for the commands that zoom by the page's rules.
#pragma once

namespace slx {

/// Implemented by the design page; the command table calls it for the page's zoom commands.
class IEditorCommandPage
{
public:
    virtual void ZoomAll() = 0;
    /// Factors outside 1 .. 5 (5 excluded) are ignored.
    virtual void SetZoomFactor(double factor) = 0;
    /// Nothing without a selection.
    virtual void ZoomToSelection() = 0;

protected:
    ~IEditorCommandPage() = default;
};

} // namespace slx
