// Loading a large project file into the complete in-memory project, beside a small reader
// that only inflates its "project.xml" with zlib and parses it with libxml2. Run it on a
// display (xvfb-run -a): the pictures become toolkit bitmaps.
#include "app/document/CProject.h"
#include "app/document/CTheme.h"
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/KeptPicture.h"
#include "app/document/pictures/PictureDoor.h"
#include "app/document/pictures/ScaledPicture.h"
#include "app/document/pictures/CRowReducer.h"
#include "app/editor/clipboard/CDataObjectGraphicDocument.h"
#include "app/editor/dialogs/PicturePreview.h"
#include "app/paint/DrawingUtilities.h"

#include "app/core/CWXError.h"
#include "app/core/start/StartHeap.h"
#include "benchmarks/DisplayBenchmarkMain.h"
#include "benchmarks/ProcessFigures.h"
#include "app/paint/CPaintInfo.h"

#include "tests/app/document/ProjectFixtures.h"
#include "tests/support/ScratchFolder.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/resource.h>
#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include <wx/dcmemory.h>
#include <wx/dir.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using slx::bench::CpuMilliseconds;
using slx::bench::StatusMiB;

/// Rows of every table; each cell is a rich-text entry of its own.
constexpr int kTableRows = 120;
constexpr int kPictureWidth = 480;

uint32_t Little(const std::string& bytes, size_t at, int size)
{
    if (at + static_cast<size_t>(size) > bytes.size())
        throw std::runtime_error("truncated archive");
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

struct ZipEntry
{
    std::string name;
    uint32_t method = 0;
    uint32_t packedSize = 0;
    uint32_t size = 0;
    uint32_t localHeader = 0;
};

/// The entries of the archive's central directory.
std::vector<ZipEntry> Directory(const std::string& archive)
{
    size_t end = archive.size() < 22 ? std::string::npos : archive.size() - 22;
    while (end != std::string::npos && Little(archive, end, 4) != 0x06054b50)
        end = end == 0 ? std::string::npos : end - 1;
    if (end == std::string::npos)
        throw std::runtime_error("no zip archive");
    std::vector<ZipEntry> entries(Little(archive, end + 10, 2));
    size_t at = Little(archive, end + 16, 4);
    for (ZipEntry& entry : entries) {
        if (Little(archive, at, 4) != 0x02014b50)
            throw std::runtime_error("damaged directory");
        entry.method = Little(archive, at + 10, 2);
        entry.packedSize = Little(archive, at + 20, 4);
        entry.size = Little(archive, at + 24, 4);
        const uint32_t nameLength = Little(archive, at + 28, 2);
        entry.localHeader = Little(archive, at + 42, 4);
        entry.name = archive.substr(at + 46, nameLength);
        at += 46 + nameLength + Little(archive, at + 30, 2) + Little(archive, at + 32, 2);
    }
    return entries;
}

std::string Inflate(const std::string& archive, const ZipEntry& entry)
{
    const size_t data = entry.localHeader + 30 + Little(archive, entry.localHeader + 26, 2)
        + Little(archive, entry.localHeader + 28, 2);
    if (data + entry.packedSize > archive.size())
        throw std::runtime_error("truncated entry");
    if (entry.method == 0)
        return archive.substr(data, entry.size);
    std::string out(entry.size, '\0');
    z_stream stream{};
    inflateInit2(&stream, -MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(archive.data() + data));
    stream.avail_in = entry.packedSize;
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = entry.size;
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("damaged entry " + entry.name);
    return out;
}

/// The file's bytes, read into a string sized once.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<size_t>(std::max<std::streamoff>(file.tellg(), 0)), '\0');
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(file.gcount()));
    return bytes;
}

void Parse(const std::string& xml, const std::string& name)
{
    xmlDocPtr document = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), name.c_str(),
                                       "UTF-8", XML_PARSE_NONET | XML_PARSE_HUGE);
    if (!document)
        throw std::runtime_error("no XML: " + name);
    xmlFreeDoc(document);
}

/// Saves the large project as `file`.
void WriteProject(const std::string& file)
{
    slx::testing_support::LoadShippedFormats();
    slx::testing_support::FilledProject(kTableRows, kPictureWidth)
        ->Save(wxFileName(wxString::FromUTF8(file)));
}

/// The large project, saved once.
const std::string& ProjectFile()
{
    static const ScratchFolder folder;
    static const std::string path = [] {
        const std::string file = folder / "large.slxprj";
        WriteProject(file);
        return file;
    }();
    return path;
}

