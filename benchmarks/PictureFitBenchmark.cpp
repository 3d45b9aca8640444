// Fitting a large picture into a design: the scaling alone (ScalePictureDown against the
// toolkit's wxImage::Scale at high quality) and the whole fit of Insert > Image from a JPEG
// file (taken in, decoded, scaled and encoded anew) against the toolkit's way (wxImage's load,
// Scale and SaveFile). Each round runs both, by turns in either order; the processor time of
// the thread, best of the rounds. Run it on a display (xvfb-run -a): a picture taken in is
// shown as a toolkit bitmap.
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/KeptPicture.h"
#include "app/document/pictures/PictureDoor.h"
#include "app/document/pictures/ScaledPicture.h"

#include "app/core/ToolkitStart.h"
#include "app/paint/DrawingUtilities.h"
#include "benchmarks/DisplayBenchmarkMain.h"
#include "benchmarks/ProcessFigures.h"
#include "framework/platform/FileStamp.h"

#include "tests/support/ScratchFolder.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using slx::bench::ThreadFaults;
using slx::bench::ThreadMilliseconds;

/// A phone's photograph of `width` x `height`: light across it and grain in every pixel.
wxImage PhotoScene(int width, int height)
{
    wxImage image(width, height, false);
    std::minstd_rand grain(94);
    unsigned char* pixel = image.GetData();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned noise = grain();
            *pixel++ = static_cast<unsigned char>(x / 20 + (noise & 31));
            *pixel++ = static_cast<unsigned char>(y / 15 + (noise >> 5 & 31));
            *pixel++ = static_cast<unsigned char>((x + y) / 35 + (noise >> 10 & 31));
        }
    }
    return image;
}

/// Noise of `side` x `side`, with noisy alpha, a tenth of it wholly transparent, where
/// `alpha`.
wxImage Noise(int side, bool alpha)
{
    std::mt19937 random(static_cast<unsigned>(side));
    wxImage image(side, side, false);
    const size_t pixels = size_t(side) * size_t(side);
    for (size_t i = 0; i < pixels * 3; ++i)
        image.GetData()[i] = static_cast<unsigned char>(random());
    if (alpha) {
        image.SetAlpha();
        for (size_t i = 0; i < pixels; ++i)
            image.GetAlpha()[i] = i % 10 == 0 ? 0 : static_cast<unsigned char>(random());
    }
    return image;
}

/// Runs `ours` and `theirs` by turns, the first one first in even rounds; reports the best
/// processor time of each, their ratio, the median of the rounds' ratios, the fewest fresh
/// pages each took (page faults, pages made present in one call among them) and the load.
void ByTurns(benchmark::State& state, const std::function<void()>& ours,
             const std::function<void()>& theirs)
{
    std::vector<double> times[2], faults[2];
    bool oursFirst = true;
    for (auto _ : state) {
        for (const bool mine : {oursFirst, !oursFirst}) {
            const double start = ThreadMilliseconds();
            const double faulted = ThreadFaults();
            (mine ? ours : theirs)();
            times[mine ? 0 : 1].push_back(ThreadMilliseconds() - start);
            faults[mine ? 0 : 1].push_back(ThreadFaults() - faulted);
        }
        oursFirst = !oursFirst;
    }
    const double best[2] = {*std::min_element(times[0].begin(), times[0].end()),
                            *std::min_element(times[1].begin(), times[1].end())};
    state.counters["ours_ms"] = best[0];
    state.counters["wx_ms"] = best[1];
    state.counters["ratio"] = best[0] / best[1];
    // Each round's own ratio, both run close together: steadier where the machine's load
    // moves between rounds.
    std::vector<double> ratios;
    for (size_t i = 0; i < times[0].size(); ++i)
        ratios.push_back(times[0][i] / times[1][i]);
    std::sort(ratios.begin(), ratios.end());
    state.counters["round_ratio"] = ratios[ratios.size() / 2];
    state.counters["ours_faults"] = *std::min_element(faults[0].begin(), faults[0].end());
    state.counters["wx_faults"] = *std::min_element(faults[1].begin(), faults[1].end());
    double load[1] = {};
    if (getloadavg(load, 1) == 1)
        state.counters["load"] = load[0];
}

