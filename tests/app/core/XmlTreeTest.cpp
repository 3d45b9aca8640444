// The program's own XML tree: attribute order, texts in the document's blocks.
#include "app/core/XmlTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace slx {
namespace {

// Joins the attributes in list order, so one comparison checks names, values and order together.
std::string attributes(const CXmlNode& node)
{
    std::string text;
    for (const CXmlAttribute* a = node.GetAttributes(); a; a = a->GetNext())
        text += std::string(a->Name()) + "=" + a->Value() + ";";
    return text;
}

TEST(XmlTreeTest, AnAttributeSetAgainMovesToTheEnd)
{
    CXmlDocument document;
    CXmlNode* node = document.SetRoot("n");
    // Each step and the attributes after it; "+" adds without looking, as the parser does.
    const struct
    {
        // Deleting "e", the last attribute, and then adding "f" checks that additions still land
        // at the end once the tail has gone. The "+" rows use only names not present at that
        // moment, because that path does not look for an existing one.
        const char* step;
        const char* name;
        const char* after;
    } steps[] = {
        {"set", "a", "a=1;"},
        {"set", "b", "a=1;b=2;"},
        {"set", "c", "a=1;b=2;c=3;"},
        {"set", "a", "b=2;c=3;a=4;"},
        {"+", "d", "b=2;c=3;a=4;d=5;"},
        {"set", "b", "c=3;a=4;d=5;b=6;"},
        {"+", "e", "c=3;a=4;d=5;b=6;e=7;"},
        {"delete", "e", "c=3;a=4;d=5;b=6;"},
        {"+", "f", "c=3;a=4;d=5;b=6;f=9;"},
        {"delete", "c", "a=4;d=5;b=6;f=9;"},
        {"set", "B", "a=4;d=5;b=6;f=9;B=11;"},
    };
    int value = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.step) + " " + s.name);
        // The counter also advances on deletes, which is why "f" gets 9 after "e" got 7. The
        // string dies with this pass, yet its value is compared again in later ones, so the
        // document must hold its own characters.
        const std::string text = std::to_string(++value);
        if (std::string(s.step) == "set")
            node->SetAttribute(s.name, std::string_view(text));
        else if (std::string(s.step) == "+")
            document.AddAttribute(node, s.name, document.Copy(std::string_view(text)));
        else
            EXPECT_TRUE(node->DeleteAttribute(s.name));
        EXPECT_EQ(attributes(*node), s.after);
    }
    // Attribute names are matched by case: "B" was added beside "b", and each keeps its own value.
    EXPECT_STREQ(node->FindAttribute("B"), "11");
    EXPECT_EQ(node->FindAttribute("c"), nullptr);
    EXPECT_EQ(node->GetAttribute(wxString("b")), "6");
}

TEST(XmlTreeTest, TextsOfEverySizeStayUntilTheDocumentIsCleared)
{
    CXmlDocument document;
    CXmlNode* root = document.SetRoot(wxString::FromUTF8("wurzel-\xC3\xBC"));
    const wxString wide = wxString::FromUTF8("\xE4\xB8\xAD\xF0\x9F\x98\x80");
    // Small and large pieces alike, past the size of any one block.
    size_t total = 0;
    // The value lengths climb in steps of 97, from an empty one at i = 0 to 38703 characters at i
    // = 399.
    for (int i = 0; i < 400; ++i) {
        total += size_t(i) * 97 % 70000;
        CXmlNode* child = root->AppendChild(i % 2 ? "odd" : "even");
        child->SetAttribute("v", std::string_view(std::string(size_t(i) * 97 % 70000, 'x')));
        child->AppendText(wide + wxString::Format("%d", i));
    }
    EXPECT_EQ(root->GetName(), wxString::FromUTF8("wurzel-\xC3\xBC"));
    int i = 0;
    for (const CXmlNode* child = root->GetChildren(); child; child = child->GetNext(), ++i) {
        // Each node must lead back to the document that owns it; the check is repeated on the root
        // after the swap.
        ASSERT_EQ(&child->GetDocument(), &document);
        EXPECT_EQ(std::string(child->FindAttribute("v")).size(), size_t(i) * 97 % 70000);
        EXPECT_EQ(child->GetNodeContent(), wide + wxString::Format("%d", i));
    }
    EXPECT_EQ(i, 400);
    EXPECT_EQ(root->GetLastChild()->GetNodeContent(), wide + "399");
    // The values alone add up to total; nodes, names and texts need room on top of that.
    EXPECT_GT(document.AllocatedBytes(), total);

    // Another document takes the content over; the first is as new.
    CXmlDocument other;
    // Swapping moves ownership but not the nodes: root keeps its address and now reports the other
    // document. The pointer stays usable only until that document is cleared below.
    other.Swap(document);
    EXPECT_EQ(document.GetRoot(), nullptr);
    EXPECT_EQ(other.GetRoot(), root);
    EXPECT_EQ(&root->GetDocument(), &other);
    other.Clear();
    EXPECT_EQ(other.GetRoot(), nullptr);
    EXPECT_EQ(other.AllocatedBytes(), 0u);
    EXPECT_EQ(other.GetVersion(), "1.0");
    other.SetRoot("again")->SetAttribute("x", "1");
    EXPECT_EQ(attributes(*other.GetRoot()), "x=1;");
}

TEST(XmlTreeTest, AReusedDocumentIsBuiltAgainAndWrittenInPieces)
{
    // Gives the same tree on each call, which the comparisons of size and text after reuse depend
    // on. The & and <> in the text make the writer escape something in every cell.
    const auto fill = [](CXmlDocument& document) {
        CXmlNode* root = document.SetRoot("project");
        for (int i = 0; i < 6000; ++i) {
            CXmlNode* cell = root->AppendChild("cell");
            cell->SetAttribute("margin", std::string_view(std::to_string(i)));
            cell->AppendText(wxString::Format("Track & <%d>", i));
        }
    };
    CXmlDocument document;
    fill(document);
    std::string whole;
    ASSERT_TRUE(document.Write(1, whole));
    // Makes sure the output exceeds 204800 bytes, so that writing in pieces really has to split
    // it.
    ASSERT_GT(whole.size(), size_t(200) << 10);

    std::vector<std::string> pieces;
    ASSERT_TRUE(document.Write(1, [&](const std::string& piece) { pieces.push_back(piece); }));
    EXPECT_GT(pieces.size(), 2u);
    std::string joined;
    for (const std::string& piece : pieces)
        joined += piece;
    // Pieces must arrive in order, without gaps or overlaps, to add up to the text written in one
    // go.
    EXPECT_EQ(joined, whole);

    // Built again in the memory it kept: the same blocks, the same text.
    const size_t allocated = document.AllocatedBytes();
    document.Reuse();
    EXPECT_EQ(document.GetRoot(), nullptr);
    // The count falls to 0 although the memory is kept, so the size to compare with has to be
    // taken before Reuse.
    EXPECT_EQ(document.AllocatedBytes(), 0u);
    fill(document);
    EXPECT_EQ(document.AllocatedBytes(), allocated);
    std::string again;
    ASSERT_TRUE(document.Write(1, again));
    EXPECT_EQ(again, whole);
}

} // namespace
} // namespace slx
