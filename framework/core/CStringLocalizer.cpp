/*
 * Keeps texts by key in one value list and takes the same mutex around each clear, store and
 * lookup, so threads can share a localizer.
 */
#include "framework/core/CStringLocalizer.h"

#include "framework/core/CValueList.h"
#include "framework/core/GlobalInit.h"
#include "framework/core/LockGuard.h"

namespace tovu {

P<CStringLocalizer> CStringLocalizer::create()
{
    return adopt(new CStringLocalizer());
}

CStringLocalizer::CStringLocalizer() : m_texts(CValueList::create(true))
{
    // The mutex must exist before the first call, as the methods lock it without a check.
    createMutex(m_mutex);
}

CStringLocalizer::~CStringLocalizer() = default;

void CStringLocalizer::clear()
{
    LockGuard guard(m_mutex);
    m_texts->clear();
}

void CStringLocalizer::setText(const String& key, const String& text)
{
    LockGuard guard(m_mutex);
    m_texts->setString(key, text);
}

String CStringLocalizer::localize(const String& key, const String& defaultText) const
{
    LockGuard guard(m_mutex);
    return m_texts->getString(key, defaultText);
}

} // namespace tovu
