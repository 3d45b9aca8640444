// Drives and discs over disc images made at test time, checked against cd-info and libdiscid.
#include "tests/app/disc/DiscImageSupport.h"

#include "app/disc/CAnvil.h"
#include "app/disc/CAnvilDisc.h"
#include "app/disc/CAnvilDrive.h"
#include "app/disc/CDiscAccessError.h"
#include "app/disc/CDiscDevice.h"
#include "app/disc/CFreeDBDiscInfo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace slx::test {
namespace {

using tovu::P;

TEST(DiscImage, AudioTableOfContentsAndIdEqualCdInfoAndLibdiscid)
{
    const DiscImages images("audio");
    ASSERT_TRUE(images.ok());
    const P<CAnvilDisc> disc = openImage(images.path("audio.cue"));
    ASSERT_TRUE(disc);
    EXPECT_TRUE(disc->HasAudio());
    EXPECT_FALSE(disc->HasData());
    const P<freedb::CFreeDBDiscInfo> info = disc->GetDiscInfo();
    ASSERT_TRUE(info);
    ASSERT_EQ(info->getTrackCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const int start = std::stoi(images.value("track " + std::to_string(i + 1)));
        const int end = i < 2 ? std::stoi(images.value("track " + std::to_string(i + 2)))
                              : std::stoi(images.value("leadout"));
        EXPECT_EQ(info->getTrackStart(i), start);
        EXPECT_EQ(info->getTrackLength(i), end - start);
    }
    char id[16];
    std::snprintf(id, sizeof id, "%08x", unsigned(info->getDiscId()));
    EXPECT_EQ(id, images.value("discid"));
}

TEST(DiscImage, TrackTitlesComeFromTheDiscOrAreNumbered)
{
    const DiscImages images("audio");
    ASSERT_TRUE(images.ok());
    struct Case
    {
        const char* image;
        const char* discTitle;
        std::vector<std::string> titles;
        bool ownTitles;
    };
    const Case cases[] = {
        {"audio.cue", "", {"Track 1", "Track 2", "Track 3"}, false},
        {"titled.cue", "Own Disc Title", {"Song A", "Song B", "Song C"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const P<CAnvilDisc> disc = openImage(images.path(c.image));
        ASSERT_TRUE(disc);
        EXPECT_EQ(disc->GetText(0), c.discTitle);
        ASSERT_EQ(disc->GetItemCount(), 3);
        EXPECT_EQ(disc->HasOwnTitles(), c.ownTitles);
        const double seconds[] = {4.2, 2.5, 3.1};
        for (int i = 0; i < 3; ++i) {
            const P<CAnvilDiscItem> item = disc->GetItem(i);
            EXPECT_EQ(item->GetText(0), c.titles[size_t(i)]);
            EXPECT_NEAR(item->length, seconds[i], 1.0 / 75);
            EXPECT_EQ(item->size, -1);
            EXPECT_FALSE(item->GetFileName().IsOk());
        }
    }
}

TEST(DiscImage, IsoListsItsTopFolderOnly)
{
    const DiscImages images("mp3");
    ASSERT_TRUE(images.ok());
    const P<CAnvilDisc> disc = openImage(images.path("mp3.iso"));
    ASSERT_TRUE(disc);
    EXPECT_TRUE(disc->HasData());
    EXPECT_FALSE(disc->HasAudio());
    EXPECT_FALSE(disc->HasVideo());
    EXPECT_EQ(disc->GetText(0), "MP3DISC");
    EXPECT_FALSE(disc->GetDiscInfo());
    std::vector<std::string> names;
    for (int i = 0; i < disc->GetItemCount(); ++i) {
        const P<CAnvilDiscItem> item = disc->GetItem(i);
        const std::string name(item->GetText(0).utf8_str());
        names.push_back(name);
        EXPECT_EQ(item->folder, name == "Extra") << name;
        EXPECT_EQ(item->GetFileName().GetFullPath(),
                  wxString::FromUTF8(images.path("mp3.iso") + "/" + name));
        EXPECT_LT(item->length, 0.0);
        if (name == "one.mp3") {
            EXPECT_EQ(item->size, int64_t(std::filesystem::file_size(images.path("tree/one.mp3"))));
        }
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"Extra", "Two.MP3", "list.m3u", "one.mp3", "three ä%20.mp3",
                                        "untitled.mp3"}));
}

// Audio tracks are the items; the disc's title is the data component's.
TEST(DiscImage, MixedDiscListsItsAudioTracksUnderTheDataTitle)
{
    const DiscImages images("mixed");
    ASSERT_TRUE(images.ok());
    const P<CAnvilDisc> disc = openImage(images.path("mixed.cue"));
    ASSERT_TRUE(disc);
    EXPECT_TRUE(disc->HasAudio());
    EXPECT_TRUE(disc->HasData());
    EXPECT_EQ(disc->GetText(0), "MIXDATA");
    ASSERT_EQ(disc->GetItemCount(), 1);
    EXPECT_EQ(disc->GetItem(0)->GetText(0), "Tune");
    EXPECT_NEAR(disc->GetItem(0)->length, 2.0, 1.0 / 75);
    const P<freedb::CFreeDBDiscInfo> info = disc->GetDiscInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->getTrackCount(), 2);
}