/// The scaling as Insert > Image scales: under a watch that lets it go on.
wxImage ScaledUnderWatch(const wxImage& image, const wxSize& size)
{
    const slx::CDecodeWatch watch([] {});
    return slx::ScalePictureDown(image, size);
}

void Scale(benchmark::State& state, const wxImage& image, const wxSize& size)
{
    ByTurns(
        state, [&] { benchmark::DoNotOptimize(ScaledUnderWatch(image, size).GetData()); },
        [&] {
            benchmark::DoNotOptimize(image.Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH).GetData());
        });
}

void BM_ScalePhoto(benchmark::State& state)
{
    const wxImage photo = PhotoScene(int(state.range(0)), int(state.range(1)));
    Scale(state, photo, {3000, 2250});
}

void BM_ScaleNoise(benchmark::State& state)
{
    const wxImage noise = Noise(5477, state.range(0) != 0);
    Scale(state, noise, {3000, 3000});
}

/// Insert > Image of the JPEG file `path`: taken in as the program takes a file
/// (KeptPicture::DecodedFile), then fitted as the editor fits a picture larger than a design
/// (FitPicture): decoded at the reduction that still covers the fit, scaled down and encoded
/// anew, all under the watch.
std::shared_ptr<const slx::KeptPicture> InsertPicture(const std::string& path)
{
    const slx::CDecodeWatch watch([] {});
    const auto picture = slx::KeptPicture::DecodedFile(path);
    const wxSize size = picture->GetSize();
    const wxSize fitted =
        slx::FitSize(wxSize(slx::kMaxKeptPictureSide, slx::kMaxKeptPictureSide), size);
    const unsigned reduction = slx::PictureReductionWithin(
        {size, picture->GetStoredCost().decoderMemory}, slx::PictureReductionFor(size, fitted));
    wxImage decoded = picture->Decode(reduction);
    const wxImage scaled = slx::ScalePictureDown(decoded, fitted);
    decoded.Destroy();
    return slx::KeptPicture::Encoded(scaled, picture->GetName());
}

/// The same by the toolkit alone: its decoder, its scaling, its encoder; the bytes it wrote.
size_t InsertPictureByToolkit(const std::string& path)
{
    wxImage image(path, wxBITMAP_TYPE_JPEG);
    const wxSize fitted =
        slx::FitSize(wxSize(slx::kMaxKeptPictureSide, slx::kMaxKeptPictureSide), image.GetSize());
    image = image.Scale(fitted.x, fitted.y, wxIMAGE_QUALITY_HIGH);
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_JPEG);
    return size_t(out.GetLength());
}

void BM_InsertPhoto(benchmark::State& state)
{
    // The toolkit's own handlers, not the door's: its way as it was.
    slx::AddImageHandlers();
    const ScratchFolder scratch;
    const std::string path = scratch / "photo.jpg";
    {
        wxMemoryOutputStream out;
        if (!PhotoScene(int(state.range(0)), int(state.range(1))).SaveFile(out, wxBITMAP_TYPE_JPEG))
            throw std::runtime_error("the photograph was not encoded");
        std::string bytes(size_t(out.GetLength()), '\0');
        out.CopyTo(bytes.data(), bytes.size());
        ScratchFolder::write(path, bytes);
    }
    // A file saved a while before, as a user picks one: one changed within the last seconds
    // is waited for until it holds still, and read twice.
    std::this_thread::sleep_for(std::chrono::nanoseconds(tovu::kUnclearChangeNanoseconds)
                                + std::chrono::milliseconds(100));
    ByTurns(
        state, [&] { benchmark::DoNotOptimize(InsertPicture(path).get()); },
        [&] { benchmark::DoNotOptimize(InsertPictureByToolkit(path)); });
}

BENCHMARK(BM_ScalePhoto)
    ->Args({4032, 3024})
    ->Args({3264, 2448})
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleNoise)->Arg(0)->Arg(1)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertPhoto)
    ->Args({4032, 3024})
    ->Args({3264, 2448})
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return slx::bench::RunDisplayBenchmarks(argc, argv);
}
