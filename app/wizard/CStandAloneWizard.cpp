#include "app/wizard/CStandAloneWizard.h"

#include "app/core/ToolkitText.h"

#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

namespace slx {

namespace {

wxString localize(const char* key, const char* defaultText)
{
    return wxutil::Localize(tovu::latin1String(defaultText), tovu::latin1String(key));
}

} // namespace

CStandAloneWizard::CStandAloneWizard()
{
    wxFrame* frame = nullptr;
    {
        // A missing resource file was reported at start-up; the toolkit adds no box.
        wxLogNull noLog;
        frame = wxXmlResource::Get()->LoadFrame(nullptr, kFrameResource);
    }
    if (!frame) {
        frame = new wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxSize(800, 600));
        m_projectLabel = new wxStaticText(frame, wxID_ANY, wxString());
    } else {
        m_projectLabel = XRCCTRL(*frame, "ProjectLabel", wxStaticText);
    }
    m_frame = frame;
    UpdateTitle();
}

CStandAloneWizard::~CStandAloneWizard()
{
    if (m_frame)
        m_frame->Destroy();
}

wxFrame* CStandAloneWizard::GetFrame() const
{
    return m_frame.get();
}

void CStandAloneWizard::Show()
{
    if (!m_frame)
        return;
    m_frame->Show();
    m_frame->Raise();
}

void CStandAloneWizard::UpdateTitle()
{
    if (!m_frame)
        return;
    const wxString project = GetProjectFile().IsOk()
        ? GetProjectFile().GetName()
        : localize("slx.CFrameWizard.Untitled", "Untitled");
    m_frame->SetTitle(project + " - "
                      + localize("slx.CFrameWizard.Title", "Tormelin Vantrel 2009"));
    if (m_projectLabel) {
        m_projectLabel->SetLabel(GetProjectFile().IsOk() ? GetProjectFile().GetFullPath()
                                                         : localize("slx.CFrameWizard.NewProject",
                                                                    "A new project is open."));
        m_frame->Layout();
    }
}

} // namespace slx