// The all-MP3 flag: playlists do not count, the first other entry decides, any later
// non-MP3 entry clears it; a folder is neither, whatever its name. Entries are listed in
// name order; a name ending in "/" is a folder.
TEST(DiscImage, AllMP3FlagFollowsTheEntries)
{
    struct Case
    {
        std::vector<std::string> files;
        bool allMP3;
    };
    const Case cases[] = {
        {{"1.MP3", "2.m3u"}, true},
        {{"1.m3u", "2.mp3", "3.mp3"}, false},
        {{"1.mp3", "2.txt", "3.mp3"}, false},
        {{"1.mp3", "2.pls", "3.wpl", "4.mp3"}, true},
        {{"noextension"}, false},
        {{"1.mp3", "2.mp3/"}, false},
        {{"1.mp3/", "2.mp3"}, false},
        {{"1.mp3", "2.m3u/"}, false},
    };
    for (const Case& c : cases) {
        const ScratchFolder folder;
        std::string trace;
        for (const std::string& file : c.files) {
            std::filesystem::create_directories(folder / "tree");
            if (file.back() == '/')
                std::filesystem::create_directories(folder / ("tree/" + file));
            else
                std::ofstream(folder / ("tree/" + file)) << file;
            trace += file + " ";
        }
        SCOPED_TRACE(trace);
        const std::string command = "xorriso -as mkisofs -quiet -R -J -o '" + (folder / "x.iso")
            + "' '" + (folder / "tree") + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const P<CAnvilDisc> disc = openImage(folder / "x.iso");
        ASSERT_TRUE(disc);
        disc->ReadContents();
        EXPECT_EQ(disc->GetItemCount(), int(c.files.size()));
        EXPECT_EQ(disc->IsAllMP3(), c.allMP3);
    }
}

TEST(DiscImage, VideoFolderMakesAVideoDisc)
{
    const ScratchFolder folder;
    std::filesystem::create_directories(folder / "tree/VIDEO_TS");
    std::ofstream(folder / "tree/VIDEO_TS/VIDEO_TS.IFO") << "ifo";
    const std::string command = "xorriso -as mkisofs -quiet -R -J -V FILM -o '" + (folder / "v.iso")
        + "' '" + (folder / "tree") + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const P<CAnvilDisc> disc = openImage(folder / "v.iso");
    ASSERT_TRUE(disc);
    EXPECT_TRUE(disc->HasVideo());
    EXPECT_EQ(disc->GetText(0), "FILM");
}

