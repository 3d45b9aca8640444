/*
 * Runs a benchmark program that draws: the benchmark library takes its own arguments out first,
 * then the toolkit starts, and last `mode` or the benchmarks run.
 */
#include "benchmarks/DisplayBenchmarkMain.h"

#include "app/core/ToolkitStart.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>

namespace slx::bench {

namespace {

class BenchmarkApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

} // namespace

int RunDisplayBenchmarks(int argc, char** argv, const ModeHandler& mode)
{
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new BenchmarkApp);
    if (!StartToolkit(argc, argv))
        return 1;
    wxTheApp->CallOnInit();
    // An empty handler counts as no value, since calling it would throw.
    std::optional<int> result = mode ? mode(argc, argv) : std::nullopt;
    if (!result) {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        result = 0;
    }
    wxEntryCleanup();
    return *result;
}

} // namespace slx::bench
