/*
 * Checks the program's own XML writer against the writer of wxWidgets, byte for byte, and then
 * where the two part ways: text beside elements, and characters that must be refused. Two
 * overloads of `fill` build the same document, one as a wxXmlDocument and one as a CXmlDocument,
 * so a change to one has to be made in the other, node by node and in the same order. For indented
 * text beside elements the toolkit is no model; there the written form is parsed and written
 * again, and Python compares its texts with those of the input. That test needs /usr/bin/python3.
 */
#include "app/core/XmlWriting.h"

#include "app/core/XmlConversion.h"
#include "app/core/XmlTree.h"

#include "tests/app/core/XmlTreeSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace slx {
namespace {

/// What the toolkit's writer makes of `document`; empty when it fails.
std::string toolkitText(const wxXmlDocument& document, int indentStep)
{
    wxMemoryOutputStream out;
    if (!document.Save(out, indentStep))
        return std::string();
    // CopyTo fills storage that exists already and does not grow the string, so it gets its full
    // length first.
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// The parent owns the node once it is added and frees it with the tree; the pointer returned is
// for hanging more below it.
wxXmlNode* element(wxXmlNode* parent, const wxString& name)
{
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    parent->AddChild(node);
    return node;
}

// Text, CDATA and comment nodes made here are named "text", while the other `fill` names the
// latter two "cdata" and "comment". The bytes still have to be equal, so these names must not
// reach the output.
void text(wxXmlNode* parent, const wxString& content, wxXmlNodeType type = wxXML_TEXT_NODE)
{
    parent->AddChild(new wxXmlNode(type, "text", content));
}

/// A document with every kind of node and every character that is escaped, beyond ASCII
/// and beyond the basic plane, in names, attributes and texts; with `mixed`, elements
/// holding text beside elements too.
void fill(wxXmlDocument& document, bool mixed)
{
    // Markup characters, both quotes, tab, line feed and carriage return, then characters of two,
    // three and four UTF-8 bytes. The "&amp;" at the end is plain text that looks escaped already.
    const wxString special =
        wxString::FromUTF8("a<b>c&d\"e'f\tg\nh\ri é 中 \xF0\x9F\x98\x80 &amp;");
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "project");
    document.SetRoot(root);
    // The writers put out attributes in the order the node holds them, so version before title is
    // part of what is compared.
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
    // One element begins with text and the other ends with it, so text is met both before and
    // after the first child element.
    if (mixed) {
        wxXmlNode* both = element(root, "mixed");
        text(both, "before ");
        element(both, "b");
        text(both, " after");
        wxXmlNode* ending = element(root, "ending");
        element(ending, "first");
        text(ending, "last text");
    }
    text(element(root, "whitespace"), "  \n ");
    text(root, "raw <data> & more", wxXML_CDATA_SECTION_NODE);
    text(root, " a comment ", wxXML_COMMENT_NODE);
    root->AddChild(new wxXmlNode(wxXML_PI_NODE, "target", "some data"));
    // The prolog lies in front of the root, although this node is added last. The other `fill`
    // gets the same place by appending its comment before it sets the root.
    document.AppendToProlog(new wxXmlNode(wxXML_COMMENT_NODE, "comment", " before the root "));
}

/// `fill` built in the program's own tree, with attributes set twice on the way: setting
/// one again moves it to the end.
void fill(CXmlDocument& document, bool mixed)
{
    const wxString special =
        wxString::FromUTF8("a<b>c&d\"e'f\tg\nh\ri é 中 \xF0\x9F\x98\x80 &amp;");
    // Makes the kinds of node that are not plain elements or texts: the document creates the node,
    // which gets its content and is then hung under its parent.
    const auto add = [&](CXmlNode* parent, wxXmlNodeType type, const char* name,
                         const char* content) {
        CXmlNode* node = document.NewNode(type, name);
        CXmlDocument::SetContent(node, content);
        CXmlDocument::Append(parent, node);
    };
    add(document.GetDocumentNode(), wxXML_COMMENT_NODE, "comment", " before the root ");
    CXmlNode* root = document.SetRoot("project");
    // After two calls the order is title, version. Setting title again below leaves version,
    // title, which is the order in the toolkit's tree.
    root->SetAttribute("title", "replaced");
    root->SetAttribute("version", "2");
    SetXmlString(root, "title", special);
    root->AppendChild("empty");
    CXmlNode* cells = root->AppendChild("cells");
    for (int i = 0; i < 3; ++i) {
        CXmlNode* cell = AppendXmlChild(cells, wxString::FromUTF8("cellé"));
        // The number has to come out as "1.5", the string that the toolkit's tree was given.
        SetXmlDouble(cell, "margin", 1.5);
        SetXmlString(AppendXmlChild(cell, "attachment-richtextbuffer"), "name", "text0.xml");
    }
    root->AppendChild("title")->AppendText(special);
    if (mixed) {
        CXmlNode* both = root->AppendChild("mixed");
        both->AppendText("before ");
        both->AppendChild("b");
        both->AppendText(" after");
        CXmlNode* ending = root->AppendChild("ending");
        ending->AppendChild("first");
        ending->AppendText("last text");
    }
    root->AppendChild("whitespace")->AppendText("  \n ");
    add(root, wxXML_CDATA_SECTION_NODE, "cdata", "raw <data> & more");
    add(root, wxXML_COMMENT_NODE, "comment", " a comment ");
    add(root, wxXML_PI_NODE, "target", "some data");
}

TEST(XmlWritingTest, OwnTreeWritesTheBytesOfTheToolkitsWriter)
{
    // The toolkit indents beside text too; without indentation text beside elements is
    // written alike.
    for (const bool mixed : {false, true}) {
        wxXmlDocument toolkit;
        toolkit.SetFileEncoding("utf-8");
        fill(toolkit, mixed);
        CXmlDocument own;
        own.SetFileEncoding("utf-8");
        fill(own, mixed);
        // A step of -1 turns indentation off, and 0 breaks lines without leading blanks. Mixed
        // content is compared at -1 alone, because at the other steps the two writers differ by
        // design.
        for (const int indentStep : mixed ? std::vector<int>{-1} : std::vector<int>{-1, 0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "mixed " << mixed << ", indent " << indentStep);
            // Write appends to the string it is given, so what stood there before has to survive.
            std::string written = "kept:";
            ASSERT_TRUE(own.Write(indentStep, written));
            EXPECT_EQ(written, "kept:" + toolkitText(toolkit, indentStep));
        }
    }
}

TEST(XmlWritingTest, TextBesideElementsReadsBackUnchanged)
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Nothing is indented inside an element holding text, down to its deepest element;
    // elements holding only elements are indented as before.
    const std::string inside = "<p>one <b>two</b> three<i><u>four</u></i></p>";
    CXmlDocument document;
    ASSERT_NE(testing_support::ParseXml(document, "<r>" + inside + "<e><c/></e></r>"), nullptr);
    // The step is one blank per level: `<c/>` lies two levels below `<r>` and gets two. `<i>`
    // holds just an element, yet stays on its line because `<p>` above it holds text.
    EXPECT_EQ(testing_support::DocumentText(document),
              declaration + "<r>\n " + inside + "\n <e>\n  <c/>\n </e>\n</r>\n");

