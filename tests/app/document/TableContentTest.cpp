// The table of contents: its preset, the columns each content type shows, its first layout
// and its XML form.
#include "app/document/CContent.h"
#include "tests/app/core/XmlTreeSupport.h"
#include "app/document/CGraphicTableContent.h"
#include "app/document/GraphicElements.h"
#include "app/document/GraphicType.h"

#include "tests/app/document/PaintProbes.h"

#include "app/core/Enumerations.h"

#include <gtest/gtest.h>
#include <wx/richtext/richtextbuffer.h>

#include <algorithm>
#include <string>

namespace slx {
namespace {

using testing_support::PaintElement;

/// The cell's text, with "*" after it when its first character is bold.
std::string cellText(const CGraphicTable& table, int row, int column)
{
    wxRichTextBuffer* buffer = table.GetCell(row, column)->GetBuffer();
    if (buffer == nullptr)
        return "<none>";
    wxRichTextAttr style;
    // Position 0 stands for the whole text: bold that starts later leaves the star off. The weight
    // counts as bold once the style says it has one.
    buffer->GetStyle(0, style);
    const bool bold = style.HasFontWeight() && style.GetFontWeight() == wxFONTWEIGHT_BOLD;
    return buffer->GetText().ToStdString() + (bold ? "*" : "");
}

TEST(TableContentTest, PresetListsTheItemPlaceholders)
{
    // CreateGraphicElement builds from a type value, so the element types are registered first.
    // The tests that call CGraphicTableContent::Create directly can do without this.
    RegisterGraphicElements();
    const tovu::P<CGraphicElement> element = CreateGraphicElement(GraphicType::TableContent);
    // A borrowed pointer: `element` keeps the table alive for the whole test. The cast gives null
    // for another type, and the ASSERT then stops the test before the pointer is used.
    auto* table = dynamic_cast<CGraphicTableContent*>(element.get());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetType(), GraphicType::TableContent);
    EXPECT_FALSE(table->IsEmpty());
    // The sum of the five preset widths below: 10 + 50 + 50 + 20 + 20.
    EXPECT_DOUBLE_EQ(table->GetSize().x, 150);
    EXPECT_EQ(table->GetHint(), "Double click to edit table");
    EXPECT_EQ(table->GetContentId(), "$items");
    // A new table still waits for its layout; painting clears this, as
    // FirstPaintMakesBothRowsAsLowAsTheirText checks.
    EXPECT_TRUE(table->IsLayoutNeeded());

    struct Column
    {
        double width;
        const char* contentId;
        const char* header;
    };
    // The star comes from cellText, so headers must start bold. Row 1 is compared with the bare
    // contentId, which also requires its placeholders not to start bold.
    const Column columns[] = {
        {10, "$item-index", "_(No.)*"},     {50, "$item-title", "_(Title)*"},
        {50, "$item-filename", "_(File)*"}, {20, "$item-duration", "_(Duration)*"},
        {20, "$item-size", "_(Size)*"},
    };
    // Fatal checks, because the loop below indexes five columns and two rows without testing them
    // again.
    ASSERT_EQ(table->GetColumnCount(), 5);
    ASSERT_EQ(table->GetRowCount(), 2);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(columns[i].contentId);
        const auto column = table->GetColumn(i);
        EXPECT_DOUBLE_EQ(column->GetWidth(), columns[i].width);
        EXPECT_EQ(column->GetContentId(), columns[i].contentId);
        EXPECT_TRUE(column->IsVisible());
        EXPECT_FALSE(column->IsHiddenByTheme());
        EXPECT_EQ(column->GetName(), "");
        EXPECT_EQ(cellText(*table, 0, i), columns[i].header);
        EXPECT_EQ(cellText(*table, 1, i), columns[i].contentId);
        // The header cell is plain text bound to nothing, while the cell below carries its
        // column's id both as binding and as visible text.
        EXPECT_EQ(table->GetCell(0, i)->GetContentId(), "");
        EXPECT_EQ(table->GetCell(1, i)->GetContentId(), columns[i].contentId);
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(table->GetCell(row, i)->GetMargin(), 0);
            EXPECT_EQ(table->GetCell(row, i)->GetVerticalAlign(), CGraphicTable::CCell::kTop);
        }
    }
    // A height of -1 asks for a row as low as its text; the laid-out height is known after a
    // paint.
    EXPECT_EQ(table->GetRow(0)->GetHeight(), -1);
    EXPECT_EQ(table->GetRow(1)->GetHeight(), -1);
    EXPECT_EQ(table->GetRow(0)->GetContentId(), "");
    EXPECT_EQ(table->GetRow(1)->GetContentId(), "$items");
}

