// The attributes of an XML element as one text, to compare names, values and order at once.
#pragma once

namespace slx {

/// "name=value;" for every attribute in order.
inline wxString AttributesOf(const CXmlNode& node)
{
    wxString text;
    for (const CXmlAttribute* a = node.GetAttributes(); a; a = a->GetNext())
        text += a->GetName() + "=" + a->GetValue() + ";";
    return text;
}

} // namespace slx
