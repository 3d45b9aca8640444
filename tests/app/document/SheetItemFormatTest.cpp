#include "app/document/CSheetItemFormat.h"

#include "app/core/CWXError.h"
#include "app/core/Enumerations.h"
#include "tests/app/document/XmlAttributes.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

namespace slx {
namespace {

TEST(SheetItemFormatTest, EachKindStartsWithItsSize)
{
    struct Case
    {
        int type;
        double width, height, fold, inner;
        int folds;
    };
    const Case cases[] = {
        {ItemType::DVDCase, 273, 183, 16, 0, 1},      {ItemType::Booklet, 110, 180, 0, 0, 0},
        {ItemType::SlimCase, 121, 121, 0, 0, 0},      {ItemType::JewelCaseFront, 121, 121, 0, 0, 0},
        {ItemType::JewelCaseBack, 151, 118, 6, 0, 2}, {ItemType::Disc, 117, 117, 0, 41, 0},
        {ItemType::BluRayCase, 270, 150, 10, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const auto item = CSheetItemFormat::NewInstance(c.type);
        EXPECT_EQ(item->GetType(), c.type);
        EXPECT_EQ(item->width, c.width);
        EXPECT_EQ(item->height, c.height);
        EXPECT_EQ(item->widthFold, c.fold);
        EXPECT_EQ(item->innerDiameter, c.inner);
        EXPECT_EQ(item->topDistance + item->leftDistance + item->backgroundOverlap, 0);
        EXPECT_FALSE(item->folded);
        EXPECT_EQ(item->GetFoldCount(), c.folds);
    }
    for (const int type : {7, -1}) {
        try {
            CSheetItemFormat::NewInstance(type);
            ADD_FAILURE() << type;
        } catch (const wxutil::CWXError& error) {
            EXPECT_EQ(error.GetMessage(), "CSheetItemFormat.NewInstance unknwown type");
        }
    }
}

TEST(SheetItemFormatTest, FoldStripsLieWhereTheKindFolds)
{
    struct Case
    {
        int type;
        bool folded;
        double fold;
        int index;
        ttm::CRect expected;
    };
    // 100 x 50 items, so that the strips' places are easy to read.
    const Case cases[] = {
        {ItemType::DVDCase, false, 14, 0, {43, 0, 14, 50}},
        {ItemType::BluRayCase, false, 12, 5, {44, 0, 12, 50}},
        {ItemType::JewelCaseBack, false, 6, 0, {0, 0, 6, 50}},
        {ItemType::JewelCaseBack, false, 6, 1, {94, 0, 6, 50}},
        {ItemType::JewelCaseBack, false, 6, 2, {0, 0, 6, 50}},
        {ItemType::Booklet, true, 40, 0, {0, 0, 40, 50}},
        {ItemType::SlimCase, true, 60, 1, {0, 0, 60, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " index " << c.index);
        const auto item = CSheetItemFormat::NewInstance(c.type);
        item->width = 100;
        item->height = 50;
        item->widthFold = c.fold;
        item->folded = c.folded;
        EXPECT_TRUE(item->GetFoldRect(c.index).equals(c.expected, 1e-9));
    }

    // Below 0.0001 mm a length counts as zero.
    const auto back = CSheetItemFormat::NewInstance(ItemType::JewelCaseBack);
    back->widthFold = 0.00009;
    EXPECT_EQ(back->GetFoldCount(), 0);
    back->widthFold = -0.0001;
    EXPECT_EQ(back->GetFoldCount(), 2);
}

TEST(SheetItemFormatTest, WritesOnlyTheAttributesThatApply)
{
    struct Case
    {
        int type;
        bool folded;
        double fold;
        const char* expected;
    };
    const Case cases[] = {
        {ItemType::DVDCase, false, 16,
         "top-distance=5;left-distance=7.5;width=273;height=183;width-fold=16;"
         "background-overlap=2;"},
        {ItemType::Disc, false, 0,
         "top-distance=5;left-distance=7.5;width=117;height=117;inner-diameter=41;"
         "background-overlap=2;"},
        {ItemType::Booklet, true, 55.25,
         "top-distance=5;left-distance=7.5;width=110;height=180;width-fold=55.25;folded=true;"
         "background-overlap=2;"},
        {ItemType::JewelCaseBack, false, 0.00009,
         "top-distance=5;left-distance=7.5;width=151;height=118;background-overlap=2;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const auto item = CSheetItemFormat::NewInstance(c.type);
        item->topDistance = 5;
        item->leftDistance = 7.5;
        item->backgroundOverlap = 2;
        item->widthFold = c.fold;
        item->folded = c.folded;
        wxXmlNode node(wxXML_ELEMENT_NODE, "item");
        item->WriteXml(&node);
        EXPECT_EQ(AttributesOf(node), c.expected);

        // A fold width too small to be written reads back as the kind's default.
        if (IsZeroLength(c.fold))
            continue;
        const auto copy = CSheetItemFormat::NewInstance(c.type);
        copy->ReadXml(&node);
        wxXmlNode again(wxXML_ELEMENT_NODE, "item");
        copy->WriteXml(&again);
        EXPECT_EQ(AttributesOf(again), c.expected);
    }
}

TEST(SheetItemFormatTest, ReadingKeepsDefaultsForAbsentAttributes)
{
    wxXmlNode empty(wxXML_ELEMENT_NODE, "item");
    const auto disc = CSheetItemFormat::NewInstance(ItemType::Disc);
    disc->ReadXml(&empty);
    EXPECT_EQ(disc->width, 117);
    EXPECT_EQ(disc->height, 117);
    EXPECT_EQ(disc->innerDiameter, 41);

    wxXmlNode node(wxXML_ELEMENT_NODE, "item");
    node.AddAttribute("width", "12,5");
    node.AddAttribute("height", "tall");
    node.AddAttribute("folded", "TRUE");
    const auto booklet = CSheetItemFormat::NewInstance(ItemType::Booklet);
    booklet->ReadXml(&node);
    EXPECT_EQ(booklet->width, 12.5);
    EXPECT_EQ(booklet->height, 0);
    EXPECT_TRUE(booklet->folded);

    node.DeleteAttribute("folded");
    node.AddAttribute("folded", "yes");
    booklet->ReadXml(&node);
    EXPECT_FALSE(booklet->folded);
}

TEST(SheetItemFormatTest, FoldedItemsNameTheFoldAfterAComma)
{
    const auto booklet = CSheetItemFormat::NewInstance(ItemType::Booklet);
    const wxString plain = booklet->GetDisplayName();
    EXPECT_EQ(plain, ItemTypeToStr(ItemType::Booklet));
    booklet->folded = true;
    EXPECT_EQ(booklet->GetDisplayName(), plain + ",Folded");
}

} // namespace
} // namespace slx
