// What the status windows shown share, in one place: their guards in the order they were made,
// the messages held until the last of their frames went, and the hold of the user's input while
// a frame without Cancel shows.
#pragma once

#include "app/core/EventPump.h"

#include <functional>
#include <optional>
#include <vector>

class wxEventLoopBase;

namespace slx {

class CStatusFrameGuard;

class CStatusWindows
{
public:
    /// The program's one set, empty until a guard is made.
    static CStatusWindows& Get();

    CStatusWindows(const CStatusWindows&) = delete;
    CStatusWindows& operator=(const CStatusWindows&) = delete;

    /// The guards alive, in the order they were made.
    const std::vector<CStatusFrameGuard*>& Guards() const { return m_guards; }
    /// Whether the frame of a guard alive shows.
    bool AnyShown() const;

    /// Adds a guard whose frame is about to show, and holds the user's input while it has no
    /// Cancel.
    void Add(CStatusFrameGuard& guard);
    /// Takes out a guard whose frame went; the messages held show once no frame shows.
    void Remove(CStatusFrameGuard& guard);
    /// Holds the user's input while a guard alive has no Cancel, and lets it go once none has:
    /// to be called when a guard gained its Cancel.
    void UpdateHold();

    /// Shows `show` at once while no frame shows, else once the last one went. Messages held
    /// meanwhile show in the order they came; one that a message brings up holds the rest
    /// again.
    void ShowAfter(std::function<void()> show);
    /// Shows the messages held, in their order, while no frame shows: once a guard gave the
    /// keyboard back.
    void ShowHeld();

    /// The hold of the frames without Cancel, and the pump of a CHeldInput wherever the user's
    /// input must wait: dispatches all but the user's keys, clicks and scrolls, which stay in
    /// the window system's queue in their order, and passes those aimed at a frame that takes
    /// input (CStatusWindows_gtk.cpp).
    static void PumpHeldInput(wxEventLoopBase& loop);

private:
    CStatusWindows() = default;

    std::vector<CStatusFrameGuard*> m_guards;
    std::vector<std::function<void()>> m_heldMessages;
    std::optional<CHeldInput> m_heldInput;
};

} // namespace slx
