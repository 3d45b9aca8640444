/*
 * Builds a print preview from a resource node, either into an instance supplied by the loader or
 * into a new one.
 */
#include "app/printing/CPrintPreviewXmlHandler.h"

#include "app/printing/CPrintPreview.h"

namespace slx {

CPrintPreviewXmlHandler::CPrintPreviewXmlHandler()
{
    AddWindowStyles();
}

wxObject* CPrintPreviewXmlHandler::DoCreateResource()
{
    CPrintPreview* preview = m_instance ? wxDynamicCast(m_instance, CPrintPreview) : nullptr;
    if (m_instance && !preview) {
        ReportError("the instance to load into is no CPrintPreview");
        return nullptr;
    }
    // Kept because the pointer is non-null in both cases from here on.
    const bool made = preview == nullptr;
    if (made)
        preview = new CPrintPreview();
    if (!preview->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize())) {
        // Only a preview made here is deleted; a supplied instance is left alone.
        if (made)
            delete preview;
        return nullptr;
    }
    preview->Init();
    SetupWindow(preview);
    return preview;
}

bool CPrintPreviewXmlHandler::CanHandle(wxXmlNode* node)
{
    return IsOfClass(node, "CPrintPreview");
}

} // namespace slx
