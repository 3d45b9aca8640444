/*
 * Counts the owners of a heap object and deletes it when the last releases.
 */
#include "framework/core/CReferencable.h"

namespace tovu {

CReferencable::~CReferencable() = default;

void CReferencable::retain() const
{
    ++m_count;
}

void CReferencable::release() const
{
    if (--m_count == 0) {
        m_count = kDestroyingCount;
        delete this;
    }
}

} // namespace tovu
