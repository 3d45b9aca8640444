// Rectangles as child elements of the program's XML files.
#pragma once

#include "app/document/CRect.h"

#include <wx/string.h>

namespace slx {

class CXmlNode;
/// Appends the child `name` with "x", "y", "width" and "height".
void WriteXmlRect(CXmlNode* node, const ttm::CRect& rect, const wxString& name);
/// False when the node has no child `name` (ignoring case); otherwise reads its four
/// attributes as GetXmlDouble does (an absent one keeps its value) and returns true.
bool ReadXmlRect(ttm::CRect& rect, const wxString& name, const CXmlNode* node);

} // namespace slx
