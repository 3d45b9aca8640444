// How load, save and paint grow with the size of a design: projects whose jewel case holds
// tables of 10 to 5 000 rows (three cells of text a row, each cell an archive entry), and a
// design of 10 to 1 000 elements painted into a bitmap. The fitted exponent is printed
// (`_BigO`); every step should stay linear. Run it on a display (xvfb-run -a).
#include "app/document/CGraphicRectangle.h"
#include "app/document/CProject.h"

#include "benchmarks/DisplayBenchmarkMain.h"
#include "app/paint/CPaintInfo.h"

#include "tests/app/document/ProjectFixtures.h"
#include "tests/support/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <wx/dcmemory.h>

#include <sys/resource.h>

#include <map>
#include <string>

namespace {

constexpr int kPictureWidth = 64;

/// The jewel case alone (a front and a back, each with a picture, a text and a table).
tovu::P<slx::CProject> RowsProject(int rows)
{
    slx::testing_support::LoadShippedFormats();
    auto project = slx::testing_support::FilledProject(rows, kPictureWidth);
    for (int target = 0; target < slx::CProject::kTargetCount; ++target)
        project->GetDocument(target)->enabled = target == slx::TargetType::JewelCase;
    return project;
}

/// The project of that many rows, saved once.
wxFileName RowsFile(int rows)
{
    static const ScratchFolder folder;
    static std::map<int, wxFileName> files;
    auto found = files.find(rows);
    if (found == files.end()) {
        const wxFileName file(
            wxString::FromUTF8(folder / ("rows-" + std::to_string(rows) + ".slxprj")));
        RowsProject(rows)->Save(file);
        found = files.emplace(rows, file).first;
    }
    return found->second;
}

/// Pages the process has faulted in so far: memory a step takes fresh from the system.
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void BM_LoadRows(benchmark::State& state)
{
    const wxFileName file = RowsFile(static_cast<int>(state.range(0)));
    const auto project = slx::CProject::Create();
    for (auto _ : state)
        project->Load(file);
    state.SetComplexityN(state.range(0));
}

void BM_SaveRows(benchmark::State& state)
{
    static const ScratchFolder folder;
    const auto project = RowsProject(static_cast<int>(state.range(0)));
    const wxFileName file(wxString::FromUTF8(folder / "saved.slxprj"));
    const long faults = minorFaults();
    for (auto _ : state)
        project->Save(file);
    state.counters["faults"] = benchmark::Counter(static_cast<double>(minorFaults() - faults),
                                                  benchmark::Counter::kAvgIterations);
    state.SetComplexityN(state.range(0));
}

/// Loaded from the file, as a user saves a project opened before.
void BM_SaveLoadedRows(benchmark::State& state)
{
    static const ScratchFolder folder;
    const auto project = slx::CProject::Create();
    project->Load(RowsFile(static_cast<int>(state.range(0))));
    const wxFileName file(wxString::FromUTF8(folder / "saved.slxprj"));
    for (auto _ : state)
        project->Save(file);
    state.SetComplexityN(state.range(0));
}

/// A design of that many elements: rectangles and texts by turns, in a grid.
void BM_PaintElements(benchmark::State& state)
{
    slx::testing_support::LoadShippedFormats();
    const auto design = slx::CGraphicDocument::Create();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        const double x = 5 + (i % 10) * 11;
        const double y = 5 + (i / 10 % 10) * 11;
        if (i % 2 == 0) {
            design->AddElement(
                slx::CGraphicRectangle::Create(*wxBLACK_PEN, *wxWHITE_BRUSH, x, y, 10, 10));
        } else {
            auto text = slx::CGraphicText::Create();
            text->SetRichTextBuffer(
                *slx::testing_support::PlainText(wxString::Format("Text %d", i)));
            text->SetCenter(x + 5, y + 5);
            design->AddElement(text);
        }
    }
    constexpr double kZoom = 4.0;
    wxBitmap view(static_cast<int>(120 * kZoom), static_cast<int>(120 * kZoom));
    wxMemoryDC dc(view);
    slx::CPaintInfo info;
    info.dc = &dc;
    info.matrix = ttm::CMatrix::scaling(kZoom, kZoom);
    info.owner = &view;
    for (auto _ : state)
        design->Paint(info);
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_LoadRows)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oAuto);
BENCHMARK(BM_SaveRows)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oAuto);
BENCHMARK(BM_SaveLoadedRows)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oAuto);
BENCHMARK(BM_PaintElements)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oAuto);

} // namespace

int main(int argc, char** argv)
{
    return slx::bench::RunDisplayBenchmarks(argc, argv);
}
