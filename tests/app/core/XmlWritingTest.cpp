#include "app/core/XmlWriting.h"

#include "app/core/XmlConversion.h"
#include "app/core/XmlTree.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <string>

namespace slx {
namespace {

/// What the toolkit's writer makes of `document`; empty when it fails.
std::string toolkitText(const wxXmlDocument& document, int indentStep)
{
    wxMemoryOutputStream out;
    if (!document.Save(out, indentStep))
        return std::string();
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

wxXmlNode* element(wxXmlNode* parent, const wxString& name)
{
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    parent->AddChild(node);
    return node;
}

void text(wxXmlNode* parent, const wxString& content, wxXmlNodeType type = wxXML_TEXT_NODE)
{
    parent->AddChild(new wxXmlNode(type, "text", content));
}

/// A document with every kind of node and every character that is escaped, beyond ASCII
/// and beyond the basic plane, in names, attributes and texts.
void fill(wxXmlDocument& document)
{
    const wxString special =
        wxString::FromUTF8("a<b>c&d\"e'f\tg\nh\ri é 中 \xF0\x9F\x98\x80 &amp;");
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "project");
    document.SetRoot(root);
    root->AddAttribute("version", "2");
    root->AddAttribute("title", special);
    element(root, "empty");
    wxXmlNode* cells = element(root, "cells");
    for (int i = 0; i < 3; ++i) {
        wxXmlNode* cell = element(cells, wxString::FromUTF8("cellé"));
        cell->AddAttribute("margin", "1.5");
        element(cell, "attachment-richtextbuffer")->AddAttribute("name", "text0.xml");
    }
    text(element(root, "title"), special);
    wxXmlNode* mixed = element(root, "mixed");
    text(mixed, "before ");
    element(mixed, "b");
    text(mixed, " after");
    wxXmlNode* ending = element(root, "ending");
    element(ending, "first");
    text(ending, "last text");
    text(element(root, "whitespace"), "  \n ");
    text(root, "raw <data> & more", wxXML_CDATA_SECTION_NODE);
    text(root, " a comment ", wxXML_COMMENT_NODE);
    root->AddChild(new wxXmlNode(wxXML_PI_NODE, "target", "some data"));
    document.AppendToProlog(new wxXmlNode(wxXML_COMMENT_NODE, "comment", " before the root "));
}

/// `fill` built in the program's own tree, with attributes set twice on the way: setting
/// one again moves it to the end.
void fill(CXmlDocument& document)
{
    const wxString special =
        wxString::FromUTF8("a<b>c&d\"e'f\tg\nh\ri é 中 \xF0\x9F\x98\x80 &amp;");
    const auto add = [&](CXmlNode* parent, wxXmlNodeType type, const char* name,
                         const char* content) {
        CXmlNode* node = document.NewNode(type, name);
        CXmlDocument::SetContent(node, content);
        CXmlDocument::Append(parent, node);
    };
    add(document.GetDocumentNode(), wxXML_COMMENT_NODE, "comment", " before the root ");
    CXmlNode* root = document.SetRoot("project");
    root->SetAttribute("title", "replaced");
    root->SetAttribute("version", "2");
    SetXmlString(root, "title", special);
    root->AppendChild("empty");
    CXmlNode* cells = root->AppendChild("cells");
    for (int i = 0; i < 3; ++i) {
        CXmlNode* cell = AppendXmlChild(cells, wxString::FromUTF8("cellé"));
        SetXmlDouble(cell, "margin", 1.5);
        SetXmlString(AppendXmlChild(cell, "attachment-richtextbuffer"), "name", "text0.xml");
    }
    root->AppendChild("title")->AppendText(special);
    CXmlNode* mixed = root->AppendChild("mixed");
    mixed->AppendText("before ");
    mixed->AppendChild("b");
    mixed->AppendText(" after");
    CXmlNode* ending = root->AppendChild("ending");
    ending->AppendChild("first");
    ending->AppendText("last text");
    root->AppendChild("whitespace")->AppendText("  \n ");
    add(root, wxXML_CDATA_SECTION_NODE, "cdata", "raw <data> & more");
    add(root, wxXML_COMMENT_NODE, "comment", " a comment ");
    add(root, wxXML_PI_NODE, "target", "some data");
}

TEST(XmlWritingTest, OwnTreeWritesTheBytesOfTheToolkitsWriter)
{
    wxXmlDocument toolkit;
    toolkit.SetFileEncoding("utf-8");
    fill(toolkit);
    CXmlDocument own;
    own.SetFileEncoding("utf-8");
    fill(own);
    for (const int indentStep : {-1, 0, 1, 2}) {
        SCOPED_TRACE(indentStep);
        std::string written = "kept:";
        ASSERT_TRUE(own.Write(indentStep, written));
        EXPECT_EQ(written, "kept:" + toolkitText(toolkit, indentStep));
    }
}

TEST(XmlWritingTest, CharactersUtf8CannotCarryAreAFailure)
{
    std::string written;
    EXPECT_FALSE(CXmlDocument().Write(1, written));
    // Refused when they are set (in an attribute the toolkit's writer stops half way and
    // reports success).
    for (const wxUniChar bad : {wxUniChar(0xD800), wxUniChar(0xDFFF), wxUniChar(0x110000)}) {
        SCOPED_TRACE(bad.GetValue());
        for (const bool inAttribute : {true, false}) {
            CXmlDocument document;
            CXmlNode* root = document.SetRoot("root");
            const wxString value = wxString("a") + bad;
            if (inAttribute)
                root->SetAttribute("name", value);
            else
                root->AppendText(value);
            EXPECT_FALSE(document.Write(1, written));
        }
    }
}

} // namespace
} // namespace slx
