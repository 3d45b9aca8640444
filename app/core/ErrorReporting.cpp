#include "app/core/ErrorReporting.h"

#include "app/core/ToolkitText.h"

#include "framework/platform/ILogManager.h"

#include "framework/core/Localize.h"

#include <wx/msgdlg.h>

namespace slx {

void LogException(const tovu::String& operation, const tovu::CException& exception)
{
    try {
        tovu::String text = operation.isNull() ? tovu::latin1Literal("Exception during ")
                                               : "Exception during '" + operation + "' ";
        text += "(" + exception.getTitle() + "): " + exception.getDescription();
        if (const tovu::P<tovu::ILogManager> log = tovu::ILogManager::global)
            log->error(tovu::latin1Literal("slx"), text);
    } catch (...) {
        // A failing log must not hide the error being reported.
    }
}

void ShowErrorBox(const tovu::CException& exception)
{
    try {
        const tovu::String title =
            tovu::localize(tovu::latin1Literal("slx.Error.Title"), tovu::latin1Literal("Error"));
        const tovu::String text =
            tovu::localize(tovu::latin1Literal("slx.Error.Text"),
                           tovu::latin1Literal("An error occurred:\n\n%TEXT%"))
                .replaceAll(tovu::latin1Literal("%TEXT%"), exception.getDescription());
        wxMessageDialog dialog(nullptr, wxutil::ToWx(text), wxutil::ToWx(title), wxOK);
        dialog.ShowModal();
    } catch (...) {
        // Nothing more can be shown.
    }
}

} // namespace slx
