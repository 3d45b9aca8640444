// Picture files that another program rewrites in place while they decode from a mapping of
// them, as the choosers' preview maps them: every form, and TIFFs of many tiles, strips and
// table entries whose new version lies about their byte counts, offsets, tables or size. A
// decode gives the picture of the version it was checked in, damage or a refusal; never a
// crash or a read outside the file. And the rule that holds it: a reader whose own read of
// the bytes finds another size, or more memory to work in, than the door checked decodes
// nothing. A picture file rewritten while it is read for an insert gives one version of it
// whole, or is refused: never rows of both.
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/KeptPicture.h"
#include "app/document/pictures/PictureDoor.h"
#include "app/document/pictures/PictureForms.h"

#include "app/core/CWXError.h"
#include "framework/platform/CFileMapping.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace slx {
namespace {

using testing_support::Deflated;
using testing_support::EncodePicture;
using testing_support::LittleEndianAt;
using testing_support::PutLittleEndian;
using testing_support::RunCommand;
using testing_support::TiffFile;
using testing_support::TiffValues;
using testing_support::TiffValuesOf;
using testing_support::WithTiffValues;

/// Writes each of `versions` (all of one size) over the file at `path` in turn, in place and
/// never truncated, as another program saving a new version over it, one write after the
/// other until it is destroyed.
class CRewriter
{
public:
    CRewriter(std::string path, std::vector<std::string> versions)
        : m_path(std::move(path)), m_versions(std::move(versions)), m_thread([this] { run(); })
    {}
    ~CRewriter()
    {
        m_stop = true;
        m_thread.join();
    }
    CRewriter(const CRewriter&) = delete;
    CRewriter& operator=(const CRewriter&) = delete;

    int Writes() const { return m_writes; }

private:
    void run()
    {
        std::fstream file(m_path, std::ios::in | std::ios::out | std::ios::binary);
        for (size_t i = 0; !m_stop; ++i) {
            const std::string& version = m_versions[i % m_versions.size()];
            file.seekp(0);
            file.write(version.data(), static_cast<std::streamsize>(version.size()));
            file.flush();
            ++m_writes;
            std::this_thread::yield();
        }
    }

    std::string m_path;
    std::vector<std::string> m_versions;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_writes{0};
    std::thread m_thread;
};

constexpr uint16_t kOffsetTags[] = {273, 324};
constexpr uint16_t kCountTags[] = {279, 325};

/// The tag of `tags` that `tiff` holds.
uint16_t tagOf(const std::string& tiff, const uint16_t (&tags)[2])
{
    const size_t directory = LittleEndianAt(tiff, 4, 4);
    for (size_t i = 0; i < LittleEndianAt(tiff, directory, 2); ++i) {
        const uint32_t tag = LittleEndianAt(tiff, directory + 2 + 12 * i, 2);
        if (tag == tags[0] || tag == tags[1])
            return static_cast<uint16_t>(tag);
    }
    ADD_FAILURE() << "no table";
    return 0;
}

/// The ways a TIFF's new version lies, each of the same size as the file, its pieces' data
/// left as it was: whatever a decode reads of either version, it gives the picture or none.
std::vector<std::pair<const char*, std::string>> lyingTiffs(const std::string& tiff)
{
    const uint16_t offsets = tagOf(tiff, kOffsetTags);
    const uint16_t counts = tagOf(tiff, kCountTags);
    const auto size = static_cast<uint32_t>(tiff.size());
    // The table of byte counts read where the offsets lie: counts as large as the offsets.
    std::string moved = tiff;
    const TiffValues offsetValues = TiffValuesOf(tiff, offsets);
    const TiffValues countValues = TiffValuesOf(tiff, counts);
    if (offsetValues.width == countValues.width)
        PutLittleEndian(moved, countValues.entry + 8, 4, static_cast<uint32_t>(offsetValues.at));
    std::string larger = tiff;
    const TiffValues width = TiffValuesOf(tiff, 256);
    PutLittleEndian(larger, width.at, width.width, LittleEndianAt(tiff, width.at, width.width) * 2);
    return {
        {"byte counts of 2 GiB",
         WithTiffValues(tiff, {counts}, [](uint32_t) { return 0x7fffffffu; })},
        {"offsets past the end",
         WithTiffValues(tiff, {offsets}, [size](uint32_t) { return size + 4096; })},
        {"offsets and counts reversed",
         WithTiffValues(tiff, {offsets, counts}, [](uint32_t value) { return ~value; })},
        {"pieces of no bytes", WithTiffValues(tiff, {counts}, [](uint32_t) { return 0u; })},
        {"the counts' table moved", moved},
        {"a picture twice as wide", larger},
    };
}

/// Whether two decodes gave the same picture.
bool samePicture(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize() || a.HasAlpha() != b.HasAlpha())
        return false;
    const size_t pixels = size_t(a.GetWidth()) * size_t(a.GetHeight());
    return std::memcmp(a.GetData(), b.GetData(), pixels * 3) == 0
        && (!a.HasAlpha() || std::memcmp(a.GetAlpha(), b.GetAlpha(), pixels) == 0);
}

