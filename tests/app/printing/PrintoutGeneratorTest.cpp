// Laying items out on printout sheets: the project's items once each, copies of a sheet's
// items, and what cannot be placed.
#include "app/printing/CPrintoutGenerator.h"

#include "app/core/Enumerations.h"
#include "app/document/CDocumentFormat.h"
#include "app/document/CItem.h"
#include "app/document/CProject.h"
#include "app/document/CSheetFormat.h"
#include "app/document/CSheetItemFormat.h"
#include "app/document/GraphicType.h"

#include "tests/app/document/TestElements.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::TestElement;

// Slot letters of the layouts.
const std::map<char, int> kLetterTypes = {
    {'D', ItemType::Disc}, {'F', ItemType::JewelCaseFront}, {'B', ItemType::JewelCaseBack}};

// A letter missing from the table makes at throw std::out_of_range, so a mistyped layout fails its
// test at once instead of yielding a sheet with some other outline.
int itemTypeOf(char letter)
{
    return kLetterTypes.at(letter);
}

char letterOf(int itemType)
{
    for (const auto& [letter, type] : kLetterTypes) {
        if (type == itemType)
            return letter;
    }
    return '?';
}

/// A paper format of one sheet per layout text, one outline per letter.
tovu::P<CDocumentFormat> makeFormat(const std::vector<std::string>& layouts)
{
    auto format = CDocumentFormat::Create();
    // The sheets must exist before the loop fetches them by index. An empty list leaves the format
    // without any sheet, which the NoLayoutAtAll case relies on.
    format->SetSheetCount(static_cast<int>(layouts.size()));
    for (size_t s = 0; s < layouts.size(); ++s) {
        // Letters are added left to right, so a letter's position is also the index of its outline
        // and later of its slot: in "FBD" the disc is slot 2.
        for (char letter : layouts[s])
            format->GetSheet(static_cast<int>(s))
                ->AddItem(CSheetItemFormat::NewInstance(itemTypeOf(letter)));
    }
    return format;
}

/// An item of the outline with a design of one element.
tovu::P<CItem> designedItem(const tovu::P<CSheetItemFormat>& outline)
{
    auto item = CItem::Create();
    item->SetItemFormat(outline);
    item->GetDocument()->AddElement(TestElement::create(GraphicType::Rectangle));
    return item;
}

/// One character per slot: the item's name, '#' free and blocked, '.' free.
std::vector<std::string> describe(const CPrintoutDocument& document,
                                  const std::map<const CItem*, char>& names)
{
    std::vector<std::string> sheets;
    for (int s = 0; s < document.GetSheetCount(); ++s) {
        std::string text;
        const auto sheet = document.GetSheet(s);
        for (int i = 0; i < sheet->GetSlotCount(); ++i) {
            const auto slot = sheet->GetSlot(i);
            // Blocked is asked only of free slots. For a filled one names.at throws when the
            // item's address was not registered, so a copy has to be the source's own object and
            // not a clone.
            if (!slot->IsFree())
                text += names.at(slot->GetItem().get());
            else
                text += slot->IsBlocked() ? '#' : '.';
        }
        sheets.push_back(text);
    }
    return sheets;
}

