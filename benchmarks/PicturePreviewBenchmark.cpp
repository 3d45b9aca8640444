// The picture choosers' preview of ordinary pictures: a phone's photograph (4032 x 3024) in
// 7.7 MB and in 2.1 MB, the first of them progressive, and progressive with full colour
// (4:4:4), a PNG of 24 million pixels (39 MB), the photograph as a TIFF and a 16-bit TIFF of
// 6000 x 4000 (LZW, 192 MB), each decoded to its preview as a chooser has it decoded
// (DecodePicturePreview asked of a CPreviewThread), against the toolkit's own preview it
// replaced (gdk_pixbuf_new_from_file_at_size to 128 pixels, on the calling thread as the
// chooser called it): processor time and page faults of the thread that made each preview,
// the two by turns. BM_Preview runs them round after round, as a chooser's cursor goes from
// file to file; BM_FirstPreview each in a fresh process (the benchmark started again with
// `--first`), after a small picture of the form, as a chooser's first preview of a large
// file; BM_FolderWalk walks a folder of twelve photographs of several forms and sizes with one
// chooser. BM_ChooserMemory opens and closes choosers one after another in a fresh process
// (`--choosers`), each previewing two photographs, closed at once or after the toolkit's idle
// worker threads ended, and follows the process's resident memory.
// `--files FILE...` decodes each file to its preview as while the cursor rests on it. Run it
// on a display (xvfb-run -a).
#include "app/editor/dialogs/CPreviewThread.h"
#include "app/editor/dialogs/PicturePreview.h"

#include "app/core/ToolkitStart.h"
#include "app/core/start/StartHeap.h"
#include "benchmarks/DisplayBenchmarkMain.h"
#include "benchmarks/ProcessFigures.h"

#include "tests/app/document/DocumentTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <wx/image.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <jpeglib.h>
#include <tiffio.h>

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

/// How libjpeg writes a JPEG: its scans and the resolution of its colour.
struct JpegForm
{
    /// libjpeg's standard progressive scans, as phones save theirs; one baseline scan where
    /// false.
    bool progressive = false;
    /// Colour at the full resolution (4:4:4, as ImageMagick writes from quality 90); at half
    /// of it each way (4:2:0) where false.
    bool fullColour = false;
};

/// Saves `image` as `path`, a JPEG of `form` at `quality` written by libjpeg; the file's size.
uintmax_t SaveJpeg(const wxImage& image, const std::string& path, int quality, JpegForm form)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(image.GetWidth());
    info.image_height = JDIMENSION(image.GetHeight());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (form.fullColour) {
        // The defaults sample the colour's two components at 1 x 1 already.
        info.comp_info[0].h_samp_factor = 1;
        info.comp_info[0].v_samp_factor = 1;
    }
    if (form.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = size_t(image.GetWidth()) * 3;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row[1] = {image.GetData() + info.next_scanline * stride};
        jpeg_write_scanlines(&info, row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
    return std::filesystem::file_size(path);
}

/// Saves `image` as `path`, an RGB TIFF in LZW strips of 16 rows: of 8 bits a sample with the
/// horizontal predictor, or of 16 (`deep`) whose low bytes are grain (a raw photograph
/// developed), which LZW cannot pack; the file's size.
uintmax_t SaveTiff(const wxImage& image, const std::string& path, bool deep)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        throw std::runtime_error("cannot write " + path);
    const auto width = uint32_t(image.GetWidth());
    const auto height = uint32_t(image.GetHeight());
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, deep ? 16 : 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    if (!deep)
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
    std::minstd_rand grain(11);
    std::vector<uint16_t> deepRow(size_t(width) * 3);
    const unsigned char* pixels = image.GetData();
    for (uint32_t y = 0; y < height; ++y) {
        const unsigned char* row = pixels + size_t(y) * width * 3;
        void* written = const_cast<unsigned char*>(row);
        if (deep) {
            for (size_t i = 0; i < deepRow.size(); ++i)
                deepRow[i] = uint16_t(row[i] << 8 | (grain() & 0xff));
            written = deepRow.data();
        }
        if (TIFFWriteScanline(tiff, written, y, 0) < 0)
            throw std::runtime_error("cannot write " + path);
    }
    TIFFClose(tiff);
    return std::filesystem::file_size(path);
}