/// The bytes of the file at `path` mapped as the choosers' preview maps them, checked and
/// decoded through the door at 1/`reduction`: the picture, invalid for damage, none when
/// refused.
std::optional<wxImage> decodeMapped(const std::string& path, int type, unsigned reduction)
{
    const tovu::CFileMapping file(path, kMaxPictureFileSize);
    EXPECT_EQ(file.error(), 0);
    const std::string_view data = file.bytes();
    try {
        CheckPictureDemand(data.data(), data.size(), type, "'rewritten'");
        return DecodePicture(data, type, "'rewritten'", reduction);
    } catch (const wxutil::CWXError&) {
        return std::nullopt;
    }
}

/// Decodes `picture`, written to a file, from a mapping of it while another thread writes
/// each of `lies` over it by turns with the picture itself, as the preview (at the reduction
/// for its 128 pixels) and as a picture shown or opened (whole) decode it: each decode gives
/// the picture, damage or a refusal.
void expectRewritesGivePictureOrNone(const std::string& picture, int type,
                                     const std::vector<std::pair<const char*, std::string>>& lies)
{
    const wxSize size = CheckPictureSize(picture.data(), picture.size(), type, "'p'");
    const unsigned reductions[] = {1, PictureReductionFor(size, wxSize(128, 128))};
    std::vector<wxImage> expected;
    for (const unsigned reduction : reductions) {
        expected.push_back(DecodePicture(picture, type, "'p'", reduction));
        ASSERT_TRUE(expected.back().IsOk());
    }
    ScratchFolder folder;
    const std::string path = folder / "picture";
    for (const auto& [lie, bytes] : lies) {
        SCOPED_TRACE(lie);
        ASSERT_EQ(bytes.size(), picture.size());
        ScratchFolder::write(path, picture);
        // A dozen decodes or more, as many as go on until the file was written some dozens of
        // times meanwhile.
        constexpr int kDecodes = 12;
        constexpr int kWrites = 48;
        const CRewriter rewriter(path, {picture, bytes});
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int decodes = 0; decodes < kDecodes || rewriter.Writes() < kWrites; ++decodes) {
            ASSERT_LT(std::chrono::steady_clock::now(), limit)
                << "awaited " << kWrites << " rewrites, saw " << rewriter.Writes();
            const size_t which = size_t(decodes) % std::size(reductions);
            const std::optional<wxImage> decoded = decodeMapped(path, type, reductions[which]);
            EXPECT_TRUE(!decoded || !decoded->IsOk() || samePicture(*decoded, expected[which]));
        }
    }
}