struct CopiesCase
{
    // Also becomes the suffix of the generated test's name, so it must be unique within the suite
    // and free of spaces and punctuation.
    const char* name;
    /// The source sheet's layout.
    std::string layout;
    /// Per slot: an item name placed there, or '.' for a free slot.
    std::string placed;
    // Total wanted of each item, the one already on the sheet included: 2 with "A.." on three disc
    // slots adds one more and gives "AA.".
    int copies;
    std::vector<std::string> expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of CopiesCase.
void PrintTo(const CopiesCase& c, std::ostream* out)
{
    *out << c.name;
}

class GenerateCopies : public testing::TestWithParam<CopiesCase>
{};

// Rebuilds the source sheet from the case's text and compares the slots of the generated sheets.
// The expected texts pin the filling order: a free slot before the item is blocked, copies go to
// later free slots of the same type, and a new sheet opens only when none is left. With ".A" and 3
// copies, slot 0 is blocked and slot 1 keeps the item, giving "#A"; the two remaining copies fill
// a second sheet as "AA".
TEST_P(GenerateCopies, RepeatsEachItemAfterItsPosition)
{
    const CopiesCase& c = GetParam();
    const auto format = makeFormat({c.layout});
    auto sheet = CPrintoutSheet::Create();
    sheet->SetDocumentFormat(format);
    sheet->SetSheetFormat(format->GetSheet(0));
    std::map<const CItem*, char> names;
    // The index doubles as the slot number, so placed must not be longer than the layout.
    for (size_t i = 0; i < c.placed.size(); ++i) {
        if (c.placed[i] == '.')
            continue;
        const auto slot = sheet->GetSlot(static_cast<int>(i));
        const auto item = designedItem(slot->GetOutline());
        slot->SetItem(item);
        names[item.get()] = c.placed[i];
    }

    const auto document = CPrintoutGenerator::Create()->GenerateCopies(*sheet, c.copies);

    EXPECT_EQ(describe(*document, names), c.expected);
    for (int s = 0; s < document->GetSheetCount(); ++s) {
        EXPECT_EQ(document->GetSheet(s)->GetSheetFormat(), format->GetSheet(0));
        EXPECT_EQ(document->GetSheet(s)->GetDocumentFormat(), format);
    }
}

// In the "FDD" case the only front slot is taken, so the second copy opens a second sheet. The
// first sheet's disc slots are expected as '#' because no disc was placed there, while the same
// slots on the new sheet stay '.'. Zero copies gives the same result as one, since the item
// already placed is kept.
INSTANTIATE_TEST_SUITE_P(
    Sheets, GenerateCopies,
    testing::Values(CopiesCase{"OneCopyKeepsTheSheet", "DD", "A.", 1, {"A."}},
                    CopiesCase{"OneCopyBlocksPlacesBeforeTheItem", "DD", ".A", 1, {"#A"}},
                    CopiesCase{"CopyFillsTheNextFreePlaceOfTheSheet", "DDD", "A..", 2, {"AA."}},
                    CopiesCase{"MovedItemLeavesTheFirstPlaceBlocked", "DD", ".A", 3, {"#A", "AA"}},
                    CopiesCase{"EveryItemCountsItsOwnCopies", "DD", "AB", 2, {"AB", "AB"}},
                    CopiesCase{"ItemsOfSeveralTypes", "FB", "AB", 3, {"AB", "AB", "AB"}},
                    CopiesCase{"FreeTypeWithoutItemStaysBlocked", "FDD", "A..", 2, {"A##", "A.."}},
                    CopiesCase{"ZeroCopiesPlacesNothingMore", "DD", "A.", 0, {"A."}}),
    [](const testing::TestParamInfo<CopiesCase>& info) { return info.param.name; });

/// Enables the target on the format and gives the listed item types of it a design.
void designTarget(CProject& project, int target, const tovu::P<CDocumentFormat>& format,
                  const std::vector<int>& designedTypes)
{
    auto document = project.GetDocument(target);
    document->enabled = true;
    document->SetFormat(format);
    for (int i = 0; i < document->GetItemCount(); ++i) {
        auto item = document->GetItem(i);
        // Items of types not listed keep an empty design; an empty list enables the target with
        // nothing to print.
        for (int type : designedTypes) {
            if (item->GetFormat()->GetType() == type)
                item->GetDocument()->AddElement(TestElement::create(GraphicType::Rectangle));
        }
    }
}

// Whether targets share a sheet depends on their format: the separate jewel and discs formats give
// "Fb" and "Dd", while two targets on the one shared format land together as "fBD". "Dd" also
// shows that a designed disc is placed once although two slots would take it.
TEST(GenerateFromProject, PlacesEachDesignedItemOfEnabledTargetsOnce)
{
    const auto jewel = makeFormat({"FB"});
    const auto discs = makeFormat({"DD"});
    const auto shared = makeFormat({"FBD"});
    struct Case
    {
        const char* name;
        std::function<void(CProject&)> design;
        /// Per sheet: the layout's letters with the filled slots in upper case, free in lower.
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"NoDesignNoSheet",
         [&](CProject& p) { designTarget(p, TargetType::JewelCase, jewel, {}); },
         {}},
        {"FrontAndBackShareTheirSheet",
         [&](CProject& p) {
             designTarget(p, TargetType::JewelCase, jewel,
                          {ItemType::JewelCaseFront, ItemType::JewelCaseBack});
         },
         {"FB"}},
        {"EmptyDesignIsLeftOut",
         [&](CProject& p) {
             designTarget(p, TargetType::JewelCase, jewel, {ItemType::JewelCaseBack});
         },
         {"fB"}},
        {"DisabledTargetIsLeftOut",
         [&](CProject& p) {
             designTarget(p, TargetType::Disc, discs, {ItemType::Disc});
             // Has to follow designTarget, which switches the target on.
             p.GetDocument(TargetType::Disc)->enabled = false;
         },
         {}},
        {"DifferentFormatsNeverShareASheet",
         [&](CProject& p) {
             designTarget(p, TargetType::JewelCase, jewel, {ItemType::JewelCaseFront});
             designTarget(p, TargetType::Disc, discs, {ItemType::Disc});
         },
         {"Fb", "Dd"}},
        {"TargetsOfOneFormatShareASheet",
         [&](CProject& p) {
             designTarget(p, TargetType::Disc, shared, {ItemType::Disc});
             designTarget(p, TargetType::JewelCase, shared, {ItemType::JewelCaseBack});
         },
         {"fBD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto project = CProject::Create();
        c.design(*project);
        const auto document = CPrintoutGenerator::Create()->GenerateFromProject(*project);
        std::vector<std::string> sheets;
        for (int s = 0; s < document->GetSheetCount(); ++s) {
            std::string text;
            const auto sheet = document->GetSheet(s);
            for (int i = 0; i < sheet->GetSlotCount(); ++i) {
                const auto slot = sheet->GetSlot(i);
                // The letter comes from the slot's outline, not from the item, so a wrongly typed
                // item would still spell the expected text; the type check below catches that.
                const char letter = letterOf(slot->GetOutline()->GetType());
                text += slot->IsFree() ? static_cast<char>(std::tolower(letter)) : letter;
                if (!slot->IsFree()) {
                    EXPECT_EQ(slot->GetItem()->GetFormat()->GetType(),
                              slot->GetOutline()->GetType());
                }
            }
            sheets.push_back(text);
        }
        EXPECT_EQ(sheets, c.expected);
    }
}

// "FD" has a single disc slot, so each of the three calls needs a sheet of its own, the first
// included as the document starts empty. If later discs went to "DD", two of them would share a
// sheet and the count would be 2.
TEST(PlaceItem, OpensSheetsOfTheFirstLayoutWithTheType)
{
    // The second layout carries discs too, but only the first is ever used.
    const auto format = makeFormat({"FD", "DD"});
    const auto item = designedItem(format->GetSheet(0)->GetItem(1));
    auto document = CPrintoutDocument::Create();
    const auto generator = CPrintoutGenerator::Create();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(generator->PlaceItem(*document, format, item));

    ASSERT_EQ(document->GetSheetCount(), 3);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(document->GetSheet(s)->GetSheetFormat(), format->GetSheet(0));
        EXPECT_EQ(document->GetSheet(s)->GetSlot(1)->GetItem(), item);
    }
}

TEST(PlaceItem, ItemWithoutMatchingSlotIsSkipped)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> layouts;
        int itemType;
        bool itemFolded;
    };
    // A folded front on a format that offers only unfolded fronts opens no empty sheet.
    const std::vector<Case> cases = {
        {"TypeNowhere", {"FB"}, ItemType::Disc, false},
        {"FoldDiffers", {"FB"}, ItemType::JewelCaseFront, true},
        {"NoLayoutAtAll", {}, ItemType::Disc, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto format = makeFormat(c.layouts);
        auto outline = CSheetItemFormat::NewInstance(c.itemType);
        outline->folded = c.itemFolded;
        auto document = CPrintoutDocument::Create();
        // Put in beforehand so that the count of 1 and the same pointer afterwards prove that a
        // refused item neither adds a sheet nor replaces one.
        auto existing = CPrintoutSheet::Create();
        document->AddSheet(existing);

        EXPECT_FALSE(
            CPrintoutGenerator::Create()->PlaceItem(*document, format, designedItem(outline)));
        ASSERT_EQ(document->GetSheetCount(), 1);
        EXPECT_EQ(document->GetSheet(0), existing);
    }
}

