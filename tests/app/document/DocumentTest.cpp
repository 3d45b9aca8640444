/*
 * Checks how a document takes its items from a format, what happens to designs when the format
 * changes, and how documents and theme items are read from and written to XML. FormatWith builds
 * the one-sheet formats, Draw gives items a design, and TypesOf and Box reduce results to values
 * that compare and print well. The fixture registers a factory for rectangles, which reading a
 * design needs, and its list of known formats answers the lookups made by ReadXml. Round trips
 * write a document, read it into a second one and compare the text that one writes in turn.
 */
#include "app/document/CDocument.h"
#include "tests/app/core/XmlTreeSupport.h"
#include "app/document/CGraphicRectangle.h"
#include "app/document/CThemeItem.h"
#include "app/document/GraphicType.h"

#include "app/core/Enumerations.h"
#include "tests/app/document/TestElements.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace slx {
namespace {

using testing_support::XmlText;

/// A one-sheet format with an item of each (type, width, folded) in that order.
tovu::P<CDocumentFormat> FormatWith(const wxString& id,
                                    const std::vector<std::pair<int, double>>& items,
                                    bool folded = false)
{
    auto format = CDocumentFormat::Create();
    format->id = id;
    for (const auto& [type, width] : items) {
        // A new format already has its first sheet, so items can be added at once. AddItem gives
        // back the item, which is then changed in place.
        auto item = format->GetSheet(0)->AddItem(CSheetItemFormat::NewInstance(type));
        item->width = width;
        // The flag goes on every item, whatever its kind; FindItem decides whether it counts.
        item->folded = folded;
    }
    return format;
}

std::vector<int> TypesOf(const CDocument& document)
{
    std::vector<int> types;
    for (int i = 0; i < document.GetItemCount(); ++i)
        types.push_back(document.GetItem(i)->GetFormat()->GetType());
    return types;
}

/// The rectangle as "x y width height", for messages that show both sides.
std::string Box(const ttm::CRect& r)
{
    return wxString::Format("%g %g %g %g", r.x, r.y, r.width, r.height).utf8_string();
}

void Draw(const CItemBase& item, double x)
{
    // The rectangle is always 10 x 5 at y = 1 and only x differs, enough to tell several of them
    // apart in the written XML.
    item.GetDocument()->AddElement(
        CGraphicRectangle::Create(*wxRED_PEN, *wxGREEN_BRUSH, x, 1, 10, 5));
}

/// Parses `text`; the document owns the tree.
const CXmlNode* Parse(CXmlDocument& document, const wxString& text)
{
    // A failed parse is recorded but does not stop the test, since this function has to return a
    // value.
    EXPECT_TRUE(testing_support::ParseXml(document, text));
    return document.GetRoot();
}

class DocumentTest : public testing::Test
{
protected:
    // Only the rectangle's factory: other tests of this program rely on classes without one.
    void SetUp() override
    {
        // The factory table outlives the test, so whatever is set here must be taken out again in
        // TearDown.
        SetGraphicElementFactory(GraphicType::Rectangle, []() -> tovu::P<CGraphicElement> {
            return CGraphicRectangle::Create();
        });
    }
    void TearDown() override { SetGraphicElementFactory(GraphicType::Rectangle, nullptr); }

    /// Finds only the formats of `known`.
    CDocument::FormatLookup Lookup()
    {
        // The function refers to the fixture's list and does not copy it, so it finds formats
        // added later too, but must not be called after the fixture is gone.
        return [this](const wxString& id) {
            for (const auto& format : known) {
                if (format->id == id)
                    return format;
            }
            // An unknown id gives a null pointer, not a default format; what to do then is left to
            // the document.
            return tovu::P<CDocumentFormat>();
        };
    }

