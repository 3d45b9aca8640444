// The worker runs WinINet's blocking calls with its time-outs set and queues what arrives under a
// lock; the GUI thread takes it from there and judges stalls by the time of the last news.
#include "tools/renovo/CHttpDownload.h"

#include "tools/renovo/RenovoErrors.h"

#include <wininet.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <mutex>
#include <optional>
#include <utility>

namespace renovo {

// State owned jointly by the download object and the worker, so whichever lets go last frees it
// and closes the event. The request values from url to maxSize are written before the thread
// starts and only read afterwards, so they need no lock; pending, received, phase, finished, error
// and lastNews change under lock once the worker runs.
struct CHttpDownload::Shared
{
    std::wstring url;
    bool direct = false;
    Limits limits;
    uint64_t maxSize = 0;

    std::mutex lock;
    // Bytes not yet taken by poll, whereas received counts the whole answer so far and does not
    // shrink when poll empties this.
    std::string pending;
    uint64_t received = 0;
    Phase phase = Phase::Starting;
    bool finished = false;
    std::wstring error;
    // The stall clock starts with the object, so time spent resolving and connecting counts as
    // well.
    ULONGLONG lastNews = GetTickCount64();
    std::atomic<bool> abandoned{false};
    // Auto-reset: one wait consumes the signal, and several signals before a wait merge into one.
    // A wake-up therefore stands for everything queued, not for one chunk.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);

    Shared() = default;
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;
    ~Shared()
    {
        if (event != nullptr)
            CloseHandle(event);
    }

    // Must be called without holding lock, which is not recursive. Repeating the current phase
    // returns early and so does not restart the stall clock.
    void setPhase(Phase newPhase)
    {
        {
            const std::lock_guard<std::mutex> guard(lock);
            if (phase == newPhase || finished)
                return;
            phase = newPhase;
            lastNews = GetTickCount64();
        }
        // Signalled after the lock is released, so the woken thread does not run straight into it.
        SetEvent(event);
    }