/// The pictures, written once for the whole run, and a small one of each form that warms
/// the decoders up in a fresh process.
struct Pictures
{
    ScratchFolder folder;
    std::string largePhoto = folder / "photo-large.jpg";
    std::string smallPhoto = folder / "photo-small.jpg";
    std::string progressivePhoto = folder / "photo-progressive.jpg";
    std::string fullColourPhoto = folder / "photo-progressive-444.jpg";
    std::string largePng = folder / "large.png";
    std::string photoTiff = folder / "photo.tif";
    std::string deepTiff = folder / "deep.tif";
    std::string smallJpeg = folder / "small.jpg";
    std::string smallPng = folder / "small.png";
    std::string smallTiff = folder / "small.tif";

    Pictures()
    {
        slx::AddImageHandlers();
        using slx::testing_support::Photograph;
        const std::array<int, 3> grey = {110, 110, 100};
        const wxImage photo = Photograph(4032, 3024, 24, grey);
        std::cerr << "photographs: " << Save(photo, largePhoto, wxBITMAP_TYPE_JPEG, 95) << " and "
                  << Save(Photograph(4032, 3024, 4, grey), smallPhoto, wxBITMAP_TYPE_JPEG, 90)
                  << " bytes, progressive "
                  << SaveJpeg(photo, progressivePhoto, 95, {.progressive = true})
                  << ", progressive 4:4:4 "
                  << SaveJpeg(photo, fullColourPhoto, 92, {.progressive = true, .fullColour = true})
                  << ", TIFF " << SaveTiff(photo, photoTiff, false);
        const wxImage large = Photograph(6000, 4000, 6, grey);
        std::cerr << "; PNG: " << Save(large, largePng, wxBITMAP_TYPE_PNG, 6)
                  << " bytes, 16-bit TIFF: " << SaveTiff(large, deepTiff, true) << " bytes\n";
        const wxImage small = Photograph(64, 48, 4, grey);
        Save(small, smallJpeg, wxBITMAP_TYPE_JPEG, 90);
        Save(small, smallPng, wxBITMAP_TYPE_PNG, 6);
        SaveTiff(small, smallTiff, false);
    }
    /// The small picture of the form of `path`.
    const std::string& SmallOfForm(const std::string& path) const
    {
        return path.ends_with(".png") ? smallPng : path.ends_with(".tif") ? smallTiff : smallJpeg;
    }
};

const Pictures& pictures()
{
    static const Pictures made;
    return made;
}

/// A folder of twelve photographs as a camera's or a download's: baseline and progressive,
/// 4:2:0 and 4:4:4, of 8 to 24 million pixels, some upright; each cut from one of two
/// photographs of 6000 x 4000 where no other is, so that no two are alike. Written once, when
/// first asked for.
struct FolderOfPhotos
{
    /// One photograph of the folder: `width` x `height` cut from photograph `source` at the
    /// `at`th of three places along each side, turned upright where `upright`.
    struct Photo
    {
        int width;
        int height;
        int source;
        int at;
        bool upright;
        JpegForm form;
        int quality;
    };
    static constexpr JpegForm kBaseline{};
    static constexpr JpegForm kBaselineFull{.fullColour = true};
    static constexpr JpegForm kProgressive{.progressive = true};
    static constexpr JpegForm kProgressiveFull{.progressive = true, .fullColour = true};
    static constexpr Photo kPhotos[] = {
        {4032, 3024, 0, 0, false, kBaseline, 90},
        {4032, 3024, 1, 1, false, kProgressive, 92},
        {3264, 2448, 0, 2, false, kBaselineFull, 95},
        {6000, 4000, 0, 0, false, kProgressiveFull, 92},
        {4608, 3456, 1, 2, false, kBaseline, 92},
        {4032, 3024, 0, 1, true, kProgressive, 90},
        {5184, 3888, 1, 0, false, kProgressiveFull, 92},
        {6000, 4000, 1, 0, false, kBaseline, 95},
        {4000, 3000, 0, 2, false, kBaselineFull, 92},
        {4608, 3456, 1, 1, true, kProgressive, 92},
        {4896, 3264, 0, 1, false, kBaseline, 88},
        {3264, 2448, 1, 2, false, kProgressiveFull, 92},
    };

    ScratchFolder folder;
    std::vector<std::string> files;

