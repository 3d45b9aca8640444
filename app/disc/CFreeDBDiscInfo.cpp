/*
 * Collects the tracks of a disc and derives from them the CDDB offsets, the playing time and the
 * disc id. addTrack just records a track and marks the id as outdated, so computeDiscId has to run
 * after the last track and before the derived values are read.
 */
#include "app/disc/CFreeDBDiscInfo.h"

#include "framework/core/CErrors.h"

#include <climits>

namespace freedb {

namespace {

int digitSum(int value)
{
    int sum = 0;
    for (; value > 0; value /= 10)
        sum += value % 10;
    return sum;
}

void copyArray(tovu::TSimpleArray<int>& target, const tovu::TSimpleArray<int>& source)
{
    target.setCountRaw(0);
    target.ensureRoom(source.getCount());
    for (int i = 0; i < source.getCount(); ++i)
        target.append(source[i]);
}

} // namespace

tovu::P<CFreeDBDiscInfo> CFreeDBDiscInfo::create()
{
    return tovu::adopt(new CFreeDBDiscInfo());
}

CFreeDBDiscInfo::CFreeDBDiscInfo() = default;

CFreeDBDiscInfo& CFreeDBDiscInfo::operator=(const CFreeDBDiscInfo& other)
{
    // copyArray empties its target before reading the source, so assigning an object to itself
    // would lose its tracks.
    if (this == &other)
        return *this;
    m_discId = other.m_discId;
    copyArray(m_trackStarts, other.m_trackStarts);
    copyArray(m_trackLengths, other.m_trackLengths);
    copyArray(m_trackOffsets, other.m_trackOffsets);
    m_totalSeconds = other.m_totalSeconds;
    return *this;
}

void CFreeDBDiscInfo::addTrack(int start, int length)
{
    if (start < 0)
        throw tovu::CInvalidArgError(this, tovu::latin1Literal("addTrack"),
                                     tovu::latin1Literal("start"));
    // The lead-out (start + lead-in + length) must stay an int.
    if (length <= 0 || start > INT_MAX - kLeadIn - length)
        throw tovu::CInvalidArgError(this, tovu::latin1Literal("addTrack"),
                                     tovu::latin1Literal("length"));
    m_trackStarts.append(start);
    m_trackLengths.append(length);
    m_discId = kNotComputed;
}

void CFreeDBDiscInfo::computeDiscId()
{
    const int count = getTrackCount();
    m_trackOffsets.setCountRaw(0);
    if (count == 0) {
        m_discId = kNotComputed;
        m_totalSeconds = 0;
        return;
    }
    for (int i = 0; i < count; ++i)
        m_trackOffsets.append(m_trackStarts[i] + kLeadIn);
    // Only the last track's length counts: gaps and data tracks in between do not matter.
    const int leadOut = m_trackOffsets[count - 1] + m_trackLengths[count - 1];
    m_totalSeconds = (leadOut - m_trackOffsets[0]) / kFramesPerSecond;
    m_discId = calculateDiscId(&m_trackOffsets[0], count, leadOut);
}

// The top byte holds the digit sums of the start seconds modulo 255, then come the length in
// seconds and the track count. Offsets 150 and 15000 with a lead-out of 30000 give seconds 2 and
// 200, a sum of 4, a length of 398 and the id 0x04018E02.
uint32_t calculateDiscId(const int* offsets, int count, int leadOut)
{
    uint32_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += uint32_t(digitSum(offsets[i] / CFreeDBDiscInfo::kFramesPerSecond));
    // Both positions are cut to whole seconds before subtracting, unlike in m_totalSeconds. A
    // first offset of 182 and a lead-out of 15000 give 200 - 2 = 198 here, but 14818 / 75 = 197
    // there.
    const uint32_t length = uint32_t(leadOut / CFreeDBDiscInfo::kFramesPerSecond
                                     - offsets[0] / CFreeDBDiscInfo::kFramesPerSecond);
    return ((sum % 255) << 24) | (length << 8) | uint32_t(count);
}

} // namespace freedb
