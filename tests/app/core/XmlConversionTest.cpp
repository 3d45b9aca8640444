/*
 * Checks how values pass between C++ variables and XML attribute text: doubles, 32-bit and 64-bit
 * integers, booleans and strings, along with child lookup and the filtering of characters. Most
 * tests walk a table, writing each row's text into attribute "v" of a node, reading it back and
 * comparing both the returned flag and the stored value, since a failed read may still store
 * something. Nodes belong to a document local to the test, so that document has to outlive them.
 * The closing tests send hostile text through the filter alone, then through a full write and
 * parse.
 */
#include "app/core/XmlConversion.h"
#include "tests/app/core/XmlTreeSupport.h"

#include "tests/app/core/ModelTextSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

namespace slx {
namespace {

// The fallback text tells a missing attribute from one that is present but empty.
wxString attribute(const CXmlNode& node, const char* name)
{
    return node.GetAttribute(name, "<absent>");
}

/// Sets the attribute "v" as a file would hold it.
void setValue(CXmlNode& node, const char* text)
{
    node.DeleteAttribute("v");
    node.SetAttribute("v", text);
}

/// Each case's text read as attribute "v": its result and value; an absent attribute
/// leaves the value alone.
template <typename T, typename Case, size_t N>
void expectReads(const Case (&cases)[N], bool (*read)(const CXmlNode*, const wxString&, T&))
{
    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("n");
    for (const Case& c : cases) {
        setValue(node, c.text);
        // No row expects 99, so a reader that fails without storing anything is caught: "abc" has
        // to leave 0 here, not the old value.
        T value = 99;
        EXPECT_EQ(read(&node, "v", value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    T untouched = 99;
    EXPECT_FALSE(read(&node, "absent", untouched));
    EXPECT_EQ(untouched, 99);
}

/// The node's attribute names in their order.
wxString attributeOrder(const CXmlNode& node)
{
    wxString names;
    for (const CXmlAttribute* a = node.GetAttributes(); a; a = a->GetNext())
        names += a->GetName() + ";";
    return names;
}

TEST(XmlConversionTest, DoublesAreWrittenWithSixDigitsAndAFullStop)
{
    // The user's decimal comma never reaches the file.
    const test::ScopedConventions conventions(MeasurementSystem::Metric, ",", ".");
    // Six significant digits, not six decimals: 123.4567 rounds to 123.457. The exponent form
    // starts at 1e6 and below 0.0001, so 0.0001 stays as it is while 0.00001 becomes 1e-05.
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {121.5, "121.5"},   {0.1, "0.1"},       {123.4567, "123.457"},
        {-2.25, "-2.25"},   {1e6, "1e+06"},     {1234567, "1.23457e+06"},
        {0.0001, "0.0001"}, {0.00001, "1e-05"}, {100, "100"},
        {0, "0"},
    };
    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("n");
    for (const auto& c : cases) {
        SetXmlDouble(&node, "v", c.value);
        EXPECT_EQ(attribute(node, "v"), c.text) << c.value;
    }
}

TEST(XmlConversionTest, DoublesAreReadAcceptingACommaAndBothExponentForms)
{
    // A comma or a full stop may mark the decimals, but not both, so "1.234,5" fails. Spaces on
    // either side, "nan", "inf" and hexadecimal fail too, though strtod would take some of them.
    // Each failure stores 0.
    const struct
    {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"12,5", true, 12.5}, {"12.5", true, 12.5}, {"1e3", true, 1000},   {"1e+006", true, 1e6},
        {"1e+06", true, 1e6}, {"-0.5", true, -0.5}, {"1.234,5", false, 0}, {" 5", false, 0},
        {"5 ", false, 0},     {"", false, 0},       {"abc", false, 0},     {"nan", false, 0},
        {"inf", false, 0},    {"0x10", false, 0},
    };
    expectReads(cases, GetXmlDouble);
}

TEST(XmlConversionTest, ParseDoubleClampsOnlyToLimitsAboveMinusOne)
{
    // Each limit is judged by itself and counts only when above -1. With 0 and -1, "-5" is raised
    // to 0 and has no upper bound; with -2 and -1 both limits are off and -5 stays; -0.5 still
    // counts as a minimum. Clamping is no failure: "150" gives 100 and true.
    const struct
    {
        const char* text;
        double minimum, maximum;
        bool ok;
        double value;
    } cases[] = {
        {"150", 0, 100, true, 100}, {"150", -1, -1, true, 150},   {"-5", 0, -1, true, 0},
        {"-5", -2, -1, true, -5},   {"-5", -0.5, 10, true, -0.5}, {"x", 0, 100, false, 0},
    };
    for (const auto& c : cases) {
        double value = 99;
        EXPECT_EQ(ParseDouble(c.text, value, c.minimum, c.maximum), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text << " " << c.minimum << " " << c.maximum;
    }
    // The user's own decimal point is read as well.
    const test::ScopedConventions conventions(MeasurementSystem::Metric, "'");
    double value = 0;
    EXPECT_TRUE(ParseDouble("2'5", value, -1, -1));
    EXPECT_EQ(value, 2.5);
}

TEST(XmlConversionTest, IntegersFollowWcstolInThirtyTwoBits)
{
    const int kMax = std::numeric_limits<int>::max();
    const int kMin = std::numeric_limits<int>::min();
    // The number at the start is stored even when the read fails: "7.5" returns false but leaves
    // 7. Values out of range are clamped to the nearest limit and return false, so only the flag
    // tells "2147483648" from a genuine "2147483647". Unlike doubles, a leading space is accepted.
    const struct
    {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"007", true, 7},
        {"-12", true, -12},
        {"+5", true, 5},
        {" 42", true, 42},
        {"7.5", false, 7},
        {"12abc", false, 12},
        {"abc", false, 0},
        {"", false, 0},
        {"2147483647", true, kMax},
        {"-2147483648", true, kMin},
        {"2147483648", false, kMax},
        {"-2147483649", false, kMin},
        {"99999999999999999999999", false, kMax},
    };
    expectReads(cases, GetXmlInt);

    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("n");
    // The smallest int has no positive counterpart in 32 bits, so a writer that negated the value
    // first would fail here.
    SetXmlInt(&node, "i", kMin);
    int value = 0;
    EXPECT_TRUE(GetXmlInt(&node, "i", value));
    EXPECT_EQ(value, kMin);
}

TEST(XmlConversionTest, SixtyFourBitIntegersKeepEveryDigit)
{
    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("n");
    // Above the 32-bit maximum of 2147483647, so any step through an int would change the digits.
    SetXmlInt64(&node, "size", 3000000000LL);
    EXPECT_EQ(attribute(node, "size"), "3000000000");
    int64_t value = 0;
    EXPECT_TRUE(GetXmlInt64(&node, "size", value));
    EXPECT_EQ(value, 3000000000LL);

    SetXmlInt64(&node, "min", std::numeric_limits<int64_t>::min());
    EXPECT_TRUE(GetXmlInt64(&node, "min", value));
    EXPECT_EQ(value, std::numeric_limits<int64_t>::min());

    // One more than the largest int64_t: the read fails and stores the maximum, as the 32-bit
    // reader does.
    node.SetAttribute("big", "9223372036854775808");
    EXPECT_FALSE(GetXmlInt64(&node, "big", value));
    EXPECT_EQ(value, std::numeric_limits<int64_t>::max());
}

TEST(XmlConversionTest, BooleansAreTrueOnlyForTrueInAnyCase)
{
    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("n");
    SetXmlBool(&node, "yes", true);
    SetXmlBool(&node, "no", false);
    EXPECT_EQ(attribute(node, "yes"), "true");
    EXPECT_EQ(attribute(node, "no"), "false");

    const struct
    {
        const char* text;
        bool value;
    } cases[] = {{"true", true}, {"TRUE", true}, {"True", true},  {"false", false},
                 {"1", false},   {"", false},    {"true ", false}};
    for (const auto& c : cases) {
        setValue(node, c.text);
        // Starts as the opposite of the expected value, so a reader that stored nothing would fail
        // on every row.
        bool value = !c.value;
        EXPECT_EQ(GetXmlBool(&node, "v", value), c.value) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // The return value is the boolean itself, not a success flag, so false also stands for an
    // absent attribute. Only the variable shows the difference: it keeps its preset, which lets
    // callers supply a default.
    bool preset = true;
    EXPECT_FALSE(GetXmlBool(&node, "absent", preset));
    EXPECT_TRUE(preset);
}

TEST(XmlConversionTest, RewrittenAttributeMovesToTheEnd)
{
    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("n");
    SetXmlInt(&node, "a", 1);
    SetXmlInt(&node, "b", 2);
    SetXmlInt(&node, "a", 3);
    EXPECT_EQ(attributeOrder(node), "b;a;");
    EXPECT_EQ(attribute(node, "a"), "3");
}

TEST(XmlConversionTest, ChildrenAreElementsFoundIgnoringCase)
{
    CXmlDocument rootXml;
    CXmlNode& root = *rootXml.SetRoot("root");
    // wx names text nodes "text": a search for an element "text" must pass over them.
    root.AppendText("  ");
    CXmlNode* format = AppendXmlChild(&root, "format");
    CXmlNode* text = AppendXmlChild(&root, "text");
    AppendXmlChild(&root, "Format");
    // Both "format" and "Format" exist; the first in document order wins, even over a later exact
    // match.
    EXPECT_EQ(FindXmlChild(&root, "Format"), format);
    EXPECT_EQ(FindXmlChild(&root, "TEXT"), text);
    EXPECT_EQ(FindXmlChild(&root, "sheet"), nullptr);
    EXPECT_EQ(FindXmlChild(nullptr, "sheet"), nullptr);
    EXPECT_EQ(format->GetType(), wxXML_ELEMENT_NODE);
    EXPECT_EQ(format->GetChildren(), nullptr);
    EXPECT_EQ(format->GetAttributes(), nullptr);
}

/// Every character below U+0020, the two non-characters and a lone surrogate.
wxString textWithEveryControl()
{
    // The letters a and z enclose the characters to be dropped. The loop starts at U+0000, so any
    // step that treats the text as a C string would stop after "a" and lose the tail, whose
    // characters take two, three and four bytes in UTF-8.
    wxString text = "a";
    for (wchar_t c = 0; c < 0x20; ++c)
        text += wxUniChar(c);
    text += wxUniChar(0xFFFE);
    text += wxUniChar(0xFFFF);
    text += wxUniChar(0xD800);
    text += wxString::FromUTF8("z\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    return text;
}

TEST(XmlConversionTest, SafeTextDropsWhatXmlCannotCarry)
{
    // Of the controls only tab, line feed and carriage return survive, in the ascending order in
    // which the loop added them.
    const wxString expected =
        "a\t\n\rz" + wxString::FromUTF8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(XmlSafeText(textWithEveryControl()), expected);

    // The halves of one character in separate units stay as that character.
    wxString pair = "x";
    pair += wxUniChar(0xD83D);
    pair += wxUniChar(0xDE00);
    EXPECT_EQ(XmlSafeText(pair), wxString::FromUTF8("x\xF0\x9F\x98\x80"));
    // The same two halves in reverse order form no character, so both are dropped.
    wxString lowFirst = "x";
    lowFirst += wxUniChar(0xDE00);
    lowFirst += wxUniChar(0xD83D);
    EXPECT_EQ(XmlSafeText(lowFirst), "x");
}

TEST(XmlConversionTest, FileWithEveryControlCharacterReloads)
{
    const wxString expected =
        "a\t\n\rz" + wxString::FromUTF8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    std::string file;
    {
        CXmlDocument document;
        CXmlNode* root = document.SetRoot("project");
        // SetXmlString gets the raw text and must filter it itself, whereas the text node below is
        // given text already filtered by the caller.
        SetXmlString(root, "title", textWithEveryControl());
        AppendXmlChild(root, "text")->AppendText(XmlSafeText(textWithEveryControl()));
        ASSERT_TRUE(document.Write(1, file));
    }
    CXmlDocument reloaded;
    ASSERT_TRUE(testing_support::ParseXml(reloaded, file));
    const CXmlNode* root = reloaded.GetRoot();
    ASSERT_NE(root, nullptr);
    // An XML parser turns a literal tab or line break in an attribute into a space, and a literal
    // carriage return in text into a line feed. Both comparisons therefore hold only if the writer
    // puts such characters out as references.
    EXPECT_EQ(attribute(*root, "title"), expected);
    const CXmlNode* text = FindXmlChild(root, "text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetNodeContent(), expected);
}

} // namespace
} // namespace slx
