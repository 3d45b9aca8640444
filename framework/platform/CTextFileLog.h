// A log sink that writes each accepted line as UTF-8 text to a file.
#pragma once

#include "framework/platform/ILog.h"
#include "framework/platform/IOutStream.h"
#include "framework/platform/IURI.h"

#include "framework/core/CObject.h"
#include "framework/core/IMutex.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>

namespace tovu {

/// Lines read "HH:MM:SS [channel] LEVEL - message" in local time, ended by the system's
/// line separator; lines of a multi-line message after the first are indented by four
/// blanks. Control characters other than tab, in the channel and the message, are written
/// as "\xNN", so that a text from outside can neither start a line of its own nor drive a
/// terminal; characters that UTF-8 cannot hold become U+FFFD. Every line is written and
/// flushed at once. The file stays open, and closed to other writers, for the log's life.
/// The time and the line separator come from ISystem::global. Lines of several threads
/// never interleave.
class CTextFileLog : public CObject, public ILog
{
public:
    /// Creates or truncates the file. Raises CFileNotFoundError when no stream factory opens
    /// the URI (or its folder is missing), and CError when another open holds the file for
    /// writing (another log on the same file, in this process or another); the file is then
    /// left as it was.
    static P<CTextFileLog> create(const P<IURI>& uri);

    /// Lines below `threshold` are dropped; the threshold starts at kInfo.
    void setLevel(int threshold) override;
    int getLevel() override;
    /// `time` in milliseconds since 1900, or kCurrentTime. Raises CInvalidObjectStateError
    /// without a system object, and the stream's errors, after which the line may be partly
    /// written.
    void log(int level, const String& channel, const String& message, int64_t time) override;

private:
    explicit CTextFileLog(const P<IURI>& uri);
    ~CTextFileLog() override;
    CTextFileLog(const CTextFileLog&) = delete;
    CTextFileLog& operator=(const CTextFileLog&) = delete;

    P<IMutex> m_lock;
    P<IOutStream> m_stream;
    P<IURI> m_uri;
    bool m_flushEachLine = true;
    int m_level = kInfo;
};

} // namespace tovu
