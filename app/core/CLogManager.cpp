/*
 * Chooses where this run's log lines go and hands that sink to the framework's log manager. The
 * constructor does all the work: OpenLogFile walks the candidate names until one opens, a standard
 * error sink takes over when none does, and the header is then logged like an ordinary message.
 * m_uri is set only when a file was opened, so it also tells which of the two sinks was chosen.
 */
#include "app/core/CLogManager.h"

#include "app/core/CStandardErrorLog.h"

#include "framework/platform/CTextFileLog.h"
#include "framework/platform/CURI.h"
#include "framework/platform/ILogManager.h"
#include "framework/platform/IStreamManager.h"
#include "framework/platform/ISystem.h"

#include "framework/core/CException.h"
#include "framework/core/CMersenneTwisterRandomNumberGenerator.h"
#include "framework/core/CStringFormat.h"

#include <cstdint>
#include <string>

namespace slx {

namespace {

/// Share mode of the probing open: nobody else may hold the file.
constexpr int kNoSharing = 0;

// Attempt 0 gives the fixed name. Later attempts draw a new random number each time, so 255 would
// give "log_FF.txt"; a number drawn twice only costs an attempt.
tovu::String fileName(int attempt)
{
    if (attempt == 0)
        return tovu::latin1Literal("log.txt");
    const tovu::P<tovu::CStringFormat> format =
        tovu::CStringFormat::create(tovu::latin1Literal("log_%X.txt"));
    format->pushUnsigned(tovu::CMersenneTwisterRandomNumberGenerator::getInstance()->nextUInt32());
    return format->toString();
}

// Whole units of 1048576 bytes, rounded down: 1572864 bytes give "1".
tovu::String megabytes(uint64_t bytes)
{
    return tovu::latin1String(std::to_string(bytes >> 20).c_str());
}

} // namespace

tovu::P<CLogManager> CLogManager::Create(const tovu::String& product, const tovu::String& version,
                                         const tovu::String& folder)
{
    return tovu::adopt(new CLogManager(product, version, folder));
}

CLogManager::CLogManager(const tovu::String& product, const tovu::String& version,
                         const tovu::String& folder)
{
    tovu::P<tovu::ILog> sink = OpenLogFile(folder);
    if (!sink)
        sink = CStandardErrorLog::Create();
    // With no global log manager the sink is dropped on return and no header is written.
    const tovu::P<tovu::ILogManager> logManager = tovu::ILogManager::global;
    if (!logManager)
        return;
    // The sink has to be added before the header is logged, or the header would not reach it.
    logManager->addLog(tovu::nullString(), sink.get());
    logManager->info(tovu::latin1Literal(kChannel), MakeHeader(product, version));
}

tovu::P<tovu::IURI> CLogManager::GetLogFileURI() const
{
    return m_uri;
}

tovu::P<tovu::ILog> CLogManager::OpenLogFile(const tovu::String& folder)
{
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const tovu::P<tovu::IURI> uri = tovu::CURI::createFromPath(folder + fileName(attempt));
        try {
            // Probe without sharing first: a file another run holds is left alone.
            tovu::openOutStream(uri, kNoSharing);
            tovu::P<tovu::ILog> sink = tovu::CTextFileLog::create(uri);
            // Set only after both opens succeeded: a throw from either one leaves m_uri null and
            // moves on to the next name.
            m_uri = uri;
            return sink;
        } catch (const tovu::CException&) {
            // Taken, not permitted or no folder: the next name.
        }
    }
    return nullptr;
}

tovu::String CLogManager::MakeHeader(const tovu::String& product, const tovu::String& version)
{
    tovu::String header = product + " " + version + "\n\n";
    const tovu::P<tovu::ISystem> system = tovu::ISystem::global;
    tovu::MemoryStatus memory;
    if (system) {
        header += system->getOSName();
        system->getMemoryStatus(memory);
    }
    header += "\n\n";
    header += "Available physical memory: " + megabytes(memory.availablePhysical) + "  MB\n";
    header += "Total physical memory: " + megabytes(memory.totalPhysical) + " MB\n";
    header += "\n";
    header += "Available virtual memory: " + megabytes(memory.availableVirtual) + " MB\n";
    header += "Total virtual memory: " + megabytes(memory.totalVirtual) + " MB\n";
    header += "\n";
    return header;
}

} // namespace slx
