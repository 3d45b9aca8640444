/*
 * Builds the top-level window from its resource or a plain fallback, then offers events to the
 * active page before its own event table. Closing goes through the wizard, which can keep the
 * window open.
 */
#include "app/wizard/CEditorFrame.h"

#include "app/wizard/flow/CWizard.h"
#include "app/wizard/flow/CWizardPage.h"

#include <wx/log.h>
#include <wx/xrc/xmlres.h>

namespace slx {

wxBEGIN_EVENT_TABLE(CEditorFrame, wxFrame)
    EVT_CLOSE(CEditorFrame::OnClose)
    EVT_KEY_DOWN(CEditorFrame::OnKeyDown)
wxEND_EVENT_TABLE()

CEditorFrame::CEditorFrame(CWizard& wizard) : m_wizard(wizard)
{
    bool loaded = false;
    {
        // A missing resource file was reported at start-up; the toolkit adds no box.
        wxLogNull noLog;
        loaded = wxXmlResource::Get()->LoadFrame(this, nullptr, kResource);
    }
    if (!loaded)
        Create(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_FRAME_STYLE, kResource);
    SetMinSize(wxSize(800, 553));
    Centre(wxBOTH);
    SetBackgroundColour(wxNullColour);
}

bool CEditorFrame::ProcessEvent(wxEvent& event)
{
    if (m_forwarder.Forward(m_activePage, event))
        return true;
    return wxFrame::ProcessEvent(event);
}

void CEditorFrame::OnClose(wxCloseEvent& event)
{
    // The tests short-circuit: no question is asked while work runs or when the close cannot be
    // refused.
    if (event.CanVeto() && (m_wizard.IsWorking() || !m_wizard.AskSaveChanges())) {
        event.Veto();
        return;
    }
    // Skipping hands the close to the toolkit's default handler, which destroys the window.
    event.Skip();
}

void CEditorFrame::OnKeyDown(wxKeyEvent&) {}

} // namespace slx
