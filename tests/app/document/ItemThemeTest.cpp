// Applying a theme to an item: what stays, what is replaced, where the theme's elements land,
// and a themed jewel-case front and disc label for a person to look at.
#include "app/document/CContent.h"
#include "tests/app/core/XmlTreeSupport.h"
#include "app/document/CGraphicCircle.h"
#include "app/document/CGraphicControl.h"
#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicDocumentMask.h"
#include "app/document/CGraphicRectangle.h"
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicText.h"
#include "app/document/CItem.h"
#include "app/document/CSheetItemFormat.h"
#include "app/document/CTheme.h"
#include "app/document/CThemeItem.h"
#include "app/document/GraphicElements.h"
#include "app/document/GraphicType.h"

#include "tests/app/document/ItemTestSupport.h"
#include "tests/app/document/TestElements.h"

#include "app/core/Enumerations.h"
#include "app/paint/CPaintInfo.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/richtext/richtextbuffer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::MakeContent;
using testing_support::MakeText;
using testing_support::TestElement;

// Tolerance of expectRect, there to absorb floating-point rounding from factors such as 1.1 and
// nothing larger. Centres, table widths and containment are compared with a wider 1e-6 in the
// tests below.
constexpr double kEpsilon = 1e-9;

// Starts from the kind's stock format and overrides the five values below. Everything else, such
// as the inner diameter of a disc, stays as NewInstance set it, so a test that depends on another
// value has to assign it afterwards.
tovu::P<CSheetItemFormat> format(int kind, double width, double height, double fold = 0,
                                 double overlap = 0, bool folded = false)
{
    tovu::P<CSheetItemFormat> result = CSheetItemFormat::NewInstance(kind);
    result->width = width;
    result->height = height;
    result->widthFold = fold;
    result->backgroundOverlap = overlap;
    result->folded = folded;
    return result;
}

// The position is the top left corner, not the centre. The transparent pen leaves the fill as the
// visible part, and an empty tag adds none, which makes the rectangle an untagged element.
tovu::P<CGraphicRectangle> box(double x, double y, double width, double height,
                               const wxString& tag = wxString(), const wxColour& colour = *wxBLUE)
{
    tovu::P<CGraphicRectangle> rectangle =
        CGraphicRectangle::Create(*wxTRANSPARENT_PEN, wxBrush(colour), x, y, width, height);
    if (!tag.empty())
        rectangle->SetTag(tag, true);
    return rectangle;
}

// A non-empty content id binds the element, so `value` is then a mere placeholder that applying
// the theme replaces. With an empty id the text itself is kept and only its "_(...)" markup gets
// translated.
tovu::P<CGraphicText> text(const wxString& value, const wxString& contentId, double x, double y,
                           double width, double height)
{
    wxRichTextBuffer buffer = MakeText(value);
    wxRichTextAttr centred;
    centred.SetAlignment(wxTEXT_ALIGNMENT_CENTRE);
    // The range runs to the end of the buffer's own range, so the alignment covers every paragraph
    // and not just the first.
    buffer.SetStyle(wxRichTextRange(0, buffer.GetOwnRange().GetEnd()), centred);
    tovu::P<CGraphicText> element = CGraphicText::Create();
    element->SetRichTextBuffer(buffer);
    element->SetContentId(contentId);
    element->SetSize(width, height);
    element->SetTopLeft(x, y);
    return element;
}

// Uses EXPECT and not ASSERT, so a misplaced element reports all four wrong values at once and the
// calling test goes on.
void expectRect(const CGraphicBase& element, double x, double y, double width, double height)
{
    const ttm::CPoint topLeft = element.GetTopLeft();
    const ttm::CPoint size = element.GetSize();
    EXPECT_NEAR(topLeft.x, x, kEpsilon);
    EXPECT_NEAR(topLeft.y, y, kEpsilon);
    EXPECT_NEAR(size.x, width, kEpsilon);
    EXPECT_NEAR(size.y, height, kEpsilon);
}

class ItemThemeTest : public ::testing::Test
{
protected:
    // Runs before each test of this fixture and of ShippedThemeTest, which derives from it. The
    // registration is therefore repeated within one process and has to tolerate that.
    void SetUp() override { RegisterGraphicElements(); }
};

