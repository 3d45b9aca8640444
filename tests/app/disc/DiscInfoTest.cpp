// The disc id of a table of contents, checked against libdiscid.
#include "app/disc/CFreeDBDiscInfo.h"

#include "framework/core/CErrors.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace freedb {
namespace {

// Positions and lengths are in frames, 75 to the second. `start` leaves out the lead-in, so a
// track at 0 is reported by the disc at offset 150.
struct Track
{
    int start;
    int length;
};

tovu::P<CFreeDBDiscInfo> discOf(const std::vector<Track>& tracks)
{
    tovu::P<CFreeDBDiscInfo> disc = CFreeDBDiscInfo::create();
    for (const Track& track : tracks)
        disc->addTrack(track.start, track.length);
    // Adding a track discards any computed id, so this has to come after the loop. For an empty
    // list it leaves the id uncomputed.
    disc->computeDiscId();
    return disc;
}

std::string hexId(uint32_t id)
{
    char text[16];
    // The padding keeps a leading zero, as in 0601d202, so the text can be compared with the
    // script's output digit for digit.
    std::snprintf(text, sizeof text, "%08x", id);
    return text;
}

TEST(DiscInfo, WorkedExamples)
{
    // Offsets 150 and 15150 are seconds 2 and 202, with digit sums 2 + 4 = 6, the top byte. The
    // lead-out at 35150 is second 468, and 468 - 2 = 466 = 0x1D2 fills the middle. The low byte is
    // the track count, 2.
    const tovu::P<CFreeDBDiscInfo> two = discOf({{0, 15000}, {15000, 20000}});
    EXPECT_EQ(two->getTrackOffset(0), 150);
    EXPECT_EQ(two->getTrackOffset(1), 15150);
    EXPECT_EQ(two->getTotalSeconds(), 466);
    EXPECT_EQ(two->getDiscId(), 0x0601D202u);

    const tovu::P<CFreeDBDiscInfo> one = discOf({{0, 11250}});
    EXPECT_EQ(one->getTotalSeconds(), 150);
    EXPECT_EQ(one->getDiscId(), 0x02009601u);
}

// The length field divides lead-out and first offset separately; only the last length counts.
TEST(DiscInfo, LengthFieldAndGaps)
{
    // 300 / 75 - 224 / 75 is 4 - 2 = 2, whereas dividing the difference, 76 / 75, would give 1.
    const int offsets[] = {224};
    EXPECT_EQ((calculateDiscId(offsets, 1, 300) >> 8) & 0xFFFF, 2u);
    // Both discs have the same offsets and end at 37500 before the lead-in, so the first track's
    // length of 100 or 30000 must not matter.
    const tovu::P<CFreeDBDiscInfo> withGap = discOf({{0, 100}, {30000, 7500}});
    const tovu::P<CFreeDBDiscInfo> withoutGap = discOf({{0, 30000}, {30000, 7500}});
    EXPECT_EQ(withGap->getDiscId(), withoutGap->getDiscId());
}

TEST(DiscInfo, DigitSumWrapsAt255)
{
    // 9999 seconds have the digit sum 36; seven of them and 3 seconds make 255, then 510.
    std::vector<int> offsets(7, 9999 * 75);
    offsets.push_back(3 * 75);
    // The sum is taken modulo 255, not masked to a byte: masking would leave 255 here and 254 for
    // the doubled list.
    EXPECT_EQ(calculateDiscId(offsets.data(), int(offsets.size()), 10000 * 75) >> 24, 0u);
    offsets.insert(offsets.end(), offsets.begin(), offsets.end());
    EXPECT_EQ(calculateDiscId(offsets.data(), int(offsets.size()), 10000 * 75) >> 24, 0u);
}

TEST(DiscInfo, IdIsComputedOnlyOnRequest)
{
    tovu::P<CFreeDBDiscInfo> disc = discOf({{0, 11250}});
    ASSERT_TRUE(disc->isDiscIdComputed());
    // A new track makes the old id stale, so it falls back to `kNotComputed` until the next
    // explicit computation.
    disc->addTrack(11250, 7500);
    EXPECT_EQ(disc->getDiscId(), CFreeDBDiscInfo::kNotComputed);
    disc->computeDiscId();
    EXPECT_TRUE(disc->isDiscIdComputed());

    // Assignment carries over the computed id along with the tracks, with no second call to
    // `computeDiscId`.
    tovu::P<CFreeDBDiscInfo> copy = CFreeDBDiscInfo::create();
    *copy = *disc;
    EXPECT_EQ(copy->getDiscId(), disc->getDiscId());
    EXPECT_EQ(copy->getTrackCount(), 2);
    EXPECT_EQ(copy->getTrackOffset(1), 11400);

    const tovu::P<CFreeDBDiscInfo> empty = discOf({});
    EXPECT_FALSE(empty->isDiscIdComputed());
}

TEST(DiscInfo, BadTracksAreRefused)
{
    // The last two cases guard against int overflow: INT_MAX - 100 + 100 still fits but leaves no
    // room for the lead-in, while 100 + INT_MAX overflows by itself.
    for (Track track : {Track{-1, 100}, Track{0, 0}, Track{0, -5}, Track{INT_MAX - 100, 100},
                        Track{100, INT_MAX}}) {
        SCOPED_TRACE(std::to_string(track.start) + " " + std::to_string(track.length));
        tovu::P<CFreeDBDiscInfo> disc = CFreeDBDiscInfo::create();
        EXPECT_THROW(disc->addTrack(track.start, track.length), tovu::CInvalidArgError);
        // A refused track must leave the disc unchanged.
        EXPECT_EQ(disc->getTrackCount(), 0);
    }
}

// libdiscid (through python3-libdiscid) computes the same ids.
TEST(DiscInfo, IdsAgreeWithLibdiscid)
{
    const std::vector<std::vector<Track>> discs = {
        {{0, 15000}, {15000, 20000}},
        {{0, 11250}},
        {{0, 22000}, {22000, 18765}, {40765, 14321}, {55086, 30210}, {85296, 9999}},
        {{32, 17250},
         {17282, 15108},
         {32390, 20457},
         {52847, 18000},
         {70847, 16211},
         {87058, 21876},
         {108934, 19045},
         {127979, 23101},
         {151080, 14000},
         {165080, 17777},
         {182857, 20920},
         {203777, 25401}},
        {{0, 333000}},
        {{150, 75},
         {225, 75},
         {300, 75},
         {375, 75},
         {450, 75},
         {525, 75},
         {600, 75},
         {675, 75},
         {750, 75},
         {825, 75},
         {900, 75},
         {975, 75},
         {1050, 75},
         {1125, 75},
         {1200, 75},
         {1275, 75},
         {1350, 75}},
    };
    std::string command = "/usr/bin/python3 " TEST_DATA_DIR "/discid.py";
    for (const auto& disc : discs) {
        const Track& last = disc.back();
        // Each disc becomes one argument, lead-out first and then the track offsets, all with the
        // lead-in added: the first is 35150,150,15150.
        command += " " + std::to_string(last.start + last.length + CFreeDBDiscInfo::kLeadIn);
        for (const Track& track : disc)
            command += "," + std::to_string(track.start + CFreeDBDiscInfo::kLeadIn);
    }
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // The script's ids are read back in the order of the arguments, one per disc.
    for (const auto& disc : discs) {
        char line[32] = {};
        ASSERT_EQ(std::fscanf(pipe, "%31s", line), 1) << command;
        EXPECT_EQ(hexId(discOf(disc)->getDiscId()), line);
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
}

} // namespace
} // namespace freedb
