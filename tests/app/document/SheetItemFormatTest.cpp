/*
 * Checks the printable items of a sheet: their default sizes, fold strips, stored attributes,
 * display names, and the shapes and regions they build. The shape tests describe an item with
 * ItemCase, let Make build it, run one operation on an empty document and compare the result as
 * texts from ShapesOf, so the order of the shapes counts as well as their places and colours. The
 * region test works alike with RegionsOf on a set of controls. The other tests create items
 * directly, since Make replaces the defaults of the kind.
 */
#include "app/document/CSheetItemFormat.h"
#include "tests/app/core/XmlTreeSupport.h"

#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicDocument.h"

#include "app/core/CWXError.h"
#include "app/core/Enumerations.h"
#include "tests/app/document/ShapeText.h"
#include "tests/app/document/XmlAttributes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::RegionsOf;
using testing_support::ShapesOf;
using Texts = std::vector<std::string>;

/// An item of the kind, 100 x 60 (a disc 100 x 100 with a hole of 40) unless its case says
/// otherwise, so that the shapes' places are easy to read.
struct ItemCase
{
    // The cases fill these fields by position, so their order is part of every table below; fields
    // left out at the end take the values given here.
    int type;
    bool folded = false;
    double fold = 10;
    double overlap = 0;
    double width = 100;
    double height = 60;

    // The fold width, size and overlap are always overwritten, so the defaults of the kind don't
    // show in items built here. A disc also gets a hole of 40.
    tovu::P<CSheetItemFormat> Make() const
    {
        auto item = CSheetItemFormat::NewInstance(type);
        item->folded = folded;
        item->widthFold = fold;
        item->backgroundOverlap = overlap;
        item->width = width;
        // A height of 60 means "not given" for a disc and becomes 100. A disc of height 60 can't
        // be asked for, while 0 or 90 is taken as it stands.
        item->height = type == ItemType::Disc && height == 60 ? 100 : height;
        if (type == ItemType::Disc)
            item->innerDiameter = 40;
        return item;
    }
};

struct ShapeCase
{
    ItemCase item;
    // Handed to the operation as it is; operations that take no mode ignore it.
    int mode;
    // The result expected from the operation. The cases with false expect an empty list: an item
    // that can't be drawn must leave nothing behind in the container.
    bool added;
    Texts expected;
};

/// Runs `operation` on a fresh document for each case and compares its result and shapes.
void ExpectShapes(
    const std::vector<ShapeCase>& cases,
    const std::function<bool(const CSheetItemFormat&, CGraphicContainer&, int)>& operation)
{
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.item.type << " folded " << c.item.folded
                                        << " overlap " << c.item.overlap << " mode " << c.mode);
        // With a new document for each case, no shapes are left over from the one before.
        const auto document = CGraphicDocument::Create();
        // The item made here is a temporary that lives until the whole check has been evaluated,
        // so the operation may use the reference but must not keep it.
        EXPECT_EQ(operation(*c.item.Make(), *document, c.mode), c.added);
        EXPECT_EQ(ShapesOf(*document), c.expected);
    }
}

// Kinds with a spine have one fold from the start and the back of a jewel case has two. The
// remaining kinds start with none, as they are not folded and have no fold width.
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
        // The three distances are checked through their sum, which is 0 when each of them is.
        EXPECT_EQ(item->topDistance + item->leftDistance + item->backgroundOverlap, 0);
        EXPECT_FALSE(item->folded);
        EXPECT_EQ(item->GetFoldCount(), c.folds);
    }
    for (const int type : {7, -1}) {
        // Creating the item must throw: the failure after it is reached only if nothing was
        // thrown, and an exception of another type would leave the handler and fail the test.
        try {
            CSheetItemFormat::NewInstance(type);
            ADD_FAILURE() << type;
        } catch (const wxutil::CWXError& error) {
            // The text is compared exactly, so a change of the message has to be made here too.
            EXPECT_EQ(error.GetMessage(), "CSheetItemFormat.NewInstance unknwown type");
        }
    }
}