// The old design mixes untagged elements with tagged ones in different states. Both untagged
// elements have to stay, whether modified or empty. Of the tagged ones, just the modified,
// non-empty one bound to "note" stays; the unmodified one, the one bound to "$title", the empty
// one and the background have to go.
TEST_F(ItemThemeTest, UsersElementsAndChangedThemeElementsSurvive)
{
    const tovu::P<CThemeItem> themeItem = CThemeItem::Create();
    themeItem->SetItemFormat(format(ItemType::Booklet, 100, 100));
    themeItem->GetDocument()->AddElement(box(10, 10, 20, 20));
    const tovu::P<CItem> item = CItem::Create();
    item->SetItemFormat(format(ItemType::Booklet, 100, 100));

    // Adds the element to the item's design at once and returns it, so the calls below also fix
    // the original stacking order. Results are kept just for the elements that are expected to
    // survive.
    const auto element = [&](const wxString& tag, bool modified, const wxString& contentId,
                             bool empty) {
        tovu::P<TestElement> result = TestElement::create(GraphicType::Rectangle);
        if (!tag.empty())
            result->SetTag(tag, true);
        result->SetModified(modified);
        result->SetContentId(contentId);
        result->empty = empty;
        item->GetDocument()->AddElement(result);
        return result;
    };
    const auto user = element("", true, "$title", false);
    element("theme", false, "", false);
    const auto changed = element("theme", true, "note", false);
    element("theme", true, "$title", false);
    element("theme", true, "", true);
    element("background", true, "", false);
    const auto user2 = element("", false, "", true);

    const tovu::P<CTheme> theme = CTheme::Create();
    EXPECT_TRUE(item->ApplyTheme(*MakeContent("T", 0), *themeItem, theme));
    EXPECT_EQ(item->GetTheme(), theme);

    const tovu::P<CGraphicDocument> design = item->GetDocument();
    // One copied theme element plus three survivors. The copy comes first, beneath the rest; the
    // untagged elements follow in their old order, and the changed theme element moves behind them
    // although it was added before user2.
    ASSERT_EQ(design->GetCount(), 4);
    const tovu::P<CGraphicElement> copied = design->GetElement(0);
    EXPECT_EQ(copied->GetType(), GraphicType::Rectangle);
    EXPECT_TRUE(copied->HasTag("theme"));
    EXPECT_EQ(design->GetElement(1), user);
    EXPECT_EQ(design->GetElement(2), user2);
    EXPECT_EQ(design->GetElement(3), changed);
    // A surviving theme element turns into one of the user's own: it loses its tag, its modified
    // flag and its content id. Without the tag, a later theme treats it like the untagged elements
    // above.
    EXPECT_FALSE(changed->HasTag("theme"));
    EXPECT_FALSE(changed->IsModified());
    EXPECT_EQ(changed->GetContentId(), "");
    // The user's own elements are kept as they were.
    EXPECT_TRUE(user->IsModified());
    EXPECT_EQ(user->GetContentId(), "$title");
}

