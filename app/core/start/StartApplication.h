// The program's way from the process entry to the toolkit's main loop and back.
#pragma once

namespace slx {

class CSleevixApp;
class IServiceFactory;

/// Runs the whole program with the services of `factory` (which outlives the run) and returns
/// its exit code.
int StartApplication(IServiceFactory& factory, int argc, char** argv);

/// Toolkit start, start routine, main loop, shut-down of the application object, toolkit
/// clean-up. 0 after a normal run; 1 when the toolkit cannot start (no display) or the
/// start routine fails.
int RunApplication(CSleevixApp& app, int argc, char** argv);

} // namespace slx
