// What a stored picture costs where it is counted: by the read budget of the file or clipboard
// data that holds it, by the writer that stores it (so that what it writes reads back), and
// by the editor's ceiling on a design's pictures. One rule for all three.
#pragma once

#include <cstddef>
#include <cstdint>

namespace slx {

struct PictureCost
{
    /// The pixels its decode makes.
    uint64_t pixels = 0;
    /// The memory its decoder works in besides them (a progressive JPEG's coefficients).
    uint64_t decoderMemory = 0;

    /// The pixels, four bytes each, that `bytes` of memory would hold.
    static uint64_t PixelsOfMemory(uint64_t bytes) { return bytes / 4; }
    /// Pixels and decoder memory counted together as pixels.
    uint64_t CountedPixels() const { return pixels + PixelsOfMemory(decoderMemory); }
};

/// The cost of the picture `data` of the toolkit bitmap type `type`, as its header gives it;
/// nothing for a picture that is never decoded: one whose header cannot be read, in a form
/// not read, or beyond the limits (CheckPictureDemand).
PictureCost StoredPictureCost(const void* data, size_t size, int type);

} // namespace slx