TEST(ChangingPictureTest, PicturesRewrittenWhileTheyDecodeFromAMappingGiveTheirPictureOrNone)
{
    wxInitAllImageHandlers();
    ScratchFolder folder;
    const wxImage photo = testing_support::Photograph(640, 480, 12, {140, 110, 90});
    const std::string source = folder / "photo.tif";
    ASSERT_TRUE(photo.SaveFile(wxString::FromUTF8(source), wxBITMAP_TYPE_TIFF));
    const std::string tiled = folder / "tiled.tif";
    const auto tiffcp = [&](const std::string& options) {
        RunCommand("tiffcp " + options + " '" + source + "' '" + tiled + "'");
        return ScratchFolder::read(tiled);
    };
    const std::string noise = folder / "noise.tif";
    RunCommand("convert -size 1184x1184 xc: +noise Random -depth 8 -compress none '" + noise + "'");
    RunCommand("tiffcp -c zip -p separate -t -w 16 -l 16 '" + noise + "' '" + tiled + "'");
    const std::string planes = ScratchFolder::read(tiled);
    RunCommand("convert -size 64x8000 xc: +noise Random -depth 8 -compress none '" + noise + "'");
    RunCommand("tiffcp -c zip -p separate -r 1 '" + noise + "' '" + tiled + "'");
    const std::string strips = ScratchFolder::read(tiled);
    // Each tile or strip distinct data of its own.
    const auto greyPieces = [](size_t count, size_t bytes) {
        std::vector<std::string> pieces;
        for (size_t i = 0; i < count; ++i)
            pieces.push_back(Deflated(std::string(bytes, static_cast<char>(i * 7))));
        return pieces;
    };
    const struct
    {
        const char* name;
        std::string tiff;
    } tiffs[] = {
        // Tables past what libtiff reads whole: read from the file's bytes.
        {"20 000 tiles", TiffFile(2560, 2000, 1, 1, 8, greyPieces(20000, 256), {16, 16})},
        {"three planes of 8 000 strips", strips},
        {"three planes of 16 428 tiles", planes},
        {"JPEG tiles", tiffcp("-c jpeg -t -w 16 -l 16")},
        // Tables libtiff reads.
        {"300 tiles", tiffcp("-c lzw -t -w 32 -l 32")},
        {"strips", tiffcp("-c zip -r 8")},
    };
    for (const auto& c : tiffs) {
        SCOPED_TRACE(c.name);
        expectRewritesGivePictureOrNone(c.tiff, wxBITMAP_TYPE_TIFF, lyingTiffs(c.tiff));
    }

    // The other forms, each rewritten with a header that says twice the width.
    const auto widened = [](std::string bytes, size_t at, unsigned width, bool bigEndian) {
        uint32_t value = 0;
        for (unsigned i = 0; i < width; ++i)
            value |= uint32_t(static_cast<unsigned char>(bytes[at + i]))
                << 8 * (bigEndian ? width - 1 - i : i);
        value *= 2;
        for (unsigned i = 0; i < width; ++i)
            bytes[at + i] = static_cast<char>(value >> 8 * (bigEndian ? width - 1 - i : i));
        return bytes;
    };
    const std::string png = EncodePicture(photo, wxBITMAP_TYPE_PNG);
    const std::string jpeg = EncodePicture(photo, wxBITMAP_TYPE_JPEG);
    const std::string bmp = EncodePicture(photo, wxBITMAP_TYPE_BMP);
    const std::string gif = testing_support::OneColourGif(640, 480, true, 1);
    const size_t frame = jpeg.find("\xff\xc0");
    ASSERT_NE(frame, std::string::npos);
    // The picture's descriptor follows the colour table and the graphics control.
    const size_t descriptor = gif.find(',', 13 + 256 * 3);
    const struct
    {
        const char* name;
        int type;
        const std::string& bytes;
        std::string lie;
    } others[] = {
        {"PNG", wxBITMAP_TYPE_PNG, png, widened(png, 16, 4, true)},
        {"JPEG", wxBITMAP_TYPE_JPEG, jpeg, widened(jpeg, frame + 7, 2, true)},
        {"BMP", wxBITMAP_TYPE_BMP, bmp, widened(bmp, 18, 4, false)},
        {"GIF", wxBITMAP_TYPE_GIF, gif,
         widened(widened(gif, 6, 2, false), descriptor + 5, 2, false)},
    };
    for (const auto& c : others) {
        SCOPED_TRACE(c.name);
        expectRewritesGivePictureOrNone(c.bytes, c.type, {{"twice as wide", c.lie}});
    }
}

