// The program's main-window controller: the main frame, loaded from the resource "MainFrame".
#pragma once

#include "app/wizard/CWizard.h"

#include <wx/frame.h>
#include <wx/weakref.h>

class wxStaticText;

namespace slx {

/// The frame belongs to the toolkit: closing it destroys it, and the controller then
/// holds none. Deleting the controller destroys a frame that is still there.
class CStandAloneWizard : public CWizard
{
public:
    static constexpr const char* kFrameResource = "MainFrame";

    /// Builds the frame without showing it; without the resource a plain frame stands in.
    CStandAloneWizard();
    ~CStandAloneWizard() override;

    wxFrame* GetFrame() const override;
    /// Shows the main frame.
    void Show() override;

protected:
    void UpdateTitle() override;

private:
    wxWeakRef<wxFrame> m_frame;
    wxStaticText* m_projectLabel = nullptr;
};

} // namespace slx
