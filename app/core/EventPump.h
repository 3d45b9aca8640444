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
void PumpEvents(QueuedEvents queued = QueuedEvents::Wait);

} // namespace slx
