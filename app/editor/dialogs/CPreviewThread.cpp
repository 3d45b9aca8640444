/*
 * Decodes files on one worker thread, with a single waiting slot instead of a queue. Ask
 * overwrites the slot and raises the request number; the loop takes both together, decodes without
 * the lock and hands over pixels only if the number still matches.
 */
#include "app/editor/dialogs/CPreviewThread.h"

#include "app/document/pictures/PictureDoor.h"

#include <optional>
#include <utility>

namespace slx {

CPreviewThread::Decode CPreviewThread::DefaultDecode()
{
    return [](const std::string& path, const std::function<bool()>& stop) {
        return DecodePicturePreview(path, stop);
    };
}

// m_thread is declared last, so run() starts after the members it uses are initialised.
CPreviewThread::CPreviewThread(Ready ready, Decode decode)
    : m_ready(std::move(ready)), m_decode(std::move(decode)), m_thread([this] { run(); })
{}

CPreviewThread::~CPreviewThread()
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        // Set under the lock, or it could fall between the thread's test and its sleep, losing the
        // wake-up and hanging join.
        m_ending = true;
    }
    m_asked.notify_one();
    m_thread.join();
}

uint64_t CPreviewThread::Ask(std::string path)
{
    uint64_t request = 0;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_path = std::move(path);
        m_waiting = true;
        request = ++m_request;
    }
    m_asked.notify_one();
    return request;
}

void CPreviewThread::Drop()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    m_waiting = false;
    // The new number makes a decode under way count as dropped; a sleeping thread needs no waking.
    ++m_request;
}

void CPreviewThread::run()
{
    for (;;) {
        std::string path;
        uint64_t request = 0;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_asked.wait(lock, [this] { return m_ending || m_waiting; });
            if (m_ending)
                return;
            path = std::move(m_path);
            // If requests 1 and 2 arrive before the thread wakes, it finds only the second path,
            // paired with 2.
            request = m_request;
            m_waiting = false;
        }
        const auto dropped = [this, request] { return m_ending || m_request != request; };
        // Nothing leaves the thread: a preview that cannot be decoded or handed over shows
        // none.
        std::optional<PreviewPixels> pixels;
        try {
            pixels = m_decode(path, dropped);
        } catch (...) {
        }
        // Counted before the preview shows.
        m_decoded = PicturesDecodedOnThisThread();
        try {
            if (pixels && !dropped())
                m_ready(request, std::move(*pixels));
        } catch (...) {
        }
    }
}

} // namespace slx