// Slots, searches and names need only the layout, so no document format is set here.
TEST(PrintoutSheet, FindsSlotsAndNamesItsItems)
{
    const auto format = makeFormat({"FDD"});
    auto sheet = CPrintoutSheet::Create();
    sheet->SetSheetFormat(format->GetSheet(0));
    ASSERT_EQ(sheet->GetSlotCount(), 3);
    EXPECT_EQ(sheet->GetItemNames(), "");
    EXPECT_EQ(sheet->FindFilledSlot(ItemType::Disc), nullptr);

    // Built on the outline of slot 1 yet expected in slot 2 below: an item fits any slot of its
    // kind, not just the one its outline came from.
    const auto disc = designedItem(format->GetSheet(0)->GetItem(1));
    sheet->GetSlot(1)->SetBlocked(true);
    EXPECT_EQ(sheet->FindFreeSlot(*disc), sheet->GetSlot(2));
    sheet->GetSlot(2)->SetItem(disc);
    // Slot 1 is still empty but blocked and slot 2 is now filled, so nothing is left for a disc.
    EXPECT_EQ(sheet->FindFreeSlot(*disc), nullptr);
    EXPECT_EQ(sheet->FindFilledSlot(ItemType::Disc), sheet->GetSlot(2));

    sheet->GetSlot(0)->SetItem(designedItem(format->GetSheet(0)->GetItem(0)));
    // The names follow the order of the slots, not of filling: the front went in last and is named
    // first.
    EXPECT_EQ(sheet->GetItemNames(),
              ItemTypeToStr(ItemType::JewelCaseFront) + ", " + ItemTypeToStr(ItemType::Disc));
}

} // namespace
} // namespace slx
