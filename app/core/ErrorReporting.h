// The one route from a failure to the user: a line in the program's log and one error box.
#pragma once

#include "framework/core/CException.h"
#include "framework/core/String.h"

#include <wx/string.h>

class wxWindow;

namespace slx {

/// "Exception during '<operation>' (<title>): <description>" at error level on the channel
/// "slx"; a null operation gives "Exception during (<title>): ...". Raises nothing.
void LogException(const tovu::String& operation, const tovu::CException& exception);

/// The program's one error box, for a command that failed: modal, titled "Error"
/// (translated), reading `text`; over `parent` when one is given. Raises nothing.
void ShowErrorMessage(const wxString& text, wxWindow* parent = nullptr);

/// The error box without parent reading "An error occurred:" and the exception's
/// description (translated). Raises nothing.
void ShowErrorBox(const tovu::CException& exception);

/// Runs an event callback: a framework exception is logged under `operation` and shown,
/// never passed into the toolkit's event loop.
template <class Action>
void RunReported(const char* operation, Action&& action)
{
    try {
        action();
    } catch (const tovu::CException& error) {
        LogException(tovu::latin1String(operation), error);
        ShowErrorBox(error);
    }
}

} // namespace slx