void BM_LoadProject(benchmark::State& state)
{
    const wxFileName file(wxString::FromUTF8(ProjectFile()));
    const auto project = slx::CProject::Create();
    for (auto _ : state)
        project->Load(file);
    state.counters["elements"] = [&project] {
        int count = 0;
        for (int target = 0; target < slx::CProject::kTargetCount; ++target) {
            const auto document = project->GetDocument(target);
            for (int i = 0; i < document->GetItemCount(); ++i)
                count += document->GetItem(i)->GetDocument()->GetCount();
        }
        return count;
    }();
}

/// Every shipped theme read whole (its designs, not only its thumbnail), as applying it does.
void BM_LoadShippedThemes(benchmark::State& state)
{
    wxArrayString files;
    wxDir::GetAllFiles(SHIPPED_THEMES_FOLDER, &files, "*.slxtheme", wxDIR_FILES);
    if (files.empty()) {
        state.SkipWithError("no shipped themes: build the target Vantrel2009 first");
        return;
    }
    for (auto _ : state) {
        for (const wxString& file : files) {
            const auto theme = slx::CTheme::Create();
            if (!slx::CTheme::Load(wxFileName(file), *theme, nullptr, false))
                state.SkipWithError("a shipped theme does not read");
        }
    }
    state.counters["themes"] = static_cast<double>(files.size());
}

void BM_PlainProjectXml(benchmark::State& state)
{
    size_t size = 0;
    for (auto _ : state) {
        const std::string archive = ReadFile(ProjectFile());
        for (const ZipEntry& entry : Directory(archive)) {
            if (entry.name == "project.xml") {
                const std::string xml = Inflate(archive, entry);
                Parse(xml, entry.name);
                size = xml.size();
            }
        }
    }
    state.counters["xml_bytes"] = static_cast<double>(size);
}

/// For scale: every entry inflated and every XML entry (the texts) parsed; pictures are not
/// decoded.
/// Reads the archive `file`, inflates every entry and parses every XML entry; gives the
/// number of entries.
size_t PlainReadAllEntries(const std::string& file)
{
    const std::string archive = ReadFile(file);
    const std::vector<ZipEntry> directory = Directory(archive);
    for (const ZipEntry& entry : directory) {
        const std::string bytes = Inflate(archive, entry);
        if (entry.name.size() > 4 && entry.name.compare(entry.name.size() - 4, 4, ".xml") == 0)
            Parse(bytes, entry.name);
    }
    return directory.size();
}

void BM_PlainAllEntries(benchmark::State& state)
{
    size_t entries = 0;
    for (auto _ : state)
        entries = PlainReadAllEntries(ProjectFile());
    state.counters["entries"] = static_cast<double>(entries);
}

/// Saving the loaded project to a file.
void BM_SaveProject(benchmark::State& state)
{
    static const ScratchFolder folder;
    const auto project = slx::CProject::Create();
    project->Load(wxFileName(wxString::FromUTF8(ProjectFile())));
    const wxFileName file(wxString::FromUTF8(folder / "saved.slxprj"));
    for (auto _ : state)
        project->Save(file);
}

void PutLittle(std::string& out, uint64_t value, int size)
{
    for (int i = 0; i < size; ++i, value >>= 8)
        out.push_back(static_cast<char>(value & 0xff));
}

