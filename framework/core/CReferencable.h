// Plain (non-atomic) reference count; the last release deletes the object.
#pragma once

#include <cstdint>

namespace tovu {

class CReferencable
{
public:
    /// The count seen while the destructors run: far below zero, so a retain/release pair
    /// made during destruction never starts a second one.
    static constexpr int32_t kDestroyingCount = -1000000;

    virtual void retain() const;
    virtual void release() const;
    int32_t getReferenceCount() const { return m_count; }

protected:
    CReferencable() noexcept = default;
    /// A copy owns its own count of 1; it never takes over the source's count.
    CReferencable(const CReferencable&) noexcept {}
    CReferencable& operator=(const CReferencable&) noexcept { return *this; }
    virtual ~CReferencable();

private:
    mutable int32_t m_count = 1;
};

} // namespace tovu
