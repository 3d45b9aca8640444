#include "tests/app/support/WxTestSupport.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/msgdlg.h>
#include <wx/stopwatch.h>

#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>

extern char** environ;

namespace testsupport {

namespace {

/// A key sent after the input a test sent, and caught where the toolkit takes its events in.
/// The X server hands input out in the order it came (XTest's too, whichever program sent it):
/// raw to the root window, which sees every key wherever the focus lies, then to the window that
/// has the focus or grabs the keyboard. The toolkit dispatches its events in that order. The
/// key's release becomes the mark: a key release of a hidden window of its own, which the
/// toolkit holds back with the other keys wherever it holds keys back (wxWidgets does while it
/// waits for the clipboard). Once the mark is dispatched, so is everything sent before it. The keys are two
/// that the keyboard map leaves without symbols, sent in turn, so that what comes late of the
/// one sent before is told from the mark; no other window of this program sees them.
class InputMark
{
public:
    static InputMark& Get()
    {
        // Left to the toolkit at the end: its window goes with the display.
        static InputMark* mark = new InputMark;
        return *mark;
    }

    /// Presses and releases the next key; the number of marks sent so far, 0 when the keyboard
    /// map leaves no two keys free.
    unsigned Send()
    {
        if (m_keys[1] == 0)
            return 0;
        m_key = m_keys[m_sent % 2];
        m_marked = false;
        XTestFakeKeyEvent(m_display, m_key, True, CurrentTime);
        XTestFakeKeyEvent(m_display, m_key, False, CurrentTime);
        XFlush(m_display);
        return ++m_sent;
    }
    /// The number of marks dispatched so far.
    unsigned Handled() const { return m_handled; }
    /// Whether the X server's events of the mark sent last have come to the program.
    bool Arrived() const { return m_marked; }

private:
    InputMark()
        : m_display(GDK_DISPLAY_XDISPLAY(gdk_display_get_default())),
          m_window(gtk_window_new(GTK_WINDOW_POPUP))
    {
        int event = 0;
        int error = 0;
        XQueryExtension(m_display, "XInputExtension", &m_input, &event, &error);
        int first = 0;
        int last = 0;
        XDisplayKeycodes(m_display, &first, &last);
        int perKey = 0;
        KeySym* symbols =
            XGetKeyboardMapping(m_display, static_cast<KeyCode>(first), last - first + 1, &perKey);
        for (int key = first, found = 0; key <= last && found < 2; ++key) {
            const KeySym* own = symbols + (key - first) * perKey;
            if (std::all_of(own, own + perKey, [](KeySym s) { return s == NoSymbol; }))
                m_keys[found++] = static_cast<KeyCode>(key);
        }
        XFree(symbols);
        SelectRawKeys();
        gtk_widget_realize(m_window);
        gdk_window_add_filter(nullptr, &InputMark::Filter, this);
        // GTK hands a key to a snooper before it looks for a grab, which would take the mark
        // to the grabbing window (an open menu): the one way in GTK 3 that every key passes.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_key_snooper_install(&InputMark::OnKey, this);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }

    /// Adds the raw key events of every device to what this connection selected on the root
    /// window (the toolkit selects events there for itself too).
    void SelectRawKeys()
    {
        const Window root = DefaultRootWindow(m_display);
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        int count = 0;
        if (XIEventMask* selected = XIGetSelectedEvents(m_display, root, &count)) {
            for (int i = 0; i < count; ++i)
                if (selected[i].deviceid == XIAllDevices)
                    std::copy_n(selected[i].mask, std::min<int>(selected[i].mask_len, sizeof bits),
                                bits);
            XFree(selected);
        }
        XISetMask(bits, XI_RawKeyPress);
        XISetMask(bits, XI_RawKeyRelease);
        XIEventMask mask{XIAllDevices, sizeof bits, bits};
        XISelectEvents(m_display, root, &mask, 1);
    }

    /// Takes the keys' events out of the toolkit's stream and turns the first release of the key
    /// sent last into the mark: the raw one, which comes first, or, where this program grabs the
    /// keyboard (an open menu) and so gets no raw keys, the window's own.
    static GdkFilterReturn Filter(GdkXEvent* native, GdkEvent* event, gpointer data)
    {
        auto& mark = *static_cast<InputMark*>(data);
        const auto* x = static_cast<const XEvent*>(native);
        bool release = false;
        unsigned key = 0;
        if (x->type == KeyPress || x->type == KeyRelease) {
            release = x->type == KeyRelease;
            key = x->xkey.keycode;
        } else if (x->type == GenericEvent && x->xcookie.extension == mark.m_input
                   && x->xcookie.data) {
            switch (x->xcookie.evtype) {
            case XI_KeyPress:
            case XI_KeyRelease:
                release = x->xcookie.evtype == XI_KeyRelease;
                key = static_cast<unsigned>(
                    static_cast<const XIDeviceEvent*>(x->xcookie.data)->detail);
                break;
            case XI_RawKeyPress:
            case XI_RawKeyRelease:
                // Only this connection asked for raw keys: none goes further.
                release = x->xcookie.evtype == XI_RawKeyRelease;
                key =
                    static_cast<unsigned>(static_cast<const XIRawEvent*>(x->xcookie.data)->detail);
                if (key != mark.m_key)
                    return GDK_FILTER_REMOVE;
                break;
            default:
                return GDK_FILTER_CONTINUE;
            }
        }
        if (key != mark.m_keys[0] && key != mark.m_keys[1])
            return GDK_FILTER_CONTINUE;
        if (!release || key != mark.m_key || mark.m_marked)
            return GDK_FILTER_REMOVE;
        mark.m_marked = true;
        if (event->any.window)
            g_object_unref(event->any.window);
        GdkWindow* window = gtk_widget_get_window(mark.m_window);
        event->key.type = GDK_KEY_RELEASE;
        event->key.window = GDK_WINDOW(g_object_ref(window));
        event->key.send_event = FALSE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = GDK_KEY_VoidSymbol;
        event->key.hardware_keycode = mark.m_key;
        GdkDevice* keyboard =
            gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_window_get_display(window)));
        gdk_event_set_device(event, keyboard);
        gdk_event_set_source_device(event, keyboard);
        return GDK_FILTER_TRANSLATE;
    }

