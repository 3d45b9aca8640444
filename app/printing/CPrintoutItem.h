// One slot of a printout sheet: an item position of the sheet layout and the item placed there.
#pragma once

#include "app/document/CItem.h"
#include "app/document/CSheetItemFormat.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

namespace slx {

class CPrintoutItem : public tovu::CObject
{
public:
    /// A free slot without outline, not blocked.
    static tovu::P<CPrintoutItem> Create();

    /// Null when the slot is free.
    tovu::P<CItem> GetItem() const { return m_item; }
    tovu::P<CSheetItemFormat> GetOutline() const { return m_outline; }
    /// A blocked slot takes no item when items are placed automatically.
    bool IsBlocked() const { return m_blocked; }
    bool IsFree() const { return !m_item; }

    /// Null frees the slot.
    void SetItem(const tovu::P<CItem>& item) { m_item = item; }
    void SetOutline(const tovu::P<CSheetItemFormat>& outline) { m_outline = outline; }
    void SetBlocked(bool blocked) { m_blocked = blocked; }

private:
    CPrintoutItem() = default;
    ~CPrintoutItem() override = default;

    tovu::P<CItem> m_item;
    tovu::P<CSheetItemFormat> m_outline;
    bool m_blocked = false;
};

} // namespace slx