TEST_F(ItemThemeTest, ThemeElementsFitTheContentBoxOrTheirRegion)
{
    // Theme: DVD case 200 x 100 with a 20 mm spine at x 90 .. 110. Item: 300 x 200, spine 40
    // at x 130 .. 170, overlap 5. The whole design scales by (1.5, 2) about the centres;
    // spine and background elements follow their regions.
    const struct
    {
        const char* name;
        bool themeFolded;
        const char* tag;
        double x, y, width, height;
        double fx, fy, fwidth, fheight;
    } cases[] = {
        {"plain", false, "", 10, 10, 40, 20, 15, 20, 60, 40},
        {"spine", false, "spine", 95, 10, 10, 20, 140, 20, 20, 40},
        {"background", false, "background", 0, 0, 200, 100, -5, -5, 310, 210},
        // A folded theme lists more regions than the item: the extra spine has no partner
        // and the element follows the whole design.
        {"spine of a longer list", true, "spine", 95, 10, 10, 20, 142.5, 20, 15, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tovu::P<CThemeItem> themeItem = CThemeItem::Create();
        themeItem->SetItemFormat(format(ItemType::DVDCase, 200, 100, 20, 0, c.themeFolded));
        themeItem->GetDocument()->AddElement(box(c.x, c.y, c.width, c.height, c.tag));
        const tovu::P<CItem> item = CItem::Create();
        item->SetItemFormat(format(ItemType::DVDCase, 300, 200, 40, 5));
        item->ApplyTheme(*MakeContent("T", 0), *themeItem, CTheme::Create());
        ASSERT_EQ(item->GetDocument()->GetCount(), 1);
        // Traced for "spine": the region grows from 20 to 40, a factor of 2, so x is 130 + (95 -
        // 90) * 2 = 140 and the width 20. Without a matching region the factor is 300 / 200 = 1.5,
        // giving 95 * 1.5 = 142.5 and a width of 15. The background covers the item plus 5 on each
        // side, hence 310 x 210 at -5.
        expectRect(*item->GetDocument()->GetElement(0), c.fx, c.fy, c.fwidth, c.fheight);
    }
}

TEST_F(ItemThemeTest, ThemeWithoutContentBoxOrExtentKeepsFiniteGeometry)
{
    // No format: no content box and no regions. The theme's only element is flat, so the
    // design's height stays unscaled while its width is stretched to the item.
    const tovu::P<CThemeItem> themeItem = CThemeItem::Create();
    // With no format, the extent of this element, 100 x 0, stands in for the design's size. The
    // width factor is 200 / 100 = 2, but a height of 0 cannot serve as a divisor. The element
    // stays at y 50, which is the middle of the item as well.
    themeItem->GetDocument()->AddElement(box(0, 50, 100, 0));
    const tovu::P<CItem> item = CItem::Create();
    item->SetItemFormat(format(ItemType::Booklet, 200, 100));
    item->ApplyTheme(*MakeContent("T", 0), *themeItem, CTheme::Create());
    expectRect(*item->GetDocument()->GetElement(0), 0, 50, 200, 0);
}

/// A theme item of `kind` at the format's default size with a background, bound texts, a
/// marked text and a table of contents of number, title and file name columns.
tovu::P<CThemeItem> richThemeItem(int kind)
{
    const tovu::P<CThemeItem> themeItem = CThemeItem::Create();
    themeItem->SetItemFormat(CSheetItemFormat::NewInstance(kind));
    const tovu::P<CSheetItemFormat> f = themeItem->GetFormat();
    const tovu::P<CGraphicDocument> design = themeItem->GetDocument();
    // The order of adding sets the indexes that ContentFillsEveryItemKind reads: background 0,
    // title 1, subtitle 2, marked text 3 and table 4. A new element belongs at the end, or those
    // indexes must change too.
    design->AddElement(box(0, 0, f->width, f->height, "background", wxColour(250, 230, 180)));
    const double x = 0.15 * f->width;
    const double y = 0.08 * f->height;
    const double width = 0.7 * f->width;
    design->AddElement(text("x", "$title", x, y, width, 10));
    design->AddElement(text("x", "$subtitle", x, y + 10, width, 8));
    design->AddElement(text("_(Title) / _(Artist)", "", x, y + 20, width, 8));
    // The helper gives a single title column with a heading row and an item row. Inserting at 0
    // pushes the title column to index 1, and inserting at 2 appends the last column, which
    // matches the order of `columns` below.
    const tovu::P<CGraphicTable> contents = testing_support::MakeContentsTable({"head", "$items"});
    contents->InsertColumn(0, 10);
    contents->InsertColumn(2, 20);
    const char* columns[] = {"$item-index", "$item-title", "$item-filename"};
    for (int column = 0; column < 3; ++column) {
        contents->GetColumn(column)->SetContentId(columns[column]);
        // Row 1 is the "$items" row, the one repeated for each track, so its cells carry the ids.
        // The heading cells in row 0 stay unbound and keep their own text.
        contents->GetCell(1, column)->SetContentId(columns[column]);
    }
    // On a disc a smaller list goes below the hole.
    const bool disc = kind == ItemType::Disc;
    const int points = disc ? 5 : 9;
    for (int row = 0; row < 2; ++row) {
        contents->GetRow(row)->SetHeight(-1);
        for (int column = 0; column < 3; ++column)
            contents->GetCell(row, column)
                ->SetBuffer(std::make_unique<wxRichTextBuffer>(
                    MakeText(row == 0 ? "" : "x", *wxBLACK, points)));
    }
    // Has to follow the loop, which blanks the whole heading row and with it the "head" text of
    // the helper.
    contents->GetCell(0, 1)->SetBuffer(
        std::make_unique<wxRichTextBuffer>(MakeText("_(Title)", *wxBLACK, points)));
    // Off a disc the list starts below the three texts, the last of which ends at y + 28. On a
    // disc it takes the middle 40 % of the width, from 0.3 to 0.7. In both cases its height runs
    // down to the lower edge of the format.
    const double top = disc ? 0.685 * f->height : y + 30;
    const double listX = disc ? 0.3 * f->width : x;
    const double listWidth = disc ? 0.4 * f->width : width;
    contents->SetSize(listWidth, f->height - top);
    contents->SetTopLeft(listX, top);
    design->AddElement(contents);
    return themeItem;
}

// Applies the rich theme to an item of each kind whose proportions differ from the theme's, then
// checks that elements are rescaled, bound texts filled, marked words translated and the item row
// repeated per track.
TEST_F(ItemThemeTest, ContentFillsEveryItemKind)
{
    // The translations last as long as this object, so it needs a name; an unnamed temporary would
    // be gone before the loop starts.
    const auto texts = testing_support::GermanTitleAndArtist();
    const tovu::P<CContent> content = testing_support::MakeAlbum();
    // Walks the kinds as plain integers, which requires consecutive values from DVDCase to
    // BluRayCase. A kind numbered outside this range is not covered.
    for (int kind = ItemType::DVDCase; kind <= ItemType::BluRayCase; ++kind) {
        SCOPED_TRACE(kind);
        const tovu::P<CThemeItem> themeItem = richThemeItem(kind);
        const tovu::P<CItem> item = CItem::Create();
        tovu::P<CSheetItemFormat> f = CSheetItemFormat::NewInstance(kind);
        f->width *= 1.1;
        f->height *= 0.9;
        f->backgroundOverlap = 2;
        item->SetItemFormat(f);
        item->ApplyTheme(*content, *themeItem, CTheme::Create());

        const tovu::P<CGraphicDocument> design = item->GetDocument();
        ASSERT_EQ(design->GetCount(), 5);
        // The overlap of 2 is added on all four sides, which moves the corner to -2 and adds 4 to
        // each dimension.
        expectRect(*design->GetElement(0), -2, -2, f->width + 4, f->height + 4);
        const auto shown = [&](int index) {
            auto* element = dynamic_cast<CGraphicText*>(design->GetElement(index).get());
            return element->GetRichTextBuffer()->GetText();
        };
        EXPECT_EQ(shown(1), "Harbour Lights");
        EXPECT_EQ(shown(2), "Live at the Pier");
        EXPECT_EQ(shown(3), wxString::FromUTF8("Titel / Künstler"));
        // The title box is 10 high in the theme and the item is 0.9 times as high, which gives 9.
        // The other values are fractions of the format and scale along with it.
        expectRect(*design->GetElement(1), 0.15 * f->width, 0.08 * f->height, 0.7 * f->width, 9);

        auto* contents = dynamic_cast<CGraphicTable*>(design->GetElement(4).get());
        // One heading row and twelve tracks, so row 12 holds track 12.
        ASSERT_EQ(contents->GetRowCount(), 13);
        EXPECT_EQ(contents->GetCell(0, 1)->GetBuffer()->GetText(), "Titel");
        EXPECT_EQ(contents->GetCell(12, 0)->GetBuffer()->GetText(), "12");
        EXPECT_EQ(contents->GetCell(12, 1)->GetBuffer()->GetText(), "t12");
        // Audio content lists no file names: the column hides inside the same rectangle.
        EXPECT_FALSE(contents->GetColumn(2)->IsVisible());
        EXPECT_NEAR(contents->GetSize().x, (kind == ItemType::Disc ? 0.4 : 0.7) * f->width, 1e-6);
    }
}

/// The item's regions by their keys.
std::map<wxString, ttm::CRect> regionsOf(const CSheetItemFormat& format)
{
    // The keys are compared with element tags to find the face an element belongs to. If two
    // regions had the same name, the later one would replace the earlier.
    std::map<wxString, ttm::CRect> regions;
    const tovu::P<CGraphicControls> controls = CGraphicControls::Create();
    format.AddRegions(*controls);
    for (int i = 0; i < controls->GetCount(); ++i)
        regions[controls->GetControl(i)->GetName()] = controls->GetControl(i)->GetBounds();
    return regions;
}

/// Every text the element shows: a text's whole text, each cell of a table.
std::vector<wxString> shownTexts(const CGraphicElement& element)
{
    // Elements that are neither text nor table give an empty list, and missing buffers are
    // skipped. Column visibility is not looked at here, so a placeholder left in a hidden column
    // can still be reported.
    std::vector<wxString> texts;
    if (const auto* text = dynamic_cast<const CGraphicText*>(&element)) {
        if (text->GetRichTextBuffer())
            texts.push_back(text->GetRichTextBuffer()->GetText());
    } else if (const auto* table = dynamic_cast<const CGraphicTable*>(&element)) {
        for (int row = 0; row < table->GetRowCount(); ++row) {
            for (int column = 0; column < table->GetColumnCount(); ++column) {
                if (const wxRichTextBuffer* buffer = table->GetCell(row, column)->GetBuffer())
                    texts.push_back(buffer->GetText());
            }
        }
    }
    return texts;
}

// Touching edges count as inside. The slack forgives rounding on each side, so a right edge of
// 100.0000005 still lies within 100.
bool within(const ttm::CRect& inner, const ttm::CRect& outer)
{
    constexpr double kSlack = 1e-6;
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack
        && inner.right() <= outer.right() + kSlack && inner.bottom() <= outer.bottom() + kSlack;
}

// Takes the theme's name as its parameter and inherits the registration in SetUp, which thus
// precedes the loading of the theme file.
class ShippedThemeTest : public ItemThemeTest, public ::testing::WithParamInterface<const char*>
{};

// Runs once per shipped theme and applies each of its items to a slightly different format. The
// checks cover the position of every element, the texts shown, the presence of a track list and,
// for discs, the clearance from hub and rim.
TEST_P(ShippedThemeTest, FitsEveryItemKindAndShowsTheContent)
{
    const tovu::P<CTheme> theme = CTheme::Create();
    // Stops the test when the theme cannot be loaded, as all later checks read from it. The
    // parameter is used unchanged as the file name, spaces included.
    ASSERT_TRUE(
        CTheme::Load(wxFileName(SHIPPED_THEMES_DIR, wxString::FromUTF8(GetParam()) + ".slxtheme"),
                     *theme, nullptr, false));
    const tovu::P<CContent> content = testing_support::MakeAlbum();
    for (int i = 0; i < theme->GetItemCount(); ++i) {
        const tovu::P<CThemeItem> themeItem = theme->GetItem(i);
        const tovu::P<CSheetItemFormat> from = themeItem->GetFormat();
        SCOPED_TRACE(themeItem->GetDisplayName());
        // The item is 10 % wider and 10 % lower than the theme's design, with an overlap.
        const tovu::P<CSheetItemFormat> to =
            format(from->GetType(), from->width * 1.1, from->height * 0.9, from->widthFold * 1.1, 2,
                   from->folded);
        // The format helper has no parameter for the inner diameter, so it is carried over by
        // hand, unscaled.
        to->innerDiameter = from->innerDiameter;
        const tovu::P<CItem> item = CItem::Create();
        item->SetItemFormat(to);
        // Although both dimensions are 10 % off, the lookup has to lead back to the very item this
        // format was derived from, not to another one in the same theme.
        ASSERT_EQ(theme->FindItem(*to), themeItem);
        item->ApplyTheme(*content, *themeItem, theme);
        EXPECT_EQ(item->GetTheme(), theme);

        const std::map<wxString, ttm::CRect> regions = regionsOf(*to);
        const tovu::P<CGraphicDocument> design = item->GetDocument();
        // The item starts out empty, so its design consists of the theme's elements alone. Equal
        // counts also let index e address the same element in both designs, which the comparison
        // of centres below relies on.
        ASSERT_EQ(design->GetCount(), themeItem->GetDocument()->GetCount());
        std::vector<wxString> shown;
        int tables = 0;
        for (int e = 0; e < design->GetCount(); ++e) {
            const tovu::P<CGraphicElement> element = design->GetElement(e);
            SCOPED_TRACE(element->GetName() + " " + element->GetTagsText());
            // A background reaches past the face by the overlap, so it could not pass the
            // containment checks below. The continue also skips the table and text checks for it.
            if (element->HasTag("background")) {
                expectRect(*element, -2, -2, to->width + 4, to->height + 4);
                continue;
            }
            // An element of a face stays on that face of the item, folds and spines
            // included; the others scale with the item and stay on it.
            const std::vector<wxString> tags = element->GetTags();
            // Takes the first tag that names a region of the item. Tags such as "theme" name none
            // and are passed over.
            const auto region = std::find_if(tags.begin(), tags.end(), [&](const wxString& tag) {
                return regions.count(tag) != 0;
            });
            if (region != tags.end()) {
                EXPECT_TRUE(within(element->GetBounds(), regions.at(*region)));
            } else {
                // Scaling about the centres amounts to plain multiplication here. For a width of
                // 120 becoming 132, a centre at 30 lands at 66 + (30 - 60) * 1.1 = 33, which is 30
                // * 1.1.
                const ttm::CPoint centre = themeItem->GetDocument()->GetElement(e)->GetCenter();
                EXPECT_NEAR(element->GetCenter().x, centre.x * 1.1, 1e-6);
                EXPECT_NEAR(element->GetCenter().y, centre.y * 0.9, 1e-6);
                EXPECT_TRUE(within(element->GetBounds(), ttm::CRect(0, 0, to->width, to->height)));
            }
            if (auto* tracks = dynamic_cast<CGraphicTable*>(element.get())) {
                // A lower bound, because heading rows may add to the twelve tracks.
                EXPECT_GE(tracks->GetRowCount(), 12);
                ++tables;
            }
            for (const wxString& text : shownTexts(*element)) {
                // Every placeholder is filled and every marked word translated.
                EXPECT_FALSE(text.Contains("$")) << text;
                EXPECT_FALSE(text.Contains("_(")) << text;
                EXPECT_FALSE(text.Contains("Translation")) << text;
                shown.push_back(text);
            }
        }
        // Every item shows the title; the list of tracks stands on every back.
        EXPECT_NE(std::find(shown.begin(), shown.end(), "Harbour Lights"), shown.end());
        // Formats that include a back: the jewel case back, both wrap-around cases, and anything
        // folded other than a disc. These must hold exactly one table and the others none.
        const bool hasBack = from->GetType() == ItemType::JewelCaseBack
            || from->GetType() == ItemType::DVDCase || from->GetType() == ItemType::BluRayCase
            || (from->folded && from->GetType() != ItemType::Disc);
        EXPECT_EQ(tables, hasBack ? 1 : 0);
        if (hasBack) {
            // Finding the last track shows that the list was filled to its end and not cut short.
            EXPECT_NE(std::find(shown.begin(), shown.end(), "t12"), shown.end());
        }

        if (from->GetType() != ItemType::Disc)
            continue;
        // On a disc nothing but the background reaches the hub or beyond the rim.
        const CGraphicDocument& disc = *themeItem->GetDocument();
        const double middle = from->width / 2;
        for (int e = 0; e < disc.GetCount(); ++e) {
            if (disc.GetElement(e)->HasTag("background"))
                continue;
            const ttm::CRect bounds = disc.GetElement(e)->GetBounds();
            // Clamping the centre into the bounds gives the nearest point of the rectangle, and an
            // offset of 0 on an axis where it spans the centre. Say the middle is 60 and the
            // bounds are x 70 to 90, y 50 to 65: the offsets are 10 and 0, a distance of 10, which
            // must exceed the hub's radius by more than 1.
            const double nearX = std::clamp(middle, bounds.x, bounds.right()) - middle;
            const double nearY = std::clamp(middle, bounds.y, bounds.bottom()) - middle;
            EXPECT_GT(std::hypot(nearX, nearY), from->innerDiameter / 2 + 1);
            // The farther edge on each axis leads to the farthest corner. With the same numbers
            // the offsets are 30 and 10, a distance of about 31.6, well under the radius of 60.
            const double farX = std::max(middle - bounds.x, bounds.right() - middle);
            const double farY = std::max(middle - bounds.y, bounds.bottom() - middle);
            EXPECT_LT(std::hypot(farX, farY), middle);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedThemeTest,
                         ::testing::ValuesIn(testing_support::kShippedThemes),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // GoogleTest allows no spaces in test names, so "Colour Blocks"
                             // becomes "ColourBlocks". The names must still differ once their
                             // spaces are removed.
                             std::string name = info.param;
                             std::erase(name, ' ');
                             return name;
                         });

// The second application has to replace what the first one placed. Elements left behind, or taken
// for user changes because filling had marked them as modified, would show up as extra nodes in
// the XML.
TEST_F(ItemThemeTest, ApplyingTheSameThemeTwiceGivesTheSameDesign)
{
    const tovu::P<CThemeItem> themeItem = richThemeItem(ItemType::DVDCase);
    themeItem->GetDocument()->AddElement(box(120, 20, 10, 100, "spine"));
    const tovu::P<CItem> item = CItem::Create();
    item->SetItemFormat(format(ItemType::DVDCase, 280, 190, 16, 3));
    const tovu::P<CContent> content = MakeContent("Harbour Lights", 3);
    // Fetches the item's document anew on each call, so it describes the current design even if
    // the item has exchanged the document object. Comparing the XML covers the order of elements
    // as well as their written properties.
    const auto designXml = [&] {
        CXmlDocument nodeXml;
        CXmlNode& node = *nodeXml.SetRoot("graphic-document");
        item->GetDocument()->WriteXml(&node, nullptr);
        return testing_support::XmlText(&node);
    };
    item->ApplyTheme(*content, *themeItem, CTheme::Create());
    const std::string once = designXml();
    item->ApplyTheme(*content, *themeItem, CTheme::Create());
    EXPECT_EQ(designXml(), once);
}

TEST_F(ItemThemeTest, ThemedJewelCaseFrontAndDiscLabelForAPersonToLookAt)
{
    const auto texts = testing_support::GermanTitleAndArtist();
    const tovu::P<CContent> content = testing_support::MakeAlbum();
    constexpr double kGap = 10;
    const wxImage image =
        testing_support::PaintOn(1500, 760, testing_support::kNatural * 1.5, [&](CPaintInfo& page) {
            double left = kGap;
            for (const int kind : {ItemType::JewelCaseFront, ItemType::Disc}) {
                const tovu::P<CItem> item = CItem::Create();
                item->SetItemFormat(CSheetItemFormat::NewInstance(kind));
                item->ApplyTheme(*content, *richThemeItem(kind), CTheme::Create());
                const tovu::P<CSheetItemFormat> f = item->GetFormat();
                // Works on a copy, so each item is shifted from the page's origin and the shifts
                // do not pile up. `left` is a sum of format widths, so the translation is in
                // design units and the page's own matrix then scales it.
                CPaintInfo info = page;
                info.matrix = page.matrix * ttm::CMatrix::translation(left, kGap);
                info.paintMode = PaintModeView;
                // A disc label shows through its ring only.
                const tovu::P<CGraphicDocumentMask> mask = CGraphicDocumentMask::Create();
                // White lets the design through and black hides it, so the black hub must come
                // after the white disc. The last argument is a diameter. For the front the mask
                // stays empty and the whole design appears, as the ink count below requires.
                if (kind == ItemType::Disc) {
                    const double middle = f->width / 2;
                    mask->AddElement(CGraphicCircle::Create(*wxWHITE_PEN, *wxWHITE_BRUSH, middle,
                                                            middle, f->width));
                    mask->AddElement(CGraphicCircle::Create(*wxBLACK_PEN, *wxBLACK_BRUSH, middle,
                                                            middle, f->innerDiameter));
                }
                mask->PaintMasked(info, *item->GetDocument());
                left += f->width + kGap;
            }
        });
    // Image handlers are global to the process, so one is added just when no other code has done
    // so; wxImage then owns it. Without a PNG handler SaveFile would fail.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(
        image.SaveFile(wxString::FromUTF8(TEST_OUTPUT_DIR "/themed-items.png"), wxBITMAP_TYPE_PNG));
    // The front's title band holds dark text on the theme's background colour.
    int dark = 0;
    // Looks at a strip of 500 x 35 pixels, 17500 in all, inside the front. More than 50 dark ones
    // are enough, so the check proves that text was drawn without depending on its exact shapes.
    for (int x = 150; x < 650; ++x) {
        for (int y = 105; y < 140; ++y)
            dark += testing_support::IsInk(image, x, y) ? 1 : 0;
    }
    EXPECT_GT(dark, 50);
}

} // namespace
} // namespace slx
