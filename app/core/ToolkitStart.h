// Starting the toolkit on the display without OpenGL, for the program and for the tools and
// benchmarks that open the display; the toolkit's image handlers.
#pragma once

namespace slx {

/// wxEntryStart with GDK_GL=disable while the display opens. The program draws with cairo
/// alone; GTK would otherwise load the OpenGL stack only to choose its visuals, which without
/// a graphics card is a software renderer and the greater part of the start-up and of the
/// memory. A setting of the user's is kept; programs started later do not inherit ours.
/// An unset TZ becomes ":/etc/localtime", which the process keeps.
/// False when the toolkit cannot start.
bool StartToolkit(int& argc, char** argv);

/// Registers each of the toolkit's image handlers that is not registered yet, so that any
/// caller may ask for them (wxInitAllImageHandlers adds every one again, each time with a
/// complaint in the log).
void AddImageHandlers();

} // namespace slx
