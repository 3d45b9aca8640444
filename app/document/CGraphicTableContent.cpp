/*
 * Builds a ready-made table from a constant list of presets, one entry per column. The constructor
 * first creates the grid through the base class, then walks the list, giving each column its width
 * and binding and filling its header and template cells. Everything after that is inherited table
 * behaviour.
 */
#include "app/document/CGraphicTableContent.h"

#include "app/document/GraphicType.h"

#include "app/core/CSkinManager.h"

#include <wx/richtext/richtextbuffer.h>

#include <memory>

namespace slx {
namespace {

struct PresetColumn
{
    double width;
    const char* contentId;
    /// Marked for translation when a theme is applied.
    const char* header;
};

// Order here is column order; the widths add up to 150 mm, which becomes the table's initial
// width.
const PresetColumn kColumns[] = {
    {10, "$item-index", "_(No.)"},     {50, "$item-title", "_(Title)"},
    {50, "$item-filename", "_(File)"}, {20, "$item-duration", "_(Duration)"},
    {20, "$item-size", "_(Size)"},
};

/// A buffer with the skin's default style holding `text`, in bold when asked.
std::unique_ptr<wxRichTextBuffer> presetText(const wxString& text, bool bold)
{
    std::unique_ptr<wxRichTextBuffer> buffer(CSkinManager::GetInstance()->CreateRichTextBuffer());
    // Bold must be on before the paragraph is added to apply to it; ending it afterwards keeps the
    // style stack balanced.
    if (bold)
        buffer->BeginBold();
    buffer->AddParagraph(text);
    if (bold)
        buffer->EndBold();
    return buffer;
}

} // namespace

tovu::P<CGraphicTableContent> CGraphicTableContent::Create()
{
    return tovu::adopt(new CGraphicTableContent());
}

CGraphicTableContent::CGraphicTableContent()
{
    constexpr int columnCount = sizeof kColumns / sizeof kColumns[0];
    // Must come first: GetRow, GetColumn and GetCell throw for indices outside the grid.
    InitCells(columnCount, 2);
    SetContentId("$items");
    const tovu::P<CRow> header = GetRow(0);
    const tovu::P<CRow> items = GetRow(1);
    // As low as their texts allow.
    header->SetHeight(-1);
    items->SetHeight(-1);
    items->SetContentId("$items");
    for (int column = 0; column < columnCount; ++column) {
        const PresetColumn& preset = kColumns[column];
        GetColumn(column)->SetWidth(preset.width);
        GetColumn(column)->SetContentId(preset.contentId);
        GetCell(0, column)->SetBuffer(presetText(preset.header, true));
        const tovu::P<CCell> item = GetCell(1, column);
        item->SetContentId(preset.contentId);
        // The placeholder doubles as the cell's visible text, so column 1 shows "$item-title".
        item->SetBuffer(presetText(preset.contentId, false));
    }
}

int CGraphicTableContent::GetType() const
{
    return GraphicType::TableContent;
}

} // namespace slx
