// The title and artist of one track of a disc-information entry.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace freedb {

// Holds two texts. The getters return references into the object, which are good only while it
// lives.
class CAudioTrackInfo : public tovu::CObject
{
public:
    static tovu::P<CAudioTrackInfo> create();
    static tovu::P<CAudioTrackInfo> createCopy(const CAudioTrackInfo& other);

    const tovu::String& getTitle() const { return m_title; }
    const tovu::String& getArtist() const { return m_artist; }
    void setTitle(const tovu::String& title) { m_title = title; }
    void setArtist(const tovu::String& artist) { m_artist = artist; }

private:
    // Private, so that outside code gets its objects from create or createCopy, already owned by a
    // P.
    CAudioTrackInfo();

    tovu::String m_title;
    tovu::String m_artist;
};

} // namespace freedb
