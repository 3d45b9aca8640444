/*
 * Keeps a running weight of pictures in two parts: entries keyed by their stored bytes, whose
 * pixels and bytes count while their uses stay above zero, and a plain pixel sum for pictures
 * without bytes. Stored pictures are added and removed through addUses alone, which keeps both
 * stored totals in step with the entries.
 */
#include "app/document/CPictureTally.h"

#include "app/document/CReadBudget.h"
#include "app/document/pictures/KeptPicture.h"

#include <algorithm>
#include <limits>

namespace slx {

void CPictureTally::AddPicture(const KeptPicture& picture)
{
    const std::shared_ptr<const std::string>& bytes = picture.GetBytes();
    if (!bytes) {
        const wxSize size = picture.GetSize();
        if (size != wxDefaultSize)
            AddPixels(uint64_t(size.x) * uint64_t(size.y));
        return;
    }
    addUses({*bytes, picture.GetBytesHash()}, {bytes, picture.GetStoredCost().CountedPixels(), 0},
            1);
}

void CPictureTally::AddPixels(uint64_t pixels)
{
    m_pixelsEveryUse += pixels;
}

void CPictureTally::Add(const CPictureTally& other)
{
    for (const auto& [key, stored] : other.m_stored)
        addUses(key, stored, stored.uses);
    m_pixelsEveryUse += other.m_pixelsEveryUse;
}

void CPictureTally::Remove(const CPictureTally& other)
{
    for (const auto& [key, stored] : other.m_stored)
        addUses(key, stored, -stored.uses);
    m_pixelsEveryUse -= std::min(m_pixelsEveryUse, other.m_pixelsEveryUse);
}

void CPictureTally::addUses(const Key& key, const Stored& stored, int64_t uses)
{
    const auto found = m_stored.find(key);
    if (found == m_stored.end()) {
        // A removal of bytes that are not held changes nothing.
        if (uses <= 0)
            return;
        // The key views the bytes the entry holds.
        Stored entry = stored;
        entry.uses = uses;
        m_stored.emplace(Key{*entry.bytes, key.hash}, entry);
        m_storedPixels += entry.pixels;
        m_storedBytes += entry.bytes->size();
        return;
    }
    found->second.uses += uses;
    // With 2 uses held and 3 removed the count is -1, and the entry goes as it would at 0.
    if (found->second.uses > 0)
        return;
    m_storedPixels -= found->second.pixels;
    m_storedBytes -= found->second.bytes->size();
    m_stored.erase(found);
}

uint64_t CPictureTally::GetPixelLimit() const
{
    return CReadBudget::PixelLimit(m_storedBytes);
}

int64_t CPictureTally::GetExcess() const
{
    // Both values are capped before the cast, so their difference lies between -most and most and
    // cannot overflow.
    constexpr uint64_t most = std::numeric_limits<int64_t>::max();
    const auto pixels = static_cast<int64_t>(std::min(GetPixels(), most));
    const auto limit = static_cast<int64_t>(std::min(GetPixelLimit(), most));
    return pixels - limit;
}

} // namespace slx