// A spine is centred: (100 - 14) / 2 = 43, and (100 - 12) / 2 = 44. The back of a jewel case has a
// strip at each side, the right one from 100 - 6 = 94. A folded booklet or slim case gives the
// part from the left edge up to the fold.
TEST(SheetItemFormatTest, FoldStripsLieWhereTheKindFolds)
{
    struct Case
    {
        int type;
        bool folded;
        double fold;
        // Only the jewel case back depends on the index: 1 is the right strip, while 0 and 2 both
        // give the left one. The Blu-ray case gives its only strip even for index 5.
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
    // The size of the number decides, not its sign, and the limit itself no longer counts as zero,
    // so -0.0001 still gives both folds.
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
    // Attributes appear in a fixed order. The hole is written for the disc alone, "folded" only
    // when it is true, and the fold width is left out for the disc and for the 0.00009 that counts
    // as zero.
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
        CXmlDocument nodeXml;
        CXmlNode& node = *nodeXml.SetRoot("item");
        item->WriteXml(&node);
        EXPECT_EQ(AttributesOf(node), c.expected);

        // A fold width too small to be written reads back as the kind's default.
        if (IsZeroLength(c.fold))
            continue;
        // The copy starts from the defaults of its kind, where the distances and the overlap are
        // 0, so the values 5, 7.5 and 2 can only come from the node.
        const auto copy = CSheetItemFormat::NewInstance(c.type);
        copy->ReadXml(&node);
        CXmlDocument againXml;
        CXmlNode& again = *againXml.SetRoot("item");
        copy->WriteXml(&again);
        EXPECT_EQ(AttributesOf(again), c.expected);
    }
}

TEST(SheetItemFormatTest, ReadingKeepsDefaultsForAbsentAttributes)
{
    CXmlDocument emptyXml;
    CXmlNode& empty = *emptyXml.SetRoot("item");
    const auto disc = CSheetItemFormat::NewInstance(ItemType::Disc);
    disc->ReadXml(&empty);
    EXPECT_EQ(disc->width, 117);
    EXPECT_EQ(disc->height, 117);
    EXPECT_EQ(disc->innerDiameter, 41);

    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("item");
    // A decimal comma is accepted, so this reads as 12.5. The next value is present but not a
    // number and gives 0, not the booklet's default height of 180. "TRUE" shows that upper case is
    // understood.
    node.SetAttribute("width", "12,5");
    node.SetAttribute("height", "tall");
    node.SetAttribute("folded", "TRUE");
    const auto booklet = CSheetItemFormat::NewInstance(ItemType::Booklet);
    booklet->ReadXml(&node);
    EXPECT_EQ(booklet->width, 12.5);
    EXPECT_EQ(booklet->height, 0);
    EXPECT_TRUE(booklet->folded);

    // Removing the attribute first keeps the test independent of what SetAttribute does with a
    // name that is already there.
    node.DeleteAttribute("folded");
    node.SetAttribute("folded", "yes");
    // The same booklet is read again and is still folded from the first time, so the result shows
    // that an unknown word sets the flag to false instead of leaving it alone.
    booklet->ReadXml(&node);
    EXPECT_FALSE(booklet->folded);
}

TEST(SheetItemFormatTest, FoldedItemsNameTheFoldAfterAComma)
{
    const auto booklet = CSheetItemFormat::NewInstance(ItemType::Booklet);
    const wxString plain = booklet->GetDisplayName();
    EXPECT_EQ(plain, ItemTypeToStr(ItemType::Booklet));
    booklet->folded = true;
    // The suffix follows the comma without a space.
    EXPECT_EQ(booklet->GetDisplayName(), plain + ",Folded");
}

