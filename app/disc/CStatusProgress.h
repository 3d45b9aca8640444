// Progress of disc work shown in a status window with the busy cursor, for as long as the
// object lives.
#pragma once

#include "app/disc/IProgress.h"

#include "app/core/CStatusFrame.h"

#include <wx/utils.h>

namespace slx {

/// The status window shows the skin picture "24x24_Open.png" and a progress bar; it is
/// destroyed on every path and other windows stay disabled while it is up.
class CStatusProgress : public IProgress
{
public:
    explicit CStatusProgress(wxWindow* parent, const wxString& text = wxString());

    void SetText(const wxString& text) override;
    void SetProgress(int value, int range) override;

private:
    wxBusyCursor m_busy;
    CStatusFrameGuard m_status;
};

} // namespace slx
