// The one route from a failure to the user (a line in the program's log and one error box),
// the one information box, and the fitting of every box's text to the screen. A box that only
// tells comes where no status window stands over it: while one shows, once the last went
// (ShowAfterStatusWindows); a box that asks hides the status windows while it asks.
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

/// The program's information box, also the face of every refusal: modal, titled "Information"
/// (translated), with the information icon and OK alone, reading `text` (FitMessageText), over
/// `parent` when one is given. Nothing goes to the log. Raises nothing.
void ShowInformation(const wxString& text, wxWindow* parent = nullptr);
/// The same box with OK and Cancel; true when the user chose OK.
bool ShowInformationOrCancel(const wxString& text, wxWindow* parent = nullptr);
/// A warning the user reads and goes on (what of a file could not be read): modal, titled
/// `title`, with the warning icon and OK alone, reading `text` (FitMessageText), over `parent`
/// when one is given. Nothing goes to the log. Raises nothing.
void ShowWarning(const wxString& text, const wxString& title, wxWindow* parent = nullptr);

/// `text` as a message box shows it within the screen: each word wider than a line of the box
/// (a file's path or name) is broken into lines, a path after its folders. A path whose folders
/// would take more than two lines keeps the first and the last of them around an ellipsis;
/// the file's own name is never shortened. Everything else stays as it is. Every box that
/// names a file shows its text through this.
wxString FitMessageText(const wxString& text);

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
