// The content pass of an item: bound texts and tables of contents take the disc content.
#include "app/document/CContent.h"
#include "app/document/CDocument.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicText.h"
#include "app/document/CItem.h"
#include "app/document/CProject.h"
#include "app/document/CSheetItemFormat.h"
#include "app/document/GraphicType.h"

#include "app/core/CSkinManager.h"
#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"

#include "framework/core/Cast.h"

#include <wx/richtext/richtextbuffer.h>

#include <optional>
#include <string>
#include <vector>

namespace slx {
namespace {

bool isBound(const wxString& contentId)
{
    return contentId.StartsWith("$");
}

/// Runs `apply` on every entry; a table of contents that is too large does not stop the
/// others, and the first such refusal is thrown at the end. True when any call was.
template <class Range, class Apply>
bool applyToEach(const Range& range, Apply apply)
{
    bool applied = false;
    std::optional<CTableOfContentsTooLarge> refused;
    for (const auto& entry : range) {
        try {
            applied = apply(entry) || applied;
        } catch (const CTableOfContentsTooLarge& error) {
            if (!refused)
                refused.emplace(error);
        }
    }
    if (refused)
        throw *refused;
    return applied;
}

/// The content buffer made from `own`, or from an empty buffer when there is none.
std::unique_ptr<wxRichTextBuffer> contentBuffer(wxRichTextBuffer* own, const wxString& contentId,
                                                const CContent& content, int itemIndex)
{
    std::unique_ptr<wxRichTextBuffer> empty;
    if (!own)
        empty.reset(CSkinManager::GetInstance()->CreateRichTextBuffer());
    return CItem::BuildContentBuffer(own ? *own : *empty, contentId, content, itemIndex,
                                     wxString());
}

/// An output row of a table of contents: the template row it copies and the content item it
/// shows (-1 for none).
struct PlannedRow
{
    int templateRow;
    int itemIndex;
};

bool isItemRow(const CGraphicTable& table, int row)
{
    return table.GetRow(row)->GetContentId().IsSameAs("$items", false);
}

/// Item rows take the items in turn; the last of them repeats for every further item, and
/// item rows beyond the items disappear. Other rows stay in their place.
std::vector<PlannedRow> planRows(const CGraphicTable& templ, int itemCount)
{
    int itemRows = 0;
    for (int j = 0; j < templ.GetRowCount(); ++j)
        itemRows += isItemRow(templ, j) ? 1 : 0;

    std::vector<PlannedRow> plan;
    int lastItemRow = -1;
    int next = 0;
    for (int j = 0; j < templ.GetRowCount(); ++j) {
        if (!isItemRow(templ, j)) {
            plan.push_back({j, -1});
            continue;
        }
        lastItemRow = j;
        if (next >= itemCount)
            continue;
        plan.push_back({j, next++});
        if (next == itemRows) {
            for (; next < itemCount; ++next)
                plan.push_back({j, next});
        }
    }
    if (plan.size() == 1 && lastItemRow >= 0)
        plan.push_back({lastItemRow, -1});
    return plan;
}

/// Rebuilds the rows of the table from its own rows as template; true when a cell was filled.
bool fillTableOfContents(CGraphicTable& table, const CContent& content)
{
    const std::vector<PlannedRow> plan = planRows(table, content.GetItemCount());
    const int columns = table.GetColumnCount();
    if (!CGraphicTable::FitsCellLimit(plan.size(), static_cast<size_t>(columns))) {
        throw CTableOfContentsTooLarge(FormatPlaceholders(
            LocalText("slx.CItem.TableOfContentsTooLarge",
                      "The table of contents cannot list %ITEMS% items: it would need %CELLS% "
                      "cells, and a table holds at most %LIMIT%. It keeps its rows."),
            {{"ITEMS", wxString(std::to_string(content.GetItemCount()))},
             {"CELLS", wxString(std::to_string(plan.size() * columns))},
             {"LIMIT", wxString(std::to_string(CGraphicTable::kMaxCells))}}));
    }
    const tovu::P<CGraphicTable> templ = CGraphicTable::Create();
    templ->Assign(table);
    table.CGraphicTable::Clear();

    bool filled = false;
    for (const PlannedRow& planned : plan) {
        table.AppendRow(0)->Assign(*templ->GetRow(planned.templateRow));
        const int row = table.GetRowCount() - 1;
        for (int column = 0; column < table.GetColumnCount(); ++column) {
            const tovu::P<CGraphicTable::CCell> cell = table.GetCell(row, column);
            cell->Assign(*templ->GetCell(planned.templateRow, column));
            if (!isBound(cell->GetContentId()))
                continue;
            const std::unique_ptr<wxRichTextBuffer> built =
                contentBuffer(cell->GetBuffer(), cell->GetContentId(), content, planned.itemIndex);
            cell->SetBuffer(std::unique_ptr<wxRichTextBuffer>(
                CSkinManager::GetInstance()->CreateRichTextBuffer(built.get())));
            cell->GetBuffer()->Modify(true);
            table.SetLayoutNeeded();
            filled = true;
        }
    }
    // Assigned rows carry their template's index.
    table.Renumber();
    return filled;
}

} // namespace

bool CItem::ApplyContent(const CContent& content)
{
    std::vector<tovu::P<CGraphicElement>> elements;
    for (int i = 0; i < m_design->GetCount(); ++i)
        elements.push_back(m_design->GetElement(i));
    return applyToEach(elements, [&](const tovu::P<CGraphicElement>& element) {
        return ApplyContentToElement(*element, content);
    });
}

bool CItem::ApplyContentToElement(CGraphicElement& element, const CContent& content)
{
    if (!isBound(element.GetContentId()))
        return false;
    switch (element.GetType()) {
    case GraphicType::Text:
    case GraphicType::TextCircle: {
        CGraphicText* text = tovu::castOrThrow<CGraphicText>(&element);
        const std::unique_ptr<wxRichTextBuffer> built =
            contentBuffer(text->GetRichTextBuffer(), text->GetContentId(), content, -1);
        text->SetRichTextBuffer(*built);
        return true;
    }
    case GraphicType::TableContent:
        return fillTableOfContents(*tovu::castOrThrow<CGraphicTable>(&element), content);
    case GraphicType::Image:
        tovu::castOrThrow<CGraphicImage>(&element);
        return false;
    default:
        return false;
    }
}

void CItem::UpdateTableColumns(const CContent& content)
{
    for (int i = 0; i < m_design->GetCount(); ++i) {
        const tovu::P<CGraphicElement> element = m_design->GetElement(i);
        if (element->GetType() != GraphicType::TableContent)
            continue;
        CGraphicTable* table = tovu::castOrThrow<CGraphicTable>(element.get());
        const ttm::CPoint topLeft = table->GetTopLeft();
        const ttm::CPoint size = table->GetSize();
        for (int c = 0; c < table->GetColumnCount(); ++c) {
            const tovu::P<CGraphicTable::CCol> column = table->GetColumn(c);
            if (isBound(column->GetContentId()))
                column->SetVisible(content.IsContentIdAvailable(column->GetContentId())
                                   && !column->IsHiddenByTheme());
        }
        table->SetLayoutNeeded();
        // A table that showed no column has no width to give back: scaling its columns to
        // it would squeeze them to nothing for good, so they keep their own widths.
        table->SetSize(IsZeroLength(size.x) ? table->GetSize().x : size.x, size.y);
        table->SetTopLeft(topLeft.x, topLeft.y);
    }
}

std::unique_ptr<wxRichTextBuffer> CItem::BuildContentBuffer(wxRichTextBuffer& templateBuffer,
                                                            const wxString& contentId,
                                                            const CContent& content, int itemIndex,
                                                            const wxString& text)
{
    wxString value = text;
    if (value.empty() && !contentId.empty())
        value = content.ExpandContentId(contentId, itemIndex);
    if (value.empty())
        value = " ";

    wxRichTextAttr style;
    templateBuffer.GetStyle(0, style);
    std::unique_ptr<wxRichTextBuffer> buffer(CSkinManager::GetInstance()->CreateRichTextBuffer());
    buffer->AddParagraphs(value);
    buffer->SetStyle(wxRichTextRange(0, buffer->GetOwnRange().GetEnd()), style);
    buffer->Modify(true);
    return buffer;
}

bool CDocument::ApplyContent(const CContent& content)
{
    std::vector<tovu::P<CItem>> items = m_items;
    items.insert(items.end(), m_setAside.begin(), m_setAside.end());
    return applyToEach(items,
                       [&](const tovu::P<CItem>& item) { return item->ApplyContent(content); });
}

void CDocument::UpdateTableColumns(const CContent& content)
{
    for (const auto* items : {&m_items, &m_setAside}) {
        for (const tovu::P<CItem>& item : *items)
            item->UpdateTableColumns(content);
    }
}

bool CProject::ApplyContent()
{
    return applyToEach(m_documents, [&](const tovu::P<CDocument>& document) {
        return document->ApplyContent(*m_content);
    });
}

} // namespace slx
