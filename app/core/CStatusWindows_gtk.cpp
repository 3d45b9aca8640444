// The status windows' hold of the user's input, on GTK's own queue: the toolkit's yield holds
// input by its kind alone, and so held the click on a Cancel button shown within the hold.
#include "app/core/CStatusWindows.h"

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

/// Whether `event` is input aimed at no frame that takes input.
bool held(const GdkEvent& event)
{
    if (!isUserInput(event.type))
        return false;
    if (!event.any.window)
        return true;
    GdkWindow* window = gdk_window_get_toplevel(event.any.window);
    const std::vector<CStatusFrameGuard*>& guards = CStatusWindows::Get().Guards();
    return std::none_of(guards.begin(), guards.end(), [window](const CStatusFrameGuard* guard) {
        return guard->TakesInput() && gtk_widget_get_window(guard->Get().GetHandle()) == window;
    });
}

} // namespace

void CStatusWindows::PumpHeldInput(wxEventLoopBase& loop)
{
    // The input this run holds, in its order. It goes back into the queue at the run's end,
    // behind what was dispatched: where a handler this run dispatched pumps again, the inner
    // run's input comes back after what this run holds already, which takes it again.
    struct Held
    {
        Held() = default;
        ~Held()
        {
            gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); },
                                  nullptr, nullptr);
            GdkDisplay* display = gdk_display_get_default();
            for (GdkEvent* event : events) {
                if (display)
                    gdk_display_put_event(display, event);
                gdk_event_free(event);
            }
        }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

        std::vector<GdkEvent*> events;
    } input;
    // GTK hands every event it reads to this function while the run lasts.
    const GdkEventFunc holdOrDispatch = [](GdkEvent* event, gpointer data) {
        if (held(*event)) {
            try {
                static_cast<Held*>(data)->events.push_back(gdk_event_copy(event));
                return;
            } catch (...) {
                // Without room to keep it, it is handled now.
            }
        }
        gtk_main_do_event(event);
    };
    while (loop.Pending()) {
        // Set again each time: a pump or a yield of the toolkit in a handler puts GTK's own
        // back.
        gdk_event_handler_set(holdOrDispatch, &input, nullptr);
        loop.Dispatch();
    }
}

} // namespace slx