/// For scale: a plain zlib writer of the same entries (deflated at the default level, with
/// local headers and a directory) into a file.
void BM_PlainWriteEntries(benchmark::State& state)
{
    static const ScratchFolder folder;
    const std::string archive = ReadFile(ProjectFile());
    std::vector<std::pair<std::string, std::string>> entries;
    for (const ZipEntry& entry : Directory(archive))
        entries.emplace_back(entry.name, Inflate(archive, entry));
    const std::string path = folder / "plain.zip";
    for (auto _ : state) {
        std::string out;
        std::string directory;
        for (const auto& [name, bytes] : entries) {
            std::string packed(deflateBound(nullptr, bytes.size()) + 64, '\0');
            z_stream stream{};
            deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                         Z_DEFAULT_STRATEGY);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
            stream.avail_in = static_cast<uInt>(bytes.size());
            stream.next_out = reinterpret_cast<Bytef*>(packed.data());
            stream.avail_out = static_cast<uInt>(packed.size());
            deflate(&stream, Z_FINISH);
            packed.resize(stream.total_out);
            deflateEnd(&stream);
            const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()),
                                    static_cast<uInt>(bytes.size()));
            std::string header;
            PutLittle(header, 20, 2); // version needed
            PutLittle(header, 0, 2);  // flags
            PutLittle(header, 8, 2);  // deflated
            PutLittle(header, 0, 4);  // time and date
            PutLittle(header, crc, 4);
            PutLittle(header, packed.size(), 4);
            PutLittle(header, bytes.size(), 4);
            PutLittle(header, name.size(), 2);
            PutLittle(directory, 0x02014b50, 4);
            PutLittle(directory, 20, 2);
            directory += header;
            PutLittle(directory, 0, 2 + 2 + 2 + 2 + 4);
            PutLittle(directory, out.size(), 4);
            directory += name;
            PutLittle(out, 0x04034b50, 4);
            out += header;
            PutLittle(out, 0, 2);
            out += name;
            out += packed;
        }
        const size_t at = out.size();
        out += directory;
        PutLittle(out, 0x06054b50, 4);
        PutLittle(out, 0, 4);
        PutLittle(out, entries.size(), 2);
        PutLittle(out, entries.size(), 2);
        PutLittle(out, directory.size(), 4);
        PutLittle(out, at, 4);
        PutLittle(out, 0, 2);
        std::ofstream(path, std::ios::binary).write(out.data(), static_cast<long>(out.size()));
    }
}

/// A project whose booklet holds one photograph of 12000 x 9000 pixels, saved once.
const std::string& PhotographProjectFile()
{
    static const ScratchFolder folder;
    static const std::string path = [] {
        slx::testing_support::LoadShippedFormats();
        const auto project = slx::testing_support::BookletProject();
        const auto document = project->GetDocument(slx::TargetType::Booklet);
        document->GetItem(0)->GetDocument()->AddElement(slx::CGraphicImage::Create(
            ttm::CRect(0, 0, 120, 90), slx::testing_support::GradientPicture(12000, 9000)));
        const std::string file = folder / "photograph.slxprj";
        project->Save(wxFileName(wxString::FromUTF8(file)));
        return file;
    }();
    return path;
}

/// Paints the design's top-left `width` x `height` millimetres into a bitmap at `zoom`
/// pixels a millimetre.
void PaintDesign(slx::CGraphicDocument& design, double width, double height, double zoom)
{
    wxBitmap view(std::max(1, static_cast<int>(width * zoom)),
                  std::max(1, static_cast<int>(height * zoom)));
    wxMemoryDC dc(view);
    slx::CPaintInfo info;
    info.dc = &dc;
    info.matrix = ttm::CMatrix::scaling(zoom, zoom);
    info.owner = &view;
    design.Paint(info);
}

/// Loading the photograph and painting it at two zooms: the time, the memory the project
/// holds afterwards and the peak on the way, beside the picture's own pixels (3 bytes each).
void BM_LoadPhotograph(benchmark::State& state)
{
    const wxFileName file(wxString::FromUTF8(PhotographProjectFile()));
    const double before = StatusMiB("VmRSS");
    double held = 0;
    double peak = 0;
    for (auto _ : state) {
        // Resets the peak to what is resident now.
        std::ofstream("/proc/self/clear_refs") << "5";
        const auto project = slx::CProject::Create();
        project->Load(file);
        const auto design =
            project->GetDocument(slx::TargetType::Booklet)->GetItem(0)->GetDocument();
        for (const double zoom : {4.0, 10.0})
            PaintDesign(*design, 120, 90, zoom);
        held = StatusMiB("VmRSS") - before;
        peak = StatusMiB("VmHWM") - before;
    }
    state.counters["pixels_mib"] = 12000.0 * 9000.0 * 3 / (1 << 20);
    state.counters["held_mib"] = held;
    state.counters["peak_mib"] = peak;
}

/// Pages the process has faulted in so far (minor and major faults).
double PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt + usage.ru_majflt);
}

