// How load, save and paint grow with the size of a design: projects whose jewel case holds
// tables of 10 to 5 000 rows (three cells of text a row, each cell an archive entry), and a
// design of 10 to 1 000 elements painted into a bitmap. The fitted exponent is printed
// (`_BigO`); every step should stay linear. The first paint of a loaded table of 300 cells
// and of 30 000 in the same frame should cost about the same; so should a circular text at
// every zoom and however long its text. Run it on a display (xvfb-run -a).
#include "app/document/CGraphicRectangle.h"
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicTextCircle.h"
#include "app/document/CProject.h"

#include "benchmarks/DisplayBenchmarkMain.h"
#include "app/paint/CPaintInfo.h"

#include "tests/app/document/ProjectFixtures.h"
#include "tests/support/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <wx/dcmemory.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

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

/// A view of 120 x 120 mm at four times the natural size, painted into a bitmap.
struct BitmapView
{
    static constexpr double kZoom = 4.0;
    wxBitmap bitmap{static_cast<int>(120 * kZoom), static_cast<int>(120 * kZoom)};
    wxMemoryDC dc{bitmap};
    slx::CPaintInfo info;

    BitmapView()
    {
        info.dc = &dc;
        info.matrix = ttm::CMatrix::scaling(kZoom, kZoom);
        info.owner = &bitmap;
    }
};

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
    BitmapView view;
    for (auto _ : state)
        design->Paint(view.info);
    state.SetComplexityN(state.range(0));
}

/// A circular text of 40 mm painted as the design page paints it at a zoom (percent of the
/// natural size): a ring of 41 characters, or a text of 100 000 that spirals in to the
/// centre, where what the circle cannot hold is neither measured nor drawn.
void BM_PaintCircularText(benchmark::State& state)
{
    constexpr double kDiameter = 40;
    const double scale = static_cast<double>(state.range(1)) / 100 * 96 / 25.4;
    const int side = static_cast<int>(std::ceil((kDiameter + 4) * scale));
    wxBitmap bitmap(side, side);
    wxMemoryDC dc(bitmap);
    slx::CPaintInfo info;
    info.dc = &dc;
    info.matrix = ttm::CMatrix::scaling(scale, scale);
    info.paintMode = slx::PaintModeEditor;
    info.owner = &bitmap;
    const wxString ring = "Live at the harbour hall, spring sessions";
    wxString text;
    while (text.length() < static_cast<size_t>(state.range(0)))
        text += ring;
    text.Truncate(static_cast<size_t>(state.range(0)));
    const auto circle = slx::CGraphicTextCircle::Create();
    circle->SetSize(kDiameter, kDiameter);
    circle->SetCenter(kDiameter / 2 + 2, kDiameter / 2 + 2);
    circle->SetRichTextBuffer(*slx::testing_support::PlainText(text));
    for (auto _ : state)
        circle->Paint(info);
}

/// The first table of the jewel case's front as a loaded project of that many rows holds it
/// (its texts kept as read), loaded once.
const slx::CGraphicTable& LoadedTable(int rows)
{
    static std::map<int, tovu::P<slx::CProject>> projects;
    auto found = projects.find(rows);
    if (found == projects.end()) {
        const auto project = slx::CProject::Create();
        project->Load(RowsFile(rows));
        found = projects.emplace(rows, project).first;
    }
    const auto design =
        found->second->GetDocument(slx::TargetType::JewelCase)->GetItem(0)->GetDocument();
    for (int index = 0; index < design->GetCount(); ++index) {
        if (const auto* table = dynamic_cast<slx::CGraphicTable*>(design->GetElement(index).get()))
            return *table;
    }
    throw std::logic_error("the design holds no table");
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// The value a `share` (0 to 1) of the values lie below, between neighbours linearly.
double quantileOf(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const double at = share * static_cast<double>(values.size() - 1);
    const size_t below = static_cast<size_t>(at);
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

/// The first paint of a table of 100 rows (300 cells) and of one of 10 000 rows (30 000
/// cells) in the same 40 mm frame, fresh as loaded, by turns in each round so that the
/// machine's load falls on both: processor time of the painting thread, medians over the
/// rounds (`small_ms`, `big_ms`), the median of each round's ratio (`ratio`, goal at most 2)
/// with its quartiles (`ratio_q1`, `ratio_q3`), least and greatest (`ratio_min`,
/// `ratio_max`). The time column is the big table's.
void BM_FirstTablePaint(benchmark::State& state)
{
    constexpr double kFrame = 40;
    const slx::CGraphicTable* sources[] = {&LoadedTable(100), &LoadedTable(10000)};
    BitmapView view;
    std::vector<double> seconds[2];
    std::vector<double> ratios;
    for (auto _ : state) {
        double round[2] = {};
        for (int size = 0; size < 2; ++size) {
            auto table = slx::CGraphicTable::Create();
            table->Assign(*sources[size]);
            // The fixture's columns have no width: the number, the title and the time.
            const double widths[] = {8, 40, 12};
            for (int column = 0; column < 3; ++column)
                table->GetColumn(column)->SetWidth(widths[column]);
            table->SetSize(table->GetSize().x, kFrame);
            const double start = threadSeconds();
            table->Paint(view.info);
            round[size] = threadSeconds() - start;
            seconds[size].push_back(round[size]);
        }
        state.SetIterationTime(round[1]);
        ratios.push_back(round[1] / round[0]);
    }
    state.counters["small_ms"] = quantileOf(seconds[0], 0.5) * 1000;
    state.counters["big_ms"] = quantileOf(seconds[1], 0.5) * 1000;
    state.counters["ratio"] = quantileOf(ratios, 0.5);
    state.counters["ratio_q1"] = quantileOf(ratios, 0.25);
    state.counters["ratio_q3"] = quantileOf(ratios, 0.75);
    state.counters["ratio_min"] = quantileOf(ratios, 0);
    state.counters["ratio_max"] = quantileOf(ratios, 1);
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
BENCHMARK(BM_PaintCircularText)
    ->Args({41, 100})
    ->Args({41, 200})
    ->Args({41, 400})
    ->Args({41, 33})
    ->Args({100000, 200})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstTablePaint)->Iterations(41)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return slx::bench::RunDisplayBenchmarks(argc, argv);
}
