// The table of contents of an audio disc and the CDDB disc id computed from it.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/TSimpleArray.h"

#include <cstdint>

namespace freedb {

/// Positions and lengths are CD frames (75 a second). The CDDB offsets are the track starts
/// shifted by the 150 frames of the lead-in.
class CFreeDBDiscInfo : public tovu::CObject
{
public:
    static constexpr uint32_t kNotComputed = 0xFFFFFFFFu;
    static constexpr int kLeadIn = 150;
    static constexpr int kFramesPerSecond = 75;

    static tovu::P<CFreeDBDiscInfo> create();

    CFreeDBDiscInfo();
    CFreeDBDiscInfo& operator=(const CFreeDBDiscInfo& other);

    /// Appends a track in disc order and marks the id as not computed. Raises
    /// CInvalidArgError for a negative start, a length of 0 or less, or a track whose end
    /// (with the lead-in) does not fit an int.
    void addTrack(int start, int length);
    /// Computes the offsets, the playing time and the id. Without tracks the id stays not
    /// computed.
    void computeDiscId();

    uint32_t getDiscId() const { return m_discId; }
    bool isDiscIdComputed() const { return m_discId != kNotComputed; }
    int getTrackCount() const { return m_trackLengths.getCount(); }
    int getTrackStart(int index) const { return m_trackStarts[index]; }
    int getTrackLength(int index) const { return m_trackLengths[index]; }
    /// Valid after computeDiscId.
    int getTrackOffset(int index) const { return m_trackOffsets[index]; }
    int getTotalSeconds() const { return m_totalSeconds; }

private:
    uint32_t m_discId = kNotComputed;
    tovu::TSimpleArray<int> m_trackStarts;
    tovu::TSimpleArray<int> m_trackLengths;
    tovu::TSimpleArray<int> m_trackOffsets;
    int32_t m_totalSeconds = 0;
};

/// The CDDB id of `count` track offsets (count at least 1) ending at `leadOut`, all in
/// frames. Length and count are not masked: large values spill into the higher fields.
uint32_t calculateDiscId(const int* offsets, int count, int leadOut);

} // namespace freedb