    FolderOfPhotos()
    {
        slx::AddImageHandlers();
        using slx::testing_support::Photograph;
        const wxImage sources[] = {Photograph(6000, 4000, 24, {110, 110, 100}),
                                   Photograph(6000, 4000, 10, {140, 115, 90})};
        uintmax_t bytes = 0;
        for (const Photo& photo : kPhotos) {
            const wxImage& source = sources[photo.source];
            const wxRect cut((source.GetWidth() - photo.width) * photo.at / 2,
                             (source.GetHeight() - photo.height) * photo.at / 2, photo.width,
                             photo.height);
            wxImage image = source.GetSubImage(cut);
            if (photo.upright)
                image = image.Rotate90();
            files.push_back(folder / ("photo-" + std::to_string(files.size() + 1) + ".jpg"));
            bytes += SaveJpeg(image, files.back(), photo.quality, photo.form);
        }
        std::cerr << "folder of photographs: " << files.size() << " files, " << bytes << " bytes\n";
    }
};

const FolderOfPhotos& folderOfPhotos()
{
    static const FolderOfPhotos made;
    return made;
}

/// What one preview took of the thread that made it, and whether it shows.
struct Figures
{
    double milliseconds = 0;
    double faults = 0;
    bool shown = false;
};

/// The previews of one chooser as the program makes them: DecodePicturePreview on a
/// CPreviewThread made once, each measured on that thread.
class ChooserPreviews
{
public:
    ChooserPreviews()
        : m_thread([this](uint64_t request,
                          slx::PreviewPixels&& pixels) { onReady(request, pixels.IsOk()); },
                   [this](const std::string& path, const std::function<bool()>& stop) {
                       const double start = ThreadMilliseconds();
                       const double faulted = ThreadFaults();
                       slx::PreviewPixels pixels = slx::DecodePicturePreview(path, stop);
                       m_decoded = {ThreadMilliseconds() - start, ThreadFaults() - faulted, false};
                       return pixels;
                   })
    {}

    /// The preview of `path`, asked for and waited on as the chooser does; throws when none
    /// came within kPatience.
    Figures Preview(const std::string& path)
    {
        const uint64_t request = m_thread.Ask(path);
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_readyChanged.wait_for(lock, kPatience, [&] { return m_ready == request; }))
            throw std::runtime_error("the preview of " + path + " did not come in a minute");
        return m_figures;
    }

private:
    static constexpr std::chrono::minutes kPatience{1};

    void onReady(uint64_t request, bool shown)
    {
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_figures = m_decoded;
            m_figures.shown = shown;
            m_ready = request;
        }
        m_readyChanged.notify_one();
    }

    std::mutex m_lock;
    std::condition_variable m_readyChanged;
    uint64_t m_ready = 0;
    Figures m_figures;
    /// Written on the preview's thread before it hands the pixels over.
    Figures m_decoded;
    slx::CPreviewThread m_thread;
};

