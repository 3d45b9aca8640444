// The disc-information entry of a disc: its texts and one track info per track.
#pragma once

#include "app/disc/CAudioTrackInfo.h"

#include "framework/core/CObject.h"
#include "framework/core/IArray.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace freedb {

class CAudioCDInfo : public tovu::CObject
{
public:
    static tovu::P<CAudioCDInfo> create();
    /// A deep copy: new track infos.
    static tovu::P<CAudioCDInfo> createCopy(const CAudioCDInfo& other);

    CAudioCDInfo();

    const tovu::String& getTitle() const { return m_title; }
    const tovu::String& getYear() const { return m_year; }
    const tovu::String& getArtist() const { return m_artist; }
    const tovu::String& getGenre() const { return m_genre; }
    void setTitle(const tovu::String& title) { m_title = title; }
    void setYear(const tovu::String& year) { m_year = year; }
    void setArtist(const tovu::String& artist) { m_artist = artist; }
    void setGenre(const tovu::String& genre) { m_genre = genre; }

    int getTrackCount() const;
    /// The track at `index` (track number from 0), or null.
    CAudioTrackInfo* getTrack(int index) const;
    /// Appends a new empty track and returns it.
    CAudioTrackInfo* addTrack();
    /// Back to no texts and no tracks.
    void clear();

private:
    tovu::String m_title;
    tovu::String m_year;
    tovu::String m_artist;
    tovu::String m_genre;
    tovu::P<tovu::IArray> m_tracks;
};

} // namespace freedb
