// One HTTP GET through WinINet on a worker thread of its own, polled by the GUI thread for data, progress and its end.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

namespace renovo {

/// The worker only fetches and queues plain bytes; the caller takes them with poll. Dropping
/// the download (or abandon) never waits: a worker still blocked in WinINet ends on its own
/// when its time-outs expire and throws away what it still receives.
class CHttpDownload
{
public:
    enum class Phase { Starting, Resolving, Connecting, Requesting, Receiving, Finished };

    struct Limits
    {
        DWORD connectTimeoutMs = 20000;
        /// WinINet's time-out of each send and receive.
        DWORD receiveTimeoutMs = 30000;
        /// No new bytes for this long ends the download with CDownloadError.
        DWORD stallTimeoutMs = 45000;
    };

    struct Progress
    {
        Phase phase = Phase::Starting;
        uint64_t received = 0;
        bool finished = false;
    };

    /// Starts fetching `url` (checked by the caller) with certificate checking and without
    /// following redirects; `direct` fetches without the system's proxy. The answer must be
    /// status 200, at most `maxSize` bytes, and whole: a connection that ends before the
    /// announced Content-Length is a failure. Throws CWin32Error when the worker cannot start.
    CHttpDownload(std::wstring url, bool direct, const Limits& limits, uint64_t maxSize);
    ~CHttpDownload();
    CHttpDownload(const CHttpDownload&) = delete;
    CHttpDownload& operator=(const CHttpDownload&) = delete;

    const std::wstring& url() const { return m_url; }
    /// Set whenever data, a new phase or the end arrives.
    HANDLE newsEvent() const;

    /// Appends the bytes that arrived since the last call to `data`. Throws CDownloadError when
    /// the request failed or nothing arrived for the stall time.
    Progress poll(std::string& data);

    /// Lets the worker go; later polls are not allowed.
    void abandon() noexcept;

private:
    struct Shared;
    static DWORD WINAPI threadMain(void* parameter);
    /// WinINet's status callback; `context` is the worker's state.
    static void CALLBACK statusChanged(void* handle, ULONG_PTR context, DWORD status,
                                       void* information, DWORD length);
    static void run(std::shared_ptr<Shared> shared);

    std::wstring m_url;
    DWORD m_stallTimeoutMs;
    std::shared_ptr<Shared> m_shared;
};

} // namespace renovo
