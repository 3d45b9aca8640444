// NRG images, read by libcdio once their footer is known to fit.
#include "app/disc/CDiscAccessError.h"
#include "app/disc/CDiscDevice.h"
#include "app/disc/DiscImageForms.h"
#include "app/disc/DiscText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace slx {

namespace {

uint64_t bigEndian(const unsigned char* bytes, int count)
{
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

/// libcdio trusts an NRG image's footer: where it does not fit, the library asserts and goes
/// on reading and writing past its buffers. The footer is checked here as the library reads
/// it: its offset at the end ("NERO" with 32 bits, "NER5" with 64), at most 4096 bytes, every
/// chunk inside it and as long as its entries need, and one chunk of 1 to 99 tracks (a DAO
/// chunk holds an entry for every track known before it, and one at least).
bool nrgFooterFits(const std::string& image)
{
    constexpr uint64_t kMaxFooter = 4096;
    constexpr uint64_t kMaxTracks = 99;
    std::ifstream in(image, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    unsigned char tail[12];
    if (!in || end < std::streamoff(sizeof tail)
        || !in.seekg(end - 12).read(reinterpret_cast<char*>(tail), sizeof tail))
        return false;
    const uint64_t size = uint64_t(end);
    uint64_t start = 0;
    if (std::memcmp(tail + 4, "NERO", 4) == 0)
        start = bigEndian(tail + 8, 4);
    else if (std::memcmp(tail, "NER5", 4) == 0)
        start = bigEndian(tail + 4, 8);
    else
        return true; // No footer: the library refuses the file by itself.
    if (start >= size || size - start > kMaxFooter)
        return false;
    std::string footer(size_t(size - start), '\0');
    if (!in.seekg(std::streamoff(start)).read(footer.data(), std::streamsize(footer.size())))
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(footer.data());
    uint64_t tracks = 0;
    for (size_t at = 0; at < footer.size();) {
        if (footer.size() - at < 8)
            return false;
        const std::string id = footer.substr(at, 4);
        const uint64_t length = bigEndian(bytes + at + 4, 4);
        if (id == "END!")
            break;
        if (length > footer.size() - at - 8)
            return false;
        if (id == "CUES" || id == "CUEX" || id == "ETNF" || id == "ETN2") {
            // The library takes one such chunk. CUES pairs its entries from entry 1, CUEX
            // from entry 2 and reads both of every pair.
            if (tracks > 0)
                return false;
            const uint64_t entries = length / 8;
            if (id == "CUES" && length % 8 == 0 && entries >= 1)
                tracks = (entries - 1) / 2;
            else if (id == "CUEX" && length % 16 == 0 && entries >= 2)
                tracks = (entries - 2) / 2;
            else if (id == "ETNF" && length % 20 == 0)
                tracks = length / 20;
            else if (id == "ETN2" && length % 32 == 0)
                tracks = length / 32;
            if (tracks == 0 || tracks > kMaxTracks)
                return false;
        }
        constexpr uint64_t kDaoHeader = 22;
        if ((id == "DAOX" && length < kDaoHeader + std::max<uint64_t>(tracks, 1) * 42)
            || (id == "DAOI" && length < kDaoHeader + std::max<uint64_t>(tracks, 1) * 30)
            || ((id == "SINF" || id == "MTYP") && length != 4)
            || (id == "CDTX" && length % 18 != 0))
            return false;
        at += 8 + size_t(length);
    }
    return tracks > 0;
}

void openNrg(CDiscDevice& disc, const std::filesystem::path& file)
{
    if (!nrgFooterFits(file.string()))
        ThrowDiscError(kDiscUnsupportedFormat, PathText(file));
    disc.ReadNrgImage(file);
}

} // namespace

extern const DiscImageForm kNrgForm{
    .extension = "nrg",
    .pattern = "*.nrg",
    .readsOtherFiles = false,
    .open = openNrg,
};

} // namespace slx