TEST(SheetItemFormatTest, PreviewShapesPictureEachKind)
{
    const std::string black = " pen=000000 ";
    // An overlap of 2 goes all around: the frame starts at -2 and measures 100 + 4 by 60 + 4.
    const std::string frame2 = "rect -2,-2,104,64 pen=808080:dot fill=none";
    // In these cases mode 0 fills with the darker greys C8C8C8 and AAAAAA, and mode 1 with FFFFFF
    // and E6E6E6. Fold lines stop 1 short of each edge, from 1 to 59. The slim case has a fold
    // width of 40 but isn't folded, so it gets no line. The disc of width 0 adds nothing and
    // returns false.
    ExpectShapes(
        {
            {{ItemType::DVDCase, false, 10, 2},
             0,
             true,
             {"rect 0,0,100,60" + black + "fill=C8C8C8", "rect 45,0,10,60" + black + "fill=AAAAAA",
              frame2}},
            {{ItemType::BluRayCase},
             1,
             true,
             {"rect 0,0,100,60" + black + "fill=FFFFFF",
              "rect 45,0,10,60" + black + "fill=E6E6E6"}},
            {{ItemType::Booklet, true, 40},
             0,
             true,
             {"rect 0,0,100,60" + black + "fill=C8C8C8", "line 40,1 40,59 pen=808080:dot"}},
            {{ItemType::SlimCase, false, 40, 2},
             0,
             true,
             {"rect 0,0,100,60" + black + "fill=AAAAAA", frame2}},
            {{ItemType::JewelCaseFront, true, 50},
             1,
             true,
             {"rect 0,0,100,60" + black + "fill=E6E6E6", "line 50,1 50,59 pen=808080:dot"}},
            // Both fold lines, folded or not.
            {{ItemType::JewelCaseBack, false, 6},
             0,
             true,
             {"rect 0,0,100,60" + black + "fill=C8C8C8", "line 6,1 6,59 pen=808080:dot",
              "line 94,1 94,59 pen=808080:dot"}},
            // The overlap circles are centred at half the height.
            {{ItemType::Disc, false, 0, 2, 100, 90},
             0,
             true,
             {"circle 50,50 d100" + black + "fill=AAAAAA",
              "circle 50,50 d40" + black + "fill=C8C8C8",
              "circle 50,50 d15" + black + "fill=FFFFFF",
              "circle 50,45 d102 pen=808080:dot fill=none",
              "circle 50,45 d39 pen=808080:dot fill=none"}},
            {{ItemType::Disc, false, 0},
             1,
             true,
             {"circle 50,50 d100" + black + "fill=FFFFFF",
              "circle 50,50 d40" + black + "fill=E6E6E6",
              "circle 50,50 d15" + black + "fill=FFFFFF"}},
            {{ItemType::Disc, false, 0, 2, 0}, 0, false, {}},
        },
        [](const CSheetItemFormat& item, CGraphicContainer& target, int mode) {
            return item.CreatePreviewShape(target, mode);
        });
}

TEST(SheetItemFormatTest, OutlinesShowFramesAndFolds)
{
    // Outlines are never filled, so the frame is the same for each kind that has one, whatever the
    // mode.
    const std::string frame = "rect 0,0,100,60 pen=000000 fill=none";
    // The spine strips follow from the fold width: (100 - 10) / 2 = 45 and (100 - 20) / 2 = 40. A
    // slim case shows its line only when folded. The overlap of 2 given to the disc leaves its
    // three circles unchanged.
    ExpectShapes(
        {
            {{ItemType::DVDCase}, 0, true, {frame, "rect 45,0,10,60 pen=808080:dot fill=none"}},
            {{ItemType::BluRayCase, false, 20},
             0,
             true,
             {frame, "rect 40,0,20,60 pen=808080:dot fill=none"}},
            {{ItemType::SlimCase, true, 50}, 0, true, {frame, "line 50,1 50,59 pen=808080:dot"}},
            {{ItemType::SlimCase, false, 50}, 0, true, {frame}},
            {{ItemType::Booklet, true, 30}, 1, true, {frame, "line 30,1 30,59 pen=808080:dot"}},
            {{ItemType::JewelCaseFront}, 0, true, {frame}},
            // No frame: the back's outline is its two folds over the full height.
            {{ItemType::JewelCaseBack, false, 6},
             0,
             true,
             {"line 6,0 6,60 pen=808080:dot", "line 94,0 94,60 pen=808080:dot"}},
            {{ItemType::Disc, false, 0, 2},
             0,
             true,
             {"circle 50,50 d100 pen=000000 fill=none", "circle 50,50 d40 pen=000000 fill=none",
              "circle 50,50 d15 pen=000000 fill=none"}},
            {{ItemType::Disc, false, 0, 0, 0}, 0, false, {}},
        },
        [](const CSheetItemFormat& item, CGraphicContainer& target, int mode) {
            return item.CreateOutlineShape(target, mode);
        });
}

