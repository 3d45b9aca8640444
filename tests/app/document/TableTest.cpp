// The table element: structure operations, resizing, copies and the XML form with its
// repairs of malformed grids.
#include "app/document/CContent.h"
#include "tests/app/core/XmlTreeSupport.h"
#include "app/document/CGraphicTable.h"
#include "app/document/CZipCatalogue.h"
#include "app/document/CZipResources.h"
#include "app/document/CZipWriter.h"
#include "app/document/GraphicElements.h"
#include "app/document/GraphicType.h"

#include "app/core/CWXError.h"
#include "app/core/XmlConversion.h"

#include "framework/core/CErrors.h"
#include "tests/app/document/DocumentTestSupport.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/sstream.h>
#include <wx/zipstrm.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace slx {
namespace {

using Table = CGraphicTable;

/// Heights of the rows, widths of the columns, and whether every row holds exactly one cell
/// per column with matching indices: "rows 10 15 | cols 20 12.5 | grid ok".
std::string describe(const Table& table)
{
    // %g drops trailing zeros, so 10.0 gives "10" and 12.5 stays "12.5". A list without entries
    // leaves its bare word: a table with neither rows nor columns reads "rows | cols | grid ok".
    wxString text = "rows";
    for (int i = 0; i < table.GetRowCount(); ++i)
        text << wxString::Format(" %g", table.GetRow(i)->GetHeight());
    text << " | cols";
    for (int i = 0; i < table.GetColumnCount(); ++i)
        text << wxString::Format(" %g", table.GetColumn(i)->GetWidth());
    // One mismatch keeps this false to the end. GetCell stands outside the && chain, so each row
    // and column pair is still fetched after a mismatch.
    bool complete = true;
    for (int row = 0; row < table.GetRowCount(); ++row) {
        complete = complete && table.GetRow(row)->GetIndex() == row;
        for (int column = 0; column < table.GetColumnCount(); ++column) {
            const auto cell = table.GetCell(row, column);
            complete = complete && cell->GetRowIndex() == row && cell->GetColumnIndex() == column;
        }
    }
    // Columns are checked apart from the cells, because after Clear() or RemoveRows(2, 0) there
    // are columns but no cells that could show a wrong index.
    for (int column = 0; column < table.GetColumnCount(); ++column)
        complete = complete && table.GetColumn(column)->GetIndex() == column;
    text << (complete ? " | grid ok" : " | grid broken");
    return text.ToStdString();
}

/// A table of columns 20 and 30 mm and rows 10 and 15 mm whose cells carry their place as
/// content id ("r0c1").
tovu::P<Table> sample()
{
    auto table = Table::Create();
    // InitCells takes the column count first, while GetCell takes the row first. With 2 by 2 the
    // order does not show, but it matters as soon as the counts differ.
    table->InitCells(2, 2);
    table->GetColumn(0)->SetWidth(20);
    table->GetColumn(1)->SetWidth(30);
    // Row 0 is left at the 10 mm that InitCells gives a row. The expected "rows 10 15" throughout
    // the tests rests on that default.
    table->GetRow(1)->SetHeight(15);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column)
            table->GetCell(row, column)->SetContentId(wxString::Format("r%dc%d", row, column));
    }
    return table;
}

// The caller owns the buffer and passes it on to SetBuffer, which takes the unique_ptr over.
std::unique_ptr<wxRichTextBuffer> textBuffer(const wxString& text)
{
    auto buffer = std::make_unique<wxRichTextBuffer>();
    buffer->AddParagraph(text);
    return buffer;
}

std::string xmlText(const CXmlNode& node)
{
    return testing_support::XmlText(node);
}

/// The table written into a zip archive with its attachments, and its XML.
struct WrittenTable
{
    std::string archive;
    std::string xml;
};

// The two halves belong together: cell texts go into the archive as entries such as text0.xml,
// while the table's node stays in nodeXml and is turned into text once the archive is finished.
// `read` needs both from the same call.
WrittenTable write(const Table& table)
{
    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("table");
    const std::string bytes = testing_support::WriteArchive(
        [&](CZipWriter& zip) { table.WriteXml(&node, CZipResources::Create(zip).get()); });
    return {bytes, xmlText(node)};
}