/// In a process of its own: the heap's thresholds and the shipped formats as the program's
/// start sets and reads them (not the start's heap made present, which the start then
/// fills with its own objects), then the processor
/// time and page faults of `load`'s first run and of a later one (the mean of three), and
/// the memory the first run left resident, printed as "first later added first_faults
/// later_faults". The first runs of `--first-load FILE` load the project (and keep it, as
/// the program keeps an open project); those of `--first-plain FILE` are the plain reader
/// of every entry: the floor of what a first read costs more than a later one here.
int FirstLoad(const std::function<void()>& load)
{
    slx::SetStartHeapThresholds();
    slx::testing_support::LoadShippedFormats();
    const double before = StatusMiB("VmRSS");
    double faults = PageFaults();
    double start = CpuMilliseconds();
    load();
    const double first = CpuMilliseconds() - start;
    const double firstFaults = PageFaults() - faults;
    const double added = StatusMiB("VmRSS") - before;
    double later = 0;
    faults = PageFaults();
    for (int i = 0; i < 3; ++i) {
        start = CpuMilliseconds();
        load();
        later += (CpuMilliseconds() - start) / 3;
    }
    const double laterFaults = (PageFaults() - faults) / 3;
    std::printf("%f %f %f %f %f\n", first, later, added, firstFaults, laterFaults);
    return 0;
}

/// Runs FirstLoad in fresh processes (`mode` FILE) and reports the medians: the first load
/// against a later one, their page faults, and the memory it added against the file's size.
void FirstLoadInProcesses(benchmark::State& state, const std::string& mode)
{
    const std::string& file = ProjectFile();
    std::vector<double> firsts, laters, addeds, firstFaults, laterFaults;
    for (auto _ : state) {
        const std::string command =
            "/proc/" + std::to_string(getpid()) + "/exe " + mode + " '" + file + "' 2>/dev/null";
        FILE* child = popen(command.c_str(), "r");
        double first = 0, later = 0, added = 0, faultsFirst = 0, faultsLater = 0;
        const bool read = child
            && std::fscanf(child, "%lf %lf %lf %lf %lf", &first, &later, &added, &faultsFirst,
                           &faultsLater)
                == 5;
        if (child)
            pclose(child);
        if (!read) {
            state.SkipWithError("the child process gave no figures");
            return;
        }
        firsts.push_back(first);
        laters.push_back(later);
        addeds.push_back(added);
        firstFaults.push_back(faultsFirst);
        laterFaults.push_back(faultsLater);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double fileMiB = static_cast<double>(ReadFile(file).size()) / (1 << 20);
    state.counters["first_ms"] = median(firsts);
    state.counters["later_ms"] = median(laters);
    state.counters["first_to_later"] = median(firsts) / median(laters);
    state.counters["added_mib"] = median(addeds);
    state.counters["added_to_file"] = median(addeds) / fileMiB;
    state.counters["first_faults"] = median(firstFaults);
    state.counters["later_faults"] = median(laterFaults);
}

void BM_FirstLoad(benchmark::State& state)
{
    FirstLoadInProcesses(state, "--first-load");
}

/// For scale: BM_PlainAllEntries' reader, first and later runs in fresh processes.
void BM_FirstPlainRead(benchmark::State& state)
{
    FirstLoadInProcesses(state, "--first-plain");
}

/// A decode watch over all that an open or a paste reads and paints, its check called at every
/// chance the readers give it (each decode checks as it starts): the longest stretch of the
/// thread's processor time between two checks bounds how long Cancel could wait on an idle
/// machine while pictures decode; the stretches before the first check and after the last
/// are the reading and drawing around the decodes.
class LongestUnwatched
{
public:
    LongestUnwatched() : m_saved(slx::CDecodeWatch::interval)
    {
        slx::CDecodeWatch::interval = std::chrono::milliseconds(0);
    }
    ~LongestUnwatched() { slx::CDecodeWatch::interval = m_saved; }

    /// "unwatched B ms, S / E ms at the start / end": the longest stretch between two checks,
    /// and the longest before a step's first check and after its last (all of a step
    /// without a check counts as its start).
    std::string Figures()
    {
        noteStepEnds();
        char text[96];
        std::snprintf(text, sizeof text, "unwatched %.0f ms, %.0f / %.0f ms at the start / end",
                      m_between, m_atStart, m_atEnd);
        return text;
    }

    /// With UNWATCHED_WHERE set in the environment, where the longest stretch between two
    /// checks began and ended and where the longest start ended (its step's first check; none
    /// where the step had no check), a frame a line ("object+offset": `addr2line -f -C -e
    /// object offset` names it), to the standard error.
    void PrintWhere() const
    {
        if (!std::getenv("UNWATCHED_WHERE"))
            return;
        const std::pair<const char*, const Where*> ends[] = {{"stretch began", &m_longestFrom},
                                                             {"stretch ended", &m_longestTo},
                                                             {"start ended", &m_startTo}};
        for (const auto& [label, where] : ends) {
            std::fprintf(stderr, "longest %s at:\n", label);
            for (int i = 0; i < where->count; ++i) {
                Dl_info info{};
                if (dladdr(where->frames[i], &info) && info.dli_fname)
                    std::fprintf(stderr, "  %s+0x%zx\n", info.dli_fname,
                                 size_t(static_cast<char*>(where->frames[i])
                                        - static_cast<char*>(info.dli_fbase)));
            }
        }
    }

    /// Starts a step of its own (a decode run under a window of its own, as the paint after
    /// an insert): what lies between the steps counts as their ends.
    void NextStep()
    {
        noteStepEnds();
        m_start = threadMilliseconds();
        m_first = -1;
    }

    /// Times a check of the watch: this watch's own, or the check of a watch a decode sets up
    /// inside it (a preview's, which calls this from its `stop`).
    void Check()
    {
        const double now = threadMilliseconds();
        Where here;
        if (m_where)
            here.count = backtrace(here.frames, 32);
        if (m_first < 0) {
            m_first = now;
            m_firstWhere = here;
        } else if (now - m_last > m_between) {
            m_between = now - m_last;
            m_longestFrom = m_lastWhere;
            m_longestTo = here;
        }
        m_last = now;
        m_lastWhere = here;
    }

private:
    static double threadMilliseconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }
    void noteStepEnds()
    {
        const double end = threadMilliseconds();
        const double start = (m_first < 0 ? end : m_first) - m_start;
        if (start > m_atStart) {
            m_atStart = start;
            m_startTo = m_first < 0 ? Where{} : m_firstWhere;
        }
        if (m_first >= 0)
            m_atEnd = std::max(m_atEnd, end - m_last);
    }
    /// The frames of a check.
    struct Where
    {
        void* frames[32];
        int count = 0;
    };

    std::chrono::milliseconds m_saved;
    double m_start = threadMilliseconds();
    double m_first = -1;
    double m_atStart = 0;
    double m_atEnd = 0;
    double m_last = 0;
    double m_between = 0;
    bool m_where = std::getenv("UNWATCHED_WHERE") != nullptr;
    Where m_lastWhere;
    Where m_firstWhere;
    Where m_longestFrom;
    Where m_longestTo;
    Where m_startTo;
    slx::CDecodeWatch m_watch{[this] { Check(); }};
};

