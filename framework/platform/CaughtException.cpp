/*
 * Turns the exception being handled into one line of text and hands it to the log, or to stderr. A
 * failure while the line is built, logged or converted leads on to a plainer way of reporting.
 */
#include "framework/platform/CaughtException.h"

#include "framework/platform/ILog.h"
#include "framework/platform/ILogManager.h"

#include "framework/core/CException.h"

#include <cstdio>
#include <exception>

namespace tovu {

namespace {

String describeCurrentException()
{
    try {
        // Rethrows the caller's current exception to sort it by type; with none being handled, a
        // bare throw ends in std::terminate.
        throw;
    } catch (const CException& exception) {
        return exception.getDescription();
    } catch (const std::exception& exception) {
        return utf8String(exception.what());
    } catch (...) {
        return latin1Literal("unknown exception");
    }
}

void writeToStderr(const String& line) noexcept
{
    try {
        P<IString> utf8 = toUTF8String(line);
        std::fprintf(stderr, "[%s] ERROR - %s\n", kFrameworkLogChannel,
                     reinterpret_cast<const char*>(utf8->getData()));
    } catch (...) {
        // Fixed text without a String, since converting one may be what just failed.
        std::fputs("[tovu] ERROR - Exception during an event-loop callback\n", stderr);
    }
}

} // namespace

void logCaughtException(const String& operation) noexcept
{
    String line;
    try {
        line = latin1Literal("Exception during '") + operation + "': " + describeCurrentException();
    } catch (...) {
        writeToStderr(latin1Literal("Exception during an event-loop callback"));
        return;
    }
    try {
        // The local reference keeps the manager alive during the call.
        if (const P<ILogManager> log = ILogManager::global) {
            log->error(latin1Literal(kFrameworkLogChannel), line);
            return;
        }
    } catch (...) {
        // The log itself failed: the line still goes somewhere.
    }
    writeToStderr(line);
}

} // namespace tovu