    const std::string documents[] = {
        "<r><a>x<b/></a></r>",
        "<r>" + inside + "<q><c/></q></r>",
        "<r><a>x<b><c/><d>y</d></b></a><e/><f>z<g/>w</f></r>",
        "<r><a><![CDATA[c]]>x<!--n--><b/></a></r>",
    };
    // Each document and its written form, read by Python's parser: the same texts, apart
    // from white space alone, added between elements that hold no text.
    const ScratchFolder folder;
    int count = 0;
    for (const std::string& text : documents) {
        SCOPED_TRACE(text);
        CXmlDocument once;
        ASSERT_NE(testing_support::ParseXml(once, text), nullptr);
        const std::string written = testing_support::DocumentText(once);
        CXmlDocument again;
        ASSERT_NE(testing_support::ParseXml(again, written), nullptr);
        // A second pass must change nothing: white space added by the first one may neither be
        // taken for text nor be added twice.
        EXPECT_EQ(testing_support::DocumentText(again), written);
        ScratchFolder::write(folder / ("in" + std::to_string(count)), text);
        ScratchFolder::write(folder / ("out" + std::to_string(count)), written);
        ++count;
    }
    // ElementTree keeps text that follows an element as the tail of that element, so `text` and
    // `tail` together cover what stands beside elements. `keep` maps missing and blank text to the
    // same empty string, which lets added indentation pass.
    const std::string script =
        "import sys, xml.etree.ElementTree as E\n"
        "def texts(path):\n"
        "    keep = lambda t: t if t and t.strip() else ''\n"
        "    return [(e.tag, keep(e.text), keep(e.tail)) for e in E.parse(path).iter()]\n"
        "for i in range(int(sys.argv[2])):\n"
        "    p = sys.argv[1] + '/'\n"
        "    print(i, texts(p + 'in%d' % i) == texts(p + 'out%d' % i))\n";
    ScratchFolder::write(folder / "compare.py", script);
    std::string expected;
    for (int i = 0; i < count; ++i)
        expected += std::to_string(i) + " True\n";
    // An exit code of 0 says that the script ran through, even if it printed False; the comparison
    // of the result file below decides about the texts.
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + (folder / "compare.py") + "' '" + folder.path()
                           + "' " + std::to_string(count) + " > '" + (folder / "result") + "'")
                              .c_str()),
              0);
    EXPECT_EQ(ScratchFolder::read(folder / "result"), expected);
}

TEST(XmlWritingTest, CharactersUtf8CannotCarryAreAFailure)
{
    std::string written;
    // A document without a root has nothing to write and fails too.
    EXPECT_FALSE(CXmlDocument().Write(1, written));
    // Refused when they are set (in an attribute the toolkit's writer stops half way and
    // reports success).
    for (const wxUniChar bad : {wxUniChar(0xD800), wxUniChar(0xDFFF), wxUniChar(0x110000)}) {
        // The values are the two ends of the surrogate range and the first number past U+10FFFF.
        SCOPED_TRACE(bad.GetValue());
        for (const bool inAttribute : {true, false}) {
            CXmlDocument document;
            CXmlNode* root = document.SetRoot("root");
            // The letter in front is valid, so a writer could have put out part of the value
            // before it meets the bad character.
            const wxString value = wxString("a") + bad;
            if (inAttribute)
                root->SetAttribute("name", value);
            else
                root->AppendText(value);
            // Nothing is asked of the setters here; a refused value has to show in the result of
            // Write.
            EXPECT_FALSE(document.Write(1, written));
        }
    }
}

} // namespace
} // namespace slx