/// Makes the peak the process reports (VmHWM) what is resident now: each file's figure its own.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

/// The memory of one file's work: resident when it starts (after ResetPeak), then
/// "peak P MiB (W above the start)", the process's peak and what the work added to it.
class PeakOfWork
{
public:
    PeakOfWork() : m_start((ResetPeak(), StatusMiB("VmRSS"))) {}
    std::string Figures() const
    {
        const double peak = StatusMiB("VmHWM");
        char text[64];
        std::snprintf(text, sizeof text, "peak %.0f MiB (%.1f above the start)", peak,
                      peak - m_start);
        return text;
    }

private:
    double m_start;
};

/// `--open FILE...`: each file loaded as the program opens it, then every design painted once
/// at 4 pixels a millimetre (texts and tables laid out): the processor time of each step and
/// the peak memory and the longest stretch without a decode watch's check, a line a file.
int OpenFiles(int count, char** paths)
{
    slx::testing_support::LoadShippedFormats();
    for (int i = 0; i < count; ++i) {
        ResetPeak();
        LongestUnwatched watch;
        const auto project = slx::CProject::Create();
        const double start = CpuMilliseconds();
        try {
            project->Load(wxFileName(wxString::FromUTF8(paths[i])));
        } catch (const wxutil::CWXError& error) {
            std::printf("%s: %s\n", paths[i], error.GetMessage().utf8_str().data());
            continue;
        }
        const double loaded = CpuMilliseconds();
        constexpr double kZoom = 4.0;
        for (int target = 0; target < slx::CProject::kTargetCount; ++target) {
            const auto document = project->GetDocument(target);
            for (int item = 0; document->enabled && item < document->GetItemCount(); ++item) {
                const auto design = document->GetItem(item)->GetDocument();
                const ttm::CRect bounds = design->GetBounds();
                PaintDesign(*design, bounds.width, bounds.height, kZoom);
            }
        }
        std::printf("%s: load %.0f ms, paint %.0f ms CPU, peak %.0f MiB, %s\n", paths[i],
                    loaded - start, CpuMilliseconds() - loaded, StatusMiB("VmHWM"),
                    watch.Figures().c_str());
    }
    return 0;
}

