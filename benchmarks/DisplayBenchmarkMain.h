#pragma once

#include <functional>
#include <optional>

namespace slx::bench {

/// What a benchmark program does before its benchmarks: a value ends the program with that
/// exit code instead of running them.
using ModeHandler = std::function<std::optional<int>(int argc, char** argv)>;

/// The main of a benchmark that draws: starts the toolkit as the program does (display,
/// no OpenGL), gives `mode` the arguments the benchmark library left, then runs the
/// benchmarks chosen on the command line.
int RunDisplayBenchmarks(int argc, char** argv, const ModeHandler& mode = {});

} // namespace slx::bench
