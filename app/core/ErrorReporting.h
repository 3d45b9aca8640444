// The one route from a failure to the user: a line in the program's log and one error box.
#pragma once

#include "framework/core/CException.h"
#include "framework/core/String.h"

#include <wx/string.h>

class wxWindow;

namespace slx {

/// "Exception during '<operation>' (<title>): <description>" at error level on the channel
/// "slx"; a null operation gives "Exception during (<title>): ...". Raises nothing. For a
/// failure that no user is told of; one the user sees goes through ReportException.
void LogException(const tovu::String& operation, const tovu::CException& exception);

/// A failure the user is told of: "Error during '<operation>': <text>" at error level on the
/// channel "slx" ("Error during: <text>" for a null operation), then the program's one error
/// box, modal, titled "Error" (translated), reading `text`, over `parent` when one is given.
/// Raises nothing.
void ReportError(const tovu::String& operation, const wxString& text, wxWindow* parent = nullptr);

/// A caught exception the user is told of: LogException's line, then the error box reading
/// "An error occurred:" and the exception's description (translated). Raises nothing.
void ReportException(const tovu::String& operation, const tovu::CException& exception,
                     wxWindow* parent = nullptr);
/// The same with the box reading `text`.
void ReportException(const tovu::String& operation, const tovu::CException& exception,
                     const wxString& text, wxWindow* parent = nullptr);

/// Runs an event callback: a framework exception is reported under `operation`
/// (ReportException), never passed into the toolkit's event loop.
template <class Action>
void RunReported(const char* operation, Action&& action)
{
    try {
        action();
    } catch (const tovu::CException& error) {
        ReportException(tovu::latin1String(operation), error);
    }
}

} // namespace slx
