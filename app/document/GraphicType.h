// Type codes of the graphic elements: each element class returns its own, and a design's
// XML names its elements by them.
#pragma once

#include <wx/string.h>

namespace slx {

namespace GraphicType {
enum Value : int {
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

/// The XML name of a type code. Throws wxutil::CWXError for a code outside the table.
wxString GraphicTypeToXml(int code);
/// Whether `name` is one of the XML names, ignoring letter case.
bool IsGraphicTypeXml(const wxString& name);
/// The code of an XML name, ignoring letter case. Throws wxutil::CWXError when none matches.
int GraphicTypeFromXml(const wxString& name);
/// The translated display name; "Unknown" for codes without one.
wxString GraphicTypeToStr(int code);

} // namespace slx
