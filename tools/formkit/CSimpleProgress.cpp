/*
 * Drives one progress form that the first Show creates and later calls reuse. Each change is
 * repainted at once. Show can also disable the active window, which Hide or the destructor enables
 * again.
 */
#include "tools/formkit/CSimpleProgress.h"

#include "tools/common/CLabel.h"
#include "tools/common/CProgressBar.h"
#include "tools/common/ExceptionResult.h"

#include <algorithm>
#include <cwchar>

namespace formkit {

namespace {

constexpr size_t kMaxText = 4096;

} // namespace

CSimpleProgress::CSimpleProgress() : TQvInterfaced(L"formkit::CSimpleProgress") {}

CSimpleProgress::~CSimpleProgress()
{
    enableOwner();
}

HRESULT CSimpleProgress::Show(const wchar_t* text, int max, int position, int disableOwner) noexcept
{
    return qv::guardedResult(L"CSimpleProgress::Show", [&]() -> HRESULT {
        if (!m_form) {
            m_form = std::make_unique<CProgressForm>();
            m_form->create();
        }
        // Reads at most kMaxText characters, so a longer text is cut.
        m_form->label().setText(text != nullptr ? std::wstring(text, wcsnlen(text, kMaxText))
                                                : std::wstring());
        // Without a positive maximum there is no scale to show, so the bar runs as a marquee.
        m_form->bar().setMarquee(max <= 0);
        if (max > 0) {
            m_form->bar().setMax(max);
            // With max 50 a position of 80 becomes 50 and -3 becomes 0.
            m_form->bar().setPosition(std::clamp(position, 0, max));
        }
        // Only one window is remembered; a repeated Show must not replace it, or the first one
        // would stay disabled.
        if (disableOwner != 0 && m_disabledOwner == nullptr) {
            const HWND active = GetActiveWindow();
            if (active != nullptr && active != m_form->handle() && IsWindowEnabled(active)) {
                EnableWindow(active, FALSE);
                m_disabledOwner = active;
            }
        }
        // Shown without activation, so the focus stays where it is.
        ShowWindow(m_form->handle(), SW_SHOWNOACTIVATE);
        m_form->repaint();
        return S_OK;
    });
}

HRESULT CSimpleProgress::SetPosition(int position) noexcept
{
    if (!m_form)
        return E_UNEXPECTED;
    m_form->bar().setPosition(std::max(position, 0));
    m_form->repaint();
    return S_OK;
}

HRESULT CSimpleProgress::SetMax(int max) noexcept
{
    if (!m_form)
        return E_UNEXPECTED;
    m_form->bar().setMarquee(max <= 0);
    if (max > 0)
        m_form->bar().setMax(max);
    m_form->repaint();
    return S_OK;
}

HRESULT CSimpleProgress::Hide() noexcept
{
    if (m_form && m_form->exists())
        m_form->hide();
    enableOwner();
    return S_OK;
}

void CSimpleProgress::enableOwner() noexcept
{
    // The window may have been destroyed in the meantime. It is enabled before it is activated, so
    // that it can take input again.
    if (m_disabledOwner != nullptr && IsWindow(m_disabledOwner)) {
        EnableWindow(m_disabledOwner, TRUE);
        SetActiveWindow(m_disabledOwner);
    }
    // Makes a second call, such as the destructor's after Hide, do nothing.
    m_disabledOwner = nullptr;
}

} // namespace formkit