/// `--paste FILE...`: each file's bytes read as the program's clipboard data are read for a
/// paste, then the pasted design painted once: as OpenFiles.
int PasteFiles(int count, char** paths)
{
    slx::testing_support::LoadShippedFormats();
    for (int i = 0; i < count; ++i) {
        const std::string bytes = ReadFile(paths[i]);
        slx::CDataObjectGraphicDocument data;
        data.SetData(bytes.size(), bytes.data());
        const auto pasted = slx::CGraphicDocument::Create();
        ResetPeak();
        LongestUnwatched watch;
        const double start = CpuMilliseconds();
        try {
            if (!slx::ReadGraphicDocumentZip(data, *pasted)) {
                std::printf("%s: no clipboard data\n", paths[i]);
                continue;
            }
        } catch (const wxutil::CWXError& error) {
            std::printf("%s: %s\n", paths[i], error.GetMessage().utf8_str().data());
            continue;
        }
        const double read = CpuMilliseconds();
        const ttm::CRect bounds = pasted->GetBoundingBox();
        PaintDesign(*pasted, std::max(1.0, bounds.width), std::max(1.0, bounds.height), 4.0);
        std::printf("%s: read %.0f ms, paint %.0f ms CPU, peak %.0f MiB, %s\n", paths[i],
                    read - start, CpuMilliseconds() - read, StatusMiB("VmHWM"),
                    watch.Figures().c_str());
    }
    return 0;
}

/// `--keep FILE...`: each picture file kept as Insert > Image keeps it (and as a paste from
/// another program keeps the same bytes), then drawn once as an image element of 100 x 80 mm
/// at 4 pixels a millimetre: as OpenFiles, the keep and the paint each a step of its own
/// (each runs under a decode window of its own).
int KeepFiles(int count, char** paths)
{
    slx::SetStartHeapThresholds();
    for (int i = 0; i < count; ++i) {
        const PeakOfWork peak;
        LongestUnwatched watch;
        const double start = CpuMilliseconds();
        std::shared_ptr<const slx::KeptPicture> picture;
        try {
            picture = slx::KeptPicture::DecodedFile(wxString::FromUTF8(paths[i]));
        } catch (const wxutil::CWXError& error) {
            std::printf("%s: %s, %.0f ms CPU, %s, %s\n", paths[i],
                        error.GetMessage().utf8_str().data(), CpuMilliseconds() - start,
                        peak.Figures().c_str(), watch.Figures().c_str());
            watch.PrintWhere();
            continue;
        }
        const double kept = CpuMilliseconds();
        if (!picture) {
            std::printf("%s: not kept (damaged), %.0f ms CPU, %s, %s\n", paths[i], kept - start,
                        peak.Figures().c_str(), watch.Figures().c_str());
            continue;
        }
        watch.NextStep();
        const auto design = slx::CGraphicDocument::Create();
        const auto element = slx::CGraphicImage::Create();
        element->SetSize(100, 80);
        element->SetPicture(picture);
        design->AddElement(element);
        PaintDesign(*design, 100, 80, 4.0);
        std::printf("%s: keep %.0f ms, paint %.0f ms CPU, %s, %s%s\n", paths[i], kept - start,
                    CpuMilliseconds() - kept, peak.Figures().c_str(), watch.Figures().c_str(),
                    element->HasUnreadablePicture() ? ", unreadable" : "");
        watch.PrintWhere();
    }
    return 0;
}

/// Runs `decode` on each picture file of `paths` in turn (the heap's thresholds set as the
/// program's start sets them), under a watch and a peak of its own, and prints "PATH: WAY T ms
/// CPU, peak ..., unwatched ...", the note `decode` returns (" (damaged)") or the refusal it
/// throws, in brackets, after the time. `decode` is given the watch, for a decode under a
/// watch of its own.
int DecodeEach(int count, char** paths, const char* way,
               const std::function<std::string(const char* path, LongestUnwatched& watch)>& decode)
{
    slx::SetStartHeapThresholds();
    for (int i = 0; i < count; ++i) {
        const PeakOfWork peak;
        LongestUnwatched watch;
        const double start = CpuMilliseconds();
        std::string note;
        try {
            note = decode(paths[i], watch);
        } catch (const wxutil::CWXError& error) {
            note = " (" + error.GetMessage().utf8_string() + ")";
        }
        std::printf("%s: %s %.0f ms CPU%s, %s, %s\n", paths[i], way, CpuMilliseconds() - start,
                    note.c_str(), peak.Figures().c_str(), watch.Figures().c_str());
        watch.PrintWhere();
    }
    return 0;
}

