// The GLib side of the hidden message windows: window table, posted messages, window timers.
#pragma once

#include "framework/platform/posix/WindowMessage.h"

#include <cstdint>

namespace tovu::posix {

class CMessageWindow;

// A window lives on the GLib main context that is the thread default where it is
// registered: the toolkit's context in the program, a private one in tests. Everything but
// postMessage is called on that context's thread. Messages and timers are dispatched by
// that context's loop; exceptions from a window's handler are logged there and go no
// further.

/// A new handle for `window`; 0 when `parent` is neither 0 nor a live window.
WindowHandle registerWindow(CMessageWindow* window, WindowHandle parent);

/// Forgets the window together with its timers and the messages posted to it. False for an
/// unknown handle.
bool unregisterWindow(WindowHandle window);

bool isWindow(WindowHandle window);

/// Queues the message for the window and wakes its loop; safe from any thread. False for an
/// unknown handle. A message whose window is gone when its turn comes is dropped.
bool postMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

/// Starts a timer that sends kMessageTimer (wParam: the id) to the window every
/// `milliseconds` (at least 10). A timer of the same id is replaced and starts over. Ticks
/// that fall due while the window is busy collapse into one. Returns the id; 0 for an
/// unknown window or the id 0.
uint32_t setTimer(WindowHandle window, uint32_t id, int32_t milliseconds);

/// False when the window has no timer of that id.
bool killTimer(WindowHandle window, uint32_t id);

/// Drops the window's timer messages that are due now, posted ones included.
void drainTimerMessages(WindowHandle window);

/// One pass of the calling thread's default main context; with `mayBlock` it first waits
/// until something is ready. True when something was dispatched.
bool iterateMessageLoop(bool mayBlock);

} // namespace tovu::posix
