// The limits every picture the program decodes is held to, whatever carries it: a project, a
// theme, a text, a clipboard or a file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace slx {

/// Pictures beyond these limits are refused before they are decoded: a 12000 x 9000
/// photograph passes.
constexpr long long kMaxPicturePixels = 120'000'000;
constexpr int kMaxPictureSide = 30000;
/// And so are JPEG pictures of more scans than this, each a pass over all of the picture's
/// coefficients (a photograph has ten or so), and pictures whose decoder would take more
/// memory than this besides their pixels (a progressive JPEG keeps all its coefficients).
constexpr int kMaxPictureScans = 100;
constexpr uint64_t kMaxDecoderMemory = uint64_t(512) << 20;
/// Picture files larger than this are not read.
constexpr size_t kMaxPictureFileSize = size_t(512) << 20;

} // namespace slx