/// Writes `size` bytes of `bytes` from `offset` over the file at `path`, in place.
void writeOver(const std::string& path, const std::string& bytes, size_t offset, size_t size)
{
    const int file = open(path.c_str(), O_WRONLY);
    ASSERT_GE(file, 0);
    EXPECT_EQ(pwrite(file, bytes.data() + offset, size, static_cast<off_t>(offset)),
              static_cast<ssize_t>(size));
    close(file);
}

/// How another program writes a picture file over while it is read to be inserted: at the
/// checks of the read's watch, from its second on (the first comes before a byte is read).
enum class Rewrite {
    /// The other version at once, whole, as an editor saves it.
    Whole,
    /// The file cut to nothing, and two checks later the other version written, as an editor
    /// saves it too.
    Truncated,
    /// The other version in blocks of 4 KiB spread over the file, an eighth of them at each
    /// of eight checks, as a program that writes a little at a time.
    Spread,
    /// The file opened for writing and the first half of the other version written, the rest
    /// a hundred checks (half a second or more) later, then closed: a program that saves a
    /// part at a time and waits long between its parts.
    HeldOpen,
    /// One version over the other at every check, on and on (while it waits for the file to
    /// hold still too).
    OnAndOn,
};

// A BMP or an uncompressed TIFF read a step at a time while another program saves over it
// took rows of both versions, and kept them as a picture; every form read so gives the
// version the file holds once the writes end, or is refused while they go on. A Cancel
// pressed while it waits for the file to hold still is answered.
TEST(ChangingPictureTest, APictureFileRewrittenWhileItIsInsertedGivesOneVersionWholeOrNone)
{
    wxInitAllImageHandlers();
    // Grainy, so that every form takes some steps to read.
    const wxImage photos[] = {testing_support::Photograph(1200, 900, 40, {140, 110, 90}),
                              testing_support::Photograph(1200, 900, 40, {60, 120, 170})};
    const auto tiff = [](wxImage image, int compression) {
        image.SetOption(wxIMAGE_OPTION_COMPRESSION, compression);
        return EncodePicture(image, wxBITMAP_TYPE_TIFF);
    };
    ScratchFolder folder;
    const struct
    {
        const char* name;
        int type;
        std::function<std::string(const wxImage&)> encode;
    } forms[] = {
        {"BMP", wxBITMAP_TYPE_BMP,
         [](const wxImage& p) { return EncodePicture(p, wxBITMAP_TYPE_BMP); }},
        {"uncompressed TIFF", wxBITMAP_TYPE_TIFF, [&](const wxImage& p) { return tiff(p, 1); }},
        {"LZW TIFF", wxBITMAP_TYPE_TIFF, [&](const wxImage& p) { return tiff(p, 5); }},
        {"PNG", wxBITMAP_TYPE_PNG,
         [](const wxImage& p) { return EncodePicture(p, wxBITMAP_TYPE_PNG); }},
        {"JPEG", wxBITMAP_TYPE_JPEG,
         [](wxImage p) {
             p.SetOption(wxIMAGE_OPTION_QUALITY, 100);
             return EncodePicture(p, wxBITMAP_TYPE_JPEG);
         }},
        {"GIF", wxBITMAP_TYPE_GIF,
         [&](const wxImage& p) {
             // Of 256 colours, dithered: the toolkit writes none of more.
             ScratchFolder::write(folder / "photo.png", EncodePicture(p, wxBITMAP_TYPE_PNG));
             RunCommand("convert '" + folder / "photo.png" + "' '" + folder / "photo.gif" + "'");
             return ScratchFolder::read(folder / "photo.gif");
         }},
    };
    const std::string path = folder / "picture";
    const auto interval = CDecodeWatch::interval;
    CDecodeWatch::interval = std::chrono::milliseconds(0);
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        // Two versions of one size, as a program saves them: the shorter padded after its end.
        std::string versions[] = {form.encode(photos[0]), form.encode(photos[1])};
        const size_t size = std::max(versions[0].size(), versions[1].size());
        ASSERT_GT(size, size_t(512) << 10) << "read in one or two steps";
        wxImage expected[2];
        for (int v = 0; v < 2; ++v) {
            versions[v].resize(size, '\0');
            expected[v] = DecodePicture(versions[v], form.type, "'p'");
            ASSERT_TRUE(expected[v].IsOk());
        }
        ASSERT_FALSE(samePicture(expected[0], expected[1]));
        const std::pair<const char*, Rewrite> rewrites[] = {{"whole", Rewrite::Whole},
                                                            {"truncated", Rewrite::Truncated},
                                                            {"spread", Rewrite::Spread},
                                                            {"held open", Rewrite::HeldOpen},
                                                            {"on and on", Rewrite::OnAndOn}};
        for (const auto& [name, rewrite] : rewrites) {
            SCOPED_TRACE(name);
            // Kept on and on, the file is refused whatever its form.
            if (rewrite == Rewrite::OnAndOn && form.type != wxBITMAP_TYPE_BMP)
                continue;
            // Written long enough before to be read at once.
            ScratchFolder::write(path, versions[0]);
            std::this_thread::sleep_for(kPictureFileQuietTime + std::chrono::milliseconds(50));
            int checks = 0;
            int writer = -1;
            const CDecodeWatch watch([&] {
                constexpr int kBlock = 4096;
                constexpr int kShares = 8;
                const int at = ++checks - 2;
                if (at < 0)
                    return;
                if (rewrite == Rewrite::Truncated && at == 0) {
                    ASSERT_EQ(truncate(path.c_str(), 0), 0);
                }
                if ((rewrite == Rewrite::Whole && at == 0)
                    || (rewrite == Rewrite::Truncated && at == 2))
                    writeOver(path, versions[1], 0, size);
                if (rewrite == Rewrite::OnAndOn)
                    writeOver(path, versions[(at + 1) % 2], 0, size);
                if (rewrite == Rewrite::HeldOpen && at == 0) {
                    writer = open(path.c_str(), O_WRONLY);
                    ASSERT_EQ(pwrite(writer, versions[1].data(), size / 2, 0), ssize_t(size / 2));
                }
                if (rewrite == Rewrite::HeldOpen && at == 100) {
                    ASSERT_EQ(pwrite(writer, versions[1].data() + size / 2, size - size / 2,
                                     off_t(size / 2)),
                              ssize_t(size - size / 2));
                    close(std::exchange(writer, -1));
                }
                if (rewrite == Rewrite::Spread && at < kShares) {
                    for (size_t block = size_t(at) * kBlock; block < size;
                         block += size_t(kShares) * kBlock)
                        writeOver(path, versions[1], block, std::min<size_t>(kBlock, size - block));
                }
            });
            std::shared_ptr<const KeptPicture> inserted;
            wxString refusal;
            try {
                inserted = KeptPicture::DecodedFile(wxString::FromUTF8(path));
            } catch (const wxutil::CWXError& error) {
                refusal = error.GetMessage();
            }
            if (writer >= 0)
                close(writer);
            if (rewrite == Rewrite::OnAndOn) {
                EXPECT_NE(refusal.Find("changed each time it was read"), wxNOT_FOUND) << refusal;
                continue;
            }
            // The writes ended while the file was read: read again, it gives the new version.
            EXPECT_TRUE(refusal.empty()) << refusal;
            if (!inserted) {
                ADD_FAILURE() << "no picture";
                continue;
            }
            const wxImage pixels = PictureImage(inserted->Whole());
            EXPECT_TRUE(samePicture(pixels, expected[1]))
                << (samePicture(pixels, expected[0]) ? "the old version" : "a mix or damage");
        }
    }
    // Cancel pressed while the file that changed waits to be read again.
    struct Stop
    {};
    ScratchFolder::write(path, "BM" + std::string(1 << 20, '\0'));
    int checks = 0;
    const CDecodeWatch watch([&] {
        if (++checks == 2)
            writeOver(path, "BMX", 2, 1);
        if (checks > 6)
            throw Stop();
    });
    int type = wxBITMAP_TYPE_INVALID;
    EXPECT_THROW(ReadPictureFile(wxString::FromUTF8(path), type), Stop);
    CDecodeWatch::interval = interval;
}