/// The toolkit's own preview of `path`, on the calling thread.
Figures ToolkitPreview(const std::string& path)
{
    const double start = ThreadMilliseconds();
    const double faulted = ThreadFaults();
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file_at_size(path.c_str(), slx::kPreviewSide,
                                                         slx::kPreviewSide, nullptr);
    Figures figures{ThreadMilliseconds() - start, ThreadFaults() - faulted, pixbuf != nullptr};
    if (pixbuf)
        g_object_unref(pixbuf);
    return figures;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Previews of the same files, ours and the toolkit's by turns, the first of them changing
/// every turn: the figures of each turn where both showed a preview, ours at [0] and the
/// toolkit's at [1], and how many previews of each did not show.
struct Turns
{
    std::vector<double> times[2];
    std::vector<double> faults[2];
    int none[2] = {0, 0};
    /// The files of Take that did not show ours or the toolkit's preview, each once.
    std::set<std::string> unshown[2];
    bool oursFirst = true;

    void Add(const Figures& ours, const Figures& toolkit)
    {
        none[0] += ours.shown ? 0 : 1;
        none[1] += toolkit.shown ? 0 : 1;
        if (!ours.shown || !toolkit.shown)
            return;
        for (const auto& [side, figures] : {std::pair{0, ours}, {1, toolkit}}) {
            times[side].push_back(figures.milliseconds);
            faults[side].push_back(figures.faults);
        }
    }

    /// Adds the turns of `other`.
    void Merge(const Turns& other)
    {
        for (const int side : {0, 1}) {
            times[side].insert(times[side].end(), other.times[side].begin(),
                               other.times[side].end());
            faults[side].insert(faults[side].end(), other.faults[side].begin(),
                                other.faults[side].end());
            none[side] += other.none[side];
            unshown[side].insert(other.unshown[side].begin(), other.unshown[side].end());
        }
    }

    /// Our preview of `path` on `chooser`'s thread and the toolkit's on the calling thread,
    /// as a turn.
    void Take(ChooserPreviews& chooser, const std::string& path)
    {
        Figures figures[2];
        for (const bool ours : {oursFirst, !oursFirst})
            figures[ours ? 0 : 1] = ours ? chooser.Preview(path) : ToolkitPreview(path);
        Add(figures[0], figures[1]);
        for (const int side : {0, 1}) {
            if (!figures[side].shown)
                unshown[side].insert(std::filesystem::path(path).filename());
        }
        oursFirst = !oursFirst;
    }

    /// Reports the medians of ours and the toolkit's, their ratios, the median of the turns'
    /// own ratios of processor time (steadier while the load moves), the load, and where some
    /// previews did not show how many of each and, in the label, of which files; an error
    /// where no turn had both.
    void Report(benchmark::State& state) const
    {
        if (times[0].empty()) {
            state.SkipWithError(none[0] ? "no preview was made" : "the toolkit made no preview");
            return;
        }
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
        if (none[0] || none[1]) {
            state.counters["ours_none"] = none[0];
            state.counters["gdk_none"] = none[1];
            std::string label;
            for (const int side : {0, 1}) {
                for (const std::string& file : unshown[side])
                    label += (label.empty() ? "" : " ") + file + (side ? " (gdk)" : " (ours)");
            }
            if (!label.empty())
                state.SetLabel("no preview: " + label);
        }
        double load[1] = {};
        if (getloadavg(load, 1) == 1)
            state.counters["load"] = load[0];
    }
};

/// Our preview of the picture `file` and the toolkit's by turns, round after round: ours on
/// one chooser's preview thread, the toolkit's on the benchmark's.
void BM_Preview(benchmark::State& state, std::string Pictures::*file)
{
    const std::string& path = pictures().*file;
    ChooserPreviews ours;
    Turns turns;
    for (auto _ : state)
        turns.Take(ours, path);
    turns.Report(state);
}

/// A chooser's cursor walking the folder of photographs from the first file to the last, each
/// file new to the walk: ours on the preview thread of a chooser opened for the walk, the
/// toolkit's by turns with it; a new chooser each round. Beside the medians of every preview,
/// what a walk took in all of each (the files both showed) and, on the standard error, the
/// medians of each file.
void BM_FolderWalk(benchmark::State& state)
{
    const FolderOfPhotos& folder = folderOfPhotos();
    std::vector<Turns> perFile(folder.files.size());
    for (auto _ : state) {
        ChooserPreviews ours;
        for (size_t i = 0; i < folder.files.size(); ++i)
            perFile[i].Take(ours, folder.files[i]);
    }
    Turns turns;
    for (size_t i = 0; i < perFile.size(); ++i) {
        const Turns& file = perFile[i];
        const FolderOfPhotos::Photo& photo = FolderOfPhotos::kPhotos[i];
        std::fprintf(
            stderr,
            "%s, %d x %d, %s %s: ", std::filesystem::path(folder.files[i]).filename().c_str(),
            photo.upright ? photo.height : photo.width, photo.upright ? photo.width : photo.height,
            photo.form.progressive ? "progressive" : "baseline",
            photo.form.fullColour ? "4:4:4" : "4:2:0");
        if (file.times[0].empty())
            std::fprintf(stderr, "no preview (%s)\n", file.none[0] ? "ours" : "gdk");
        else
            std::fprintf(stderr, "ours / gdk %.0f / %.0f ms, %.0f / %.0f faults\n",
                         Median(file.times[0]), Median(file.times[1]), Median(file.faults[0]),
                         Median(file.faults[1]));
        turns.Merge(file);
    }
    turns.Report(state);
    if (turns.times[0].empty())
        return;
    const auto perWalk = [&](const std::vector<double>& values) {
        return std::accumulate(values.begin(), values.end(), 0.0) / double(state.iterations());
    };
    state.counters["ours_walk_ms"] = perWalk(turns.times[0]);
    state.counters["gdk_walk_ms"] = perWalk(turns.times[1]);
    state.counters["walk_ratio"] = perWalk(turns.times[0]) / perWalk(turns.times[1]);
    state.counters["ours_walk_faults"] = perWalk(turns.faults[0]);
    state.counters["gdk_walk_faults"] = perWalk(turns.faults[1]);
}

/// In a process of its own, as the program's start sets the heap: the decoders warmed up on
/// the small picture `warm` of the same form, then the processor time and the page faults of
/// the preview of `path` (ours, or the toolkit's where `toolkit`), as the chooser's first;
/// printed as "milliseconds faults shown".
int FirstPreview(bool toolkit, const std::string& path, const std::string& warm)
{
    slx::SetStartHeapThresholds();
    Figures figures;
    if (toolkit) {
        ToolkitPreview(warm);
        figures = ToolkitPreview(path);
    } else {
        ChooserPreviews ours;
        ours.Preview(warm);
        figures = ours.Preview(path);
    }
    std::printf("%f %f %d\n", figures.milliseconds, figures.faults, figures.shown ? 1 : 0);
    return 0;
}

/// FirstPreview of the picture `file` in fresh processes, ours and the toolkit's by turns.
void BM_FirstPreview(benchmark::State& state, std::string Pictures::*file)
{
    const std::string& path = pictures().*file;
    const std::string& warm = pictures().SmallOfForm(path);
    Turns turns;
    for (auto _ : state) {
        Figures figures[2];
        for (const bool mine : {turns.oursFirst, !turns.oursFirst}) {
            const std::string command = "/proc/" + std::to_string(getpid()) + "/exe --first "
                + (mine ? "ours" : "gdk") + " '" + path + "' '" + warm + "' 2>/dev/null";
            FILE* child = popen(command.c_str(), "r");
            Figures& read = figures[mine ? 0 : 1];
            int shown = 0;
            const bool given = child
                && std::fscanf(child, "%lf %lf %d", &read.milliseconds, &read.faults, &shown) == 3;
            if (child)
                pclose(child);
            if (!given) {
                state.SkipWithError("the child gave no figures");
                return;
            }
            read.shown = shown != 0;
        }
        turns.Add(figures[0], figures[1]);
        turns.oursFirst = !turns.oursFirst;
    }
    turns.Report(state);
}

/// Lists the folder of the file `path` as a chooser does when it opens: GIO's enumeration
/// of it, which runs on GLib's worker threads, waited for on the calling thread.
void ListFolder(const std::string& path)
{
    GFile* folder = g_file_new_for_path(std::filesystem::path(path).parent_path().c_str());
    bool listed = false;
    g_file_enumerate_children_async(
        folder, G_FILE_ATTRIBUTE_STANDARD_NAME "," G_FILE_ATTRIBUTE_STANDARD_TYPE,
        G_FILE_QUERY_INFO_NONE, G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer done) {
            GFileEnumerator* files =
                g_file_enumerate_children_finish(G_FILE(source), result, nullptr);
            if (files) {
                while (GFileInfo* file = g_file_enumerator_next_file(files, nullptr, nullptr))
                    g_object_unref(file);
                g_object_unref(files);
            }
            *static_cast<bool*>(done) = true;
        },
        &listed);
    while (!listed)
        g_main_context_iteration(nullptr, TRUE);
    g_object_unref(folder);
}

