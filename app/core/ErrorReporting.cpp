#include "app/core/ErrorReporting.h"

#include "app/core/LocalText.h"
#include "app/core/ToolkitText.h"
#include "app/core/XmlConversion.h"

#include "framework/platform/ILogManager.h"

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

void ShowErrorBox(const tovu::CException& exception)
{
    try {
        ShowErrorMessage(
            FormatPlaceholder(LocalText("slx.Error.Text", "An error occurred:\n\n%TEXT%"), "TEXT",
                              wxutil::ToWx(exception.getDescription())));
    } catch (...) {
        // Nothing more can be shown.
    }
}

} // namespace slx
