/*
 * Log sink that turns each message at or above its threshold into one tagged line on standard
 * error.
 */
#include "app/core/CStandardErrorLog.h"

#include <cstdio>
#include <string>

namespace slx {

namespace {

// The space is part of the tag, so that info, which has none, leaves no double gap: "[slx] - text"
// beside "[slx] ERROR - text".
const char* levelTag(int level)
{
    switch (level) {
    case tovu::ILog::kDebug:
        return " debug";
    case tovu::ILog::kInfo:
        return "";
    case tovu::ILog::kWarning:
        return " Warning";
    case tovu::ILog::kError:
        return " ERROR";
    default:
        return " UnknownLogLevel";
    }
}

} // namespace

tovu::P<CStandardErrorLog> CStandardErrorLog::Create()
{
    return tovu::adopt(new CStandardErrorLog());
}

void CStandardErrorLog::setLevel(int threshold)
{
    m_level = threshold;
}

int CStandardErrorLog::getLevel()
{
    return m_level;
}

void CStandardErrorLog::log(int level, const tovu::String& channel, const tovu::String& message,
                            int64_t)
{
    if (level < m_level)
        return;
    std::string line;
    if (!channel.isEmpty())
        line += "[" + tovu::toUTF8Bytes(channel) + "]";
    line += levelTag(level);
    line += " - ";
    line += tovu::toUTF8Bytes(message);
    line += '\n';
    // Written with one call, so output from other threads does not land inside the line.
    std::fputs(line.c_str(), stderr);
}

} // namespace slx
