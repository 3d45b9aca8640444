// The program's log: one text file per run in the user data folder, fed by every channel of
// the framework's log, starting with the product, the system and the memory figures.
#pragma once

#include "framework/platform/ILog.h"
#include "framework/platform/IURI.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace slx {

class CLogManager : public tovu::CObject
{
public:
    /// Names tried: "log.txt", then "log_<random hexadecimal>.txt".
    static constexpr int kMaxAttempts = 100;
    static constexpr const char* kChannel = "slx";

    /// `folder` ends with a path separator. Registers the sink with the framework's log
    /// manager (which keeps it) and writes the header. When no name can be opened the lines
    /// go to standard error instead.
    static tovu::P<CLogManager> Create(const tovu::String& product, const tovu::String& version,
                                       const tovu::String& folder);

    /// Null when the lines go to standard error.
    tovu::P<tovu::IURI> GetLogFileURI() const;

private:
    CLogManager(const tovu::String& product, const tovu::String& version,
                const tovu::String& folder);

    /// The opened sink, or null when every name is taken.
    tovu::P<tovu::ILog> OpenLogFile(const tovu::String& folder);
    static tovu::String MakeHeader(const tovu::String& product, const tovu::String& version);

    tovu::P<tovu::IURI> m_uri;
};

} // namespace slx