/// In a process of its own, as the program's start sets the heap: `count` choosers opened
/// one after another, each previewing every one of the files on its thread and closed, after
/// `lingering` where it stays open long enough for GLib to end the worker threads that listed
/// its folder (15 s idle; the wait here shortened to a second); printed, the process's
/// resident memory and the anonymous part of it in MiB (VmRSS and RssAnon) before the first
/// chooser and after each one closed, a line each. Nonzero where a file showed no preview.
int OpenAndCloseChoosers(int count, bool lingering, int fileCount, char** files)
{
    slx::SetStartHeapThresholds();
    const auto print = [] {
        std::printf("%.1f %.1f\n", slx::bench::StatusMiB("VmRSS"),
                    slx::bench::StatusMiB("RssAnon"));
        std::fflush(stdout);
    };
    print();
    for (int i = 0; i < count; ++i) {
        {
            ChooserPreviews chooser;
            ListFolder(files[0]);
            for (int file = 0; file < fileCount; ++file) {
                if (!chooser.Preview(files[file]).shown) {
                    std::fprintf(stderr, "%s: no preview\n", files[file]);
                    return 1;
                }
            }
            if (lingering) {
                // A worker is unused half a second after its last task.
                std::this_thread::sleep_for(std::chrono::seconds(1));
                g_thread_pool_stop_unused_threads();
            }
        }
        print();
    }
    return 0;
}