/// A new element of `type` read from what `write` gave.
tovu::P<CGraphicElement> read(const WrittenTable& written, int type = GraphicType::Table)
{
    CXmlDocument document;
    testing_support::ParseXml(document, wxString::FromUTF8(written.xml));
    // EXPECT and not ASSERT, since a gtest ASSERT returns without a value and so cannot be used in
    // a function that returns one.
    EXPECT_TRUE(document.IsOk());
    // The stream reads the string's bytes in place, and it ends with this function together with
    // the catalogue. Tests ask the returned element for its texts later, so the cells must by then
    // hold whatever they need themselves.
    wxMemoryInputStream memory(written.archive.data(), written.archive.size());
    wxZipInputStream zip(memory, wxConvUTF8);
    auto catalogue = CZipCatalogue::Create(zip);
    // This runs on each read, several times within one test, so registering the same element types
    // again has to be harmless.
    RegisterGraphicElements();
    auto element = CreateGraphicElement(type);
    element->ReadXml(document.GetRoot(), catalogue.get());
    return element;
}

/// A table read from hand-written XML without attachments.
tovu::P<Table> readText(const std::string& xml)
{
    CXmlDocument document;
    testing_support::ParseXml(document, wxString::FromUTF8(xml));
    EXPECT_TRUE(document.IsOk()) << xml;
    auto table = Table::Create();
    // The null catalogue means there is nowhere to fetch cell texts from, so the XML passed in
    // should describe structure and attributes alone.
    table->ReadXml(document.GetRoot(), nullptr);
    return table;
}

/// What `call` logged.
template <class Call>
wxString logged(Call call)
{
    // SetActiveTarget hands back the target it replaces and does not delete it, so the former
    // target can be put back below.
    auto* log = new wxLogBuffer;
    wxLog* previous = wxLog::SetActiveTarget(log);
    call();
    // The text has to be copied before the next statement, which restores the former target and
    // deletes the wxLogBuffer, returned there as the one replaced.
    const wxString text = log->GetBuffer();
    delete wxLog::SetActiveTarget(previous);
    return text;
}

TEST(TableTest, NewTableIsEmptyAndPromptsForEditing)
{
    auto table = Table::Create();
    EXPECT_EQ(table->GetType(), GraphicType::Table);
    EXPECT_TRUE(table->IsEmpty());
    EXPECT_TRUE(table->IsLayoutNeeded());
    // The mask leaves other flags free: the test asks for these two bits and does not mind more
    // being set.
    EXPECT_EQ(table->GetEditFlags() & (CGraphicBase::kSelectable | CGraphicBase::kDoubleClickEdits),
              CGraphicBase::kSelectable | CGraphicBase::kDoubleClickEdits);
    table->SetEditFlags(CGraphicBase::kHitTestable);
    EXPECT_EQ(table->GetHint(), "Double click to edit table");
    // One cell without any text is enough to make the table non-empty, so emptiness depends on the
    // grid and not on what the cells say. The default hint stays until SetHint gives another.
    table->InitCells(1, 1);
    EXPECT_FALSE(table->IsEmpty());
    EXPECT_EQ(table->GetHint(), "Double click to edit table");
    table->SetHint("Tracks");
    EXPECT_EQ(table->GetHint(), "Tracks");
}

