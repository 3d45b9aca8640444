/*
 * Stores a rectangle as one child element with four number attributes and reads it back, so both
 * functions must use the same attribute names.
 */
#include "app/document/XmlRect.h"

#include "app/core/XmlConversion.h"

namespace slx {

void WriteXmlRect(CXmlNode* node, const ttm::CRect& rect, const wxString& name)
{
    CXmlNode* child = AppendXmlChild(node, name);
    SetXmlDouble(child, "x", rect.x);
    SetXmlDouble(child, "y", rect.y);
    SetXmlDouble(child, "width", rect.width);
    SetXmlDouble(child, "height", rect.height);
}

bool ReadXmlRect(ttm::CRect& rect, const wxString& name, const CXmlNode* node)
{
    const CXmlNode* child = FindXmlChild(node, name);
    // `rect` is still untouched here, so the caller's values stay.
    if (!child)
        return false;
    // Nothing checks whether each attribute was there: true means only that the child exists.
    GetXmlDouble(child, "x", rect.x);
    GetXmlDouble(child, "y", rect.y);
    GetXmlDouble(child, "width", rect.width);
    GetXmlDouble(child, "height", rect.height);
    return true;
}

} // namespace slx
