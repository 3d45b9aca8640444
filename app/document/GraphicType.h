// Type codes of the graphic elements: each element class returns its own, and a design's
// XML names its elements by them.
#pragma once

namespace slx {

namespace GraphicType {
enum Value : int
{
    /// No element has it.
    Base = 0,
    Paper = 1,
    Image = 2,
    Text = 3,
    TextCircle = 4,
    Table = 5,
    TableContent = 6,
    Line = 7,
    Circle = 8,
    /// Resize handles: canvas controls, never part of a design.
    Handle = 9,
    Rectangle = 10,
    Arrow = 11,
    Dimension = 12,
};
} // namespace GraphicType

} // namespace slx