TEST(SheetItemFormatTest, BackgroundAndPrintableAreaCoverTheOverlap)
{
    // A rectangle grows by the overlap on every side, but a disc's diameter grows by the overlap
    // once: 100 + 2 = 102, and the hole shrinks to 40 - 2 = 38. With 46 the hole would be 40 - 46
    // = -6 wide, so only the outer circle of 146 is left. A disc of height 0 adds nothing.
    ExpectShapes(
        {
            {{ItemType::Booklet, false, 0, 2}, 4, true, {"rect -2,-2,104,64 pen=none fill=FFFFFF"}},
            {{ItemType::DVDCase}, 0, true, {"rect 0,0,100,60 pen=none fill=FFFFFF"}},
            // White where the design shows, black over the hole.
            {{ItemType::Disc, false, 0, 2},
             4,
             true,
             {"circle 50,50 d102 pen=FFFFFF fill=FFFFFF",
              "circle 50,50 d38 pen=000000 fill=000000"}},
            // A bleed wider than the hole covers it all: no hole, not one turned inside out.
            {{ItemType::Disc, false, 0, 46}, 4, true, {"circle 50,50 d146 pen=FFFFFF fill=FFFFFF"}},
            {{ItemType::Disc, false, 0, 2, 100, 0}, 1, false, {}},
        },
        [](const CSheetItemFormat& item, CGraphicContainer& target, int mode) {
            return item.CreateBackgroundShape(target, mode);
        });
    // The area is a shape with neither pen nor fill, so it has a place and a size but draws
    // nothing. The mode in these cases has no effect.
    ExpectShapes(
        {
            {{ItemType::JewelCaseFront, false, 0, 2},
             0,
             true,
             {"rect -2,-2,104,64 pen=none fill=none"}},
            // The disc grows by half the overlap on each side.
            {{ItemType::Disc, false, 0, 2, 100, 90},
             0,
             true,
             {"circle 50,45 d102 pen=none fill=none"}},
        },
        [](const CSheetItemFormat& item, CGraphicContainer& target, int) {
            return item.CreatePrintableAreaShape(target);
        });
}

TEST(SheetItemFormatTest, CropMarksLieOnTheEdgesAndReachOutAtTheFolds)
{
    using testing_support::Number;
    // Built with the same Number as ShapeText, so that both sides write a coordinate alike. Pen
    // and line width are the same for all marks of an item; only the disc's circles are dotted.
    const auto mark = [](double x1, double y1, double x2, double y2) {
        return "line " + Number(x1) + "," + Number(y1) + " " + Number(x2) + "," + Number(y2)
            + " pen=808080 w0.2";
    };
    // Corners and mid-height points of a 100 x 60 item.
    const Texts item = {
        mark(0, 0, 5, 0),     mark(0, 0, 0, 5),       mark(100, 0, 95, 0),
        mark(100, 0, 100, 5), mark(100, 60, 95, 60),  mark(100, 60, 100, 55),
        mark(0, 60, 0, 55),   mark(0, 60, 5, 60),     mark(0, 30, 0, 25),
        mark(0, 30, 0, 35),   mark(100, 30, 100, 25), mark(100, 30, 100, 35),
    };
    /// The item's marks, then at each x left, up and right from the top edge and left, right
    /// and down from the bottom edge.
    const auto withFoldMarks = [&](std::vector<double> xs) {
        Texts all = item;
        // The texts are compared in order, so both marks of the top edge's folds come before those
        // of the bottom edge. One fold adds 2 x 3 = 6 marks to the item's 12, two folds add 12.
        for (const int y : {0, 60}) {
            for (const double x : xs) {
                all.push_back(mark(x, y, x - 5, y));
                // Fold marks point away from the item: up to -5 at the top edge and down to 65 at
                // the bottom one, while the marks beside them run along the edge.
                if (y == 0)
                    all.push_back(mark(x, y, x, -5));
                all.push_back(mark(x, y, x + 5, y));
                if (y == 60)
                    all.push_back(mark(x, y, x, 65));
            }
        }
        return all;
    };
    // A spine gets marks at both of its edges: 45 and 45 + 10 = 55, or 40 and 40 + 20 = 60. The
    // jewel case back has them at 6 and 100 - 6 = 94. A disc has no edges to mark and gets two
    // dotted circles instead, one for the rim and one for the hole.
    ExpectShapes(
        {
            {{ItemType::SlimCase}, 0, true, item},
            // A folded item's fold marks sit at half its width, whatever its fold width.
            {{ItemType::Booklet, true, 30}, 0, true, withFoldMarks({50})},
            {{ItemType::DVDCase, false, 10}, 0, true, withFoldMarks({45, 55})},
            {{ItemType::BluRayCase, false, 20}, 0, true, withFoldMarks({40, 60})},
            {{ItemType::JewelCaseBack, false, 6}, 0, true, withFoldMarks({6, 94})},
            {{ItemType::Disc, false, 0},
             0,
             true,
             {"circle 50,50 d100 pen=808080:dot fill=none w0.2",
              "circle 50,50 d40 pen=808080:dot fill=none w0.2"}},
        },
        [](const CSheetItemFormat& item, CGraphicContainer& target, int) {
            return item.AddCropMarks(target);
        });
}

