// The designed jewel case the main window's tests build their pages from.
#pragma once

#include "app/document/CDocument.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicRectangle.h"
#include "app/document/CProject.h"
#include "app/wizard/flow/CWizard.h"
#include "tests/app/printing/FormatsTestSupport.h"

namespace wizardtest {

/// Designs the jewel case (front and back) with something to print and rebuilds the pages:
/// Choose Target, Enter Data, front, back, Print, What next?.
inline void DesignTheJewelCase(slx::CWizard& wizard)
{
    const tovu::P<slx::CDocument> jewel =
        wizard.GetProject()->GetDocument(slx::TargetType::JewelCase);
    jewel->enabled = true;
    jewel->SetFormat(tovu::P<slx::CDocumentFormat>(formatstest::Format("ship.jewel")));
    jewel->GetItem(0)->GetDocument()->AddElement(
        slx::CGraphicRectangle::Create(*wxBLACK_PEN, *wxBLUE_BRUSH, 10, 10, 60, 40));
    wizard.CreatePages();
}

} // namespace wizardtest
