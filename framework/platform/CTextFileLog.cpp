#include "framework/platform/CTextFileLog.h"

#include "framework/platform/CURIErrors.h"
#include "framework/platform/DateTime.h"
#include "framework/platform/IStreamFactory.h"
#include "framework/platform/IStreamManager.h"
#include "framework/platform/ISystem.h"

#include "framework/core/CErrors.h"
#include "framework/core/CUTF8CharEncoding.h"
#include "framework/core/GlobalInit.h"
#include "framework/core/Localize.h"
#include "framework/core/LockGuard.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

namespace tovu {

namespace {

constexpr CodePoint kReplacementCharacter = 0xFFFD;
const char* const kContinuationIndent = "    ";

/// Surrogates and values beyond U+10FFFF would make the file invalid UTF-8.
void appendLogUTF8(std::string& out, CodePoint c)
{
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = kReplacementCharacter;
    unsigned char bytes[4];
    const int size = utf8EncodeChar(c, bytes, sizeof bytes, 0);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
}

/// C0 controls but tab, DEL and the C1 controls, which terminals act on.
bool isEscapedControl(CodePoint c)
{
    return (c < 0x20 && c != '\t') || (c >= 0x7F && c < 0xA0);
}

/// One character of a channel or a message, as UTF-8 or as an escape.
void appendCharacter(std::string& out, CodePoint c)
{
    if (isEscapedControl(c)) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
        out += escape;
    } else {
        appendLogUTF8(out, c);
    }
}

/// "]" would end the bracket early; it becomes "_".
void appendChannel(std::string& out, const String& channel)
{
    IString::Position pos{0, 0};
    for (int i = 0, length = channel.getLength(); i < length; ++i) {
        const CodePoint c = channel->nextChar(pos);
        appendCharacter(out, c == ']' ? CodePoint('_') : c);
    }
}

/// Continuation lines start with `continuation` (the separator and an indent).
void appendMessage(std::string& out, const String& message, const std::string& continuation)
{
    IString::Position pos{0, 0};
    for (int i = 0, length = message.getLength(); i < length; ++i) {
        const CodePoint c = message->nextChar(pos);
        if (c == '\n')
            out += continuation;
        else
            appendCharacter(out, c);
    }
}

const char* levelWord(int level)
{
    switch (level) {
    case ILog::kDebug:
        return " debug";
    case ILog::kInfo:
        return "";
    case ILog::kWarning:
        return " Warning";
    case ILog::kError:
        return " ERROR";
    default:
        return " UnknownLogLevel";
    }
}

} // namespace

P<CTextFileLog> CTextFileLog::create(const P<IURI>& uri)
{
    return adopt(new CTextFileLog(uri));
}

CTextFileLog::CTextFileLog(const P<IURI>& uri)
{
    if (!uri)
        throw CFileNotFoundError();
    createMutex(m_lock);
    // Others may read the file while the log writes it, but not write it: a second log on
    // the same file fails before it cuts the file, so the caller can take another name.
    m_stream = openOutStream(uri, IStreamFactory::kShareRead);
    m_uri = uri->clone();
}

CTextFileLog::~CTextFileLog()
{
    try {
        if (m_stream)
            m_stream->flush();
    } catch (...) {
        // Every line was flushed when it was written; nothing is lost here.
    }
}

void CTextFileLog::setLevel(int threshold)
{
    LockGuard guard(m_lock);
    m_level = threshold;
}

int CTextFileLog::getLevel()
{
    LockGuard guard(m_lock);
    return m_level;
}

void CTextFileLog::log(int level, const String& channel, const String& message, int64_t time)
{
    LockGuard guard(m_lock);
    if (level < m_level)
        return;
    const P<ISystem> system = ISystem::global;
    if (!system)
        throw CInvalidObjectStateError(
            this,
            localize(latin1Literal("tovu.CTextFileLog.NoSystem"),
                     latin1Literal("There is no system object to give the time.")));
    if (time == kCurrentTime)
        time = system->getTickCount();
    DateTime local;
    system->getLocalDateTimeFromMs(local, time);
    const std::string separator = toUTF8Bytes(system->getLineSeparator());
    const std::string continuation = separator + kContinuationIndent;

    char clock[48];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", local.hour, local.minute, local.second);
    std::string line = clock;
    if (!channel.isEmpty()) {
        line += " [";
        appendChannel(line, channel);
        line += ']';
    }
    line += levelWord(level);
    line += " - ";
    appendMessage(line, message.trim(" \n\t"), continuation);
    line += separator;

    // One write for any line a 32-bit count can hold.
    const char* data = line.data();
    size_t remaining = line.size();
    while (remaining > 0) {
        const size_t chunk = std::min<size_t>(remaining, std::numeric_limits<int32_t>::max());
        m_stream->write(data, static_cast<int32_t>(chunk));
        data += chunk;
        remaining -= chunk;
    }
    if (m_flushEachLine)
        m_stream->flush();
}

} // namespace tovu