TEST(TableContentTest, EachContentTypeHasItsColumns)
{
    struct Case
    {
        int type;
        const char* columns;
    };
    const Case cases[] = {
        {ContentType::Audio, "$item-index $item-title $item-duration"},
        {ContentType::Data, "$item-filename $item-size"},
        {ContentType::Video, "$item-index $item-title $item-duration"},
        {ContentType::Backup, "$item-title"},
    };
    // One table serves all cases since the loop just reads its column ids; the content is made
    // anew for each type.
    const tovu::P<CGraphicTableContent> table = CGraphicTableContent::Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const tovu::P<CContent> content = CContent::Create();
        content->type = c.type;
        std::string shown;
        for (int i = 0; i < table->GetColumnCount(); ++i) {
            const wxString id = table->GetColumn(i)->GetContentId();
            // Ids are joined in column order, so Data skips index, title and duration and gives
            // "$item-filename $item-size".
            if (content->IsContentIdAvailable(id))
                shown += (shown.empty() ? "" : " ") + id.ToStdString();
        }
        EXPECT_EQ(shown, c.columns);
    }
}

TEST(TableContentTest, FirstPaintMakesBothRowsAsLowAsTheirText)
{
    const tovu::P<CGraphicTableContent> table = CGraphicTableContent::Create();
    table->SetSize(150, 20);
    table->SetTopLeft(2, 2);
    const wxImage image = PaintElement(*table, PaintModeEditor, 600, 120);
    // Saving needs a PNG handler, which other tests in the same process may have added already.
    // wxImage takes ownership of the new one.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(TEST_OUTPUT_DIR "/table-of-contents.png"),
                               wxBITMAP_TYPE_PNG));
    EXPECT_FALSE(table->IsLayoutNeeded());
    EXPECT_DOUBLE_EQ(table->GetTotalWidth(), 150);
    // Each row as high as its tallest text: narrow columns wrap their words.
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        double tallest = 0;
        for (int column = 0; column < table->GetColumnCount(); ++column)
            tallest = std::max(tallest, table->GetCell(row, column)->GetContentSize().y);
        // Content sizes are in pixels at natural scale, so dividing by kNatural gives millimetres.
        // Rows have a floor of 4 mm: a tallest text of 3 mm would still give 4.
        EXPECT_NEAR(table->GetRow(row)->GetLaidOutHeight(),
                    std::max(4.0, tallest / testing_support::kNatural), 1e-9);
    }
    // Header words above the placeholders.
    const auto band = [&](int row) {
        // A row's position is its lower edge, so its top is that minus its height: 0 for the first
        // row. The 2 added below is the table's own offset on the page.
        const double top =
            table->GetRow(row)->GetPosition().y - table->GetRow(row)->GetLaidOutHeight();
        const double bottom = table->GetRow(row)->GetPosition().y;
        return wxRect(0, static_cast<int>((2 + top) * testing_support::kNatural), 600,
                      static_cast<int>((bottom - top) * testing_support::kNatural));
    };
    EXPECT_GT(testing_support::InkOf(image, testing_support::IsInk, band(0)).count, 100);
    EXPECT_GT(testing_support::InkOf(image, testing_support::IsInk, band(1)).count, 100);
}

TEST(TableContentTest, XmlAndCopiesKeepTheBindings)
{
    RegisterGraphicElements();
    const tovu::P<CGraphicTableContent> table = CGraphicTableContent::Create();
    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot(GraphicTypeToXml(table->GetType()));
    table->WriteXml(&node, nullptr);
    EXPECT_EQ(node.GetName(), "table-content");

    // Read into a fresh table of contents whose preset the file replaces.
    const tovu::P<CGraphicElement> element = CreateGraphicElement(GraphicType::TableContent);
    CXmlNode* rows = nullptr;
    for (CXmlNode* child = node.GetChildren(); child; child = child->GetNext()) {
        if (child->GetName() == "rows")
            rows = child;
    }
    // Without this node the extra row could not be added, so the test stops here.
    ASSERT_NE(rows, nullptr);
    // One row more than the preset: the rows come from the file.
    rows->AppendChild("row");
    element->ReadXml(&node, nullptr);
    auto* read = dynamic_cast<CGraphicTable*>(element.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetType(), GraphicType::TableContent);
    EXPECT_EQ(read->GetContentId(), "$items");
    // Two written rows plus the appended one. Rows added to the preset instead of replacing it
    // would make five.
    ASSERT_EQ(read->GetRowCount(), 3);
    EXPECT_EQ(read->GetRow(1)->GetContentId(), "$items");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(read->GetColumn(i)->GetContentId(), table->GetColumn(i)->GetContentId());
        EXPECT_EQ(read->GetCell(1, i)->GetContentId(), table->GetColumn(i)->GetContentId());
        // The appended row had no cells in the XML, yet it must offer one per column, unbound.
        EXPECT_EQ(read->GetCell(2, i)->GetContentId(), "");
    }

    // A plain table takes the grid and stays a plain table.
    const tovu::P<CGraphicTable> plain = CGraphicTable::Create();
    // Assign copies rows, texts and bindings but not the type. The star below shows that bold
    // survives the copy too.
    plain->Assign(*table);
    EXPECT_EQ(plain->GetType(), GraphicType::Table);
    EXPECT_EQ(plain->GetRowCount(), 2);
    EXPECT_EQ(cellText(*plain, 0, 1), "_(Title)*");
    EXPECT_EQ(plain->GetCell(1, 4)->GetContentId(), "$item-size");
}

} // namespace
} // namespace slx
