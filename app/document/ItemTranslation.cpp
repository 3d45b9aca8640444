// Translation of the "_(" key ")" markup in the texts of an item's design.
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicText.h"
#include "app/document/CItem.h"
#include "app/document/GraphicType.h"
#include "app/document/TextTranslation.h"

#include "framework/core/Cast.h"

#include <wx/richtext/richtextbuffer.h>

namespace slx {

// Translates the marked-up texts of the item's design in place, one element at a time.
// TranslateElement picks the handling by element type and reports whether a text changed; this
// loop ignores that result, so an element with nothing to translate does not stop the rest.
// ApplyTheme calls TranslateElement directly, on the theme's copied elements before they join the
// design.
void CItem::TranslateTexts()
{
    for (int i = 0; i < m_design->GetCount(); ++i) {
        const tovu::P<CGraphicElement> element = m_design->GetElement(i);
        if (!element->IsEmpty())
            TranslateElement(*element);
    }
}

bool CItem::TranslateElement(CGraphicElement& element)
{
    switch (element.GetType()) {
    case GraphicType::Text:
    case GraphicType::TextCircle: {
        CGraphicText* text = tovu::castOrThrow<CGraphicText>(&element);
        wxRichTextBuffer* buffer = text->GetRichTextBuffer();
        if (!buffer || !TranslateRichText(*buffer))
            return false;
        // Setting the buffer again names the element after its new text on one line.
        text->SetRichTextBuffer(*buffer);
        // The buffer is fetched again, so the mark lands on the one the element holds after the
        // set.
        text->GetRichTextBuffer()->Modify(true);
        return true;
    }
    case GraphicType::Table:
    case GraphicType::TableContent: {
        CGraphicTable* table = tovu::castOrThrow<CGraphicTable>(&element);
        bool translated = false;
        // The walk goes on after a first hit: every cell is tried, and only buffers that changed
        // are marked modified.
        for (int row = 0; row < table->GetRowCount(); ++row) {
            for (int column = 0; column < table->GetColumnCount(); ++column) {
                wxRichTextBuffer* buffer = table->GetCell(row, column)->GetBuffer();
                if (buffer && TranslateRichText(*buffer)) {
                    buffer->Modify(true);
                    translated = true;
                }
            }
        }
        return translated;
    }
    default:
        return false;
    }
}

} // namespace slx
