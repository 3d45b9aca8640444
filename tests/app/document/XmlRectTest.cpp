/*
 * Writes a rectangle as a child element with WriteXmlRect, reads it back with ReadXmlRect, and
 * checks what the reader does with a missing child, missing attributes and odd numbers.
 */
#include "app/document/XmlRect.h"
#include "tests/app/core/XmlTreeSupport.h"

#include <gtest/gtest.h>

namespace slx {
namespace {

TEST(XmlRectTest, WrittenRectangleReadsBack)
{
    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("item");
    // Numbers are written with six significant digits: 123.4567 becomes 123.457 and 1e6 becomes
    // 1e+06.
    WriteXmlRect(&node, ttm::CRect(1.5, -2, 123.4567, 1e6), "bounds");
    const CXmlNode* child = node.GetChildren();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetName(), "bounds");
    wxString attributes;
    for (const CXmlAttribute* a = child->GetAttributes(); a; a = a->GetNext())
        attributes += a->GetName() + "=" + a->GetValue() + ";";
    EXPECT_EQ(attributes, "x=1.5;y=-2;width=123.457;height=1e+06;");

    ttm::CRect rect;
    // The child is found whatever the case of its name.
    ASSERT_TRUE(ReadXmlRect(rect, "BOUNDS", &node));
    EXPECT_TRUE(rect.equals(ttm::CRect(1.5, -2, 123.457, 1e6), 1e-9));
}

TEST(XmlRectTest, MissingChildOrAttributeKeepsTheValues)
{
    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("item");
    ttm::CRect rect(1, 2, 3, 4);
    EXPECT_FALSE(ReadXmlRect(rect, "bounds", &node));
    EXPECT_TRUE(rect.equals(ttm::CRect(1, 2, 3, 4), 0.5));

    CXmlNode* child = node.AppendChild("bounds");
    // A decimal comma reads as a point. "wide" is no number and gives 0, while the absent y and
    // height keep 2 and 4.
    child->SetAttribute("x", "7,5");
    child->SetAttribute("width", "wide");
    EXPECT_TRUE(ReadXmlRect(rect, "bounds", &node));
    EXPECT_DOUBLE_EQ(rect.x, 7.5);
    EXPECT_DOUBLE_EQ(rect.y, 2);
    EXPECT_DOUBLE_EQ(rect.width, 0);
    EXPECT_DOUBLE_EQ(rect.height, 4);
}

} // namespace
} // namespace slx
