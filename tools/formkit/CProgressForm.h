// The small progress window: a text and a bar, topmost, without a close box.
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
    qv::CLabel* m_label = nullptr;
    qv::CProgressBar* m_bar = nullptr;
};

} // namespace formkit