// Media mounted where desktops mount them are drives; an optical drive's own mount is not
// listed twice, nor is a place mounted over again.
TEST(DiscImage, MountedMediaAreListedAsDrives)
{
    const std::vector<tovu::posix::MountEntry> mounts = tovu::posix::parseMountInfo(
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "40 22 8:17 / /media/alice/MY\\040STICK rw,nosuid shared:2 - vfat /dev/sdb1 rw\n"
        "41 22 11:0 / /run/media/bob/AUDIOCD ro,nosuid shared:3 - iso9660 /dev/sr0 ro\n"
        "42 22 7:3 / /run/media/bob/DISC2 ro,nosuid shared:4 - iso9660 /dev/loop3 ro\n"
        "43 22 0:50 / /media/cdrom rw,relatime shared:5 - autofs systemd-1 rw\n"
        "44 22 8:2 / /home rw,relatime shared:6 - ext4 /dev/sda2 rw\n"
        "45 22 8:3 / /mediafiles rw,relatime shared:7 - ext4 /dev/sda3 rw\n"
        "46 40 8:33 / /media/alice/MY\\040STICK rw,nosuid shared:8 - vfat /dev/sdc1 rw\n"
        "broken line\n"
        "47 22 8:4 / /media rw - tmpfs tmpfs rw\n");
    std::vector<std::string> listed;
    for (const CDiscDevice::Drive& drive : CDiscDevice::ListMountedMedia(mounts, {"/dev/sr0"}))
        listed.push_back(std::string((drive.name + "|" + drive.source).utf8_str()));
    EXPECT_EQ(
        listed,
        (std::vector<std::string>{"MY STICK|/media/alice/MY STICK", "DISC2|/run/media/bob/DISC2"}));
}

// A folder reads like a mounted data disc named after the folder: its top entries (names that
// are not UTF-8 read as Windows-1252), with MP3 files from the first making it all MP3 and a
// VIDEO_TS folder making it a video disc.
TEST(DiscImage, FolderReadsLikeADataDisc)
{
    const ScratchFolder folder;
    std::filesystem::create_directories(folder / "Album/Bonus");
    std::ofstream(folder / "Album/1.mp3") << "one";
    std::ofstream(folder / "Album/2.MP3") << "two!";
    std::filesystem::create_directories(folder / "Film/VIDEO_TS");
    // A name written in Windows-1252 where names are UTF-8.
    std::filesystem::create_directories(folder / "Copied");
    std::ofstream(folder / "Copied/Don\x92t.mp3") << "three";
    struct Case
    {
        std::string path;
        const char* title;
        std::vector<std::string> names;
        bool allMP3, video;
    };
    const Case cases[] = {
        {folder / "Album/", "Album", {"1.mp3", "2.MP3", "Bonus"}, false, false},
        {folder / "Film", "Film", {"VIDEO_TS"}, false, true},
        {folder / "Copied", "Copied", {"Don\xE2\x80\x99t.mp3"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const P<CAnvilDisc> disc = openImage(c.path);
        ASSERT_TRUE(disc);
        EXPECT_TRUE(disc->HasData());
        EXPECT_FALSE(disc->HasAudio());
        EXPECT_EQ(disc->HasVideo(), c.video);
        EXPECT_FALSE(disc->GetDiscInfo());
        EXPECT_EQ(disc->GetText(0), c.title);
        std::vector<std::string> names;
        for (int i = 0; i < disc->GetItemCount(); ++i)
            names.push_back(std::string(disc->GetItem(i)->GetText(0).utf8_str()));
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(disc->IsAllMP3(), c.allMP3);
    }
    const P<CAnvilDisc> album = openImage(folder / "Album");
    ASSERT_TRUE(album);
    EXPECT_EQ(album->GetItem(1)->GetFileName().GetFullPath(),
              wxString::FromUTF8(folder / "Album/2.MP3"));
    EXPECT_EQ(album->GetItem(1)->size, 4);
    EXPECT_TRUE(album->GetItem(2)->folder);
}

TEST(DiscImage, DrivesListImagesOfTheSettingAndReopenAfterClose)
{
    const DiscImages images("audio");
    ASSERT_TRUE(images.ok());
    const std::string cue = images.path("titled.cue");
    wxStringInputStream settings("[DiscImages]\nImage1=" + wxString::FromUTF8(cue)
                                 + "\nImage2=/no/such/image.cue\n");
    wxFileConfig config(settings);
    const std::vector<wxString> named = CAnvil::ReadImageSetting(config);
    ASSERT_EQ(named.size(), 2u);

    const P<CAnvil> session = CAnvil::Create(named);
    // Missing images are not listed; optical drives of the machine come first.
    ASSERT_GE(session->GetDriveCount(), 1);
    const P<CAnvilDrive> drive = session->GetDrive(session->GetDriveCount() - 1);
    EXPECT_EQ(drive->GetDisplayName(), "Drive " + wxString::FromUTF8(cue) + " [titled.cue]");
    const P<CAnvilDisc> first = drive->OpenDisc();
    ASSERT_TRUE(first);
    first->ReadContents();
    EXPECT_EQ(drive->OpenDisc().get(), first.get());
    session->CloseDiscs();
    const P<CAnvilDisc> second = drive->OpenDisc();
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), first.get());
    EXPECT_FALSE(second->AreContentsRead());
}

