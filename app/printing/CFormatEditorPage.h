// The base of the format editor's pages: the editor wizard they belong to and the lookup of
// the controls of their resource panel.
#pragma once

#include "app/core/CWXError.h"
#include "app/core/ResourceControls.h"
#include "app/wizard/flow/CWizardPage.h"

#include <wx/xrc/xmlres.h>

namespace slx {

class CFormatEditorWizard;

class CFormatEditorPage : public CWizardPage
{
public:
    /// Set by the editor wizard each time it lists the page.
    void SetEditor(CFormatEditorWizard* editor) { m_editor = editor; }
    CFormatEditorWizard* GetEditor() const { return m_editor; }

protected:
    /// Loads the resource panel `resource` into the page. Throws wxutil::CWXError when it
    /// cannot be loaded.
    void LoadResource(wxWindow* parent, const char* resource)
    {
        m_resource = resource;
        if (!wxXmlResource::Get()->LoadPanel(this, parent, resource))
            throw wxutil::CWXError(wxString("The resource panel \"") + resource
                                   + "\" cannot be loaded.");
    }
    /// Throws wxutil::CWXError when the panel has no such control.
    template <class T>
    T* Control(const char* name)
    {
        return FindResourceControl<T>(*this, "panel", m_resource, name);
    }

    CFormatEditorWizard* m_editor = nullptr;

private:
    const char* m_resource = "";
};

} // namespace slx
