// The watch over a picture's decode: a check called every few hundredths of a second of its
// work, from the first byte read to the finished bitmap, whose exception (Cancel pressed)
// stops the decode; and the runner that watches decodes started where no watch lives.
#pragma once

#include <wx/string.h>

#include <chrono>
#include <exception>
#include <functional>

namespace slx {

/// While one lives, a picture that decodes for long (in any of the forms read), or is encoded
/// (EncodePictureAnew), calls `check` every few hundredths of a second of its work (an open's
/// progress, which lets Cancel be pressed): what `check` throws stops the decode, which lets
/// go of all it took, and passes out of the function that decoded. The innermost of nested
/// watches is called, and not again while its check runs. Each thread has watches of its own:
/// a decode is checked by the watches of the thread it runs on.
class CDecodeWatch
{
public:
    explicit CDecodeWatch(std::function<void()> check);
    ~CDecodeWatch();
    CDecodeWatch(const CDecodeWatch&) = delete;
    CDecodeWatch& operator=(const CDecodeWatch&) = delete;

    /// Calls the innermost watch's check when `interval` has passed since its last call (or
    /// its making); throws as it does.
    static void Check();
    /// Whether a watch lives on this thread.
    static bool IsWatching();
    /// Whether the check of this thread's innermost watch runs: the events it lets be handled
    /// (a paint) run inside it, where a decode goes on unchecked.
    static bool IsChecking();

    static std::chrono::milliseconds interval;
    /// How long a decode inside a paint may run before it is stopped and put off
    /// (CanPutOffDecode): most pictures decode within it and are drawn at once.
    static std::chrono::milliseconds paintDecodeTime;

private:
    std::function<void()> m_check;
    CDecodeWatch* m_outer;
    std::chrono::steady_clock::time_point m_checked;
    bool m_checking = false;
};

/// Whether a decode inside a decoder library (which nothing may unwind through) may go on:
/// false once the watch's check threw, its exception kept in `stopped` for the caller to
/// throw again once the library returned. Nothing leaves this.
bool KeepDecoding(std::exception_ptr& stopped) noexcept;
/// As KeepDecoding, and false at once when `stopped` holds an exception already: for the
/// reads of a library, which then fail, so that the library gives up on its own.
bool ReadMayGoOn(std::exception_ptr& stopped) noexcept;

/// Runs `decode`, a picture's decode that no watch watches (where the picture is first
/// drawn), under a watch of its own; `name` names the picture as messages do. Returns false
/// when the user cancelled it, the exception of its check caught. What else `decode` throws
/// passes out.
using UnwatchedDecodeRunner =
    std::function<bool(const wxString& name, const std::function<void()>& decode)>;

/// Installs the runner of the decodes started while no watch lives; while none is installed
/// (a headless program, a test) they run unwatched.
void SetUnwatchedDecodeRunner(UnwatchedDecodeRunner runner);

/// Runs `decode` under the innermost watch when one lives, else under the unwatched decode
/// runner where one is installed (a status window with Cancel), else unwatched; `name` names
/// the picture as messages do. False when the user cancelled it, the exception of its check
/// caught; what else `decode` throws passes out.
bool RunDecodeWatched(const wxString& name, const std::function<void()>& decode);

/// "Reading the picture 'name'": what a window says while the picture `name` (as messages
/// name it) decodes.
wxString ReadingPictureText(const wxString& name);
/// Runs `later` once the paint under way has ended and then draws the windows again: how a
/// paint puts off a decode it could not watch (no events may be dispatched inside a paint,
/// so the status window could neither be drawn nor its Cancel pressed).
using PutOffDecodeRunner = std::function<void(std::function<void()> later)>;

/// Installs the runner of put-off decodes; while none is installed (a headless program, a
/// test) nothing is put off.
void SetPutOffDecodeRunner(PutOffDecodeRunner runner);

/// Whether a decode would run unwatched inside a paint where the program puts such decodes
/// off (no watch lives, or the paint runs among the events a watch's check lets be handled,
/// where the decode would go unchecked and hold up the window of the work watched; a paint
/// handler runs; a put-off runner is installed).
bool CanPutOffDecode();
/// Hands `later`, a decode, to the put-off runner (CanPutOffDecode).
void PutOffDecode(std::function<void()> later);

/// Whether the unwatched decode runner is running a decode (events handled meanwhile may
/// draw pictures).
bool IsUnwatchedDecodeRunning();

} // namespace slx
