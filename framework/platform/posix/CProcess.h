// A program started with posix_spawn, polled for its end and exit code.
#pragma once

#include "framework/platform/IURI.h"
#include "framework/platform/posix/IPosixProcess.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tovu::posix {

/// The program is started directly, never through a shell, with the caller's environment
/// and its standard input, output and error. It inherits no other descriptor, and every
/// signal is back at its default and unblocked in it. The process is reaped when it is
/// polled after its end; one whose object goes away while it still runs is reaped by a
/// small thread that waits for it, so that it never stays a zombie.
class CProcess : public CObject, public IPosixProcess
{
public:
    /// Starts `program` (a local file; a relative path is taken from the current folder)
    /// with the arguments that `arguments` holds (see splitArguments; null or empty: none)
    /// in `workingFolder` (null: the current folder). A program that cannot be started
    /// raises CFileNotFoundError when it (or the working folder) is missing, else CError
    /// "Error executing file '...': '...'.". Arguments holding U+0000 raise
    /// CInvalidArgError.
    static P<CProcess> create(const P<IURI>& program, const String& arguments,
                              const P<IURI>& workingFolder);

    /// Splits a command line's arguments as a Windows program's start-up code does, so that
    /// callers quote as they would there: blanks and tabs separate arguments outside double
    /// quotes; a double quote opens or closes a quoted part; inside one, two double quotes
    /// give one; 2n backslashes before a double quote give n backslashes (the quote then
    /// acts), 2n+1 give n backslashes and a literal quote; other backslashes are literal.
    /// «a "b c" d\"e» gives «a», «b c» and «d"e»; «""» gives one empty argument.
    static std::vector<String> splitArguments(const String& arguments);

    /// Never blocks.
    bool hasExited() override;
    /// The code the program passed to exit; 128 + the signal's number when a signal ended it;
    /// -1 while it runs, and when something else in this program reaped it first.
    int32_t getExitCode() override;
    pid_t getProcessId() override;

private:
    explicit CProcess(pid_t processId);
    ~CProcess() override;

    std::mutex m_lock;
    pid_t m_processId;
    bool m_exited = false;
    int32_t m_exitCode = -1;
};

} // namespace tovu::posix