/// `--show FILE...`: each picture file decoded as the design page shows a picture kept as its
/// bytes (at the reduction that covers 400 x 320 pixels, 100 x 80 mm at 4 pixels a
/// millimetre), then made a bitmap: as DecodeEach.
int ShowFiles(int count, char** paths)
{
    return DecodeEach(count, paths, "show", [](const char* path, LongestUnwatched&) {
        int type = wxBITMAP_TYPE_INVALID;
        const std::string bytes = slx::ReadPictureFile(wxString::FromUTF8(path), type);
        const wxSize size = slx::CheckPictureSize(bytes.data(), bytes.size(), type, "'p'");
        const wxImage image = slx::DecodePicture(bytes, type, "'p'",
                                                 slx::PictureReductionFor(size, wxSize(400, 320)));
        return std::string(slx::MakePictureBitmap(image).IsOk() ? "" : " (damaged)");
    });
}

/// `--reduce FILE...`: each picture file checked as a picture taken in is checked before it is
/// kept (PictureDecodes: every row read at the largest reduction, no pixels kept): as
/// DecodeEach.
int ReduceFiles(int count, char** paths)
{
    return DecodeEach(count, paths, "reduce", [](const char* path, LongestUnwatched&) {
        int type = wxBITMAP_TYPE_INVALID;
        const std::string bytes = slx::ReadPictureFile(wxString::FromUTF8(path), type);
        return std::string(slx::PictureDecodes(bytes, type, "'p'") ? "" : " (damaged)");
    });
}

/// `--fit FILE...`: each picture file kept as Insert > Image keeps it, then fitted as the editor
/// fits a picture larger than a design keeps (its FitPicture, a step of its own under a window
/// of its own): decoded again at the reduction that covers the fit (a picture kept as its
/// pixels reduced from them), scaled down (ScalePictureDown) and encoded anew; into
/// kMaxKeptPictureSide each way where it is larger, else into half its size, so that every
/// picture is scaled over all its kept pixels. As OpenFiles.
int FitFiles(int count, char** paths)
{
    slx::SetStartHeapThresholds();
    for (int i = 0; i < count; ++i) {
        const PeakOfWork peak;
        LongestUnwatched watch;
        const double start = CpuMilliseconds();
        double kept = start;
        std::shared_ptr<const slx::KeptPicture> fitted;
        try {
            const auto picture = slx::KeptPicture::DecodedFile(wxString::FromUTF8(paths[i]));
            kept = CpuMilliseconds();
            if (!picture) {
                std::printf("%s: not kept (damaged), keep %.0f ms CPU, %s, %s\n", paths[i],
                            kept - start, peak.Figures().c_str(), watch.Figures().c_str());
                continue;
            }
            const wxSize size = picture->GetSize();
            const wxSize most(slx::kMaxKeptPictureSide, slx::kMaxKeptPictureSide);
            const wxSize box = size.x <= most.x && size.y <= most.y
                ? wxSize(std::max(1, size.x / 2), std::max(1, size.y / 2))
                : most;
            watch.NextStep();
            wxSize fit = slx::FitSize(box, size);
            unsigned reduction = slx::PictureReductionFor(size, fit);
            wxImage decoded;
            if (picture->GetBytes()) {
                reduction = slx::PictureReductionWithin(
                    {size, picture->GetStoredCost().decoderMemory}, reduction);
                decoded = picture->Decode(reduction);
                if (decoded.IsOk() && (decoded.GetWidth() < fit.x || decoded.GetHeight() < fit.y))
                    fit = decoded.GetSize();
            } else {
                decoded = slx::ReduceImage(slx::PictureImage(picture->Whole()), reduction);
            }
            if (decoded.IsOk()) {
                const wxImage scaled =
                    slx::ScalePictureDown(decoded, wxSize(std::max(1, fit.x), std::max(1, fit.y)));
                decoded.Destroy();
                fitted = slx::KeptPicture::Encoded(scaled, picture->GetName());
            }
        } catch (const wxutil::CWXError& error) {
            std::printf("%s: %s, %.0f ms CPU, %s, %s\n", paths[i],
                        error.GetMessage().utf8_str().data(), CpuMilliseconds() - start,
                        peak.Figures().c_str(), watch.Figures().c_str());
            watch.PrintWhere();
            continue;
        }
        std::printf("%s: keep %.0f ms, fit %.0f ms CPU%s, %s, %s\n", paths[i], kept - start,
                    CpuMilliseconds() - kept, fitted ? "" : " (not fitted)", peak.Figures().c_str(),
                    watch.Figures().c_str());
        watch.PrintWhere();
    }
    return 0;
}

