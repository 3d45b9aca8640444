#include "app/document/pictures/CDecodeWatch.h"

#include "app/core/EventPump.h"
#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"
#include "app/document/pictures/KeptPicture.h"

namespace slx {

namespace {

/// The innermost watch of this thread.
thread_local CDecodeWatch* g_decodeWatch = nullptr;

UnwatchedDecodeRunner& unwatchedDecodeRunner()
{
    static UnwatchedDecodeRunner runner;
    return runner;
}

/// Whether the unwatched decode runner is running a decode.
bool g_runnerDecoding = false;

/// Marks the runner's decode under way while it lives.
struct RunnerDecoding
{
    RunnerDecoding() { g_runnerDecoding = true; }
    ~RunnerDecoding() { g_runnerDecoding = false; }
    RunnerDecoding(const RunnerDecoding&) = delete;
    RunnerDecoding& operator=(const RunnerDecoding&) = delete;
};

} // namespace

/// Often enough for Cancel to answer at once.
std::chrono::milliseconds CDecodeWatch::interval(30);
std::chrono::milliseconds CDecodeWatch::paintDecodeTime(250);

CDecodeWatch::CDecodeWatch(std::function<void()> check)
    : m_check(std::move(check)), m_outer(g_decodeWatch), m_checked(std::chrono::steady_clock::now())
{
    g_decodeWatch = this;
}

CDecodeWatch::~CDecodeWatch()
{
    g_decodeWatch = m_outer;
}

void CDecodeWatch::Check()
{
    CDecodeWatch* watch = g_decodeWatch;
    if (!watch)
        return;
    const auto now = std::chrono::steady_clock::now();
    // A check that lets events be handled may draw a picture that decodes meanwhile: that
    // decode goes on unchecked, and nothing is thrown into the drawing.
    if (watch->m_checking || now - watch->m_checked < interval)
        return;
    watch->m_checked = now;
    watch->m_checking = true;
    try {
        watch->m_check();
    } catch (...) {
        watch->m_checking = false;
        throw;
    }
    watch->m_checking = false;
}

bool CDecodeWatch::IsWatching()
{
    return g_decodeWatch != nullptr;
}

bool CDecodeWatch::IsChecking()
{
    return g_decodeWatch && g_decodeWatch->m_checking;
}

bool KeepDecoding(std::exception_ptr& stopped) noexcept
{
    try {
        CDecodeWatch::Check();
    } catch (...) {
        stopped = std::current_exception();
    }
    return !stopped;
}

bool ReadMayGoOn(std::exception_ptr& stopped) noexcept
{
    return !stopped && KeepDecoding(stopped);
}

void SetUnwatchedDecodeRunner(UnwatchedDecodeRunner runner)
{
    unwatchedDecodeRunner() = std::move(runner);
}

bool RunDecodeWatched(const wxString& name, const std::function<void()>& decode)
{
    const UnwatchedDecodeRunner& runner = unwatchedDecodeRunner();
    if (g_decodeWatch || !runner) {
        decode();
        return true;
    }
    const RunnerDecoding busy;
    return runner(name, decode);
}

wxString ReadingPictureText(const wxString& name)
{
    return FormatPlaceholder(
        LocalText("slx.CDecodeStatus.ReadingNamed", "Reading the picture %NAME%"), "NAME",
        ShownPictureName(name));
}

namespace {

PutOffDecodeRunner& putOffDecodeRunner()
{
    static PutOffDecodeRunner runner;
    return runner;
}

} // namespace

void SetPutOffDecodeRunner(PutOffDecodeRunner runner)
{
    putOffDecodeRunner() = std::move(runner);
}

bool CanPutOffDecode()
{
    return (!g_decodeWatch || CDecodeWatch::IsChecking()) && putOffDecodeRunner() && IsPainting();
}

void PutOffDecode(std::function<void()> later)
{
    putOffDecodeRunner()(std::move(later));
}

bool IsUnwatchedDecodeRunning()
{
    return g_runnerDecoding;
}

} // namespace slx
