// When the user first sees a status frame: the X server's time, the clock its key events carry,
// as the frame's first drawing after it was shown begins, and whether that drawing is on the
// screen; the frame taken off the screen at once, and its window named a status window.
#include "app/core/CStatusFrame.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <vector>

namespace slx {

namespace {

/// Kept with the frame's toplevel widget, which the signals below are connected to, for as
/// long as the widget lives.
struct Showing
{
    /// The window system told that the frame's window is on the screen.
    bool mapped = false;
    /// The frame's window, with the handler of its frame clock that waits for the end of the
    /// paint in which the frame first drew itself since; none before it drew and once it ended.
    GdkWindow* painting = nullptr;
    gulong afterPaint = 0;
    /// That paint ended: the frame's pixels are on the screen.
    bool shown = false;
    /// The frame was hidden since: a key it still gets was pressed while it showed, until it
    /// is shown again.
    bool hidden = false;
    /// The X server's time as the paint began: a key pressed before it was pressed before the
    /// frame showed anything. Without it (another window system) every key pressed once the
    /// frame was shown counts.
    bool timed = false;
    uint32_t shownAt = 0;
};

constexpr const char* kShowingKey = "slx-status-frame-showing";

const Showing* showingOf(const CStatusFrame& frame)
{
    GtkWidget* widget = frame.GetHandle();
    return widget ? static_cast<const Showing*>(g_object_get_data(G_OBJECT(widget), kShowingKey))
                  : nullptr;
}

void stopWaitingForPaint(Showing& state)
{
    if (state.painting)
        g_signal_handler_disconnect(gdk_window_get_frame_clock(state.painting), state.afterPaint);
    state.painting = nullptr;
    state.afterPaint = 0;
}

/// The frame's pixels are on the screen once the paint ended.
void onPaintEnded(GdkFrameClock*, gpointer data)
{
    auto& state = *static_cast<Showing*>(data);
    stopWaitingForPaint(state);
    state.shown = true;
}

/// Notes the X server's time now. Taken as the paint begins, not once it ended: the user may
/// see its pixels and press a key before the program asked the server, and that key counts.
void noteServerTime(Showing& state, GdkWindow* window)
{
    if (!GDK_IS_X11_WINDOW(window))
        return;
    // The time comes with the change of a property, which the window must hear of.
    const GdkEventMask events = gdk_window_get_events(window);
    gdk_window_set_events(window, GdkEventMask(events | GDK_PROPERTY_CHANGE_MASK));
    state.shownAt = gdk_x11_get_server_time(window);
    state.timed = true;
    gdk_window_set_events(window, events);
}

gboolean onMapped(GtkWidget*, GdkEvent*, gpointer data)
{
    auto& state = *static_cast<Showing*>(data);
    // Shown again: the user sees it once it is drawn again.
    if (state.hidden)
        state = Showing();
    state.mapped = true;
    return FALSE;
}

void onUnmapped(GtkWidget*, gpointer data)
{
    auto& state = *static_cast<Showing*>(data);
    stopWaitingForPaint(state);
    if (state.shown)
        state.hidden = true;
    else
        state = Showing();
}

gboolean onDrawn(GtkWidget* widget, cairo_t*, gpointer data)
{
    auto& state = *static_cast<Showing*>(data);
    GdkWindow* window = gtk_widget_get_window(widget);
    GdkFrameClock* clock = window ? gdk_window_get_frame_clock(window) : nullptr;
    if (state.mapped && !state.shown && !state.painting && clock) {
        noteServerTime(state, window);
        state.painting = window;
        state.afterPaint = g_signal_connect(clock, "after-paint", G_CALLBACK(onPaintEnded), data);
        // Drawn at once (Update) outside the clock's paint, the clock may have no frame to come
        // while the work is busy: one is asked for, so that the paint's end is heard of.
        gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
    }
    return FALSE;
}

/// Whether the window system's keyboard is in `window`, a toplevel of this program: on it or on
/// the child where GTK keeps a toplevel's keyboard.
bool hasKeyboard(GdkDisplay* display, GdkWindow* window)
{
    Window focus = None;
    int revert = 0;
    XGetInputFocus(GDK_DISPLAY_XDISPLAY(display), &focus, &revert);
    GdkWindow* focused = focus == None || focus == PointerRoot
        ? nullptr
        : gdk_x11_window_lookup_for_display(display, focus);
    return focused && gdk_window_get_toplevel(focused) == window;
}

} // namespace

void CStatusFrame::WatchShowing()
{
    GtkWidget* widget = GetHandle();
    auto* showing = new Showing;
    // A widget is unmapped before it goes, which stops the wait for a paint.
    g_object_set_data_full(G_OBJECT(widget), kShowingKey, showing,
                           [](gpointer data) { delete static_cast<Showing*>(data); });
    g_signal_connect(widget, "map-event", G_CALLBACK(onMapped), showing);
    g_signal_connect(widget, "unmap", G_CALLBACK(onUnmapped), showing);
    g_signal_connect_after(widget, "draw", G_CALLBACK(onDrawn), showing);
}

void CStatusFrame::NameRole()
{
    // WM_WINDOW_ROLE, set before the window is first shown.
    gtk_window_set_role(GTK_WINDOW(GetHandle()), "status");
}

bool CStatusFrame::IsShownToUser() const
{
    const Showing* showing = showingOf(*this);
    return showing && showing->shown && !showing->hidden;
}

bool CStatusFrame::PressedWhileShown(long time) const
{
    const Showing* showing = showingOf(*this);
    if (!showing)
        return false;
    // A key pressed since the first paint began counts even before the paint's end is heard
    // of, which a busy work may hold back: its time tells that the user saw the frame.
    if (!showing->timed || time == 0)
        return showing->shown;
    // The server's milliseconds wrap around after 49 days: the difference tells the order.
    return static_cast<int32_t>(static_cast<uint32_t>(time) - showing->shownAt) >= 0;
}

void CStatusFrame::HideNow(wxWindow* keyboardTo)
{
    GtkWidget* widget = GetHandle();
    GdkWindow* own = widget && IsShown() ? gtk_widget_get_window(widget) : nullptr;
    GtkWidget* nextWidget = keyboardTo ? keyboardTo->GetHandle() : nullptr;
    GdkWindow* next = nextWidget ? gtk_widget_get_window(nextWidget) : nullptr;
    if (!own || !next || !GDK_IS_X11_WINDOW(own) || !GDK_IS_X11_WINDOW(next)
        || !gdk_window_is_viewable(next)) {
        Hide();
        if (widget)
            gdk_display_flush(gtk_widget_get_display(widget));
        return;
    }
    // Taken off the screen, the frame would leave the keyboard to the window system, which
    // gives it to no window until the window manager picks one: a key typed meanwhile went
    // nowhere. The keyboard passes straight to `next`, and no other program's request (a key
    // it sends) comes between that and the frame going. The grab waits for no answer of the
    // server: a program stopped while it held the grab would stop the whole display.
    GdkDisplay* display = gtk_widget_get_display(widget);
    Display* server = GDK_DISPLAY_XDISPLAY(display);
    gdk_x11_display_error_trap_push(display);
    const bool handOn = hasKeyboard(display, own);
    XGrabServer(server);
    if (handOn)
        XSetInputFocus(server, GDK_WINDOW_XID(next), RevertToParent, CurrentTime);
    Hide();
    XUngrabServer(server);
    gdk_display_flush(display);
    gdk_x11_display_error_trap_pop_ignored(display);
}

void CStatusFrame::AwaitWindowSystem()
{
    if (GtkWidget* widget = GetHandle())
        gdk_display_sync(gtk_widget_get_display(widget));
}

bool CStatusFrame::TakeCancelKeys()
{
    GtkWidget* widget = GetHandle();
    GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!window)
        return false;
    GdkDisplay* display = gtk_widget_get_display(widget);
    // The queue is taken out and put back in its order, without the frame's keys.
    std::vector<GdkEvent*> events;
    while (GdkEvent* event = gdk_display_get_event(display))
        events.push_back(event);
    constexpr auto kModifiers =
        GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_META_MASK;
    bool cancelled = false;
    for (GdkEvent* event : events) {
        const bool key = event->type == GDK_KEY_PRESS || event->type == GDK_KEY_RELEASE;
        if (key && event->any.window && gdk_window_get_toplevel(event->any.window) == window) {
            const GdkEventKey& pressed = event->key;
            const guint code = pressed.keyval;
            cancelled = cancelled
                || (pressed.type == GDK_KEY_PRESS && !(pressed.state & kModifiers)
                    && (code == GDK_KEY_Escape || code == GDK_KEY_Return || code == GDK_KEY_KP_Enter
                        || code == GDK_KEY_ISO_Enter || code == GDK_KEY_space)
                    && PressedWhileShown(static_cast<long>(pressed.time)));
        } else {
            gdk_display_put_event(display, event);
        }
        gdk_event_free(event);
    }
    return cancelled;
}

} // namespace slx
