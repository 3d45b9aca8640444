// Helpers of the item tests: content, texts and tables of contents built in a few words.
#pragma once

#include "app/document/CContent.h"
#include "app/document/CContentItem.h"
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicTableContent.h"

#include "tests/app/core/ModelTextSupport.h"
#include "tests/app/document/PaintProbes.h"

#include "framework/core/P.h"

#include <wx/richtext/richtextbuffer.h>

#include <memory>
#include <string>
#include <vector>

namespace slx::testing_support {

/// The themes the program ships, by name.
inline constexpr const char* kShippedThemes[] = {"Birthday",    "Colour Blocks", "Gold",
                                                 "Holographic", "Movie",         "Neutral",
                                                 "Red Stripes", "Silver",        "Summer"};

/// German texts for the dictionary words Title and Artist while it lives.
inline test::ScopedTranslations GermanTitleAndArtist()
{
    return test::ScopedTranslations({
        {"slx.CTranslationManager.Title", "Titel"},
        {"slx.CTranslationManager.Artist", "Künstler"},
    });
}

/// Audio content with `title` and items titled "t1" .. "t<count>".
inline tovu::P<CContent> MakeContent(const wxString& title, int count)
{
    tovu::P<CContent> content = CContent::Create();
    content->title = title;
    for (int i = 1; i <= count; ++i) {
        tovu::P<CContentItem> item = CContentItem::Create();
        item->title = wxString::Format("t%d", i);
        content->AddItem(item);
    }
    return content;
}

/// A title, a subtitle and twelve tracks.
inline tovu::P<CContent> MakeAlbum()
{
    tovu::P<CContent> content = MakeContent("Harbour Lights", 12);
    content->subtitle = "Live at the Pier";
    return content;
}

/// A table of contents (bound to "$items") of one 20 mm column with a row per entry of `rows`, each bound to
/// that content id: "$items" rows show the item title, the others their own id as text.
inline tovu::P<CGraphicTable> MakeContentsTable(const std::vector<const char*>& rows)
{
    tovu::P<CGraphicTable> table = CGraphicTableContent::Create();
    table->SetContentId("$items");
    table->InitCells(1, static_cast<int>(rows.size()));
    table->GetColumn(0)->SetWidth(20);
    for (int row = 0; row < table->GetRowCount(); ++row) {
        const wxString id = rows[row];
        table->GetRow(row)->SetContentId(id);
        const tovu::P<CGraphicTable::CCell> cell = table->GetCell(row, 0);
        const bool itemRow = id.IsSameAs("$items", false);
        cell->SetContentId(itemRow ? "$item-title" : "");
        cell->SetBuffer(std::make_unique<wxRichTextBuffer>(MakeText(itemRow ? "x" : id)));
    }
    return table;
}

/// The text of every row's first cell.
inline std::vector<std::string> CellText(const CGraphicTable& table)
{
    std::vector<std::string> texts;
    for (int row = 0; row < table.GetRowCount(); ++row) {
        const wxRichTextBuffer* buffer = table.GetCell(row, 0)->GetBuffer();
        texts.push_back(buffer ? buffer->GetText().utf8_string() : std::string("<none>"));
    }
    return texts;
}

} // namespace slx::testing_support