    static gint OnKey(GtkWidget*, GdkEventKey* event, gpointer data)
    {
        auto* mark = static_cast<InputMark*>(data);
        if (event->window != gtk_widget_get_window(mark->m_window))
            return FALSE;
        ++mark->m_handled;
        return TRUE;
    }

    Display* m_display;
    GtkWidget* m_window;
    /// The opcode of the X input extension.
    int m_input = -1;
    KeyCode m_keys[2] = {};
    /// The key sent last, and whether its mark came.
    KeyCode m_key = 0;
    bool m_marked = false;
    unsigned m_sent = 0;
    unsigned m_handled = 0;
};

} // namespace

bool RunEventLoop(int milliseconds, const std::function<bool()>& done)
{
    wxGUIEventLoop* active = static_cast<wxGUIEventLoop*>(wxEventLoopBase::GetActive());
    wxGUIEventLoop own;
    wxEventLoopActivator activate(active ? active : &own);
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    const wxStopWatch watch;
    while (watch.Time() < milliseconds) {
        if (done && done())
            return true;
        loop->DispatchTimeout(10);
        loop->ProcessIdle();
    }
    return done && done();
}

testing::AssertionResult WaitFor(const std::string& what, const std::function<bool()>& done,
                                 int milliseconds)
{
    const wxStopWatch watch;
    if (RunEventLoop(milliseconds, done))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
        << "waited " << watch.Time() / 1000.0 << " s in vain for " << what;
}

testing::AssertionResult InputHandled(int milliseconds)
{
    if (InputHeldByToolkit())
        return testing::AssertionFailure()
            << "waiting for the input inside the toolkit's yield, which holds it until it returns";
    InputMark& mark = InputMark::Get();
    const unsigned sent = mark.Send();
    if (sent == 0)
        return testing::AssertionFailure() << "the keyboard map leaves no key free for the mark";
    testing::AssertionResult handled = WaitFor(
        "the input sent before to be handled",
        [&] { return mark.Handled() >= sent && !wxTheApp->HasPendingEvents(); }, milliseconds);
    if (!handled)
        handled << (mark.Handled() >= sent ? " (the mark was handled; queued events never ran out)"
                        : mark.Arrived()   ? " (the mark came, the toolkit did not dispatch it)"
                                           : " (the mark did not come from the X server)");
    return handled;
}

bool InputHeldByToolkit()
{
    const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    return loop && loop->IsYielding()
        && !loop->IsEventAllowedInsideYield(wxEVT_CATEGORY_USER_INPUT);
}

DialogRecorder::DialogRecorder(int answer) : m_answer(answer)
{
    Register();
}

