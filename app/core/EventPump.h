// The event pump that long work runs between its steps.
#pragma once

class wxEventLoopBase;

namespace slx {

/// Whether a pump also delivers the events queued to the toolkit's handlers (CallAfter,
/// wxQueueEvent), which otherwise wait until the work returns to the event loop.
enum class QueuedEvents {
    Wait,
    Deliver,
};

/// Dispatches the window system's waiting events (paints, clicks, keys), so that long work keeps
/// its windows painted and their buttons answering; with QueuedEvents::Deliver the queued events
/// after them. Before the main loop runs, a loop of its own dispatches them.
/// Inside a paint handler it dispatches nothing (IsPainting); while input is held
/// (CHeldInput) it dispatches all but the input the hold holds.
void PumpEvents(QueuedEvents queued = QueuedEvents::Wait);

/// While one lives, PumpEvents runs its pump in place of dispatching every waiting event: a
/// pump that leaves the user's input (keys, clicks) waiting in the window system's queue, in its
/// order. Work that takes no input of its own (a save under its status window) thus keeps what
/// the user typed meanwhile for the windows it disabled, which have it once they are enabled
/// again. While holds are nested, the latest one's pump runs.
class CHeldInput
{
public:
    /// Dispatches the loop's waiting events but the input it holds, which stays in the window
    /// system's queue in its order.
    using Pump = void (*)(wxEventLoopBase& loop);

    explicit CHeldInput(Pump pump);
    ~CHeldInput();
    CHeldInput(const CHeldInput&) = delete;
    CHeldInput& operator=(const CHeldInput&) = delete;

private:
    /// The pump of the hold that was latest before this one; null for none.
    Pump m_outer;
};

/// Whether a paint handler runs. No events may be dispatched then: GTK would draw a window
/// again inside its own drawing, which ends the program. The application object counts the
/// paint handlers (CPaintScope around each).
bool IsPainting();

/// Counts a paint handler while it runs.
class CPaintScope
{
public:
    CPaintScope();
    ~CPaintScope();
    CPaintScope(const CPaintScope&) = delete;
    CPaintScope& operator=(const CPaintScope&) = delete;
};

} // namespace slx
