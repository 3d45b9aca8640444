/*
 * Keeps the list of live guards and derives two states from it: whether user input is held, and
 * whether a message may show now or must wait. Add and Remove both end in UpdateHold, which
 * creates or drops the single input hold. ShowAfter queues first and then drains through ShowHeld,
 * which stops as soon as a frame shows.
 */
#include "app/core/CStatusWindows.h"

#include "app/core/CStatusFrame.h"

#include <algorithm>
#include <utility>

namespace slx {

CStatusWindows& CStatusWindows::Get()
{
    static CStatusWindows windows;
    return windows;
}

bool CStatusWindows::AnyShown() const
{
    return std::any_of(m_guards.begin(), m_guards.end(),
                       [](const CStatusFrameGuard* guard) { return guard->Get().IsShown(); });
}

void CStatusWindows::Add(CStatusFrameGuard& guard)
{
    m_guards.push_back(&guard);
    UpdateHold();
}

void CStatusWindows::Remove(CStatusFrameGuard& guard)
{
    m_guards.erase(std::find(m_guards.begin(), m_guards.end(), &guard));
    UpdateHold();
}

void CStatusWindows::UpdateHold()
{
    const bool hold =
        std::any_of(m_guards.begin(), m_guards.end(),
                    [](const CStatusFrameGuard* guard) { return !guard->HasCancel(); });
    if (!hold)
        m_heldInput.reset();
    else if (!m_heldInput)
        m_heldInput.emplace(&CStatusWindows::PumpHeldInput);
}

void CStatusWindows::ShowAfter(std::function<void()> show)
{
    // Behind those held before, so that the order stays when one is told as the last frame goes.
    m_heldMessages.push_back(std::move(show));
    ShowHeld();
}

void CStatusWindows::ShowHeld()
{
    while (!m_heldMessages.empty() && !AnyShown()) {
        // Moved out and erased before the call, since the message may itself call ShowAfter or
        // ShowHeld and change the vector.
        const std::function<void()> show = std::move(m_heldMessages.front());
        m_heldMessages.erase(m_heldMessages.begin());
        try {
            show();
        } catch (...) {
            // Nothing more can be shown of it.
        }
    }
}

} // namespace slx
