#include "app/disc/DiscLibraryCalls.h"

#include "app/core/CLogManager.h"

#include "framework/platform/ILogManager.h"

#include "framework/core/String.h"

#include <cdio/logging.h>

#include <mutex>
#include <string>

namespace slx {

namespace {

/// The first error of the running call: later ones follow from it.
std::string s_libraryError;
bool s_libraryFailed = false;
/// The first warning of the running call.
std::string s_libraryWarning;

void logLibraryMessage(cdio_log_level_t level, const char* message)
{
    try {
        const tovu::P<tovu::ILogManager> log = tovu::ILogManager::global;
        if (!log)
            return;
        const int ours = level >= CDIO_LOG_ERROR ? tovu::ILog::kError : tovu::ILog::kWarning;
        log->log(ours, tovu::latin1Literal(CLogManager::kChannel),
                 "Disc library: " + tovu::utf8String(message), tovu::ILog::kCurrentTime);
    } catch (...) {
        // A failing log cannot be reported from inside the library.
    }
}

/// Called by the libraries with C frames above it: nothing may be thrown from here. It must
/// return, too: the library's logging refuses every later message once a handler has left
/// it another way.
void handleLibraryMessage(cdio_log_level_t level, const char message[])
{
    if (level < CDIO_LOG_WARN)
        return;
    const char* text = message ? message : "";
    logLibraryMessage(level, text);
    if (level < CDIO_LOG_ERROR) {
        try {
            if (s_libraryWarning.empty())
                s_libraryWarning = text;
        } catch (...) {
            // Without memory only the warning is lost.
        }
        return;
    }
    try {
        if (!s_libraryFailed)
            s_libraryError = text;
    } catch (...) {
        // Without memory the call still fails; only its message is lost.
    }
    s_libraryFailed = true;
}

} // namespace

namespace detail {

void BeginLibraryCall()
{
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(handleLibraryMessage); });
    s_libraryFailed = false;
    s_libraryError.clear();
    s_libraryWarning.clear();
}

bool LibraryCallFailed()
{
    return s_libraryFailed;
}

} // namespace detail

wxString LibraryCallError()
{
    return wxString::FromUTF8(s_libraryError);
}

wxString LibraryCallWarning()
{
    return wxString::FromUTF8(s_libraryWarning);
}

} // namespace slx
