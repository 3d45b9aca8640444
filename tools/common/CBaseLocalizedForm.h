// The base window of the tools: its texts are replaced by the current language's when it is
// created, its fonts are fixed up, and the main window comes to the front when the tool is
// started a second time.
#pragma once

#include "tools/common/CForm.h"

#include <functional>

namespace qv {

/// Posted by the main window to itself when a second start of the tool announces itself.
constexpr UINT kRestoreInstanceMessage = WM_USER + 3;

class CBaseLocalizedForm : public CForm
{
public:
    explicit CBaseLocalizedForm(FormDesign design);

    /// The shared localiser translates this window.
    void localize();

    /// Runs after the texts and fonts were set.
    std::function<void(CBaseLocalizedForm&)> onLocalize;

protected:
    /// Translation, fonts ("MS Sans Serif" labels in Arial, every font in the default character
    /// set) and onLocalize; an error here is swallowed and the window still comes up.
    void afterCreate() override;
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    /// Shows the window when hidden or minimised and brings it to the front.
    void restoreInstance();

private:
    void fixFonts();

    bool m_destroying = false;
};

} // namespace qv