DialogRecorder::~DialogRecorder()
{
    Unregister();
}

int DialogRecorder::Enter(wxDialog* dialog)
{
    Shown shown;
    shown.title = dialog->GetTitle();
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
        shown.message = box->GetMessage();
    m_shown.push_back(shown);
    return m_answer;
}

void DialogRecorder::Exit(wxDialog*) {}

void WriteFile(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
}

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int Shell(const std::string& command)
{
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    return static_cast<int>(wxExecute(argv, wxEXEC_SYNC | wxEXEC_NODISABLE));
}

wxImage CaptureClient(wxWindow& window)
{
    const wxSize size = window.GetClientSize();
    wxBitmap shot(size.x, size.y);
    {
        wxClientDC screen(&window);
        wxMemoryDC dc(shot);
        dc.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    return shot.ConvertToImage();
}

wxImage CaptureWindow(wxWindow& window)
{
    const wxRect rect = window.GetScreenRect();
    wxBitmap shot(rect.width, rect.height);
    {
        wxScreenDC screen;
        wxMemoryDC dc(shot);
        dc.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    return shot.ConvertToImage();
}

wxImage CaptureScreen(unsigned long window)
{
    GdkDisplay* display = gdk_display_get_default();
    Display* server = GDK_DISPLAY_XDISPLAY(display);
    const Window root = DefaultRootWindow(server);
    const Window shown = window != 0 ? window : root;
    // A window may go away meanwhile: its errors are expected, not fatal.
    gdk_x11_display_error_trap_push(display);
    XWindowAttributes screen = {};
    XWindowAttributes attributes = {};
    int left = 0;
    int top = 0;
    Window child = 0;
    XImage* pixels = nullptr;
    if (XGetWindowAttributes(server, root, &screen)
        && XGetWindowAttributes(server, shown, &attributes) && attributes.map_state == IsViewable
        && XTranslateCoordinates(server, shown, root, 0, 0, &left, &top, &child)) {
        const wxRect area = wxRect(left, top, attributes.width, attributes.height)
                                .Intersect(wxRect(0, 0, screen.width, screen.height));
        if (!area.IsEmpty())
            pixels = XGetImage(server, root, area.x, area.y, static_cast<unsigned>(area.width),
                               static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    }
    gdk_x11_display_error_trap_pop_ignored(display);
    if (!pixels)
        return wxImage();
    // The root window's visual: 8 bits a channel at the places its masks give.
    const auto shift = [](unsigned long mask) {
        int bits = 0;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++bits;
        }
        return bits;
    };
    const int red = shift(pixels->red_mask);
    const int green = shift(pixels->green_mask);
    const int blue = shift(pixels->blue_mask);
    wxImage image(pixels->width, pixels->height, false);
    unsigned char* out = image.GetData();
    for (int y = 0; y < pixels->height; ++y)
        for (int x = 0; x < pixels->width; ++x, out += 3) {
            const unsigned long pixel = XGetPixel(pixels, x, y);
            out[0] = static_cast<unsigned char>(pixel >> red);
            out[1] = static_cast<unsigned char>(pixel >> green);
            out[2] = static_cast<unsigned char>(pixel >> blue);
        }
    XDestroyImage(pixels);
    return image;
}

unsigned long KeyboardFocus()
{
    Display* server = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    Window focus = None;
    int revert = 0;
    XGetInputFocus(server, &focus, &revert);
    return focus == PointerRoot || focus == DefaultRootWindow(server) ? 0 : focus;
}

unsigned long ActiveWindow()
{
    return WindowNumber(DefaultRootWindow(GDK_DISPLAY_XDISPLAY(gdk_display_get_default())),
                        "_NET_ACTIVE_WINDOW");
}

bool IsWindowViewable(unsigned long window)
{
    GdkDisplay* display = gdk_display_get_default();
    // A window may go away meanwhile: its errors are expected, not fatal.
    gdk_x11_display_error_trap_push(display);
    XWindowAttributes attributes = {};
    const bool viewable = XGetWindowAttributes(GDK_DISPLAY_XDISPLAY(display), window, &attributes)
        && attributes.map_state == IsViewable;
    gdk_x11_display_error_trap_pop_ignored(display);
    return viewable;
}

namespace {

/// The window's property `name` as XGetWindowProperty gives it, handed to `read` (its type,
/// format, item count and data) while the window exists and holds it.
void ReadProperty(unsigned long window, const char* name,
                  const std::function<void(Atom, int, unsigned long, const unsigned char*)>& read)
{
    GdkDisplay* display = gdk_display_get_default();
    Display* server = GDK_DISPLAY_XDISPLAY(display);
    // A window may go away meanwhile: its errors are expected, not fatal.
    gdk_x11_display_error_trap_push(display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(server, window, XInternAtom(server, name, False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &after, &data)
            == Success
        && type != None && data)
        read(type, format, count, data);
    if (data)
        XFree(data);
    gdk_x11_display_error_trap_pop_ignored(display);
}

/// The window's parent and children (lowest first) as the X server tells now; false when the
/// window is gone.
bool QueryTree(Window window, Window& parent, std::vector<Window>& children)
{
    GdkDisplay* display = gdk_display_get_default();
    gdk_x11_display_error_trap_push(display);
    Window root = None;
    Window* listed = nullptr;
    unsigned int count = 0;
    const bool known =
        XQueryTree(GDK_DISPLAY_XDISPLAY(display), window, &root, &parent, &listed, &count) != 0;
    gdk_x11_display_error_trap_pop_ignored(display);
    children.assign(listed, listed + (known && listed ? count : 0));
    if (listed)
        XFree(listed);
    return known;
}

} // namespace

std::string WindowText(unsigned long window, const char* name)
{
    Display* server = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    std::string text;
    ReadProperty(
        window, name, [&](Atom type, int format, unsigned long count, const unsigned char* data) {
            if (type == XA_ATOM && format == 32 && count >= 1) {
                if (char* atom = XGetAtomName(server, *reinterpret_cast<const Atom*>(data))) {
                    text = atom;
                    XFree(atom);
                }
            } else if (format == 8) {
                text.assign(reinterpret_cast<const char*>(data), count);
            }
        });
    return text;
}

unsigned long WindowNumber(unsigned long window, const char* name)
{
    unsigned long number = 0;
    ReadProperty(window, name,
                 [&](Atom, int format, unsigned long count, const unsigned char* data) {
                     // Xlib hands 32-bit items as longs.
                     if (format == 32 && count >= 1)
                         number = *reinterpret_cast<const unsigned long*>(data);
                 });
    return number;
}

unsigned long TopLevelWindowOf(unsigned long window)
{
    const Window root = DefaultRootWindow(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()));
    std::vector<Window> children;
    while (window != 0 && window != root && WindowNumber(window, "_NET_WM_PID") == 0) {
        Window parent = None;
        window = QueryTree(window, parent, children) ? parent : 0;
    }
    return window == root ? 0 : window;
}

std::vector<unsigned long> ShownWindowsOf(long pid)
{
    std::vector<unsigned long> shown;
    // Down from the root: a window manager puts each top-level window into a frame of its own.
    std::vector<Window> below = {
        DefaultRootWindow(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()))};
    std::vector<Window> children;
    while (!below.empty()) {
        const Window window = below.back();
        below.pop_back();
        Window parent = None;
        QueryTree(window, parent, children);
        for (const Window child : children) {
            if (WindowNumber(child, "_NET_WM_PID") == static_cast<unsigned long>(pid)) {
                if (IsWindowViewable(child))
                    shown.push_back(child);
            } else {
                below.push_back(child);
            }
        }
    }
    return shown;
}

bool HasKeyboard(wxWindow& window)
{
    GtkWidget* top = wxGetTopLevelParent(&window)->GetHandle();
    GdkWindow* shown = top ? gtk_widget_get_window(top) : nullptr;
    return shown && GDK_IS_X11_WINDOW(shown) && KeyboardFocus() == GDK_WINDOW_XID(shown);
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize()
        && std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

WindowManager::WindowManager()
{
    // A window manager names its own window on the root window once it runs: the name of one
    // that ran before goes first.
    Display* server = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const Atom check = XInternAtom(server, "_NET_SUPPORTING_WM_CHECK", False);
    XDeleteProperty(server, DefaultRootWindow(server), check);
    XSync(server, False);
    // The test's XDG folders hide the system's settings: they are named.
    const char* argv[] = {"openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml",
                          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const bool started =
        posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ)
        == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started)
        return;
    m_pid = pid;
    const wxStopWatch watch;
    while (!m_running && watch.Time() < kPatience) {
        m_running = WindowNumber(DefaultRootWindow(server), "_NET_SUPPORTING_WM_CHECK") != 0;
        if (!m_running)
            wxMilliSleep(50);
    }
}

WindowManager::~WindowManager()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
}

} // namespace testsupport
