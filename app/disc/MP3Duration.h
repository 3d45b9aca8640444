// The playing time of an MP3 stream from its Xing/Info header, else estimated from its size
// and bit rate: the file is never decoded or scanned to its end.
#pragma once

#include "framework/platform/ISeekableInStream.h"

namespace slx {

/// Seconds; -1.0 when the stream holds no MPEG audio libmpg123 can read. Raises what the
/// stream raises.
double ReadMP3Seconds(tovu::ISeekableInStream& stream);

} // namespace slx
