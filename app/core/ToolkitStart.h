// Starting the toolkit on the display without OpenGL, for the program and for the tools and
// benchmarks that open the display; the toolkit's image handlers.
#pragma once

namespace slx {

/// wxEntryStart with GDK_GL=disable while the display opens. The program draws with cairo
/// alone; GTK would otherwise load the OpenGL stack only to choose its visuals, which without
/// a graphics card is a software renderer and the greater part of the start-up and of the
/// memory. A setting of the user's is kept; programs started later do not inherit ours.
/// An unset TZ becomes ":/etc/localtime", which the process keeps.
/// Without a session bus the accessibility bridge is left out while the display opens (see
/// HasAccessibilityBus).
/// False when the toolkit cannot start.
bool StartToolkit(int& argc, char** argv);

/// Whether assistive tools can reach the program: a session bus is named (its address, or
/// the user's bus socket in XDG_RUNTIME_DIR), or the accessibility bus itself. Without one
/// GTK's bridge forks the whole process to run dbus-launch, which starts a bus of its own
/// that no screen reader listens on, and every page the start-up writes afterwards is copied.
bool HasAccessibilityBus();

/// Registers each of the toolkit's image handlers that is not registered yet, so that any
/// caller may ask for them (wxInitAllImageHandlers adds every one again, each time with a
/// complaint in the log).
void AddImageHandlers();

} // namespace slx
