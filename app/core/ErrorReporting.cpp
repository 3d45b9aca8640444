#include "app/core/ErrorReporting.h"

#include "app/core/LocalText.h"
#include "app/core/ToolkitText.h"
#include "app/core/TextPlaceholders.h"

#include "framework/platform/ILogManager.h"

#include <wx/msgdlg.h>

namespace slx {

namespace {

void LogError(const tovu::String& text)
{
    try {
        if (const tovu::P<tovu::ILogManager> log = tovu::ILogManager::global)
            log->error(tovu::latin1Literal("slx"), text);
    } catch (...) {
        // A failing log must not hide the error being reported.
    }
}

void ShowErrorMessage(const wxString& text, wxWindow* parent)
{
    try {
        // OK alone, as the program's error boxes have always been.
        wxMessageDialog dialog(parent, text, LocalText("slx.Error.Title", "Error"),
                               wxOK | wxCENTRE);
        dialog.ShowModal();
    } catch (...) {
        // Nothing more can be shown.
    }
}

} // namespace

void LogException(const tovu::String& operation, const tovu::CException& exception)
{
    try {
        tovu::String text = operation.isNull() ? tovu::latin1Literal("Exception during ")
                                               : "Exception during '" + operation + "' ";
        text += "(" + exception.getTitle() + "): " + exception.getDescription();
        LogError(text);
    } catch (...) {
        // A failing log must not hide the error being reported.
    }
}

void ReportError(const tovu::String& operation, const wxString& text, wxWindow* parent)
{
    try {
        const tovu::String during = operation.isNull() ? tovu::latin1Literal("Error during: ")
                                                       : "Error during '" + operation + "': ";
        LogError(during + wxutil::ToString(text));
    } catch (...) {
        // The box below still tells the user.
    }
    ShowErrorMessage(text, parent);
}

void ReportException(const tovu::String& operation, const tovu::CException& exception,
                     wxWindow* parent)
{
    wxString text;
    try {
        text = FormatPlaceholder(LocalText("slx.Error.Text", "An error occurred:\n\n%TEXT%"),
                                 "TEXT", wxutil::ToWx(exception.getDescription()));
    } catch (...) {
        // The log line below still records it.
    }
    ReportException(operation, exception, text, parent);
}

void ReportException(const tovu::String& operation, const tovu::CException& exception,
                     const wxString& text, wxWindow* parent)
{
    LogException(operation, exception);
    ShowErrorMessage(text, parent);
}

} // namespace slx
