// The small progress window: a text and a bar, without a close box. It waits in a corner of the
// screen, where the windows of the work it waits for (an uninstaller's questions, centred on the
// screen) stay clear of it, and it is not topmost, so that they can come to the front.
#pragma once

#include "tools/common/CForm.h"

namespace qv {
class CLabel;
class CProgressBar;
} // namespace qv

namespace formkit {

class CProgressForm : public qv::CForm
{
public:
    CProgressForm();

    qv::CLabel& label() const noexcept { return *m_label; }
    qv::CProgressBar& bar() const noexcept { return *m_bar; }
    /// Paints the window now (its caller works on the same thread and pumps no messages).
    void repaint() noexcept;

protected:
    void createControls() override;
    void afterCreate() override;

private:
    /// The lower right corner of the work area of the screen of the active window.
    void placeInCorner() noexcept;

    qv::CLabel* m_label = nullptr;
    qv::CProgressBar* m_bar = nullptr;
};

} // namespace formkit