TEST(DiscImage, FailuresLeaveTheReasonAsLastError)
{
    const ScratchFolder folder;
    std::ofstream(folder / "junk.iso") << std::string(40000, 'x');
    // Named pipes with no writer: opening one to read would wait for ever.
    ASSERT_EQ(::mkfifo((folder / "pipe.iso").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder / "sheet.cue").c_str(), 0600), 0);
    std::ofstream(folder / "sheet.bin") << std::string(2352 * 100, '\0');
    struct Case
    {
        std::string image;
        int code;
    };
    const Case cases[] = {
        {folder / "junk.iso", kDiscUnsupportedFormat},
        {folder / "gone", kDiscNotFound},
        {folder / "pipe.iso", kDiscUnsupportedFormat},
        {folder / "sheet.bin", kDiscNoCueSheet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const P<CAnvil> session = CAnvil::Create({});
        EXPECT_FALSE(
            CAnvilDrive::Create(session.get(), -1, "x", wxString::FromUTF8(c.image))->OpenDisc());
        EXPECT_EQ(session->GetLastError(), c.code);
        EXPECT_EQ(session->GetLastErrorText(),
                  CAnvil::ErrorText(c.code, wxString::FromUTF8(c.image)));
    }
}

/// Checks the disc of `image` against what the script printed for `sheet`: its tracks with their
/// starts and lengths as cdrdao reads them and the disc id libdiscid gives that table of
/// contents, the titles and performers where an independent reader printed them, and, where
/// `dataTitle` is given, the volume of its data track first (and the one file of a data disc).
void expectAsIndependentToolsRead(const DiscImages& images, const std::string& image,
                                  const std::string& sheet, const char* dataTitle)
{
    P<CDiscDevice> device;
    try {
        device = CDiscDevice::Open(wxString::FromUTF8(images.path(image)));
    } catch (const CDiscAccessError& error) {
        ADD_FAILURE() << tovu::toUTF8Bytes(error.getDetail());
        return;
    }
    ASSERT_EQ(std::to_string(device->GetTrackCount()), images.value("tracks " + sheet));
    for (int i = 0; i < device->GetTrackCount(); ++i) {
        const std::string track = sheet + " " + std::to_string(i + 1);
        EXPECT_EQ(std::to_string(device->GetTrackStart(i)), images.value("start " + track));
        EXPECT_EQ(std::to_string(device->GetTrackLength(i)), images.value("length " + track));
    }
    const P<CAnvilDisc> disc = openImage(images.path(image));
    ASSERT_TRUE(disc);
    EXPECT_EQ(disc->HasData(), dataTitle != nullptr);
    if (dataTitle) {
        EXPECT_EQ(disc->GetText(0), dataTitle);
        EXPECT_EQ(disc->HasAudio(), device->GetAudioSegmentCount() > 0);
        if (!disc->HasAudio()) {
            ASSERT_EQ(disc->GetItemCount(), 1);
            EXPECT_EQ(disc->GetItem(0)->GetText(0), "readme.txt");
        }
    }
    if (const P<freedb::CFreeDBDiscInfo> info = disc->GetDiscInfo()) {
        char id[16];
        std::snprintf(id, sizeof id, "%08x", unsigned(info->getDiscId()));
        EXPECT_EQ(id, images.value("discid " + sheet));
    } else {
        EXPECT_EQ(images.value("discid " + sheet), "");
    }
    if (!disc->HasAudio())
        return;
    for (int t = 0; t <= disc->GetItemCount(); ++t) {
        for (const auto& [field, name] : {std::pair(0, "title "), std::pair(1, "performer ")}) {
            const std::string expected = images.value(name + sheet + " " + std::to_string(t));
            const wxString got =
                t == 0 ? disc->GetText(field) : disc->GetItem(t - 1)->GetText(field);
            if (!expected.empty()) {
                EXPECT_EQ(got, wxString::FromUTF8(expected)) << name << t;
            }
        }
    }
}

