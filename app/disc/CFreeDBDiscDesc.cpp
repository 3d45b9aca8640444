/*
 * Builds the record of one query match, turning a null category or title into an empty text so
 * that code reading or comparing them needs no test for null.
 */
#include "app/disc/CFreeDBDiscDesc.h"

namespace freedb {

namespace {

tovu::String orEmpty(const tovu::String& text)
{
    return text.isNull() ? tovu::emptyString() : text;
}

} // namespace

tovu::P<CFreeDBDiscDesc> CFreeDBDiscDesc::create(const tovu::String& category, uint32_t discId,
                                                 const tovu::String& title)
{
    return tovu::adopt(new CFreeDBDiscDesc(category, discId, title));
}

CFreeDBDiscDesc::CFreeDBDiscDesc(const tovu::String& category, uint32_t discId,
                                 const tovu::String& title)
    : m_category(orEmpty(category)), m_discId(discId), m_title(orEmpty(title))
{}

} // namespace freedb
