#include "app/printing/CFormatsDialog.h"

#include <wx/log.h>

namespace slx {

bool CFormatsDialog::RunFormatEditor(const tovu::P<CDocumentFormat>&, bool)
{
    // The format editor wizard is called here.
    wxLogMessage("The paper format editor is not available.");
    return false;
}

} // namespace slx