// Sheets read as cdrdao reads them, the titles as cd-info reads them, in the sheet's own
// encoding (UTF-8, Windows-1252, UTF-16). A bin is read through the sheet of its folder that
// names it.
TEST(DiscImage, SheetsAreReadAsCdrdaoAndCdInfoReadThem)
{
    const DiscImages images("sheets");
    ASSERT_TRUE(images.ok());
    struct Case
    {
        const char* image;
        const char* sheet;
        /// The volume of the data track first; null without one.
        const char* dataTitle;
    };
    const Case cases[] = {
        {"My Album.cue", "My Album.cue", nullptr},
        // "Some Album.bin" beside it holds other tracks.
        {"Some Album.cue", "Some Album.cue", nullptr},
        {"bom.cue", "bom.cue", nullptr},
        {"image.bin", "My Album.cue", nullptr},
        {"d1.bin", "Some Album.cue", nullptr},
        {"pregap.cue", "pregap.cue", nullptr},
        {"postgap.cue", "postgap.cue", nullptr},
        {"index00.cue", "index00.cue", nullptr},
        {"lower.cue", "lower.cue", nullptr},
        // Track 1 starts late in its file, and has an INDEX 02.
        {"late.cue", "late.cue", nullptr},
        // Three FILE lines naming one bin.
        {"same-file.cue", "same-file.cue", nullptr},
        {"split.cue", "split.cue", nullptr},
        {"wave.cue", "wave.cue", nullptr},
        {"utf8.cue", "utf8.cue", nullptr},
        {"utf8-bom.cue", "utf8-bom.cue", nullptr},
        {"latin1.cue", "latin1.cue", nullptr},
        {"cdtext.cue", "cdtext.cue", nullptr},
        {"mixed-gap.cue", "mixed-gap.cue", "MIXGAP"},
        {"data2048.cue", "data2048.cue", "SHEETDATA"},
        {"data2336.cue", "data2336.cue", "MODETWO"},
        {"relative.toc", "relative.toc", nullptr},
        // In Windows-1252, naming "Café.bin" in its own bytes where the file's name is UTF-8.
        {"cp1252.cue", "cp1252.cue", nullptr},
        {"utf16le.cue", "utf16le.cue", nullptr},
        {"utf16be.cue", "utf16be.cue", nullptr},
        // Classic Mac line ends.
        {"mac.cue", "mac.cue", nullptr},
        // Padded with Ctrl-Z and zero bytes.
        {"padded.cue", "padded.cue", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        expectAsIndependentToolsRead(images, c.image, c.sheet, c.dataTitle);
    }
    // An ISO 9660 image saved as .bin, which no sheet names, is a data disc.
    const P<CAnvilDisc> iso = openImage(images.path("iso.bin"));
    ASSERT_TRUE(iso);
    EXPECT_EQ(iso->GetText(0), "ISOBIN");
    ASSERT_EQ(iso->GetItemCount(), 1);
    EXPECT_EQ(iso->GetItem(0)->GetText(0), "readme.txt");
}

// Toc files in the shapes cdrdao writes (read-cd with CD-Text and its language map, pregaps kept
// in the image or given as PREGAP, a mixed-mode disc in one file, data alone) and written by
// hand read as cdrdao reads them, their texts as toc2cddb reads them. A bin is read through the
// toc file that names it.
TEST(DiscImage, TocFilesAreReadAsCdrdaoReadsThem)
{
    const DiscImages images("tocs");
    ASSERT_TRUE(images.ok());
    const std::pair<const char*, const char*> cases[] = {
        {"read-cd.toc", nullptr}, {"kept-pregaps.toc", nullptr}, {"pregap.toc", nullptr},
        {"forms.toc", nullptr},   {"mixed.toc", "MIXTOC"},       {"utf8.toc", nullptr},
        {"data.toc", "TOCDATA"},  {"raw.toc", "RAWTOC"},         {"cp1252.toc", nullptr},
        {"mac.toc", nullptr},     {"utf16.toc", nullptr},
    };
    for (const auto& [toc, dataTitle] : cases) {
        SCOPED_TRACE(toc);
        expectAsIndependentToolsRead(images, toc, toc, dataTitle);
    }
    SCOPED_TRACE("mixed.bin");
    expectAsIndependentToolsRead(images, "mixed.bin", "mixed.toc", "MIXTOC");
}

// What cannot be read is refused with the reason and the file it concerns, named as the sheet
// writes it; a bin is read through whichever of the sheets naming it reads.
TEST(DiscImage, ImagesThatCannotBeReadSayWhyAndWhich)
{
    const ScratchFolder folder;
    const std::string track = "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    const std::string sectors(2352 * 100, '\0');
    std::ofstream(folder / "gone.cue") << "FILE \"gone.bin\" BINARY\n" << track;
    std::ofstream(folder / "latin1.cue") << "FILE \"Gr\xF6\xDF\xE9.bin\" BINARY\n" << track;
    std::ofstream(folder / "song.wav") << sectors;
    std::ofstream(folder / "wave.cue") << "FILE \"song.wav\" WAVE\n" << track;
    std::ofstream(folder / "song.mp3") << sectors;
    std::ofstream(folder / "mp3.cue") << "FILE \"song.mp3\" MP3\n" << track;
    std::ofstream(folder / "flac.cue") << "FILE \"song.flac\" WAVE\n" << track;
    std::ofstream(folder / "lone.bin") << sectors;
    std::ofstream(folder / "c.bin") << sectors;
    std::ofstream(folder / "bad.cue") << "FILE \"c.bin\" BINARY\n  TRACK one AUDIO\n";
    std::ofstream(folder / "zeros.bin") << sectors;
    std::ofstream(folder / "nofs.cue") << "FILE \"zeros.bin\" BINARY\n  TRACK 01 MODE1/2352\n"
                                          "    INDEX 01 00:00:00\n";
    // Two sheets name x.bin: the first in name order is broken, the second reads.
    std::ofstream(folder / "x.bin") << sectors;
    std::ofstream(folder / "a.cue") << "FILE \"x.bin\" BINARY\n" << track << "BOGUS\n";
    std::ofstream(folder / "b.cue") << "FILE \"x.bin\" BINARY\n" << track;
    // Both sheets naming y.bin are broken: the first one's reason.
    std::ofstream(folder / "y.bin") << sectors;
    std::ofstream(folder / "y1.cue") << "FILE \"y.bin\" BINARY\n  TRACK 01 AUDIO\n";
    std::ofstream(folder / "y2.cue") << "FILE \"y.bin\" BINARY\n" << track << "INDEX 02 9:99:99\n";
    // Files that are no files of a disc: a named pipe with no writer (opening it to read would
    // wait for ever), a folder, a device.
    ASSERT_EQ(::mkfifo((folder / "pipe.bin").c_str(), 0600), 0);
    std::ofstream(folder / "pipe.cue") << "FILE \"pipe.bin\" BINARY\n" << track;
    std::filesystem::create_directory(folder / "sub");
    std::ofstream(folder / "folder.cue") << "FILE \"sub\" BINARY\n" << track;
    std::ofstream(folder / "zero.cue") << "FILE \"/dev/zero\" BINARY\n" << track;
    // Past the caps: over 100 hours of postgaps, over 1 MB of sheet.
    std::string hours = "FILE \"x.bin\" BINARY\n";
    for (int i = 1; i <= 99; ++i)
        hours += "TRACK " + std::to_string(i) + " AUDIO\nINDEX 01 00:00:00\nPOSTGAP 99:59:74\n";
    std::ofstream(folder / "hours.cue") << hours;
    std::ofstream(folder / "large.cue") << "REM " << std::string(1024 * 1024, 'x') << "\n";
    // Toc files: a file shorter than the toc reads, a word out of place, data of no file
    // system, a missing file, a file the sheet reads a track after.
    std::ofstream(folder / "long.toc") << "CD_DA\nTRACK AUDIO\nFILE \"x.bin\" 0 99:00:00\n";
    std::ofstream(folder / "word.toc") << "CD_DA\nTRACK AUDIO\nFILEX \"x.bin\" 0\n";
    std::ofstream(folder / "nofs.toc") << "CD_ROM\nTRACK MODE1\nDATAFILE \"zeros.bin\"\n";
    std::ofstream(folder / "gone.toc") << "CD_DA\nTRACK AUDIO\n\nFILE \"gone.wav\" 0\n";
    struct Case
    {
        const char* image;
        int code;
        /// What the reason names.
        std::string named;
    };
    const Case cases[] = {
        {"gone.cue", kDiscSheetFault,
         "Line 1 of the cue sheet \"" + (folder / "gone.cue") + "\" names \""
             + (folder / "gone.bin") + "\", which does not exist."},
        {"latin1.cue", kDiscSheetFault,
         "names \"" + (folder / "Gr\xC3\xB6\xC3\x9F\xC3\xA9.bin") + "\", which does not exist."},
        {"wave.cue", kDiscSheetFault, folder / "song.wav"},
        {"mp3.cue", kDiscSheetFault, "names the sound file \"" + (folder / "song.mp3")},
        {"flac.cue", kDiscSheetFault, folder / "song.flac"},
        {"lone.bin", kDiscNoCueSheet, folder / "lone.bin"},
        {"bad.cue", kDiscSheetFault, "Line 2 of the cue sheet \"" + (folder / "bad.cue")},
        {"nofs.cue", kDiscSheetFault,
         "The data track of the cue sheet \"" + (folder / "nofs.cue") + "\" holds no ISO 9660"},
        {"x.bin", kDiscNoError, ""},
        {"y.bin", kDiscSheetFault, "Line 2 of the cue sheet \"" + (folder / "y1.cue")},
        {"pipe.cue", kDiscSheetFault,
         "Line 1 of the cue sheet \"" + (folder / "pipe.cue") + "\" names \""
             + (folder / "pipe.bin") + "\", which is a folder, a device or a pipe"},
        {"folder.cue", kDiscSheetFault, "names \"" + (folder / "sub") + "\", which is a folder"},
        {"zero.cue", kDiscSheetFault, "names \"/dev/zero\", which is a folder, a device"},
        {"hours.cue", kDiscSheetFault,
         "Line 182 of the cue sheet \"" + (folder / "hours.cue")
             + "\" starts a track that ends more than 100 hours into the disc"},
        {"large.cue", kDiscSheetFault,
         "The cue sheet \"" + (folder / "large.cue") + "\" is larger than 1 MB"},
        {"long.toc", kDiscSheetFault,
         "Line 3 of the toc file \"" + (folder / "long.toc") + "\" reads more of \""
             + (folder / "x.bin") + "\" than it holds."},
        {"word.toc", kDiscSheetFault,
         "Line 3 of the toc file \"" + (folder / "word.toc") + "\" gives \"FILEX\" where"},
        {"nofs.toc", kDiscSheetFault, "The data track of the toc file \"" + (folder / "nofs.toc")},
        {"gone.toc", kDiscSheetFault,
         "Line 4 of the toc file \"" + (folder / "gone.toc") + "\" names \"" + (folder / "gone.wav")
             + "\", which does not exist."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const P<CAnvil> session = CAnvil::Create({});
        const P<CAnvilDisc> disc =
            CAnvilDrive::Create(session.get(), -1, "x", wxString::FromUTF8(folder / c.image))
                ->OpenDisc();
        EXPECT_EQ(session->GetLastError(), c.code);
        EXPECT_EQ(bool(disc), c.code == kDiscNoError);
        const std::string reason(session->GetLastErrorText().utf8_str());
        EXPECT_NE(reason.find(c.named), std::string::npos) << reason;
    }
}

std::string bigEndian(uint64_t value, int bytes)
{
    std::string text;
    for (int i = bytes - 1; i >= 0; --i)
        text += char(value >> (8 * i) & 0xFF);
    return text;
}

/// An NRG image of `sectors` silent audio sectors with the footer chunks `chunks`; the offset
/// at its end is the footer's unless `offset` is given.
std::string nrgImage(int sectors, const std::string& chunks, int64_t offset = -1)
{
    const std::string data(size_t(sectors) * 2352, '\0');
    return data + chunks + "NER5"
        + bigEndian(uint64_t(offset < 0 ? int64_t(data.size()) : offset), 8);
}

std::string nrgChunk(const char* id, const std::string& data)
{
    return std::string(id) + bigEndian(data.size(), 4) + data;
}

// Footers that the library trusts and then reads past are refused before it sees them; a
// sound one is read.
TEST(DiscImage, NrgFootersThatDoNotFitAreRefused)
{
    const ScratchFolder folder;
    // One audio track of all 300 sectors: start, length, mode 7, start sector, reserved.
    const std::string track = bigEndian(0, 8) + bigEndian(300 * 2352, 8) + bigEndian(7, 4)
        + bigEndian(0, 4) + bigEndian(0, 8);
    const std::string end = nrgChunk("END!", "");
    struct Case
    {
        const char* name;
        std::string bytes;
        int code;
    };
    const Case cases[] = {
        {"sound", nrgImage(300, nrgChunk("ETN2", track) + end), kDiscNoError},
        {"footer alone", "NER5", kDiscUnsupportedFormat},
        {"offset past the end", nrgImage(300, nrgChunk("ETN2", track) + end, 1 << 30),
         kDiscUnsupportedFormat},
        {"chunk past the footer", nrgImage(300, "ETN2" + bigEndian(4000, 4) + track + end),
         kDiscUnsupportedFormat},
        {"CUEX of an odd count", nrgImage(300, nrgChunk("CUEX", std::string(24, '\0')) + end),
         kDiscUnsupportedFormat},
        {"no tracks", nrgImage(300, nrgChunk("MTYP", bigEndian(1, 4)) + end),
         kDiscUnsupportedFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / (std::string(c.name) + ".nrg");
        std::ofstream(path, std::ios::binary) << c.bytes;
        const P<CAnvil> session = CAnvil::Create({});
        const P<CAnvilDisc> disc =
            CAnvilDrive::Create(session.get(), -1, "x", wxString::FromUTF8(path))->OpenDisc();
        EXPECT_EQ(session->GetLastError(), c.code);
        if (c.code != kDiscNoError)
            continue;
        ASSERT_TRUE(disc);
        ASSERT_EQ(disc->GetItemCount(), 1);
        EXPECT_NEAR(disc->GetItem(0)->length, 4.0, 1.0 / 75);
    }
}

TEST(DiscImage, ErrorTexts)
{
    const std::pair<int, const char*> cases[] = {
        {0, "No error occurred."},        {18, "There is no disc in the drive."},
        {40, "The source disc is lost."}, {41, "Unknown error 41."},
        {-3, "Unknown error -3."},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(CAnvil::ErrorText(code), text) << code;
    const wxString permission = CAnvil::ErrorText(kDiscNoPermission, "cdrom");
    EXPECT_NE(permission.Find("\"cdrom\""), wxNOT_FOUND) << permission;
    EXPECT_EQ(CAnvil::ErrorText(kDiscAccessDenied), "You are not allowed to read it.");
}

} // namespace
} // namespace slx::test