    // The first failure is kept. The phase stays as it was, showing the step at which the request
    // failed.
    void fail(std::wstring why)
    {
        {
            const std::lock_guard<std::mutex> guard(lock);
            if (finished)
                return;
            error = std::move(why);
            finished = true;
        }
        SetEvent(event);
    }
};

namespace {

constexpr DWORD kReadChunk = 64 * 1024;

// Closes the handle on every way out of run. Locals are destroyed in reverse order, so the request
// is closed before the session it came from.
class CInternetHandle
{
public:
    explicit CInternetHandle(HINTERNET handle) : m_handle(handle) {}
    ~CInternetHandle()
    {
        if (m_handle != nullptr)
            InternetCloseHandle(m_handle);
    }
    CInternetHandle(const CInternetHandle&) = delete;
    CInternetHandle& operator=(const CInternetHandle&) = delete;
    HINTERNET get() const { return m_handle; }

private:
    HINTERNET m_handle;
};

/// Why a WinINet call failed, in words a report can show.
std::wstring winInetText(DWORD code)
{
    const wchar_t* known = nullptr;
    switch (code) {
    case ERROR_INTERNET_TIMEOUT:
        known = L"the server did not answer in time";
        break;
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
        known = L"the server's name cannot be resolved";
        break;
    case ERROR_INTERNET_CANNOT_CONNECT:
        known = L"no connection to the server can be made";
        break;
    case ERROR_INTERNET_CONNECTION_ABORTED:
    case ERROR_INTERNET_CONNECTION_RESET:
        known = L"the server closed the connection";
        break;
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SEC_CERT_ERRORS:
    case ERROR_INTERNET_SEC_CERT_REVOKED:
    case ERROR_INTERNET_SEC_CERT_NO_REV:
    case ERROR_INTERNET_SEC_CERT_REV_FAILED:
    case ERROR_INTERNET_SEC_INVALID_CERT:
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
        known = L"the server's certificate is not trusted or the secure connection failed";
        break;
    default:
        break;
    }
    std::wstring text;
    if (known != nullptr) {
        text = known;
    } else {
        // WinINet's messages are in its own module, not in the system's table, hence the module
        // handle.
        text = qv::CWin32Error::systemText(code, GetModuleHandleW(L"wininet.dll"));
        if (text.empty())
            text = L"network error";
    }
    return text + L" (error " + std::to_wstring(code) + L")";
}

} // namespace

CHttpDownload::CHttpDownload(std::wstring url, bool direct, const Limits& limits, uint64_t maxSize)
    : m_url(std::move(url)),
      m_stallTimeoutMs(limits.stallTimeoutMs),
      m_shared(std::make_shared<Shared>())
{
    if (m_shared->event == nullptr)
        throwLastError(L"Cannot start the download of", m_url);
    // Filled in before CreateThread, because the worker reads these fields without the lock.
    m_shared->url = m_url;
    m_shared->direct = direct;
    m_shared->limits = limits;
    m_shared->maxSize = maxSize;
    // The thread holds its own reference; it is handed over through the start parameter.
    auto* reference = new std::shared_ptr<Shared>(m_shared);
    const HANDLE thread =
        CreateThread(nullptr, 0, &CHttpDownload::threadMain, reference, 0, nullptr);
    if (thread == nullptr) {
        // Saved first, since delete may change the thread's last error. No thread took over the
        // reference here, so it is freed on this side.
        const DWORD error = GetLastError();
        delete reference;
        throwWin32Error(error, L"Cannot start the download of", m_url);
    }
    // Closing the handle does not end the thread. Nobody waits for it; its own reference keeps the
    // state alive.
    CloseHandle(thread);
}

CHttpDownload::~CHttpDownload()
{
    abandon();
}

HANDLE CHttpDownload::newsEvent() const
{
    return m_shared->event;
}

// Data, phase and finished are read under one lock, so when finished comes back true, data already
// holds the last bytes. Bytes that arrived before a failure are still appended before the throw,
// and the error stays set, so a further call throws again.
CHttpDownload::Progress CHttpDownload::poll(std::string& data)
{
    Progress progress;
    std::wstring error;
    bool stalled = false;
    {
        const std::lock_guard<std::mutex> guard(m_shared->lock);
        data += m_shared->pending;
        m_shared->pending.clear();
        progress.phase = m_shared->phase;
        progress.received = m_shared->received;
        progress.finished = m_shared->finished;
        error = m_shared->error;
        // Strictly more than the limit: with 45000 ms, 45000 is still accepted and 45001 is a
        // stall. A finished download cannot stall, however late it is polled.
        stalled = !m_shared->finished && GetTickCount64() - m_shared->lastNews > m_stallTimeoutMs;
    }
    if (!error.empty())
        throw CDownloadError(L"Downloading \"" + m_url + L"\" failed: " + error);
    if (stalled)
        throw CDownloadError(L"Downloading \"" + m_url
                             + L"\" failed: nothing came from the server for "
                             + std::to_wstring(m_stallTimeoutMs / 1000) + L" seconds");
    return progress;
}

void CHttpDownload::abandon() noexcept
{
    // Needs no lock because the flag is atomic; the worker looks at it between its blocking calls.
    m_shared->abandoned = true;
}

DWORD WINAPI CHttpDownload::threadMain(void* parameter)
{
    auto* reference = static_cast<std::shared_ptr<Shared>*>(parameter);
    // Moves the reference off the heap into this thread before the holder is deleted, so the count
    // cannot drop to zero in between.
    std::shared_ptr<Shared> shared = std::move(*reference);
    delete reference;
    run(std::move(shared));
    return 0;
}

void CALLBACK CHttpDownload::statusChanged(void*, ULONG_PTR context, DWORD status, void*, DWORD)
{
    // The session is opened without a context; only the request carries the address of the state.
    if (context == 0)
        return;
    // A plain pointer is enough: run holds a shared reference as its parameter, which outlives its
    // local handles. Callbacks can come from inside WinINet calls, and setPhase takes the lock, so
    // run must not hold the lock while calling WinINet.
    auto& state = *reinterpret_cast<Shared*>(context);
    switch (status) {
    case INTERNET_STATUS_RESOLVING_NAME:
        state.setPhase(Phase::Resolving);
        break;
    case INTERNET_STATUS_CONNECTING_TO_SERVER:
        state.setPhase(Phase::Connecting);
        break;
    case INTERNET_STATUS_SENDING_REQUEST:
        state.setPhase(Phase::Requesting);
        break;
    default:
        break;
    }
}

void CHttpDownload::run(std::shared_ptr<Shared> shared)
{
    Shared& state = *shared;
    const CInternetHandle session(
        InternetOpenW(L"Renovo Live Update",
                      state.direct ? INTERNET_OPEN_TYPE_DIRECT : INTERNET_OPEN_TYPE_PRECONFIG,
                      nullptr, nullptr, 0));
    if (session.get() == nullptr)
        return state.fail(winInetText(GetLastError()));
    // Set on the session before the request is opened, so that the request inherits them. They
    // bound each blocking call and thereby how long an abandoned worker can linger.
    for (const auto& [option, value] :
         {std::pair<DWORD, DWORD>{INTERNET_OPTION_CONNECT_TIMEOUT, state.limits.connectTimeoutMs},
          {INTERNET_OPTION_CONNECT_RETRIES, 1},
          {INTERNET_OPTION_SEND_TIMEOUT, state.limits.receiveTimeoutMs},
          {INTERNET_OPTION_RECEIVE_TIMEOUT, state.limits.receiveTimeoutMs},
          {INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, state.limits.receiveTimeoutMs}}) {
        DWORD copy = value;
        InternetSetOptionW(session.get(), option, &copy, sizeof(copy));
    }
    // Also inherited by handles opened later, so it has to be in place before InternetOpenUrlW,
    // during which the resolving, connecting and sending news arrives.
    InternetSetStatusCallbackW(session.get(), &CHttpDownload::statusChanged);

    // No redirects: every address fetched is one the caller checked. Certificates are checked
    // (no INTERNET_FLAG_IGNORE_CERT_* flag); no dialog may ask the user anything.
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE
        | INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTO_REDIRECT;
    // Blocks until the answer's headers are there. The length -1 lets WinINet measure the
    // zero-terminated header text itself.
    const CInternetHandle request(
        InternetOpenUrlW(session.get(), state.url.c_str(), L"Accept: text/html, */*\r\n",
                         static_cast<DWORD>(-1), flags, reinterpret_cast<DWORD_PTR>(&state)));
    if (request.get() == nullptr)
        return state.fail(winInetText(GetLastError()));

    DWORD status = 0;
    DWORD size = sizeof(status);
    if (!HttpQueryInfoW(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                        &size, nullptr))
        return state.fail(winInetText(GetLastError()));
    // As redirects are not followed, a 301 or 302 ends here as a failure too.
    if (status != HTTP_STATUS_OK)
        return state.fail(L"the server answered with status " + std::to_wstring(status));
    wchar_t lengthText[32] = {};
    // Leaves one character out of the size offered, so the zeroed buffer stays terminated for
    // wcstoull.
    size = sizeof(lengthText) - sizeof(wchar_t);
    // The length the server announced; all bytes as yet unknown without one.
    std::optional<unsigned long long> announced;
    // The query fails when the server sent no Content-Length; then only the running count below
    // enforces maxSize, and a short answer cannot be told from a whole one.
    if (HttpQueryInfoW(request.get(), HTTP_QUERY_CONTENT_LENGTH, lengthText, &size, nullptr)) {
        announced = wcstoull(lengthText, nullptr, 10);
        if (*announced > state.maxSize)
            return state.fail(L"the answer is larger than " + std::to_wstring(state.maxSize)
                              + L" bytes");
    }
    state.setPhase(Phase::Receiving);

    std::string buffer(kReadChunk, '\0');
    for (;;) {
        // Leaves without setting finished or the event, since no poll may follow abandon.
        if (state.abandoned)
            return;
        // Waits for some data only, so progress follows what arrives.
        DWORD available = 0;
        if (!InternetQueryDataAvailable(request.get(), &available, 0, 0))
            return state.fail(winInetText(GetLastError()));
        DWORD read = 0;
        // Reads at most one buffer per pass: with 100000 bytes available it takes up to 65536 and
        // leaves the rest for the next pass.
        if (available != 0
            && !InternetReadFile(request.get(), buffer.data(),
                                 std::min<DWORD>(available, kReadChunk), &read))
            return state.fail(winInetText(GetLastError()));
        // Zero bytes mean the end of the answer, whether none were available or the read itself
        // gave none.
        if (read == 0) {
            // A connection that ends before the announced length broke off: what came is no
            // whole answer, whatever its checksum will say.
            const std::lock_guard<std::mutex> guard(state.lock);
            // With 1000 bytes announced and 600 received, the download fails with "after 600 of
            // 1000 bytes". The break releases this guard before the lock is taken again below the
            // loop.
            if (announced && state.received < *announced) {
                state.error = L"the connection broke off after " + std::to_wstring(state.received)
                    + L" of " + std::to_wstring(*announced) + L" bytes";
                state.finished = true;
            }
            break;
        }
        {
            const std::lock_guard<std::mutex> guard(state.lock);
            // Checked before the bytes are queued, so pending never grows past the limit. With a
            // maxSize of 100000 and 65536 received, a read of 34464 still fits and one of 34465
            // fails.
            if (state.received + read > state.maxSize) {
                state.error =
                    L"the answer is larger than " + std::to_wstring(state.maxSize) + L" bytes";
                state.finished = true;
            } else if (!state.abandoned) {
                state.pending.append(buffer.data(), read);
                state.received += read;
                // Each queued chunk restarts the stall clock, so a slow but steady download is not
                // cut off.
                state.lastNews = GetTickCount64();
            }
            if (state.finished) {
                SetEvent(state.event);
                return;
            }
        }
        SetEvent(state.event);
    }
    {
        const std::lock_guard<std::mutex> guard(state.lock);
        // After a broken-off answer the phase stays Receiving although finished is set; Finished
        // is reached only by a whole answer.
        if (state.error.empty())
            state.phase = Phase::Finished;
        state.finished = true;
    }
    SetEvent(state.event);
}

} // namespace renovo