TEST(SheetItemFormatTest, RegionsNameTheItemsParts)
{
    struct Case
    {
        ItemCase item;
        Texts expected;
        // In each case this equals the box of the background region, overlap included.
        ttm::CRect contentBox;
    };
    const std::string background = "background[background] 0,0,100,60 Background";
    // The overlap widens regions at the item's outer edges but not at a fold. For the booklet
    // folded at 40 with an overlap of 2, the back runs from -2 to 40 and is 42 wide, and the front
    // runs from 40 to 102 and is 62 wide. Without overlap the parts add up to the width: 45 + 10 +
    // 45 for the DVD case and 6 + 88 + 6 for the jewel case back.
    const Case cases[] = {
        {{ItemType::Booklet, false, 0, 3, 110, 180},
         {"background[background] -3,-3,116,186 Background"},
         {-3, -3, 116, 186}},
        {{ItemType::Booklet, true, 40, 2},
         {"background[background] -2,-2,104,64 Background", "back[back] -2,-2,42,64 Back",
          "front[front] 40,-2,62,64 Front"},
         {-2, -2, 104, 64}},
        {{ItemType::DVDCase},
         {background, "back[back] 0,0,45,60 Back", "spine[spine] 45,0,10,60 Spine",
          "front[front] 55,0,45,60 Front"},
         {0, 0, 100, 60}},
        {{ItemType::BluRayCase, false, 20},
         {background, "back[back] 0,0,40,60 Back", "spine[spine] 40,0,20,60 Spine",
          "front[front] 60,0,40,60 Front"},
         {0, 0, 100, 60}},
        {{ItemType::JewelCaseBack, false, 6},
         {background, "fold-left[fold-left] 0,0,6,60 Left Fold", "body[body] 6,0,88,60 Body",
          "fold-right[fold-right] 94,0,6,60 Right Fold"},
         {0, 0, 100, 60}},
        {{ItemType::Disc, false, 0, 0, 100, 100},
         {"background[background] 0,0,100,100 Background"},
         {0, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.item.type << " folded " << c.item.folded);
        const auto controls = CGraphicControls::Create();
        EXPECT_TRUE(c.item.Make()->AddRegions(*controls));
        EXPECT_EQ(RegionsOf(*controls), c.expected);
        // This check is fatal, so a missing content box ends the test before its bounds are
        // compared, and the cases after it don't run.
        ASSERT_TRUE(controls->HasContentBox());
        EXPECT_TRUE(controls->GetBounds().equals(c.contentBox, 1e-9));
    }
}

} // namespace
} // namespace slx
