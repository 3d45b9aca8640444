#include "app/disc/MP3Duration.h"

#include "framework/core/CException.h"

#include <mpg123.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <exception>
#include <mutex>

namespace slx {

namespace {

/// The stream behind libmpg123's reader; an exception of the stream waits here until
/// libmpg123 has returned, since none may unwind through C code.
struct Source
{
    tovu::ISeekableInStream* stream;
    std::exception_ptr failure;
};

ssize_t readSource(void* handle, void* buffer, size_t count)
{
    auto* source = static_cast<Source*>(handle);
    try {
        return source->stream->read(buffer, int32_t(std::min<size_t>(count, INT32_MAX)));
    } catch (...) {
        source->failure = std::current_exception();
        return -1;
    }
}

off_t seekSource(void* handle, off_t offset, int whence)
{
    auto* source = static_cast<Source*>(handle);
    try {
        switch (whence) {
        case SEEK_SET:
            source->stream->seek(offset);
            break;
        case SEEK_CUR:
            source->stream->seekRelative(offset);
            break;
        case SEEK_END:
            source->stream->seekFromEnd(offset);
            break;
        default:
            return -1;
        }
        return off_t(source->stream->getPosition());
    } catch (...) {
        source->failure = std::current_exception();
        return -1;
    }
}

struct Decoder
{
    Decoder()
    {
        static std::once_flag once;
        std::call_once(once, [] { mpg123_init(); });
        handle = mpg123_new(nullptr, nullptr);
    }
    ~Decoder()
    {
        if (handle) {
            mpg123_close(handle);
            mpg123_delete(handle);
        }
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    mpg123_handle* handle = nullptr;
};

/// A constant-bitrate stream without an Info header: its audio bytes over its bit rate.
/// libmpg123 multiplies the first frame's size instead, which is off by the padding bytes
/// of later frames (half a percent at 22.05 kHz). -1.0 for other streams.
double constantBitrateSeconds(mpg123_handle* handle, tovu::ISeekableInStream& stream)
{
    mpg123_frameinfo2 info{};
    long delay = -1;
    double unused = 0.0;
    if (mpg123_info(handle, &info) != MPG123_OK || info.vbr != MPG123_CBR || info.bitrate <= 0)
        return -1.0;
    if (mpg123_getstate(handle, MPG123_ENC_DELAY, &delay, &unused) == MPG123_OK && delay >= 0)
        return -1.0;
    const int64_t start = std::max<int64_t>(mpg123_framepos(handle), 0);
    const int64_t size = stream.getSize();
    if (size <= start)
        return -1.0;
    return double(size - start) * 8.0 / (double(info.bitrate) * 1000.0);
}

} // namespace

double ReadMP3Seconds(tovu::ISeekableInStream& stream)
{
    Decoder decoder;
    if (!decoder.handle)
        return -1.0;
    Source source{&stream, nullptr};
    // Quiet: a broken file is an answer, not a message on the terminal.
    mpg123_param(decoder.handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    double seconds = -1.0;
    if (mpg123_replace_reader_handle(decoder.handle, readSource, seekSource, nullptr) == MPG123_OK
        && mpg123_open_handle(decoder.handle, &source) == MPG123_OK) {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_getformat(decoder.handle, &rate, &channels, &encoding) == MPG123_OK
            && rate > 0) {
            const off_t samples = mpg123_length(decoder.handle);
            if (samples >= 0)
                seconds = double(samples) / double(rate);
            const double estimate = constantBitrateSeconds(decoder.handle, stream);
            if (estimate >= 0.0)
                seconds = estimate;
        }
    }
    if (source.failure)
        std::rethrow_exception(source.failure);
    return std::isfinite(seconds) ? seconds : -1.0;
}

} // namespace slx
