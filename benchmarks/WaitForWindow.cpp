// The start-up benchmark's stop watch: waits, without polling the display, until a top-level
// window whose title matches a pattern is mapped, and prints the milliseconds since a start.
//
//   wait_for_window PATTERN START_MS PID [TIMEOUT_MS]
//
// PATTERN is a regular expression (ECMAScript) searched in the window's title, START_MS the
// wall-clock start in milliseconds since the epoch, PID the process that makes the window
// (the wait ends when it ends). Prints the milliseconds and exits with 0, or prints "timeout"
// and exits with 1. The window counts once it is viewable: without a window manager when it is
// mapped, under one when the frame it was moved into is mapped as well.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace {

long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

/// False once the process has ended (an ended child stays a zombie until it is waited for).
bool Running(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] != 'Z';
}

/// The title as UTF-8 (_NET_WM_NAME), else the plain WM_NAME; empty when there is none.
std::string Title(Display* display, Window window)
{
    static const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &rest, &data)
            == Success
        && data) {
        if (type == utf8 && format == 8)
            title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    if (title.empty()) {
        XTextProperty name;
        if (XGetWMName(display, window, &name) && name.value) {
            title.assign(reinterpret_cast<const char*>(name.value), name.nitems);
            XFree(name.value);
        }
    }
    return title;
}

/// A window may be gone by the time its title is read: such errors only mean "no match".
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

/// The first viewable window in the tree below `window` (itself included, a few levels deep,
/// as a window manager's frame holds the program's window) whose title matches; 0 when there
/// is none. Every viewable window passed is handed to `watch`.
template <class Matches, class Watch>
Window FindViewable(Display* display, Window window, const Matches& matches, const Watch& watch,
                    int depth = 0)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return 0;
    if (matches(window))
        return window;
    watch(window);
    if (depth >= 3)
        return 0;
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &rootReturn, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i)
            found = FindViewable(display, children[i], matches, watch, depth + 1);
        if (children)
            XFree(children);
    }
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs("usage: wait_for_window PATTERN START_MS PID [TIMEOUT_MS]\n", stderr);
        return 2;
    }
    const std::regex pattern(argv[1]);
    const long long start = std::atoll(argv[2]);
    const std::string pid = argv[3];
    const long long deadline = NowMs() + (argc > 4 ? std::atoll(argv[4]) : 60000);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("wait_for_window: no display\n", stderr);
        return 2;
    }
    XSetErrorHandler(IgnoreError);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    const auto matches = [&](Window window) {
        return std::regex_search(Title(display, window), pattern);
    };
    const auto found = [&] {
        std::printf("%lld\n", NowMs() - start);
        XCloseDisplay(display);
        return 0;
    };
    // Viewable windows whose title is not yet the one looked for are watched for a new title;
    // top-level windows (a window manager's frames) for windows mapped inside them.
    std::set<Window> watched;
    const auto watch = [&](Window window) {
        if (watched.insert(window).second)
            XSelectInput(display, window, PropertyChangeMask | SubstructureNotifyMask);
    };

    // Windows mapped before the selection took effect.
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
        Window match = 0;
        for (unsigned int i = 0; i < count && !match; ++i)
            match = FindViewable(display, children[i], matches, watch);
        if (children)
            XFree(children);
        if (match)
            return found();
    }

    while (NowMs() < deadline && Running(pid)) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
                // A frame of a window manager, into which the program's window will move.
                XSelectInput(display, event.xcreatewindow.window, SubstructureNotifyMask);
            } else if (event.type == MapNotify) {
                if (FindViewable(display, event.xmap.window, matches, watch))
                    return found();
            } else if (event.type == UnmapNotify || event.type == DestroyNotify) {
                watched.erase(event.type == UnmapNotify ? event.xunmap.window
                                                        : event.xdestroywindow.window);
            } else if (event.type == PropertyNotify && watched.count(event.xproperty.window) != 0
                       && matches(event.xproperty.window)) {
                return found();
            }
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 20);
    }
    std::puts("timeout");
    XCloseDisplay(display);
    return 1;
}