TEST(TableTest, StructureOperationsKeepTheGridComplete)
{
    struct Case
    {
        const char* name;
        // A plain function pointer suffices because the lambdas capture nothing; each gets the
        // table to change as its argument.
        void (*change)(Table&);
        const char* expected;
    };
    // InsertColumn takes the index, then the width; an index equal to the count appends, and a
    // tiny or negative width becomes 20. RemoveColumns and RemoveRows take the count first, then
    // the start, so RemoveColumns(1, 0) drops the 20 mm column and leaves 30. InsertRow copies the
    // height of the row it is put before, or of the last row at the end: InsertRow(1) gives 10 15
    // 15. AppendRow stores its height as given, even -1.
    const Case cases[] = {
        {"insert column first", [](Table& t) { t.InsertColumn(0, 12.5); },
         "rows 10 15 | cols 12.5 20 30 | grid ok"},
        {"insert column at end", [](Table& t) { t.InsertColumn(2, 5); },
         "rows 10 15 | cols 20 30 5 | grid ok"},
        {"tiny width", [](Table& t) { t.InsertColumn(1, 0.00001); },
         "rows 10 15 | cols 20 20 30 | grid ok"},
        {"negative width", [](Table& t) { t.InsertColumn(0, -5); },
         "rows 10 15 | cols 20 20 30 | grid ok"},
        {"remove columns", [](Table& t) { t.RemoveColumns(1, 0); },
         "rows 10 15 | cols 30 | grid ok"},
        {"remove all columns", [](Table& t) { t.RemoveColumns(2, 0); },
         "rows 10 15 | cols | grid ok"},
        {"insert row before", [](Table& t) { t.InsertRow(1); },
         "rows 10 15 15 | cols 20 30 | grid ok"},
        {"insert row at end", [](Table& t) { t.InsertRow(2); },
         "rows 10 15 15 | cols 20 30 | grid ok"},
        {"insert row first", [](Table& t) { t.InsertRow(0); },
         "rows 10 10 15 | cols 20 30 | grid ok"},
        {"append row", [](Table& t) { t.AppendRow(-1); }, "rows 10 15 -1 | cols 20 30 | grid ok"},
        {"remove rows", [](Table& t) { t.RemoveRows(2, 0); }, "rows | cols 20 30 | grid ok"},
        {"swap rows", [](Table& t) { t.SwapRows(0, 1); }, "rows 15 10 | cols 20 30 | grid ok"},
        {"clear keeps columns", [](Table& t) { t.Clear(); }, "rows | cols 20 30 | grid ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh sample, so no expected text depends on the cases before
        // it.
        auto table = sample();
        c.change(*table);
        EXPECT_EQ(describe(*table), c.expected);
    }
}

TEST(TableTest, CellsMoveWithTheirRowsAndColumns)
{
    auto table = sample();
    // From here row 0 holds r1c0 and r1c1 with height 15, and row 1 holds r0c0 and r0c1 with
    // height 10. The ids keep naming the original places, which makes each later move traceable.
    table->SwapRows(0, 1);
    EXPECT_EQ(table->GetCell(0, 1)->GetContentId(), "r1c1");
    table->InsertColumn(1, 0);
    EXPECT_EQ(table->GetCell(1, 0)->GetContentId(), "r0c0");
    EXPECT_EQ(table->GetCell(1, 1)->GetContentId(), "");
    EXPECT_EQ(table->GetCell(1, 2)->GetContentId(), "r0c1");
    // The new column and the one before it go, so the column that was third is now column 0: r1c1
    // above r0c1.
    table->RemoveColumns(2, 0);
    EXPECT_EQ(table->GetCell(0, 0)->GetContentId(), "r1c1");
    // The new row goes before the 10 mm row and takes its height; copying the row above would give
    // 15. The laid-out height is 10 although no layout was asked for, and r0c1 moves down to row
    // 2.
    table->InsertRow(1);
    EXPECT_EQ(table->GetRow(1)->GetLaidOutHeight(), 10);
    EXPECT_EQ(table->GetCell(2, 0)->GetContentId(), "r0c1");
    EXPECT_EQ(table->GetRow(2)->GetIndexText(), "2");

    // With no neighbour to copy from, the first row gets the default height of 10, and the width 0
    // is replaced by 20.
    auto empty = Table::Create();
    empty->InsertColumn(0, 0);
    empty->InsertRow(0);
    EXPECT_EQ(describe(*empty), "rows 10 | cols 20 | grid ok");
}

TEST(TableTest, IndicesOutsideTheGridAndOversizedGridsAreRefused)
{
    auto table = sample();
    EXPECT_THROW(table->GetCell(2, 0), tovu::CInvalidArgError);
    EXPECT_THROW(table->GetCell(0, -1), tovu::CInvalidArgError);
    EXPECT_THROW(table->GetRow(2), tovu::CInvalidArgError);
    // Inserting allows one index more than access does: in a table of two columns 2 would append,
    // and 3 is the first index refused.
    EXPECT_THROW(table->InsertColumn(3, 10), tovu::CInvalidArgError);
    // This asks for two rows from index 1, but just one is left there. The range is refused as a
    // whole, not cut short, as the unchanged grid below shows.
    EXPECT_THROW(table->RemoveRows(2, 1), tovu::CInvalidArgError);
    EXPECT_THROW(table->SwapRows(0, 5), tovu::CInvalidArgError);
    EXPECT_EQ(describe(*table), "rows 10 15 | cols 20 30 | grid ok");

    // The limit is on the product of columns and rows: 1000 x 101 = 101000 is refused and 1000 x
    // 100 = 100000 is still accepted. From there one more row or column, 1001 x 100 = 100100, is
    // too many. This is a CWXError, unlike the CInvalidArgError for a bad index.
    EXPECT_THROW(table->InitCells(1000, 101), wxutil::CWXError);
    table->InitCells(1000, 100);
    EXPECT_THROW(table->AppendRow(10), wxutil::CWXError);
    EXPECT_THROW(table->InsertColumn(0, 10), wxutil::CWXError);
    // The refused calls must leave the counts as they were, so the size has to be checked before
    // anything is inserted.
    EXPECT_EQ(table->GetRowCount(), 100);
    EXPECT_EQ(table->GetColumnCount(), 1000);
}

TEST(TableTest, AlignmentIsClampedAndItsXmlWordsAreExact)
{
    auto table = sample();
    const auto cell = table->GetCell(0, 0);
    // The pairs are the value given and the value kept. The range is 0 to 2, so 7 becomes 2 and -3
    // becomes 0.
    const std::pair<int, int> settings[] = {{1, 1}, {2, 2}, {7, 2}, {-3, 0}};
    for (const auto& [given, kept] : settings) {
        cell->SetVerticalAlign(given);
        EXPECT_EQ(cell->GetVerticalAlign(), kept) << given;
    }
    EXPECT_EQ(Table::VerticalAlignToXml(0), "top");
    EXPECT_EQ(Table::VerticalAlignToXml(1), "center");
    EXPECT_EQ(Table::VerticalAlignToXml(2), "bottom");
    // The two directions are not symmetric: an out-of-range value is written as "unknown", but
    // reading "unknown" throws, as the loop below checks.
    EXPECT_EQ(Table::VerticalAlignToXml(7), "unknown");
    EXPECT_EQ(Table::VerticalAlignFromXml("top"), 0);
    EXPECT_EQ(Table::VerticalAlignFromXml("center"), 1);
    EXPECT_EQ(Table::VerticalAlignFromXml("bottom"), 2);
    for (const char* word : {"Top", "", "unknown", "middle"}) {
        // EXPECT_THROW would check the type alone; catching by hand lets the message be compared
        // too. Words must match exactly, so "Top" is refused although "top" is valid.
        try {
            Table::VerticalAlignFromXml(word);
            ADD_FAILURE() << word;
        } catch (const wxutil::CWXError& error) {
            EXPECT_EQ(error.GetMessage(), "VerticalAlignFromXml. Unknown Align String");
        }
    }
}

TEST(TableTest, SetSizeScalesTheColumnsOrStoresTheHeight)
{
    struct Case
    {
        const char* name;
        double firstWidth;
        double secondWidth;
        bool secondVisible;
        double newWidth;
        double expectedFirst;
        double expectedSecond;
    };
    // The factor is the new width over the sum of the visible widths, and it applies to hidden
    // columns as well. Visible 20 + 30 = 50 against 100 gives 2, so 40 and 60; with the second
    // hidden, 40 / 20 is again 2. A visible sum of zero, as from 5 and -5, gives no usable factor
    // and the widths stay. A difference of 0.00005 counts as no change; scaling by it would give
    // 20.00002 and fail.
    const Case cases[] = {
        {"same width within tolerance", 20, 30, true, 50.00005, 20, 30},
        {"twice as wide", 20, 30, true, 100, 40, 60},
        {"invisible columns scale too", 20, 30, false, 40, 40, 60},
        {"visible widths cancel out", 5, -5, true, 80, 5, -5},
        {"only invisible columns", 0, 30, false, 80, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = sample();
        table->GetColumn(0)->SetWidth(c.firstWidth);
        table->GetColumn(1)->SetWidth(c.secondWidth);
        table->GetColumn(1)->SetVisible(c.secondVisible);
        table->SetSize(c.newWidth, 33);
        EXPECT_DOUBLE_EQ(table->GetColumn(0)->GetWidth(), c.expectedFirst);
        EXPECT_DOUBLE_EQ(table->GetColumn(1)->GetWidth(), c.expectedSecond);
        // The height is stored on the table as given and not taken from the rows, which add up to
        // 10 + 15 = 25 here.
        EXPECT_DOUBLE_EQ(table->GetSize().y, 33);
        // Dividing by a visible sum of zero would show up here as infinity or NaN.
        EXPECT_TRUE(std::isfinite(table->GetSize().x));
    }
}

TEST(TableTest, AssignCopiesTheGridAndTextsButNotSelection)
{
    auto source = sample();
    source->GetColumn(1)->SetVisible(false);
    source->GetColumn(1)->SetName("Notes");
    source->GetColumn(1)->SetHiddenByTheme(true);
    source->GetRow(0)->SetContentId("$items");
    const auto text = source->GetCell(0, 1);
    text->SetBuffer(textBuffer("Intro"));
    text->SetMargin(1.5);
    text->SetVerticalAlign(2);
    text->SetSelected(true);

    // The target starts with another shape, three columns by one row, and a text in a cell that
    // has none in the source, so leftovers of the old grid would be noticed.
    auto target = Table::Create();
    target->InitCells(3, 1);
    target->GetCell(0, 0)->SetBuffer(textBuffer("old"));
    target->Assign(*source);
    EXPECT_EQ(target->GetType(), GraphicType::Table);
    EXPECT_EQ(describe(*target), "rows 10 15 | cols 20 30 | grid ok");
    EXPECT_FALSE(target->GetColumn(1)->IsVisible());
    EXPECT_EQ(target->GetColumn(1)->GetName(), "Notes");
    EXPECT_TRUE(target->GetColumn(1)->IsHiddenByTheme());
    EXPECT_EQ(target->GetRow(0)->GetContentId(), "$items");
    // Assigning a single cell without text keeps the destination's text, as the end of this test
    // shows. Assigning a whole table must not, so "old" has to be gone here.
    EXPECT_EQ(target->GetCell(0, 0)->GetBuffer(), nullptr);
    const auto copied = target->GetCell(0, 1);
    ASSERT_NE(copied->GetBuffer(), nullptr);
    // The buffers differ in address but not in text: the copy owns its own, and editing one table
    // cannot change the other.
    EXPECT_NE(copied->GetBuffer(), text->GetBuffer());
    EXPECT_EQ(copied->GetBuffer()->GetText(), "Intro");
    EXPECT_EQ(copied->GetMargin(), 1.5);
    EXPECT_EQ(copied->GetVerticalAlign(), 2);
    EXPECT_FALSE(copied->IsSelected());
    EXPECT_EQ(copied->GetContentId(), "r0c1");

    // A cell without text leaves the destination's text alone.
    copied->Assign(*target->GetCell(1, 1));
    ASSERT_NE(copied->GetBuffer(), nullptr);
    EXPECT_EQ(copied->GetBuffer()->GetText(), "Intro");
}

TEST(TableTest, ColumnDisplayNames)
{
    auto table = sample();
    const auto column = table->GetColumn(1);
    // The zero-based index stands alone, then is followed by the name in brackets. A content id
    // takes precedence over both, even though the name "Notes" is still set.
    EXPECT_EQ(column->GetDisplayName(), "1");
    column->SetName("Notes");
    EXPECT_EQ(column->GetDisplayName(), "1 (Notes)");
    column->SetContentId("$item-title");
    EXPECT_EQ(column->GetDisplayName(), ContentIdToStr("$item-title"));
}

/// The names of the table's own children ("rows", "cols", "cells") as written.
std::string tableChildren(const Table& table)
{
    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("table");
    // No resources are passed, so this helper is meant for tables whose cells hold no text.
    table.WriteXml(&node, nullptr);
    std::string names;
    // The names are joined in the order written, so the expected strings fix the order of the
    // lists as well as their presence. Other children are skipped.
    for (const CXmlNode* child = node.GetChildren(); child; child = child->GetNext()) {
        const wxString name = child->GetName();
        if (name == "rows" || name == "cols" || name == "cells")
            names += (names.empty() ? "" : " ") + name.ToStdString();
    }
    return names;
}

TEST(TableTest, XmlWritesOnlyTheListsThereAre)
{
    struct Case
    {
        int columns;
        int rows;
        const char* expected;
    };
    // Each entry gives columns, then rows. A list is left out when it would have no entries, and
    // "cells" needs both a row and a column.
    const Case cases[] = {{0, 0, ""}, {0, 2, "rows"}, {3, 0, "cols"}, {3, 2, "rows cols cells"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
        auto table = Table::Create();
        table->InitCells(c.columns, c.rows);
        EXPECT_EQ(tableChildren(*table), c.expected);
    }
    auto cleared = sample();
    cleared->Clear();
    EXPECT_EQ(tableChildren(*cleared), "cols");
    EXPECT_TRUE(cleared->IsEmpty());
}

TEST(TableTest, XmlAttributesOfRowsColumnsAndCells)
{
    auto table = sample();
    table->GetRow(0)->SetContentId("$items");
    table->GetColumn(0)->SetContentId("$item-title");
    table->GetColumn(1)->SetName("Notes");
    table->GetColumn(1)->SetVisible(false);
    table->GetColumn(1)->SetHiddenByTheme(true);
    table->GetCell(1, 0)->SetMargin(1.25);
    table->GetCell(1, 1)->SetVerticalAlign(1);
    table->GetCell(0, 1)->SetContentId("");
    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("table");
    table->WriteXml(&node, nullptr);
    const std::string xml = xmlText(node);
    // Whatever is written ahead of the lists is cut off, so this test depends on nothing but rows,
    // columns and cells.
    const std::string lists = xml.substr(xml.find("<rows>"));
    // An empty content-id and a false hidden-by-theme are left out, whereas an empty name is
    // written. Cells come row by row and carry no indices, so their position in the list is what
    // ties them to the grid: the second is row 0, column 1.
    EXPECT_EQ(lists,
              "<rows><row height=\"10\" content-id=\"$items\"/><row height=\"15\"/></rows>"
              "<cols><col width=\"20\" visible=\"true\" content-id=\"$item-title\" name=\"\"/>"
              "<col width=\"30\" visible=\"false\" name=\"Notes\" hidden-by-theme=\"true\"/>"
              "</cols><cells>"
              "<cell margin=\"0\" content-id=\"r0c0\" vertical-align=\"top\"/>"
              "<cell margin=\"0\" vertical-align=\"top\"/>"
              "<cell margin=\"1.25\" content-id=\"r1c0\" vertical-align=\"top\"/>"
              "<cell margin=\"0\" content-id=\"r1c1\" vertical-align=\"center\"/>"
              "</cells></table>");
}

TEST(TableTest, XmlRoundTripKeepsTheGridAndTheTexts)
{
    auto table = sample();
    table->SetCenter(40, 30);
    // 50 equals the sum of the column widths 20 + 30, so this call scales nothing and the widths
    // expected after reading stay 20 and 30.
    table->SetSize(50, 25);
    table->SetContentId("$items");
    table->GetRow(1)->SetContentId("$items");
    table->GetColumn(0)->SetName("No");
    table->GetColumn(1)->SetContentId("$item-title");
    table->GetColumn(1)->SetHiddenByTheme(true);
    table->GetCell(0, 0)->SetBuffer(textBuffer("Track"));
    // The umlauts exercise UTF-8 and the characters & < > exercise escaping, inside the zip entry
    // as well as in the rich text XML.
    table->GetCell(1, 1)->SetBuffer(textBuffer(wxString::FromUTF8("Grüße & <Live>")));
    table->GetCell(1, 1)->SetMargin(0.5);
    table->GetCell(1, 1)->SetVerticalAlign(2);

    const WrittenTable written = write(*table);
    const auto element = read(written);
    auto* copy = dynamic_cast<Table*>(element.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(describe(*copy), "rows 10 15 | cols 20 30 | grid ok");
    EXPECT_EQ(copy->GetContentId(), "$items");
    EXPECT_EQ(copy->GetRow(1)->GetContentId(), "$items");
    EXPECT_EQ(copy->GetColumn(0)->GetName(), "No");
    EXPECT_EQ(copy->GetColumn(1)->GetContentId(), "$item-title");
    EXPECT_TRUE(copy->GetColumn(1)->IsHiddenByTheme());
    EXPECT_FALSE(copy->GetColumn(0)->IsHiddenByTheme());
    EXPECT_EQ(copy->GetCell(0, 1)->GetBuffer(), nullptr);
    ASSERT_NE(copy->GetCell(0, 0)->GetBuffer(), nullptr);
    EXPECT_EQ(copy->GetCell(0, 0)->GetBuffer()->GetText(), "Track");
    const auto cell = copy->GetCell(1, 1);
    ASSERT_NE(cell->GetBuffer(), nullptr);
    EXPECT_EQ(cell->GetBuffer()->GetText(), wxString::FromUTF8("Grüße & <Live>"));
    EXPECT_EQ(cell->GetMargin(), 0.5);
    EXPECT_EQ(cell->GetVerticalAlign(), 2);
    EXPECT_EQ(cell->GetContentId(), "r1c1");
    EXPECT_TRUE(copy->IsLayoutNeeded());

    // Writing the copy must give the same XML, so nothing may drift or get lost over repeated
    // saves. The stored texts are compared in the test of saved texts further down.
    const WrittenTable again = write(*copy);
    EXPECT_EQ(again.xml, written.xml);
}

/// The bytes of every entry of an archive by name.
std::map<std::string, std::string> entries(const std::string& archive)
{
    auto catalogue = CZipCatalogue::Create(archive);
    std::map<std::string, std::string> found;
    // Attachments are looked up by fixed names numbered from 0. The sample tables store two texts,
    // so "text2.xml" is there to reveal a surplus one; names not found are left out of the map.
    for (const char* name : {"text0.xml", "text1.xml", "text2.xml"}) {
        if (wxZipEntry* entry = catalogue->FindEntry(name)) {
            EXPECT_TRUE(catalogue->ReadEntry(*entry, found[name]));
        }
    }
    return found;
}

TEST(TableTest, TextsReadAreKeptAsStoredUntilUsedAndSavedAsTheyWere)
{
    auto table = sample();
    table->GetCell(0, 0)->SetBuffer(textBuffer("Track"));
    table->GetCell(1, 1)->SetBuffer(textBuffer(wxString::FromUTF8("Grüße & <Live>")));
    const WrittenTable written = write(*table);

    // Saved again before any text was shown: the same entries, byte for byte.
    const auto unused = read(written);
    const WrittenTable again = write(dynamic_cast<const Table&>(*unused));
    EXPECT_EQ(again.xml, written.xml);
    EXPECT_EQ(entries(again.archive), entries(written.archive));
    // Two empty maps would also compare equal, so this makes sure that both texts were really
    // found.
    EXPECT_EQ(entries(written.archive).size(), 2u);

    // A copy takes the stored texts; both give them as buffers when asked.
    const auto read1 = read(written);
    auto& original = dynamic_cast<Table&>(*read1);
    auto copy = Table::Create();
    copy->Assign(original);
    for (Table* each : {&original, copy.get()}) {
        // HasText is asked before GetBuffer, so it has to answer from the stored text before a
        // buffer has been requested.
        EXPECT_TRUE(each->GetCell(0, 0)->HasText());
        EXPECT_FALSE(each->GetCell(0, 1)->HasText());
        ASSERT_NE(each->GetCell(1, 1)->GetBuffer(), nullptr);
        EXPECT_EQ(each->GetCell(1, 1)->GetBuffer()->GetText(),
                  wxString::FromUTF8("Grüße & <Live>"));
        EXPECT_EQ(each->GetCell(0, 0)->GetBuffer()->GetText(), "Track");
    }

    // A text replaced after reading is saved as the new one.
    original.GetCell(0, 0)->SetBuffer(textBuffer("Title"));
    const auto edited = read(write(original));
    EXPECT_EQ(dynamic_cast<Table&>(*edited).GetCell(0, 0)->GetBuffer()->GetText(), "Title");
    original.GetCell(0, 0)->Clear();
    EXPECT_FALSE(original.GetCell(0, 0)->HasText());
}

TEST(TableTest, ACellTextNestedTooDeepIsRefusedWhenRead)
{
    auto table = sample();
    table->GetCell(0, 0)->SetBuffer(textBuffer("Track"));
    WrittenTable written = write(*table);
    // The element XML still refers to text0.xml, so replacing the archive alone sends this text
    // through the normal way of reading a cell.
    std::string deep = "<richtext>";
    for (int i = 0; i < 30000; ++i)
        deep += "<p>";
    wxMemoryOutputStream memory;
    {
        wxZipOutputStream zip(memory, -1, wxConvUTF8);
        ASSERT_TRUE(zip.PutNextEntry("text0.xml"));
        zip.Write(deep.data(), deep.size());
        // Closing writes the zip's central directory. It has to happen before the bytes are copied
        // out of the memory stream, or the archive could not be opened.
        ASSERT_TRUE(zip.Close());
    }
    written.archive.assign(memory.GetLength(), '\0');
    memory.CopyTo(written.archive.data(), written.archive.size());
    // The error must come from the read itself. Although texts are otherwise kept as stored until
    // used, waiting for GetBuffer would be too late here.
    EXPECT_THROW(read(written), CArchiveError);
}

TEST(TableTest, MalformedCellListsStillGiveACompleteGrid)
{
    struct Case
    {
        const char* name;
        const char* lists;
        const char* expected;
        const char* contentIds;
    };
    // Cells fill the grid row by row: two rows by one column take "a" and "b" and drop "c", and
    // places without a cell get a blank one, shown as "-". A row without height gets 10, but a
    // column without width gets 0, unlike the 20 of InsertColumn. List names match in any case,
    // their children may have any name, and "7,5" reads as 7.5.
    const Case cases[] = {
        {"surplus cells", R"(<rows><row/><row height="4"/></rows><cols><col width="5"/></cols>
           <cells><cell content-id="a"/><cell content-id="b"/><cell content-id="c"/></cells>)",
         "rows 10 4 | cols 5 | grid ok", "a b"},
        {"missing cells",
         R"(<rows><row/><row/></rows><cols><col width="5"/><col/></cols>
           <cells><cell content-id="a" margin="2"/></cells>)",
         "rows 10 10 | cols 5 0 | grid ok", "a - - -"},
        {"no cells element", R"(<rows><row/></rows><cols><col width="5"/></cols>)",
         "rows 10 | cols 5 | grid ok", "-"},
        {"cells without columns", R"(<rows><row/><row/></rows><cells><cell/><cell/></cells>)",
         "rows 10 10 | cols | grid ok", ""},
        {"cells without rows", R"(<cols><col/></cols><cells><cell/></cells>)",
         "rows | cols 0 | grid ok", ""},
        {"any child name counts", R"(<ROWS><x/></ROWS><Cols><y width="7,5"/></Cols>
           <cells><z content-id="a"/></cells>)",
         "rows 10 | cols 7.5 | grid ok", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tovu::P<Table> table;
        // These cells have no vertical-align, which logs a warning. Collecting the log keeps it
        // out of the test output; the table comes out through the captured variable, because
        // `logged` returns the text.
        logged([&] { table = readText(std::string("<table>") + c.lists + "</table>"); });
        EXPECT_EQ(describe(*table), c.expected);
        std::string ids;
        for (int row = 0; row < table->GetRowCount(); ++row) {
            for (int column = 0; column < table->GetColumnCount(); ++column) {
                const wxString id = table->GetCell(row, column)->GetContentId();
                ids +=
                    (ids.empty() ? "" : " ") + (id.empty() ? std::string("-") : id.ToStdString());
            }
        }
        EXPECT_EQ(ids, c.contentIds);
    }
}

TEST(TableTest, AGridAboveTheCapIsAnErrorAndLeavesTheTable)
{
    std::string xml = "<table><rows>";
    // 400 rows by 300 columns make 120000 cells, above the 100000 a table accepts. No cells are
    // listed, so the row and column counts alone must trigger the refusal.
    for (int i = 0; i < 400; ++i)
        xml += "<row/>";
    xml += "</rows><cols>";
    for (int i = 0; i < 300; ++i)
        xml += "<col/>";
    xml += "</cols></table>";
    CXmlDocument document;
    testing_support::ParseXml(document, xml);
    // Reading into a filled table shows that the size is checked before the old grid is given up:
    // after the error the sample is still complete.
    auto table = sample();
    EXPECT_THROW(table->ReadXml(document.GetRoot(), nullptr), wxutil::CWXError);
    EXPECT_EQ(describe(*table), "rows 10 15 | cols 20 30 | grid ok");
}

TEST(TableTest, UnreadableAlignmentsReadAsTopAndAreLogged)
{
    struct Case
    {
        const char* attribute;
        int expected;
        bool logged;
    };
    // An absent attribute is treated like an unreadable word: the cell falls back to top and a
    // warning is logged. An explicit "top" gives the same value silently.
    const Case cases[] = {
        {R"(vertical-align="top")", 0, false},
        {R"(vertical-align="center")", 1, false},
        {R"(vertical-align="bottom")", 2, false},
        {R"(vertical-align="Top")", 0, true},
        {R"(vertical-align="unknown")", 0, true},
        {R"(vertical-align="")", 0, true},
        {"", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        tovu::P<Table> table;
        const wxString log = logged([&] {
            table = readText(std::string("<table><rows><row/></rows><cols><col/></cols><cells>")
                             + "<cell " + c.attribute + "/></cells></table>");
        });
        EXPECT_EQ(table->GetCell(0, 0)->GetVerticalAlign(), c.expected);
        EXPECT_EQ(log.Find("vertical alignment") != wxNOT_FOUND, c.logged) << log;
    }

    // However many cells, the table logs one warning.
    std::string cells;
    // 1000 cells without an alignment exactly fill the two rows by 500 columns built below, so
    // each of them falls back to top.
    for (int i = 0; i < 1000; ++i)
        cells += "<cell/>";
    wxString many;
    for (int i = 0; i < 500; ++i)
        many += "<col/>";
    const wxString wide = logged([&] {
        readText("<table><rows><row/><row/></rows><cols>" + many.ToStdString() + "</cols><cells>"
                 + cells + "</cells></table>");
    });
    // wxLogBuffer ends each message with a newline, so one newline means one message. The count in
    // its text shows that the cells were summed up and not just the first one reported.
    EXPECT_EQ(wide.Freq('\n'), 1u) << wide;
    EXPECT_NE(wide.Find("1000 table cells"), wxNOT_FOUND) << wide;
}

} // namespace
} // namespace slx
