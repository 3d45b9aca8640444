// The thread a picture chooser decodes its previews on (DecodePicturePreview), so that the
// chooser answers every key and click while a picture decodes: only the file asked for last
// is decoded, and a decode under way stops at its watch's next check once another file is
// asked for or the thread ends.
#pragma once

#include "app/editor/dialogs/PicturePreview.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace slx {

class CPreviewThread
{
public:
    /// Takes each preview decoded to its end on the preview's thread, with the number of its
    /// request: invalid pixels where the file shows none. A request dropped before its decode
    /// ended gets none, but one dropped while it is handed over may: the receiver shows only
    /// the last request's. It must throw nothing, make no framework objects and touch no
    /// window (GLib's g_idle_add hands the pixels to the window's thread).
    using Ready = std::function<void(uint64_t request, PreviewPixels&& pixels)>;
    /// How a file's preview is decoded, given whether it is still wanted: DecodePicturePreview
    /// but in tests.
    using Decode =
        std::function<PreviewPixels(const std::string& path, const std::function<bool()>& stop)>;

    /// Starts the thread; throws std::system_error where none can be started.
    explicit CPreviewThread(Ready ready, Decode decode = DefaultDecode());
    /// Stops the decode under way at its next check and waits until the thread has ended,
    /// and with it the memory it kept between previews (DecodePicturePreview); `ready` is not
    /// called afterwards.
    ~CPreviewThread();
    CPreviewThread(const CPreviewThread&) = delete;
    CPreviewThread& operator=(const CPreviewThread&) = delete;

    /// Asks for the preview of the file `path` (the file system's bytes of its name),
    /// dropping the request before; the request's number, larger than those before.
    uint64_t Ask(std::string path);
    /// Drops the request under way: the cursor is on no file.
    void Drop();
    /// How many pictures its thread has decoded through the door
    /// (PicturesDecodedOnThisThread), as of its last decode's end.
    uint64_t PicturesDecoded() const { return m_decoded; }

private:
    static Decode DefaultDecode();
    void run();

    Ready m_ready;
    Decode m_decode;
    std::mutex m_lock;
    std::condition_variable m_asked;
    /// The file of a request the thread has not taken yet.
    std::string m_path;
    bool m_waiting = false;
    /// The number of the last request; a decode whose number differs is dropped.
    std::atomic<uint64_t> m_request{0};
    std::atomic<bool> m_ending{false};
    std::atomic<uint64_t> m_decoded{0};
    std::thread m_thread;
};

} // namespace slx
