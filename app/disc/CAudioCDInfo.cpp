/*
 * Holds a disc's texts and its list of tracks, which starts empty and grows through addTrack.
 */
#include "app/disc/CAudioCDInfo.h"

#include "framework/core/CArray.h"
#include "framework/core/Cast.h"

namespace freedb {

tovu::P<CAudioCDInfo> CAudioCDInfo::create()
{
    return tovu::adopt(new CAudioCDInfo());
}

tovu::P<CAudioCDInfo> CAudioCDInfo::createCopy(const CAudioCDInfo& other)
{
    tovu::P<CAudioCDInfo> copy = create();
    copy->m_title = other.m_title;
    copy->m_year = other.m_year;
    copy->m_artist = other.m_artist;
    copy->m_genre = other.m_genre;
    for (int i = 0; i < other.getTrackCount(); ++i) {
        // Each track is copied too, so that changing a track of the copy leaves `other` as it was.
        const tovu::P<CAudioTrackInfo> track = CAudioTrackInfo::createCopy(*other.getTrack(i));
        copy->m_tracks->add(track.get());
    }
    return copy;
}

CAudioCDInfo::CAudioCDInfo()
{
    // Needed for more than the texts: clear also creates the track array, which the other methods
    // use without a null check.
    clear();
}

int CAudioCDInfo::getTrackCount() const
{
    return m_tracks->getCount();
}

CAudioTrackInfo* CAudioCDInfo::getTrack(int index) const
{
    if (index < 0 || index >= m_tracks->getCount())
        return nullptr;
    return tovu::cast<CAudioTrackInfo>(m_tracks->get(index));
}

CAudioTrackInfo* CAudioCDInfo::addTrack()
{
    const tovu::P<CAudioTrackInfo> track = CAudioTrackInfo::create();
    m_tracks->add(track.get());
    // The local reference ends here, so the returned plain pointer relies on the array's hold on
    // the track and must not be used after clear.
    return track.get();
}

void CAudioCDInfo::clear()
{
    m_title = tovu::emptyString();
    m_year = tovu::emptyString();
    m_artist = tovu::emptyString();
    m_genre = tovu::emptyString();
    tovu::createArray(m_tracks);
}

} // namespace freedb
