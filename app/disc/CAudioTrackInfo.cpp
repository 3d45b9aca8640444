/*
 * Creates and copies the title and artist of one track.
 */
#include "app/disc/CAudioTrackInfo.h"

namespace freedb {

tovu::P<CAudioTrackInfo> CAudioTrackInfo::create()
{
    return tovu::adopt(new CAudioTrackInfo());
}

tovu::P<CAudioTrackInfo> CAudioTrackInfo::createCopy(const CAudioTrackInfo& other)
{
    // Starts from empty texts, so a field added to the class has to be copied here as well.
    tovu::P<CAudioTrackInfo> copy = create();
    copy->m_title = other.m_title;
    copy->m_artist = other.m_artist;
    return copy;
}

CAudioTrackInfo::CAudioTrackInfo() : m_title(tovu::emptyString()), m_artist(tovu::emptyString()) {}

} // namespace freedb
