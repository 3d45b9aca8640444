// The program's XML parser builds the same tree as the toolkit's reader, in time linear in
// the length of a text.
#include "app/core/XmlParsing.h"

#include "app/core/XmlTree.h"

#include "app/core/CWXError.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <string>

namespace slx {
namespace {

/// Every node with its type, name, content and attributes, one line a node; for either tree.
template <class Node>
std::string dump(const Node* node, int level = 0)
{
    std::string out;
    for (; node; node = node->GetNext()) {
        out += std::string(level * 2, ' ') + std::to_string(node->GetType()) + " <"
            + node->GetName().utf8_string() + "> [" + node->GetContent().utf8_string() + "]";
        for (auto* a = node->GetAttributes(); a; a = a->GetNext())
            out += " " + a->GetName().utf8_string() + "=" + a->GetValue().utf8_string();
        out += "\n" + dump(node->GetChildren(), level + 1);
    }
    return out;
}

std::string longText()
{
    std::string text;
    for (int i = 0; i < 1500; ++i)
        text += "line " + std::to_string(i) + " &amp; &#x263A; more text\n";
    return text;
}

TEST(XmlParsingTest, BuildsTheToolkitsTree)
{
    const std::string cases[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a x=\"1\" y=\"&lt;&quot;\">\n  <b/>\n"
        "  <c>text</c>\n</a>\n",
        "<a>leading space kept\n  after the first piece\n<b/>  tail  </a>",
        "<a><![CDATA[<raw> & ]]>after<!-- note -->  <?pi data?></a>",
        "<!DOCTYPE a SYSTEM \"a.dtd\"><a>&amp;&#65;&#x1F600;</a>",
        "<!DOCTYPE a [<!ENTITY e \"expanded\">]><a>x&e;y</a>",
        "<a>" + longText() + "</a>",
        "<a><![CDATA[" + longText() + "]]></a>",
        "<a>Grüße</a>",
        // Read in the encoding it declares; another the parser does not know, as UTF-8.
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a t=\"Gr\xfc\xdf"
        "e\">\xc4\xe9</a>",
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a>plain</a>",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 80));
        wxXmlDocument toolkit;
        wxMemoryInputStream in(text.data(), text.size());
        ASSERT_TRUE(toolkit.Load(in, "UTF-8"));
        // The depth check and the tree builder take turns on one parser a thread.
        EXPECT_FALSE(NestsTooDeep(text.data(), text.size()));
        wxXmlDocument ours;
        ASSERT_TRUE(ParseXmlDocument(ours, text.data(), text.size(), "'doc'"));
        EXPECT_EQ(dump(ours.GetDocumentNode()), dump(toolkit.GetDocumentNode()));
        EXPECT_EQ(ours.GetVersion(), toolkit.GetVersion());
        EXPECT_EQ(ours.GetFileEncoding(), toolkit.GetFileEncoding());
        EXPECT_EQ(ours.GetDoctype().GetRootName(), toolkit.GetDoctype().GetRootName());
        EXPECT_EQ(ours.GetDoctype().GetSystemId(), toolkit.GetDoctype().GetSystemId());
        // The program's own tree holds the same.
        CXmlDocument own;
        ASSERT_TRUE(ParseXmlDocument(own, text.data(), text.size(), "'doc'"));
        EXPECT_EQ(dump(own.GetDocumentNode()->GetChildren()),
                  dump(toolkit.GetDocumentNode()->GetChildren()));
        EXPECT_EQ(own.GetVersion(), toolkit.GetVersion().utf8_string());
        EXPECT_EQ(own.GetFileEncoding(), toolkit.GetFileEncoding().utf8_string());
    }
}

// The parser hands over white space before a line break or a reference as a piece of its
// own; the toolkit's reader drops such pieces at the start of a text, these trees keep them.
TEST(XmlParsingTest, TextKeepsTheWhiteSpaceItStartsWith)
{
    const struct
    {
        const char* document;
        const char* texts; // each text or CDATA node's content, in order, between brackets
    } cases[] = {
        {"<a>\n  x</a>", "[\n  x]"},
        {"<a>  &amp;x</a>", "[  &x]"},
        {"<a> \r\n\t&#10;&#32;x </a>", "[ \n\t\n x ]"},
        {"<a>x<b/>\n  y\n</a>", "[x][\n  y\n]"},
        // White space alone is left out, before an element, a section or the end alike.
        {"<a>\n  <b>\n  </b>\n</a>", ""},
        {"<a> \n <![CDATA[ c]]> </a>", "[ c]"},
        {"<a>\n  <!-- note -->\n  x</a>", "[\n  x]"},
    };
    const auto texts = [](const auto* node, const auto& self) -> std::string {
        std::string out;
        for (; node; node = node->GetNext()) {
            if (node->GetType() == wxXML_TEXT_NODE || node->GetType() == wxXML_CDATA_SECTION_NODE)
                out += "[" + node->GetContent().utf8_string() + "]";
            out += self(node->GetChildren(), self);
        }
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        const std::string text = c.document;
        CXmlDocument own;
        ASSERT_TRUE(ParseXmlDocument(own, text.data(), text.size(), "'doc'"));
        EXPECT_EQ(texts(own.GetRoot(), texts), c.texts);
        wxXmlDocument toolkit;
        ASSERT_TRUE(ParseXmlDocument(toolkit, text.data(), text.size(), "'doc'"));
        EXPECT_EQ(texts(toolkit.GetRoot(), texts), c.texts);
        // Written and read again, the text stays whole.
        std::string once, twice;
        ASSERT_TRUE(own.Write(1, once));
        CXmlDocument again;
        ASSERT_TRUE(ParseXmlDocument(again, once.data(), once.size(), "'doc'"));
        EXPECT_EQ(texts(again.GetRoot(), texts), c.texts) << once;
        ASSERT_TRUE(again.Write(1, twice));
        EXPECT_EQ(twice, once);
    }
}

// The count of a document's elements that bounds what reading it builds: a scan of the tags
// where it can judge them, the parser otherwise (UTF-16, a document type); never fewer than
// the parser reads.
TEST(XmlParsingTest, ElementsAreCountedAsTheParserReadsThem)
{
    const std::string paragraphs = "<richtext><paragraphlayout><paragraph/><paragraph a='>'>"
                                   "<text>x</text></paragraph></paragraphlayout></richtext>";
    std::string utf16 = "\xff\xfe";
    for (const char c : paragraphs)
        utf16 += std::string{c, '\0'};
    const struct
    {
        std::string document;
        uint64_t elements;
        uint64_t paragraphs;
    } cases[] = {
        {paragraphs, 5, 2},
        {utf16, 5, 2},
        {"<a><!-- <b/> --><![CDATA[<c/>]]><?d <e/>?><f/></a>", 2, 0},
        {"<!DOCTYPE a [<!ENTITY e \"<b/>\">]><a>&e;<c/></a>", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        const std::string& text = c.document;
        EXPECT_EQ(CountXmlElements(text.data(), text.size()), c.elements);
        EXPECT_EQ(CountXmlElements(text.data(), text.size(), "paragraph"), c.paragraphs);
        CXmlDocument document;
        uint64_t read = 0;
        EXPECT_TRUE(
            ParseXmlDocument(document, text.data(), text.size(), "'doc'", c.elements, read));
        EXPECT_EQ(read, c.elements);
        // One element fewer allowed: the parse stops, the document stays as it was.
        const std::string old = "<old/>";
        ASSERT_TRUE(ParseXmlDocument(document, old.data(), old.size(), "'doc'"));
        EXPECT_FALSE(
            ParseXmlDocument(document, text.data(), text.size(), "'doc'", c.elements - 1, read));
        EXPECT_EQ(read, c.elements);
        EXPECT_STREQ(document.GetRoot()->Name(), "old");
    }
}

TEST(XmlParsingTest, ADocumentReadInLatin1IsWrittenAsUtf8ThatReadsTheSame)
{
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                               "<a t=\"Gr\xfc\xdf"
                               "e\">\xc4\xe9</a>";
    CXmlDocument own;
    ASSERT_TRUE(ParseXmlDocument(own, latin1.data(), latin1.size(), "'doc'"));
    std::string written;
    ASSERT_TRUE(own.Write(1, written));
    // The text is written in UTF-8, so the declaration must say so.
    EXPECT_NE(written.find("encoding=\"UTF-8\""), std::string::npos) << written;
    CXmlDocument again;
    ASSERT_TRUE(ParseXmlDocument(again, written.data(), written.size(), "'doc'"));
    EXPECT_EQ(dump(again.GetDocumentNode()->GetChildren()),
              dump(own.GetDocumentNode()->GetChildren()));
}

/// `text` in UTF-16, little-endian, after a byte-order mark; its characters are Latin-1.
std::string utf16(const std::string& text)
{
    std::string out("\xff\xfe");
    for (const char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

TEST(XmlParsingTest, NamesThatUtf8DocumentsCannotHoldAreRefusedInEveryEncoding)
{
    // ª, µ and º: expat takes them in the names of Latin-1 and UTF-16 documents, but not of
    // UTF-8 ones, the form every document is written in.
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
    const struct
    {
        const char* name;
        std::string body; // Latin-1
        bool read;
    } cases[] = {
        {"element", "<a\xb5/>", false},
        {"attribute", "<a \xaax=\"1\"/>", false},
        {"instruction", "<?x\xbal data?><a/>", false},
        {"letters every form takes", "<?p\xe9 d?><\xe9l\xe8ve \xc0=\"\xb5\xba\"/>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& text : {latin1 + c.body, utf16(c.body)}) {
            CXmlDocument own;
            wxXmlDocument toolkit;
            EXPECT_EQ(ParseXmlDocument(own, text.data(), text.size(), "'doc'"), c.read);
            EXPECT_EQ(ParseXmlDocument(toolkit, text.data(), text.size(), "'doc'"), c.read);
            EXPECT_FALSE(NestsTooDeep(text.data(), text.size()));
            if (!c.read)
                continue;
            std::string written;
            ASSERT_TRUE(own.Write(1, written));
            CXmlDocument again;
            ASSERT_TRUE(ParseXmlDocument(again, written.data(), written.size(), "'doc'"))
                << written;
            EXPECT_EQ(dump(again.GetDocumentNode()->GetChildren()),
                      dump(own.GetDocumentNode()->GetChildren()));
        }
    }
}

TEST(XmlParsingTest, RefusesWhatIsNoDocumentAndKeepsTheOldTree)
{
    wxXmlDocument document;
    const std::string old = "<old/>";
    ASSERT_TRUE(ParseXmlDocument(document, old.data(), old.size(), "'doc'"));
    for (const std::string text : {"", "<a>", "<a></b>", "text", "<a/><b/>", "<a>\xff</a>"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseXmlDocument(document, text.data(), text.size(), "'doc'"));
        EXPECT_EQ(document.GetRoot()->GetName(), "old");
    }
    // The parser that failed on them reads the next document whole.
    const std::string next = "<next><deep/></next>";
    ASSERT_TRUE(ParseXmlDocument(document, next.data(), next.size(), "'doc'"));
    EXPECT_EQ(document.GetRoot()->GetChildren()->GetName(), "deep");

    CXmlDocument own;
    ASSERT_TRUE(ParseXmlDocument(own, old.data(), old.size(), "'doc'"));
    for (const std::string text : {"", "<a>", "<a></b>", "text", "<a/><b/>", "<a>\xff</a>"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseXmlDocument(own, text.data(), text.size(), "'doc'"));
        EXPECT_STREQ(own.GetRoot()->Name(), "old");
    }
}

TEST(XmlParsingTest, OwnTreeRefusesDepthBeyondTheBoundWithItsMessage)
{
    const auto nested = [](int depth) {
        std::string open, close;
        for (int i = 0; i < depth; ++i) {
            open += "<a>";
            close += "</a>";
        }
        return open + close;
    };
    CXmlDocument document;
    const std::string deepest = nested(kMaxXmlDepth);
    ASSERT_TRUE(ParseXmlDocument(document, deepest.data(), deepest.size(), "'doc'"));
    const std::string tooDeep = nested(kMaxXmlDepth + 1);
    // An entity whose text is no XML where it is used is not expanded: the depth check
    // agrees with the parse.
    const std::string entity = "<!DOCTYPE a [<!ENTITY e \"x&#38;y\">]><a>&e;" + tooDeep.substr(3);
    for (const std::string& text : {tooDeep, entity}) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_TRUE(NestsTooDeep(text.data(), text.size()));
        EXPECT_THROW(ParseXmlDocument(document, text.data(), text.size(), "'x'"), wxutil::CWXError);
    }
    EXPECT_FALSE(NestsTooDeep(deepest.data(), deepest.size()));
    try {
        ParseXmlDocument(document, tooDeep.data(), tooDeep.size(), "'deep.xml'");
        FAIL() << "no error";
    } catch (const wxutil::CWXError& error) {
        EXPECT_EQ(error.GetMessage(), TooDeepMessage("'deep.xml'"));
    }
    // The document read before stays.
    int depth = 0;
    for (const CXmlNode* node = document.GetRoot(); node; node = node->GetChildren())
        ++depth;
    EXPECT_EQ(depth, kMaxXmlDepth);
}

// The depth check answers as the tree builder refuses: for markup whose tags a scan must
// read right (quoted '>' and "/>", comments, sections, instructions, empty elements) and for
// what only the parser can judge (a document type, UTF-16, faults).
TEST(XmlParsingTest, TheDepthCheckAgreesWithTheParser)
{
    const auto nested = [](int depth, const std::string& inside = std::string(),
                           const std::string& tag = "<e>") {
        std::string open, close;
        for (int i = 0; i < depth; ++i) {
            open += tag;
            close += "</e>";
        }
        return open + inside + close;
    };
    const int deepest = kMaxXmlDepth;
    const std::string tooDeepInside = nested(deepest + 1);
    std::string utf16 = "\xff\xfe";
    for (const char c : tooDeepInside)
        utf16 += std::string{c, '\0'};
    const struct
    {
        std::string document;
        bool tooDeep;
    } cases[] = {
        {nested(deepest), false},
        {nested(deepest + 1), true},
        {nested(deepest - 1, "<x/>"), false},
        {nested(deepest, "<x/>"), true},
        {nested(deepest, "<x a='/>' b=\"/>\"/>"), true},
        {nested(deepest, "", "<e a='x>y' b=\"/\">"), false},
        {nested(deepest + 1, "", "<e a='x>y' b=\"/>\">"), true},
        {nested(deepest, "<x a='/'></x>"), true},
        {nested(deepest - 1, "<x a='/>'></x>"), false},
        {"<?xml version=\"1.0\"?><!-- " + tooDeepInside + " --><r/>", false},
        {"<r><![CDATA[" + nested(deepest + 1, "", "<e>") + "]]></r>", false},
        {"<r><?pi " + nested(deepest + 1) + "?></r>", false},
        {"<r><!-- </r></r></r> -->" + nested(deepest) + "</r>", true},
        {"<!DOCTYPE e [<!ENTITY d \"text\">]>" + nested(deepest, "&d;"), false},
        {"<!DOCTYPE e [<!ENTITY d \"text\">]>" + nested(deepest + 1, "&d;"), true},
        {utf16, true},
        // The parser stops at the first fault: what follows it does not count.
        {"</x>" + nested(deepest + 1), false},
        {"<a>&bad;" + nested(deepest + 1) + "</a>", false},
        {nested(deepest + 1) + "<", true},
        {nested(deepest + 1, "<!-- open"), true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const std::string& text = cases[i].document;
        EXPECT_EQ(NestsTooDeep(text.data(), text.size()), cases[i].tooDeep);
        bool refused = false;
        try {
            CXmlDocument document;
            ParseXmlDocument(document, text.data(), text.size(), "'doc'");
        } catch (const wxutil::CWXError&) {
            refused = true;
        }
        EXPECT_EQ(refused, cases[i].tooDeep);
    }
}

} // namespace
} // namespace slx
