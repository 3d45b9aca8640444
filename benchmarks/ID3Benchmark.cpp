// Reading title, artist, album, year, track and genre of 1000 tagged MP3 files: the tag
// library against Debian's TagLib.
#include "app/disc/CMP3FileTag.h"

#include "framework/platform/CStreamManager.h"
#include "framework/platform/IStreamManager.h"
#include "framework/platform/posix/CDiskStreamFactory.h"
#include "framework/platform/posix/PathConversion.h"

#include "framework/core/P.h"
#include "framework/core/String.h"

#include <benchmark/benchmark.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Builds tagged MP3 files as strings, writes them to a temporary folder and times two readers over
// the same paths. A tag is put together from frames, and the finished files are kept once for each
// of two cases, with and without cover art. Both benchmarks fetch the list before their timed
// loop, so making the files is not measured, and read the whole list in every iteration. The
// folders stay until the process exits.
constexpr int kFileCount = 1000;

std::string bigEndian(uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string frame(const std::string& id, const std::string& content)
{
    // The size counts the content alone, not the ten bytes of id, size and flags, and uses all 8
    // bits of each byte: a cover frame's 14 + 65536 = 65550 bytes become 00 01 00 0E.
    return id + bigEndian(static_cast<uint32_t>(content.size())) + std::string(2, '\0') + content;
}

std::string latin1(const std::string& text)
{
    // The leading zero byte selects the encoding ISO-8859-1; the trailing one ends the text.
    return std::string(1, '\0') + text + std::string(1, '\0');
}

/// A version-2.3 tag as common writers make it (UTF-16 title, 1 KiB of padding, with
/// `pictureSize` bytes of cover art), 4 KiB of audio and an ID3v1 record.
std::string taggedFile(int index, size_t pictureSize)
{
    // Encoding byte 1 stands for UTF-16 with a byte order mark, and FF FE marks little-endian, so
    // each ASCII character below is followed by a zero byte.
    std::string title = std::string("\x01\xFF\xFE", 3);
    for (const char c : "Title number " + std::to_string(index))
        title += std::string{c, '\0'};
    title += std::string(2, '\0');
    std::string content = frame("TIT2", title) + frame("TPE1", latin1("The Artist"))
        + frame("TALB", latin1("The Album")) + frame("TYER", latin1("1999"))
        + frame("TRCK", latin1(std::to_string(index % 20 + 1) + "/20"))
        + frame("TCON", latin1("(17)"));
    // The literal begins with a zero byte, so its length of 14 must be given: without it the
    // string would come out empty.
    if (pictureSize)
        content +=
            frame("APIC", std::string("\0image/jpeg\0\3\0", 14) + std::string(pictureSize, '\x11'));
    content += std::string(1024, '\0');
    const auto size = static_cast<uint32_t>(content.size());
    // Unlike a frame's size, the tag's size holds 7 bits a byte, so no byte of it has its top bit
    // set. Index 0 without a picture has 134 bytes of frames and 1024 of padding: 1158 = 9 * 128 +
    // 6, written 00 00 09 06.
    const std::string header = std::string("ID3\3\0\0", 6) + static_cast<char>(size >> 21 & 0x7F)
        + static_cast<char>(size >> 14 & 0x7F) + static_cast<char>(size >> 7 & 0x7F)
        + static_cast<char>(size & 0x7F);
    std::string audio;
    // Header and zeros make 417 bytes, the length of an unpadded Layer III frame at 128 kbit/s and
    // 44.1 kHz (144 * 128000 / 44100), so the next header stands where a reader expects it.
    for (int i = 0; i < 10; ++i)
        audio += std::string("\xFF\xFB\x90\x00", 4) + std::string(413, '\0');
    std::string record(128, '\0');
    record.replace(0, 3, "TAG");
    record.replace(3, 9, "v1 title");
    record[127] = 17;
    return header + content + audio + record;
}

/// 1000 files in a folder of their own, made once for each picture size.
const std::vector<std::string>& files(size_t pictureSize)
{
    // One slot for no picture and one for any other size: all nonzero sizes share the second, so a
    // run may use only one of them.
    static std::vector<std::string> paths[2];
    std::vector<std::string>& result = paths[pictureSize ? 1 : 0];
    if (!result.empty())
        return result;
    const auto folder = std::filesystem::temp_directory_path()
        / ("id3-benchmark-" + std::to_string(pictureSize) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kFileCount; ++i) {
        result.push_back((folder / ("track" + std::to_string(i) + ".mp3")).string());
        std::ofstream(result.back(), std::ios::binary) << taggedFile(i, pictureSize);
    }
    // Registered after `paths` was initialised, so it runs before the lists are destroyed and can
    // still read the folder from their first entry.
    std::atexit([] {
        for (const auto& list : paths) {
            if (!list.empty())
                std::filesystem::remove_all(std::filesystem::path(list.front()).parent_path());
        }
    });
    return result;
}

void useText(const tovu::String& text)
{
    // The conversion to UTF-8 matches to8Bit(true) on the TagLib side, so both readers pay for it.
    const tovu::P<tovu::IString> utf8 = tovu::toUTF8String(text);
    benchmark::DoNotOptimize(utf8->getData());
}

void BM_ReadTags_TagLibrary(benchmark::State& state)
{
    const std::vector<std::string>& paths = files(static_cast<size_t>(state.range(0)));
    // The global stream manager is replaced for this benchmark and put back at the end, so later
    // code finds the one it had.
    const tovu::P<tovu::IStreamManager> saved = tovu::IStreamManager::global;
    const auto manager = tovu::CStreamManager::create();
    manager->addFactory(tovu::posix::CDiskStreamFactory::create());
    tovu::IStreamManager::global = manager;
    std::vector<tovu::P<tovu::IURI>> uris;
    for (const std::string& path : paths)
        uris.push_back(tovu::posix::pathToURI(tovu::utf8String(path.c_str())));
    for (auto _ : state) {
        for (const auto& uri : uris) {
            id3tag::CMP3FileTag tag(uri.get());
            useText(tag.getTitle());
            useText(tag.getArtist());
            useText(tag.getAlbum());
            useText(tag.getYear());
            useText(tag.getTrack());
            useText(tag.getGenre());
        }
    }
    state.SetItemsProcessed(state.iterations() * kFileCount);
    tovu::IStreamManager::global = saved;
}

void BM_ReadTags_TagLib(benchmark::State& state)
{
    const std::vector<std::string>& paths = files(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        for (const std::string& path : paths) {
            // False leaves out the audio properties, such as length and bitrate, as only tags are
            // compared. The tag belongs to `file` and must not be used after it.
            TagLib::MPEG::File file(path.c_str(), false);
            const TagLib::Tag* tag = file.tag();
            benchmark::DoNotOptimize(tag->title().to8Bit(true));
            benchmark::DoNotOptimize(tag->artist().to8Bit(true));
            benchmark::DoNotOptimize(tag->album().to8Bit(true));
            // Year and track are plain numbers in TagLib, so no text is converted for them.
            benchmark::DoNotOptimize(tag->year());
            benchmark::DoNotOptimize(tag->track());
            benchmark::DoNotOptimize(tag->genre().to8Bit(true));
        }
    }
    state.SetItemsProcessed(state.iterations() * kFileCount);
}

} // namespace

// Argument: bytes of cover art in each tag.
BENCHMARK(BM_ReadTags_TagLibrary)->Arg(0)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTags_TagLib)->Arg(0)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