// Each form's reader, asked for the size and working memory the door checks, decodes; asked
// for another size, or for a byte less of working memory than its header needs, it decodes
// nothing: what its own read of the bytes gives is held to what was checked.
TEST(ChangingPictureTest, AReaderDecodesNothingOfAHeaderOtherThanTheOneChecked)
{
    wxInitAllImageHandlers();
    const wxImage photo = testing_support::Photograph(320, 240, 12, {140, 110, 90});
    const std::string tiles =
        TiffFile(2064, 2048, 1, 1, 8,
                 std::vector<std::string>(129 * 128, Deflated(std::string(256, '\x60'))), {16, 16});
    const struct
    {
        const char* name;
        int type;
        std::string bytes;
        unsigned reduction;
    } cases[] = {
        {"PNG", wxBITMAP_TYPE_PNG, EncodePicture(photo, wxBITMAP_TYPE_PNG), 1},
        {"interlaced PNG, reduced", wxBITMAP_TYPE_PNG, testing_support::FlatPng(320, 240, true), 2},
        {"JPEG", wxBITMAP_TYPE_JPEG, EncodePicture(photo, wxBITMAP_TYPE_JPEG), 1},
        {"progressive JPEG", wxBITMAP_TYPE_JPEG,
         testing_support::EmptyScansJpeg(320, 240, 3, 4, true), 2},
        {"BMP", wxBITMAP_TYPE_BMP, EncodePicture(photo, wxBITMAP_TYPE_BMP), 1},
        {"interlaced GIF, reduced", wxBITMAP_TYPE_GIF,
         testing_support::OneColourGif(320, 240, true), 2},
        {"TIFF of 16 512 tiles", wxBITMAP_TYPE_TIFF, tiles, 4},
        {"TIFF", wxBITMAP_TYPE_TIFF, EncodePicture(photo, wxBITMAP_TYPE_TIFF), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureDemand demand =
            CheckPictureDemand(c.bytes.data(), c.bytes.size(), c.type, "'p'");
        const uint64_t memory = demand.WorkingMemoryAt(c.reduction);
        const auto decodes = [&](wxSize size, uint64_t workingMemory) {
            return FindPictureForm(c.type)
                ->decode({.bytes = c.bytes,
                          .name = "'p'",
                          .reduction = c.reduction,
                          .size = size,
                          .workingMemory = workingMemory})
                .IsOk();
        };
        EXPECT_TRUE(decodes(demand.size, memory));
        EXPECT_FALSE(decodes(demand.size + wxSize(1, 0), memory));
        EXPECT_FALSE(decodes(demand.size + wxSize(0, 1), memory));
        if (memory > 0) {
            EXPECT_FALSE(decodes(demand.size, memory - 1));
        }
    }
}

} // namespace
} // namespace slx
