// A log sink that writes each accepted line to standard error, for runs without a log file.
#pragma once

#include "framework/platform/ILog.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>

namespace slx {

/// Lines read "[channel] LEVEL - message" in UTF-8; the time argument is not written.
class CStandardErrorLog : public tovu::CObject, public tovu::ILog
{
public:
    static tovu::P<CStandardErrorLog> Create();

    void setLevel(int threshold) override;
    int getLevel() override;
    void log(int level, const tovu::String& channel, const tovu::String& message,
             int64_t time) override;

private:
    CStandardErrorLog() = default;

    int m_level = kInfo;
};

} // namespace slx
