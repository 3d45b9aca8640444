#include "app/core/CStandardErrorLog.h"

#include <cstdio>
#include <string>

namespace slx {

namespace {

std::string toUTF8(const tovu::String& text)
{
    if (text.isNull())
        return std::string();
    const tovu::P<tovu::IString> utf8 = tovu::toUTF8String(text);
    return std::string(reinterpret_cast<const char*>(utf8->getData()),
                       static_cast<size_t>(utf8->getByteLength()));
}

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
        line += "[" + toUTF8(channel) + "]";
    line += levelTag(level);
    line += " - ";
    line += toUTF8(message);
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

} // namespace slx