/// `--preview FILE...`: each picture file decoded as a picture chooser's preview decodes it, by
/// the program's own DecodePicturePreview (the file mapped, or copied into the memory its
/// thread keeps, within the preview's bounds), on a thread of its own as a chooser's; every
/// check of the preview's watch timed, none stopping it: the whole decode's stretches. As
/// DecodeEach; " (none)" where the file shows no preview.
int PreviewFiles(int count, char** paths)
{
    int result = 0;
    std::thread([&] {
        result = DecodeEach(count, paths, "preview", [](const char* path, LongestUnwatched& watch) {
            const bool shown = slx::DecodePicturePreview(path, [&watch] {
                                   watch.Check();
                                   return false;
                               }).IsOk();
            return std::string(shown ? "" : " (none)");
        });
    }).join();
    return result;
}

/// `--decode FILE`: the picture file decoded whole as Insert > Image decodes a picture kept
/// without its bytes (DecodePicture); `--libtiff FILE`, the floor of a TIFF: libtiff's own
/// conversion of the whole picture to 4 bytes a pixel, turned as the toolkit's decoder asks.
/// Each prints its processor time and peak memory (the program's heap thresholds set, as its
/// start sets them), or the door's refusal; under callgrind, their instructions compare.
int DecodeFile(const char* path, bool floor)
{
    slx::SetStartHeapThresholds();
    const PeakOfWork peak;
    const double start = CpuMilliseconds();
    bool decoded = false;
    if (floor) {
        if (TIFF* tiff = TIFFOpen(path, "r")) {
            uint32_t width = 0;
            uint32_t height = 0;
            TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
            TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
            std::vector<uint32_t> raster(size_t(width) * height);
            decoded = TIFFReadRGBAImageOriented(tiff, width, height, raster.data(),
                                                ORIENTATION_TOPLEFT, 0)
                == 1;
            TIFFClose(tiff);
        }
    } else {
        try {
            int type = wxBITMAP_TYPE_INVALID;
            const std::string bytes = slx::ReadPictureFile(wxString::FromUTF8(path), type);
            decoded = slx::DecodePicture(bytes, type, "'p'").IsOk();
        } catch (const wxutil::CWXError& error) {
            std::printf("%s: %s\n", path, error.GetMessage().utf8_str().data());
            return 1;
        }
    }
    std::printf("%s: %s %.0f ms CPU%s, %s\n", path, floor ? "libtiff" : "decode",
                CpuMilliseconds() - start, decoded ? "" : " (damaged)", peak.Figures().c_str());
    return decoded ? 0 : 1;
}

BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadShippedThemes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstPlainRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadPhotograph)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PlainProjectXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainAllEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteEntries)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return slx::bench::RunDisplayBenchmarks(argc, argv, [](int count, char** args) {
        std::optional<int> result;
        // The ways of taking in files, each a line a file: warnings go to the standard error
        // (the toolkit's own target would wait for a click).
        const std::pair<const char*, int (*)(int, char**)> ways[] = {
            {"--open", OpenFiles},      {"--paste", PasteFiles},   {"--keep", KeepFiles},
            {"--show", ShowFiles},      {"--reduce", ReduceFiles}, {"--fit", FitFiles},
            {"--preview", PreviewFiles}};
        for (const auto& [name, way] : ways) {
            if (count >= 3 && std::string(args[1]) == name) {
                delete wxLog::SetActiveTarget(new wxLogStderr);
                return std::optional<int>(way(count - 2, args + 2));
            }
        }
        if (count == 3
            && (std::string(args[1]) == "--decode" || std::string(args[1]) == "--libtiff")) {
            result = DecodeFile(args[2], std::string(args[1]) == "--libtiff");
        } else if (count == 3 && std::string(args[1]) == "--first-load") {
            const wxFileName file(wxString::FromUTF8(args[2]));
            const auto project = slx::CProject::Create();
            result = FirstLoad([&] { project->Load(file); });
        } else if (count == 3 && std::string(args[1]) == "--first-plain") {
            const std::string file = args[2];
            result = FirstLoad([&] { PlainReadAllEntries(file); });
        } else if (count == 3 && std::string(args[1]) == "--write") {
            WriteProject(args[2]);
            result = 0;
        }
        return result;
    });
}
