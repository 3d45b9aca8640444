// Loading the shipped paper formats into a new formats database, as the program does at
// start-up, beside the toolkit's XML parser reading the same file alone.
#include "app/document/CFormatsManager.h"

#include "tests/support/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/xml/xml.h>

namespace {

const wxFileName kShipped(wxString::FromUTF8(SHIPPED_FORMATS_FILE));

void BM_LoadShippedFormats(benchmark::State& state)
{
    const ScratchFolder userDir;
    int formats = 0;
    for (auto _ : state) {
        const auto manager = slx::CFormatsManager::Create();
        manager->Load(wxFileName::DirName(kShipped.GetPath()),
                      wxFileName::DirName(wxString::FromUTF8(userDir.path())));
        formats = manager->GetFormatCount();
    }
    state.counters["formats"] = formats;
}

void BM_ParseXmlOnly(benchmark::State& state)
{
    for (auto _ : state) {
        wxXmlDocument document;
        benchmark::DoNotOptimize(document.Load(kShipped.GetFullPath(), "UTF-8"));
    }
}

BENCHMARK(BM_LoadShippedFormats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseXmlOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
