// Reading and writing the program's XML tree in tests.
#pragma once

#include "app/core/XmlParsing.h"
#include "app/core/XmlTree.h"

#include <wx/string.h>

#include <string>

namespace slx::testing_support {

/// Parses the UTF-8 `text` into `document`; its root, null when it does not parse.
inline CXmlNode* ParseXml(CXmlDocument& document, const std::string& text)
{
    return ParseXmlDocument(document, text.data(), text.size(), "'test'") ? document.GetRoot()
                                                                          : nullptr;
}

inline CXmlNode* ParseXml(CXmlDocument& document, const wxString& text)
{
    return ParseXml(document, text.utf8_string());
}

/// The node as compact XML text without the declaration.
inline std::string XmlText(const CXmlNode& node)
{
    std::string text;
    WriteXmlNode(node, -1, text);
    return text;
}

/// The whole document as written with one space a level.
inline std::string DocumentText(const CXmlDocument& document)
{
    std::string text;
    document.Write(1, text);
    return text;
}

} // namespace slx::testing_support
