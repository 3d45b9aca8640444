/*
 * Keeps the items and a separate null flag in step: adding anything, even an empty list, makes a
 * null list non-null, while assign takes over the other list's state. A null list holds no items.
 */
#include "framework/platform/posix/CItemIDList.h"

#include "framework/core/CErrors.h"

namespace tovu::posix {

P<CItemIDList> CItemIDList::create()
{
    return adopt(new CItemIDList());
}

P<CItemIDList> CItemIDList::createEmpty()
{
    P<CItemIDList> list = create();
    list->m_null = false;
    return list;
}

P<CItemIDList> CItemIDList::createCopy(const CItemIDList* other)
{
    P<CItemIDList> list = create();
    list->assign(other);
    return list;
}

void CItemIDList::assign(const CItemIDList* other)
{
    if (other == this)
        return;
    m_null = !other || other->m_null;
    m_items = other ? other->m_items : std::vector<std::string>();
}

void CItemIDList::append(const CItemIDList* other)
{
    m_null = false;
    if (!other)
        return;
    // Copied first because `other` may be this list, and a vector must not insert a range of its
    // own elements.
    const std::vector<std::string> items = other->m_items;
    m_items.insert(m_items.end(), items.begin(), items.end());
}

void CItemIDList::appendItem(const std::string& item)
{
    // Tested before any change, so a refused item leaves the list as it was.
    if (item.size() > kMaximumItemSize)
        throw CInvalidArgError(latin1Literal("CItemIDList::appendItem"), latin1Literal("item"));
    m_null = false;
    m_items.push_back(item);
}

bool CItemIDList::removeLast()
{
    if (m_items.empty())
        return false;
    // Taking off the last remaining item leaves the empty list, not the null one.
    m_items.pop_back();
    return true;
}

} // namespace tovu::posix
