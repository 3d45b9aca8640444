// One physical sheet of a printout: a sheet layout of a paper format and one slot per item
// position of the layout.
#pragma once

#include "app/printing/CPrintoutItem.h"

#include "app/document/CDocumentFormat.h"
#include "app/document/CItem.h"
#include "app/document/CSheetFormat.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/string.h>

#include <vector>

namespace slx {

class CPrintoutSheet : public tovu::CObject
{
public:
    /// No layout, no paper format, no slots.
    static tovu::P<CPrintoutSheet> Create();

    int GetSlotCount() const { return static_cast<int>(m_slots.size()); }
    /// `index` lies in 0 .. count-1.
    tovu::P<CPrintoutItem> GetSlot(int index) const;
    /// Appends the slot.
    void AddSlot(const tovu::P<CPrintoutItem>& slot);

    /// Null until set.
    tovu::P<CSheetFormat> GetSheetFormat() const { return m_layout; }
    tovu::P<CDocumentFormat> GetDocumentFormat() const { return m_paperFormat; }
    /// Takes the layout and appends one free slot per item position of it, in its order.
    void SetSheetFormat(const tovu::P<CSheetFormat>& layout);
    void SetDocumentFormat(const tovu::P<CDocumentFormat>& paperFormat);

    /// The first free, unblocked slot whose outline has the type and folded flag of the
    /// item's own outline; null when none (or when the item has no outline).
    tovu::P<CPrintoutItem> FindFreeSlot(const CItem& item) const;
    /// The first slot holding an item whose outline has the ItemType; null when none.
    tovu::P<CPrintoutItem> FindFilledSlot(int itemType) const;
    /// The display names of the placed items' types in slot order, joined with ", ".
    wxString GetItemNames() const;

private:
    CPrintoutSheet() = default;
    ~CPrintoutSheet() override = default;

    std::vector<tovu::P<CPrintoutItem>> m_slots;
    tovu::P<CSheetFormat> m_layout;
    tovu::P<CDocumentFormat> m_paperFormat;
};

} // namespace slx
