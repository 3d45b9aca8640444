// The picture choosers' preview of ordinary pictures: a phone's photograph (4032 x 3024, in
// 7.7 MB and in 2.1 MB) and a PNG of 24 million pixels (39 MB), each decoded to its preview as
// the chooser's thread decodes it, against the toolkit's own preview it replaced
// (gdk_pixbuf_new_from_file_at_scale to 128 pixels): processor time and page faults of the
// thread per preview, the two by turns. BM_Preview runs them on one thread, round after round;
// BM_FirstPreview each in a fresh process (the benchmark started again with `--first`), after a
// small picture of the form, as a chooser's first preview of a large file. `--files FILE...`
// decodes each file to its preview as while the cursor rests on it. Run it on a display
// (xvfb-run -a).
#include "app/editor/dialogs/PicturePreview.h"

#include "app/core/ToolkitStart.h"
#include "app/core/start/StartHeap.h"
#include "benchmarks/DisplayBenchmarkMain.h"
#include "benchmarks/ProcessFigures.h"

#include "tests/app/document/DocumentTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <wx/image.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using slx::bench::ThreadFaults;
using slx::bench::ThreadMilliseconds;

/// Saves `image` as `path` in `type` with the toolkit's encoder, at JPEG quality or PNG
/// compression level `quality`; the file's size.
uintmax_t Save(wxImage image, const std::string& path, wxBitmapType type, int quality)
{
    if (type == wxBITMAP_TYPE_JPEG)
        image.SetOption(wxIMAGE_OPTION_QUALITY, quality);
    else
        image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, quality);
    if (!image.SaveFile(wxString::FromUTF8(path), type))
        throw std::runtime_error("cannot write " + path);
    return std::filesystem::file_size(path);
}

/// The pictures, written once for the whole run, and a small one of each form that warms
/// the decoders up in a fresh process.
struct Pictures
{
    ScratchFolder folder;
    std::string largePhoto = folder / "photo-large.jpg";
    std::string smallPhoto = folder / "photo-small.jpg";
    std::string largePng = folder / "large.png";
    std::string smallJpeg = folder / "small.jpg";
    std::string smallPng = folder / "small.png";

    Pictures()
    {
        slx::AddImageHandlers();
        using slx::testing_support::Photograph;
        const std::array<int, 3> grey = {110, 110, 100};
        std::cerr << "photographs: "
                  << Save(Photograph(4032, 3024, 24, grey), largePhoto, wxBITMAP_TYPE_JPEG, 95)
                  << " and "
                  << Save(Photograph(4032, 3024, 4, grey), smallPhoto, wxBITMAP_TYPE_JPEG, 90)
                  << " bytes, PNG: "
                  << Save(Photograph(6000, 4000, 6, grey), largePng, wxBITMAP_TYPE_PNG, 6)
                  << " bytes\n";
        Save(Photograph(64, 48, 4, grey), smallJpeg, wxBITMAP_TYPE_JPEG, 90);
        Save(Photograph(64, 48, 4, grey), smallPng, wxBITMAP_TYPE_PNG, 6);
    }
    /// The small picture of the form of `path`.
    const std::string& SmallOfForm(const std::string& path) const
    {
        return path.ends_with(".png") ? smallPng : smallJpeg;
    }
};

const Pictures& pictures()
{
    static const Pictures made;
    return made;
}

