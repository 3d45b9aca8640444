// The status frames' hold of the user's input, on GTK's own queue: the toolkit's yield holds
// input by its kind alone, and so held the click on a Cancel button shown within the hold.
#include "app/core/CStatusFrame.h"

#include <wx/evtloop.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

namespace slx {

namespace {

/// Keys, clicks, scrolls and touches. Pointer motion and crossings pass, as they did through
/// the toolkit's yield: a button takes a click only where it knows the pointer to be.
bool isUserInput(GdkEventType type)
{
    switch (type) {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_SCROLL:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
        return true;
    default:
        return false;
    }
}

/// The events held by the pumps running, in their order, and how many pumps run (a handler
/// they dispatch may pump again).
std::vector<GdkEvent*> g_held;
int g_pumps = 0;

} // namespace

void CStatusFrameGuard::PumpHeldInput(wxEventLoopBase& loop)
{
    // GTK hands every event it reads to this function while the pump runs.
    const GdkEventFunc holdOrDispatch = [](GdkEvent* event, gpointer) {
        bool hold = isUserInput(event->type);
        if (hold && event->any.window) {
            GdkWindow* window = gdk_window_get_toplevel(event->any.window);
            const std::vector<CStatusFrameGuard*>& alive = Alive();
            hold = std::none_of(alive.begin(), alive.end(), [window](CStatusFrameGuard* guard) {
                return guard->TakesInput()
                    && gtk_widget_get_window(guard->m_frame->GetHandle()) == window;
            });
        }
        if (hold) {
            try {
                g_held.push_back(gdk_event_copy(event));
                return;
            } catch (...) {
                // Without room to keep it, it is handled now.
            }
        }
        gtk_main_do_event(event);
    };
    struct Pump
    {
        Pump() { ++g_pumps; }
        ~Pump()
        {
            if (--g_pumps > 0)
                return;
            // Back into the queue, behind what was dispatched.
            gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); },
                                  nullptr, nullptr);
            GdkDisplay* display = gdk_display_get_default();
            for (GdkEvent* event : g_held) {
                if (display)
                    gdk_display_put_event(display, event);
                gdk_event_free(event);
            }
            g_held.clear();
        }
        Pump(const Pump&) = delete;
        Pump& operator=(const Pump&) = delete;
    } pump;
    while (loop.Pending()) {
        // Set again each time: a yield of the toolkit in a handler puts GTK's own back.
        gdk_event_handler_set(holdOrDispatch, nullptr, nullptr);
        loop.Dispatch();
    }
}

} // namespace slx
