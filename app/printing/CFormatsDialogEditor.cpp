#include "app/printing/CFormatEditorWizard.h"
#include "app/printing/CFormatsDialog.h"

namespace slx {

bool CFormatsDialog::RunFormatEditor(const tovu::P<CDocumentFormat>& format, bool isNewFormat)
{
    CFormatEditorWizard wizard(m_helpProvider, m_target);
    return wizard.Run(format, isNewFormat);
}

} // namespace slx
