// Word of the system clipboard changing hands: another program (or this one) put something on
// it, as the platform's clipboard reports it.
#pragma once

#include <functional>

namespace slx {

/// Calls `changed` from the event loop each time the clipboard gets a new owner, from its
/// construction until it is destroyed. Without a display (a program without windows) it never
/// calls. What `changed` throws is logged, not passed on.
class ClipboardOwnerWatch
{
public:
    explicit ClipboardOwnerWatch(std::function<void()> changed);
    ~ClipboardOwnerWatch();
    ClipboardOwnerWatch(const ClipboardOwnerWatch&) = delete;
    ClipboardOwnerWatch& operator=(const ClipboardOwnerWatch&) = delete;

private:
    static void OnOwnerChange(void* clipboard, void* event, void* watch);

    std::function<void()> m_changed;
    void* m_clipboard = nullptr;
    unsigned long m_handler = 0;
};

} // namespace slx