    std::vector<tovu::P<CDocumentFormat>> known;
};

TEST_F(DocumentTest, NewDocumentIsDisabledWithAnEmptyA4Format)
{
    const auto document = CDocument::Create(TargetType::Booklet);
    EXPECT_FALSE(document->enabled);
    EXPECT_EQ(TargetType::Booklet, document->targetType);
    EXPECT_EQ(0, document->GetItemCount());
    // Stops the test if there is no sheet, because the next checks reach into sheet 0.
    ASSERT_EQ(1, document->GetFormat()->GetSheetCount());
    EXPECT_EQ(0, document->GetFormat()->GetSheet(0)->GetItemCount());
    // The width of A4 in mm.
    EXPECT_EQ(210, document->GetFormat()->GetSheet(0)->width);
}

TEST_F(DocumentTest, SetFormatGivesEachTargetItsItemTypesInOrder)
{
    // Every kind, the back before the front and a second booklet at the end.
    const auto format = FormatWith("all",
                                   {{ItemType::BluRayCase, 1},
                                    {ItemType::JewelCaseBack, 2},
                                    {ItemType::Disc, 3},
                                    {ItemType::JewelCaseFront, 4},
                                    {ItemType::SlimCase, 5},
                                    {ItemType::Booklet, 6},
                                    {ItemType::DVDCase, 7},
                                    {ItemType::Booklet, 8}});
    // The jewel case wants its front first although the format lists the back first, so the order
    // comes from the target. Booklet expects one item although the format has two.
    const std::vector<std::pair<int, std::vector<int>>> cases = {
        {TargetType::DVDCase, {ItemType::DVDCase}},
        {TargetType::Booklet, {ItemType::Booklet}},
        {TargetType::SlimCase, {ItemType::SlimCase}},
        {TargetType::JewelCase, {ItemType::JewelCaseFront, ItemType::JewelCaseBack}},
        {TargetType::BluRay, {ItemType::BluRayCase}},
        {TargetType::Disc, {ItemType::Disc}},
    };
    for (const auto& [target, types] : cases) {
        SCOPED_TRACE(target);
        const auto document = CDocument::Create(target);
        document->SetFormat(format);
        // Compares pointers: the document holds the very format it was given, not a copy.
        EXPECT_EQ(format, document->GetFormat());
        EXPECT_EQ(types, TypesOf(*document));
        // The same list must come from TargetItemTypes, so that function and SetFormat cannot
        // drift apart.
        EXPECT_EQ(types, TargetItemTypes(target));
    }
    const auto booklet = CDocument::Create(TargetType::Booklet);
    booklet->SetFormat(format);
    // Widths serve as markers here: the booklets have 6 and 8, so 6 shows that the earlier one was
    // taken.
    EXPECT_EQ(6, booklet->GetItem(0)->GetFormat()->width) << "the first booklet of the format";
}

TEST_F(DocumentTest, SetFormatKeepsDesignsOfKindsBothFormatsOffer)
{
    const auto document = CDocument::Create(TargetType::JewelCase);
    const auto both =
        FormatWith("a", {{ItemType::JewelCaseFront, 120}, {ItemType::JewelCaseBack, 150}});
    document->SetFormat(both);
    // Items and design are held here so that the later checks can tell the same object from an
    // equal new one.
    const tovu::P<CItem> front = document->GetItem(0);
    const tovu::P<CItem> back = document->GetItem(1);
    const tovu::P<CGraphicDocument> frontDesign = front->GetDocument();
    Draw(*front, 0);
    Draw(*back, 0);

    // Asked before the change: the format without a back has no place for its design.
    const auto frontOnly = FormatWith("b", {{ItemType::JewelCaseFront, 240}});
    // Only asks: the document still has both items afterwards, and the format it already uses
    // displaces nothing.
    EXPECT_EQ(std::vector<tovu::P<CItem>>{back}, document->DesignsWithoutPlace(*frontOnly));
    EXPECT_TRUE(document->DesignsWithoutPlace(*both).empty());

    // The front stays with its design and takes the new size; the back is set aside.
    document->SetFormat(frontOnly);
    ASSERT_EQ(1, document->GetItemCount());
    EXPECT_EQ(front, document->GetItem(0));
    EXPECT_EQ(frontDesign, document->GetItem(0)->GetDocument());
    EXPECT_EQ(1, frontDesign->GetCount());
    // The item object is kept but its format is replaced, so the width goes from 120 to 240.
    EXPECT_EQ(240, front->GetFormat()->width);
    ASSERT_TRUE(frontDesign->HasContentBox());
    // The content box follows the new item size. The height is the default of the kind, as
    // FormatWith sets widths only.
    EXPECT_EQ(Box(ttm::CRect(0, 0, 240, front->GetFormat()->height)),
              Box(frontDesign->GetBounds()));
    EXPECT_EQ(std::vector<tovu::P<CItem>>{back}, document->GetSetAsideItems());
    // A file written meanwhile holds what the document shows.
    CXmlDocument xml;
    CXmlNode& node = *xml.SetRoot("jewel-case");
    document->WriteXml(&node, nullptr);
    // The back still exists in memory as a set-aside item, but it must not reach the file.
    EXPECT_EQ(std::string::npos, XmlText(&node).find("jewel-case-back"));

    // A format with a back gives the design back, on the new outline.
    document->SetFormat(
        FormatWith("c", {{ItemType::JewelCaseBack, 160}, {ItemType::JewelCaseFront, 120}}));
    // The new format lists the back first, yet the front stays item 0. The back is the object set
    // aside earlier, with its one rectangle, and has left the set-aside list.
    ASSERT_EQ(2, document->GetItemCount());
    EXPECT_EQ(front, document->GetItem(0));
    EXPECT_EQ(back, document->GetItem(1));
    EXPECT_EQ(1, back->GetDocument()->GetCount());
    EXPECT_EQ(160, back->GetFormat()->width);
    EXPECT_TRUE(document->GetSetAsideItems().empty());

    // An item without a design is set aside without a word; a new project forgets them all.
    back->GetDocument()->RemoveAll();
    // The front-only format would still displace the back, but with its design emptied there is
    // nothing to lose and so nothing to report.
    EXPECT_TRUE(document->DesignsWithoutPlace(*frontOnly).empty());
    document->SetFormat(FormatWith("d", {{ItemType::JewelCaseBack, 150}}));
    // Now the front loses its place and is kept with its design, while the back stays in use.
    EXPECT_EQ(std::vector<tovu::P<CItem>>{front}, document->GetSetAsideItems());
    document->Clear();
    EXPECT_TRUE(document->GetSetAsideItems().empty());
}

TEST_F(DocumentTest, FindItemUsesTheFoldOfFoldingKindsOnly)
{
    struct Case
    {
        int target;
        int type;
        bool foldedFlag;
        bool foundFolded;
    };
    // The flag set in the format and the fold under which the item is found agree for booklet,
    // slim case and front. For the other kinds a flag of true is ignored and the item is found as
    // unfolded.
    const Case cases[] = {
        {TargetType::Booklet, ItemType::Booklet, true, true},
        {TargetType::Booklet, ItemType::Booklet, false, false},
        {TargetType::SlimCase, ItemType::SlimCase, true, true},
        {TargetType::JewelCase, ItemType::JewelCaseFront, true, true},
        {TargetType::JewelCase, ItemType::JewelCaseBack, true, false},
        {TargetType::DVDCase, ItemType::DVDCase, true, false},
        {TargetType::BluRay, ItemType::BluRayCase, true, false},
        {TargetType::Disc, ItemType::Disc, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const auto document = CDocument::Create(c.target);
        document->SetFormat(FormatWith("f", {{c.type, 100}}, c.foldedFlag));
        const tovu::P<CItem> item = document->FindItem(c.type, c.foundFolded);
        ASSERT_TRUE(item);
        EXPECT_EQ(c.type, item->GetFormat()->GetType());
        // The opposite fold must find nothing, which shows that the fold really takes part in the
        // search.
        EXPECT_FALSE(document->FindItem(c.type, !c.foundFolded));
        // Asks for a kind the document does not hold: Disc everywhere, except in the disc
        // document, where 0 is used.
        EXPECT_FALSE(document->FindItem(c.type == ItemType::Disc ? 0 : ItemType::Disc, false));
    }
}

TEST_F(DocumentTest, ClearDisablesAndEmptiesButKeepsTheFormat)
{
    const auto document = CDocument::Create(TargetType::Disc);
    const auto format = FormatWith("d", {{ItemType::Disc, 120}});
    document->SetFormat(format);
    // A new document is disabled, so it is enabled first to make the effect of Clear visible.
    document->enabled = true;
    document->Clear();
    EXPECT_FALSE(document->enabled);
    EXPECT_EQ(0, document->GetItemCount());
    // Only the items go; the format stays for whatever is put into the document next.
    EXPECT_EQ(format, document->GetFormat());
}

TEST_F(DocumentTest, XmlFormRoundTripsAndKeepsTheEnabledFlag)
{
    known.push_back(
        FormatWith("jc", {{ItemType::JewelCaseFront, 120}, {ItemType::JewelCaseBack, 150}}));
    const auto document = CDocument::Create(TargetType::JewelCase);
    document->SetFormat(known[0]);
    // One rectangle in front and two in the back: the counts differ, so swapped items would show
    // when read.
    Draw(*document->GetItem(0), 2);
    Draw(*document->GetItem(1), 4);
    Draw(*document->GetItem(1), 6);

    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("jewel-case");
    // The node already carries another format id, which writing must replace rather than keep.
    node.SetAttribute("format", "old");
    document->WriteXml(&node, nullptr);
    const std::string written = XmlText(&node);
    // Position 0 ties the match to the start of the text, so nothing may come before the format
    // id, the front and its design.
    EXPECT_EQ(0u, written.find("<jewel-case format=\"jc\"><jewel-case-front><graphic-document>"))
        << written;
    EXPECT_NE(std::string::npos,
              written.find("</jewel-case-front><jewel-case-back><graphic-document>"));
    // No item has a theme, so the attribute is left out instead of being written empty.
    EXPECT_EQ(std::string::npos, written.find("theme-name"));

    const auto read = CDocument::Create(TargetType::JewelCase);
    // The flag is not part of the XML. It is set before reading to show that ReadXml leaves it as
    // it was.
    read->enabled = true;
    read->ReadXml(&node, nullptr, Lookup());
    EXPECT_TRUE(read->enabled);
    EXPECT_EQ(known[0], read->GetFormat());
    ASSERT_EQ(2, read->GetItemCount());
    EXPECT_EQ(1, read->GetItem(0)->GetDocument()->GetCount());
    EXPECT_EQ(2, read->GetItem(1)->GetDocument()->GetCount());
    CXmlDocument againXml;
    CXmlNode& again = *againXml.SetRoot("jewel-case");
    read->WriteXml(&again, nullptr);
    // Equal text after reading and writing again shows that nothing the XML form holds was lost or
    // changed on the way.
    EXPECT_EQ(written, XmlText(&again));
}

TEST_F(DocumentTest, ReadingFollowsTheFileAndNeverLeavesAnItemWithoutFormat)
{
    // Two booklets in the format, so that it matters which one the items read below are given.
    known.push_back(FormatWith("bk", {{ItemType::Booklet, 120}, {ItemType::Booklet, 240}}));
    CXmlDocument xml;
    // The items cover an unknown theme with a content box of its own, a tag in capitals without a
    // design, an unknown tag, and a disc that a booklet target would not offer.
    const CXmlNode* root = Parse(xml, R"(<booklet format="bk">
        <booklet theme-name="no such theme"><graphic-document>
          <content-box x="0" y="0" width="50" height="60"/><rectangle/></graphic-document></booklet>
        <BOOKLET/>
        <no-such-kind><graphic-document/></no-such-kind>
        <disc/>
      </booklet>)");
    const auto document = CDocument::Create(TargetType::Booklet);
    document->ReadXml(root, nullptr, Lookup());

    // Each child element gives one item in file order. The tag is matched without regard to case,
    // and an unknown tag becomes a DVD case rather than being dropped.
    EXPECT_EQ(
        (std::vector<int>{ItemType::Booklet, ItemType::Booklet, ItemType::DVDCase, ItemType::Disc}),
        TypesOf(*document));
    // Booklets take the format's first booklet; the others the default of their kind.
    EXPECT_EQ(known[0]->FindItemFormat(ItemType::Booklet), document->GetItem(1)->GetFormat());
    for (int index : {2, 3}) {
        SCOPED_TRACE(index);
        const auto itemFormat = document->GetItem(index)->GetFormat();
        const auto defaults = CSheetItemFormat::NewInstance(itemFormat->GetType());
        EXPECT_EQ(defaults->width, itemFormat->width);
        EXPECT_EQ(defaults->height, itemFormat->height);
    }
    const tovu::P<CItem> first = document->GetItem(0);
    // A theme name that finds nothing leaves the item without a theme, and its design is read all
    // the same.
    EXPECT_FALSE(first->GetTheme());
    EXPECT_EQ(1, first->GetDocument()->GetCount());
    // The content box in the file, 50 x 60, wins over the size of the item's format, which is 120
    // wide.
    EXPECT_EQ(Box(ttm::CRect(0, 0, 50, 60)), Box(first->GetDocument()->GetBounds()));
    // Items without design are empty, with the item's size as content box.
    for (int index : {1, 3}) {
        SCOPED_TRACE(index);
        const tovu::P<CItem> item = document->GetItem(index);
        EXPECT_EQ(0, item->GetDocument()->GetCount());
        // Item 1 has the known format's size and item 3 the default of its kind. Item 2 is left
        // out of the loop because its element does hold a design, if an empty one.
        EXPECT_EQ(Box(ttm::CRect(0, 0, item->GetFormat()->width, item->GetFormat()->height)),
                  Box(item->GetDocument()->GetBounds()));
    }
}

TEST_F(DocumentTest, UnknownFormatIdGivesATemporaryDefaultFormatOfThatId)
{
    CXmlDocument xml;
    const auto document = CDocument::Create(TargetType::Disc);
    // No lookup is passed, so the id cannot be resolved to a format.
    document->ReadXml(Parse(xml, "<disc format=\"gone.7\"><disc/></disc>"), nullptr);
    const auto format = document->GetFormat();
    EXPECT_EQ("gone.7", format->id);
    EXPECT_TRUE(format->isTemporary);
    EXPECT_EQ(1, format->GetSheetCount());
    ASSERT_EQ(1, document->GetItemCount());
    EXPECT_EQ(ItemType::Disc, document->GetItem(0)->GetFormat()->GetType());
}

TEST_F(DocumentTest, ThemeItemReadsItsKindAndFormatFromTheElement)
{
    struct Case
    {
        const char* xml;
        int type;
        bool folded;
        double width;
    };
    // A tag in capitals is recognised, and an unknown tag gives a DVD case that still takes the
    // width 99 from its format element. Without a format element the item gets the default width
    // of its kind.
    const Case cases[] = {
        {"<BOOKLET><format folded=\"true\" width=\"220\"/></BOOKLET>", ItemType::Booklet, true,
         220},
        {"<disc><format width=\"118\"/><graphic-document><rectangle/></graphic-document></disc>",
         ItemType::Disc, false, 118},
        {"<whatever><format width=\"99\"/></whatever>", ItemType::DVDCase, false, 99},
        {"<slim-case/>", ItemType::SlimCase, false,
         CSheetItemFormat::NewInstance(ItemType::SlimCase)->width},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        CXmlDocument xml;
        const auto item = CThemeItem::Create();
        // Before reading, a theme item has no format at all; its kind becomes known only from the
        // tag.
        EXPECT_FALSE(item->GetFormat());
        item->ReadXml(Parse(xml, c.xml), nullptr);
        ASSERT_TRUE(item->GetFormat());
        EXPECT_EQ(c.type, item->GetFormat()->GetType());
        EXPECT_EQ(c.folded, item->GetFormat()->folded);
        EXPECT_EQ(c.width, item->GetFormat()->width);
        // Theme items do not get their size as content box when read, unlike the document items in
        // the tests above.
        EXPECT_FALSE(item->GetDocument()->HasContentBox());
        EXPECT_EQ(item->GetFormat()->GetDisplayName(), item->GetDisplayName());
    }
}

TEST_F(DocumentTest, ThemeItemFormRoundTrips)
{
    const auto item = CThemeItem::Create();
    auto format = CSheetItemFormat::NewInstance(ItemType::JewelCaseFront);
    // Folded is set to true here so that the flag has to survive the trip through XML.
    format->folded = true;
    item->SetItemFormat(format);
    Draw(*item, 3);
    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("jewel-case-front");
    item->WriteXml(&node, nullptr);
    const std::string written = XmlText(&node);
    // The format comes before the design, as the first child of the item.
    EXPECT_EQ(0u, written.find("<jewel-case-front><format ")) << written;
    // The design directly follows the closed format element and starts with its bounding box.
    EXPECT_NE(std::string::npos, written.find("/><graphic-document><bounding-box"));

    const auto read = CThemeItem::Create();
    read->ReadXml(&node, nullptr);
    EXPECT_TRUE(read->GetFormat()->folded);
    CXmlDocument againXml;
    CXmlNode& again = *againXml.SetRoot("jewel-case-front");
    read->WriteXml(&again, nullptr);
    EXPECT_EQ(written, XmlText(&again));

    read->Clear();
    EXPECT_EQ(0, read->GetDocument()->GetCount());
    // After Clear the design is empty but has a content box.
    EXPECT_TRUE(read->GetDocument()->HasContentBox());
}

} // namespace
} // namespace slx
