/*
 * Keeps the slots of one sheet in layout order and searches them in that order, so the first match
 * wins. Setting the layout creates the slots, items are then put into the slots themselves, and
 * each search reads their current state.
 */
#include "app/printing/CPrintoutSheet.h"

#include "app/core/Enumerations.h"

namespace slx {

tovu::P<CPrintoutSheet> CPrintoutSheet::Create()
{
    return tovu::adopt(new CPrintoutSheet());
}

// A bad index throws std::out_of_range; a negative one becomes a huge size_t and throws as well.
tovu::P<CPrintoutItem> CPrintoutSheet::GetSlot(int index) const
{
    return m_slots.at(static_cast<size_t>(index));
}

void CPrintoutSheet::AddSlot(const tovu::P<CPrintoutItem>& slot)
{
    m_slots.push_back(slot);
}

void CPrintoutSheet::SetSheetFormat(const tovu::P<CSheetFormat>& layout)
{
    m_layout = layout;
    if (!layout)
        return;
    // The new slots join those already there: a layout with 3 places set on a sheet with 2 slots
    // gives 5.
    for (int i = 0; i < layout->GetItemCount(); ++i) {
        auto slot = CPrintoutItem::Create();
        slot->SetOutline(layout->GetItem(i));
        AddSlot(slot);
    }
}

void CPrintoutSheet::SetDocumentFormat(const tovu::P<CDocumentFormat>& paperFormat)
{
    m_paperFormat = paperFormat;
}

tovu::P<CPrintoutItem> CPrintoutSheet::FindFreeSlot(const CItem& item) const
{
    const tovu::P<CSheetItemFormat> own = item.GetFormat();
    if (!own)
        return nullptr;
    for (const auto& slot : m_slots) {
        const tovu::P<CSheetItemFormat> outline = slot->GetOutline();
        if (outline && outline->GetType() == own->GetType() && outline->folded == own->folded
            && !slot->IsBlocked() && slot->IsFree())
            return slot;
    }
    return nullptr;
}

tovu::P<CPrintoutItem> CPrintoutSheet::FindFilledSlot(int itemType) const
{
    for (const auto& slot : m_slots) {
        const tovu::P<CSheetItemFormat> outline = slot->GetOutline();
        if (outline && outline->GetType() == itemType && !slot->IsFree())
            return slot;
    }
    return nullptr;
}

wxString CPrintoutSheet::GetItemNames() const
{
    wxString names;
    for (const auto& slot : m_slots) {
        const tovu::P<CItem> item = slot->GetItem();
        const tovu::P<CSheetItemFormat> own = item ? item->GetFormat() : nullptr;
        if (!own)
            continue;
        // Skipped slots leave no gap, because the separator depends on the text so far and not on
        // the slot index.
        if (!names.empty())
            names += ", ";
        names += ItemTypeToStr(own->GetType());
    }
    return names;
}

} // namespace slx