/// Runs `work` on a thread of its own, as the chooser's previews are decoded.
void OnThread(const std::function<void()>& work)
{
    std::exception_ptr failed;
    std::thread thread([&] {
        try {
            work();
        } catch (...) {
            failed = std::current_exception();
        }
    });
    thread.join();
    if (failed)
        std::rethrow_exception(failed);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Reports the medians of ours (`times[0]`, `faults[0]`) and the toolkit's (`[1]`), their
/// ratios, the median of the rounds' own ratios of processor time (steadier while the load
/// moves) and the load.
void Report(benchmark::State& state, const std::vector<double> (&times)[2],
            const std::vector<double> (&faults)[2])
{
    state.counters["ours_ms"] = Median(times[0]);
    state.counters["gdk_ms"] = Median(times[1]);
    state.counters["ratio"] = Median(times[0]) / Median(times[1]);
    std::vector<double> ratios;
    for (size_t i = 0; i < times[0].size(); ++i)
        ratios.push_back(times[0][i] / times[1][i]);
    state.counters["round_ratio"] = Median(ratios);
    state.counters["ours_faults"] = Median(faults[0]);
    state.counters["gdk_faults"] = Median(faults[1]);
    state.counters["faults_ratio"] = Median(faults[0]) / std::max(1.0, Median(faults[1]));
    double load[1] = {};
    if (getloadavg(load, 1) == 1)
        state.counters["load"] = load[0];
}

/// Runs `ours` and `theirs` by turns on one thread of their own, the first one first in even
/// rounds: the processor time and page faults of each preview (Report).
void ByTurns(benchmark::State& state, const std::function<bool()>& ours,
             const std::function<bool()>& theirs)
{
    std::vector<double> times[2], faults[2];
    bool shown[2] = {true, true};
    OnThread([&] {
        bool oursFirst = true;
        for (auto _ : state) {
            for (const bool mine : {oursFirst, !oursFirst}) {
                const double start = ThreadMilliseconds();
                const double faulted = ThreadFaults();
                shown[mine ? 0 : 1] &= (mine ? ours : theirs)();
                times[mine ? 0 : 1].push_back(ThreadMilliseconds() - start);
                faults[mine ? 0 : 1].push_back(ThreadFaults() - faulted);
            }
            oursFirst = !oursFirst;
        }
    });
    if (!shown[0] || !shown[1])
        state.SkipWithError(shown[0] ? "the toolkit made no preview" : "no preview was made");
    Report(state, times, faults);
}

bool OurPreview(const std::string& path)
{
    return slx::DecodePicturePreview(path).IsOk();
}

bool ToolkitPreview(const std::string& path)
{
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file_at_scale(path.c_str(), slx::kPreviewSide,
                                                          slx::kPreviewSide, TRUE, nullptr);
    if (!pixbuf)
        return false;
    g_object_unref(pixbuf);
    return true;
}

/// Our preview and the toolkit's of the picture `file`, by turns on one thread.
void BM_Preview(benchmark::State& state, std::string Pictures::*file)
{
    const std::string& path = pictures().*file;
    ByTurns(
        state, [&] { return OurPreview(path); }, [&] { return ToolkitPreview(path); });
}

/// In a process of its own, as the program's start sets the heap: the decoders warmed up on
/// the small picture `warm` of the same form, then the processor time and the page faults of
/// the preview of `path` (ours, or the toolkit's where `toolkit`) on a thread of its own, as
/// the chooser's first; printed as "milliseconds faults shown".
int FirstPreview(bool toolkit, const std::string& path, const std::string& warm)
{
    slx::SetStartHeapThresholds();
    const auto preview = [&](const std::string& file) {
        return toolkit ? ToolkitPreview(file) : OurPreview(file);
    };
    preview(warm);
    double milliseconds = 0, faults = 0;
    bool shown = false;
    OnThread([&] {
        const double start = ThreadMilliseconds();
        const double faulted = ThreadFaults();
        shown = preview(path);
        milliseconds = ThreadMilliseconds() - start;
        faults = ThreadFaults() - faulted;
    });
    std::printf("%f %f %d\n", milliseconds, faults, shown ? 1 : 0);
    return 0;
}

/// Each of the files decoded to its preview to the end, as while the chooser's cursor rests on
/// it, on a thread of its own: its processor time, its wall time, what it added to the
/// process's peak resident memory and whether it showed a preview. Each file in a process of
/// its own (the benchmark started again), so that the peaks do not hide each other.
int PreviewFiles(int count, char** files)
{
    slx::SetStartHeapThresholds();
    if (count > 1) {
        for (int i = 0; i < count; ++i) {
            const std::string command =
                "/proc/" + std::to_string(getpid()) + "/exe --files '" + files[i] + "' 2>/dev/null";
            std::fflush(stdout);
            if (std::system(command.c_str()) != 0)
                std::printf("%s: failed\n", files[i]);
        }
        return 0;
    }
    const double peak = slx::bench::StatusMiB("VmHWM");
    double milliseconds = 0;
    bool shown = false;
    const auto start = std::chrono::steady_clock::now();
    OnThread([&] {
        const double begin = ThreadMilliseconds();
        shown = slx::DecodePicturePreview(files[0]).IsOk();
        milliseconds = ThreadMilliseconds() - begin;
    });
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    double load[1] = {};
    getloadavg(load, 1);
    std::printf("%s: %s, processor %.0f ms, wall %.0f ms, peak +%.1f MiB, load %.1f\n",
                std::filesystem::path(files[0]).filename().c_str(), shown ? "preview" : "none",
                milliseconds, wall, slx::bench::StatusMiB("VmHWM") - peak, load[0]);
    return 0;
}

/// FirstPreview of the picture `file` in fresh processes, ours and the toolkit's by turns.
void BM_FirstPreview(benchmark::State& state, std::string Pictures::*file)
{
    const std::string& path = pictures().*file;
    const std::string& warm = pictures().SmallOfForm(path);
    std::vector<double> times[2], faults[2];
    bool oursFirst = true;
    for (auto _ : state) {
        for (const bool mine : {oursFirst, !oursFirst}) {
            const std::string command = "/proc/" + std::to_string(getpid()) + "/exe --first "
                + (mine ? "ours" : "gdk") + " '" + path + "' '" + warm + "' 2>/dev/null";
            FILE* child = popen(command.c_str(), "r");
            double milliseconds = 0, faulted = 0;
            int shown = 0;
            const bool read =
                child && std::fscanf(child, "%lf %lf %d", &milliseconds, &faulted, &shown) == 3;
            if (child)
                pclose(child);
            if (!read || !shown) {
                state.SkipWithError(read ? "no preview was made" : "the child gave no figures");
                return;
            }
            times[mine ? 0 : 1].push_back(milliseconds);
            faults[mine ? 0 : 1].push_back(faulted);
        }
        oursFirst = !oursFirst;
    }
    Report(state, times, faults);
}

BENCHMARK_CAPTURE(BM_Preview, large_photo, &Pictures::largePhoto)
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Preview, small_photo, &Pictures::smallPhoto)
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Preview, large_png, &Pictures::largePng)
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPreview, large_photo, &Pictures::largePhoto)
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPreview, small_photo, &Pictures::smallPhoto)
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPreview, large_png, &Pictures::largePng)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The program's heap, as its start sets it.
    slx::SetStartHeapThresholds();
    return slx::bench::RunDisplayBenchmarks(argc, argv, [](int count, char** args) {
        std::optional<int> result;
        if (count == 5 && std::string(args[1]) == "--first")
            result = FirstPreview(std::string(args[2]) == "gdk", args[3], args[4]);
        else if (count >= 3 && std::string(args[1]) == "--files")
            result = PreviewFiles(count - 2, args + 2);
        return result;
    });
}
