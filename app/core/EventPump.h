// The event pump that long work runs between its steps.
#pragma once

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
/// (CHeldInput) it dispatches all but the user's input.
void PumpEvents(QueuedEvents queued = QueuedEvents::Wait);

/// While one lives, PumpEvents leaves the user's input (keys, clicks) waiting in the window
/// system's queue, in its order: work that takes no input of its own (a save under its status
/// window) thus keeps what the user typed meanwhile for the windows it disabled, which have it
/// once they are enabled again.
class CHeldInput
{
public:
    CHeldInput();
    ~CHeldInput();
    CHeldInput(const CHeldInput&) = delete;
    CHeldInput& operator=(const CHeldInput&) = delete;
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
