// The event pump that long work runs between its steps.
#pragma once

namespace slx {

/// Dispatches the toolkit's pending events, so that long work keeps the windows painted.
void ProcessPendingEvents();

} // namespace slx