/// OpenAndCloseChoosers in a fresh process: `kChoosers` choosers, each previewing the
/// photograph of 7.7 MB and the progressive one, closed at once or `lingering`. Reports the
/// resident memory before the first chooser, after the first closed and after the last, the
/// growth from the first close to the last, as a whole and a chooser, and its anonymous part;
/// the label lists the resident memory before the first and after each close.
void BM_ChooserMemory(benchmark::State& state, bool lingering)
{
    constexpr int kChoosers = 12;
    const std::string command = "/proc/" + std::to_string(getpid()) + "/exe --choosers "
        + std::to_string(kChoosers) + (lingering ? " lingering '" : " closed '")
        + pictures().largePhoto + "' '" + pictures().progressivePhoto + "' 2>/dev/null";
    for (auto _ : state) {
        std::vector<double> resident, anonymous;
        FILE* child = popen(command.c_str(), "r");
        double rss = 0, anon = 0;
        while (child && std::fscanf(child, "%lf %lf", &rss, &anon) == 2) {
            resident.push_back(rss);
            anonymous.push_back(anon);
        }
        if (!child || pclose(child) != 0 || resident.size() != kChoosers + 1) {
            state.SkipWithError("the child gave no figures");
            return;
        }
        std::string series;
        for (const double value : resident)
            series += (series.empty() ? "" : " ") + std::to_string(int(value + 0.5));
        state.SetLabel("RSS MiB " + series);
        state.counters["start_MiB"] = resident[0];
        state.counters["first_MiB"] = resident[1];
        state.counters["last_MiB"] = resident.back();
        state.counters["growth_MiB"] = resident.back() - resident[1];
        state.counters["per_chooser_MiB"] = (resident.back() - resident[1]) / (kChoosers - 1);
        state.counters["anon_growth_MiB"] = anonymous.back() - anonymous[1];
    }
}

/// Each of the files decoded to its preview to the end, as while the chooser's cursor rests on
/// it: the processor time of the preview's thread, the wall time, what it added to the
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
    ChooserPreviews ours;
    const double peak = slx::bench::StatusMiB("VmHWM");
    const auto start = std::chrono::steady_clock::now();
    const Figures figures = ours.Preview(files[0]);
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    double load[1] = {};
    getloadavg(load, 1);
    std::printf("%s: %s, processor %.0f ms, wall %.0f ms, peak +%.1f MiB, load %.1f\n",
                std::filesystem::path(files[0]).filename().c_str(),
                figures.shown ? "preview" : "none", figures.milliseconds, wall,
                slx::bench::StatusMiB("VmHWM") - peak, load[0]);
    return 0;
}

BENCHMARK_CAPTURE(BM_Preview, large_photo, &Pictures::largePhoto)
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Preview, small_photo, &Pictures::smallPhoto)
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Preview, progressive_photo, &Pictures::progressivePhoto)
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Preview, progressive_444_photo, &Pictures::fullColourPhoto)
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Preview, large_png, &Pictures::largePng)
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Preview, photo_tiff, &Pictures::photoTiff)
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Preview, deep_tiff, &Pictures::deepTiff)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPreview, large_photo, &Pictures::largePhoto)
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPreview, small_photo, &Pictures::smallPhoto)
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPreview, progressive_photo, &Pictures::progressivePhoto)
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPreview, progressive_444_photo, &Pictures::fullColourPhoto)
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPreview, large_png, &Pictures::largePng)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPreview, photo_tiff, &Pictures::photoTiff)
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPreview, deep_tiff, &Pictures::deepTiff)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderWalk)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChooserMemory, closed_at_once, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChooserMemory, lingering, true)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The program's heap, as its start sets it.
    slx::SetStartHeapThresholds();
    return slx::bench::RunDisplayBenchmarks(argc, argv, [](int count, char** args) {
        std::optional<int> result;
        if (count == 5 && std::string(args[1]) == "--first")
            result = FirstPreview(std::string(args[2]) == "gdk", args[3], args[4]);
        else if (count >= 5 && std::string(args[1]) == "--choosers")
            result = OpenAndCloseChoosers(std::stoi(args[2]), std::string(args[3]) == "lingering",
                                          count - 4, args + 4);
        else if (count >= 3 && std::string(args[1]) == "--files")
            result = PreviewFiles(count - 2, args + 2);
        return result;
    });
}
