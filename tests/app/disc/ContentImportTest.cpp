// Contents imported from disc images and from a content provider.
#include "tests/app/disc/DiscImageSupport.h"

#include "app/disc/CAnvil.h"
#include "app/disc/CAnvilDisc.h"
#include "app/disc/CAnvilDrive.h"
#include "app/disc/CStatusProgress.h"
#include "app/disc/ContentImport.h"
#include "app/disc/IContentProvider.h"
#include "app/disc/IProgress.h"

#include "app/core/Enumerations.h"

#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/xrc/xmlres.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace slx::test {
namespace {

using tovu::P;

// The map is keyed by the display file name, whatever the item's title is. Two items with the same
// display name would share one entry and the later one would win, so a caller that checks the size
// of the map also checks that the names differ. Audio tracks carry an empty display name and would
// all fall into one entry.
std::map<std::string, P<CContentItem>> byTitleOrName(const CContent& content)
{
    std::map<std::string, P<CContentItem>> items;
    for (int i = 0; i < content.GetItemCount(); ++i) {
        const P<CContentItem> item = content.GetItem(i);
        // The key is the UTF-8 form of the name, so a lookup with a literal such as "three
        // ä%20.mp3" does not depend on the locale the tests run in.
        items[std::string(item->displayFileName.utf8_str())] = item;
    }
    return items;
}

/// Records the last range and the texts it was given.
class RecordingProgress : public IProgress
{
public:
    void SetText(const wxString& text) override { texts.push_back(text); }
    void SetProgress(int value, int range) override
    {
        // The highest value is kept, not the last one, so a closing call with a small value cannot
        // hide how far the import came. It starts at -1, which tells "never called" apart from a
        // report of 0.
        maxValue = std::max(maxValue, value);
        lastRange = range;
    }

    // Texts are kept in the order they came; the tests read the first one as the heading of the
    // import.
    std::vector<wxString> texts;
    int maxValue = -1;
    int lastRange = -1;
};

TEST(ContentImport, AudioImageGivesTitledTracksWithDiscDurations)
{
    const DiscImages images("audio");
    ASSERT_TRUE(images.ok());
    const P<CAnvilDisc> disc = openImage(images.path("titled.cue"));
    ASSERT_TRUE(disc);
    RecordingProgress progress;
    const P<CContent> content = ImportContentFromDisc(disc, &progress);
    EXPECT_EQ(content->title, "Own Disc Title");
    EXPECT_EQ(content->subtitle, "");
    EXPECT_EQ(content->type, ContentType::Audio);
    ASSERT_EQ(content->GetItemCount(), 3);
    const char* titles[] = {"Song A", "Song B", "Song C"};
    const double seconds[] = {4.2, 2.5, 3.1};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const P<CContentItem> item = content->GetItem(i);
        EXPECT_EQ(item->title, titles[i]);
        EXPECT_TRUE(item->hasDuration);
        // The tolerance is one CD frame, 1/75 of a second, because a disc counts in whole frames:
        // 4.2 s is exactly 315 frames, but 2.5 s would be 187.5 and 3.1 s would be 232.5, so those
        // two have to be rounded.
        EXPECT_NEAR(item->duration, seconds[i], 1.0 / 75);
        EXPECT_FALSE(item->hasSize);
        // The flag and the text are separate: a track counts as having a display file name
        // although that name is empty.
        EXPECT_TRUE(item->hasDisplayFileName);
        EXPECT_EQ(item->displayFileName, "");
        EXPECT_EQ(item->type, ContentType::Audio);
    }
    EXPECT_EQ(progress.texts.front(), "Importing Disc Content");
    // Three tracks report values up to 2, so the count starts at 0. The last call passes a range
    // of 0 instead of the number of tracks, which is why the recorder keeps the last range and not
    // the largest.
    EXPECT_EQ(progress.maxValue, 2);
    EXPECT_EQ(progress.lastRange, 0);
}

/// The status windows among the top-level windows.
int statusWindows()
{
    // A top-level window can stay in wxTopLevelWindows for a while after its destruction has
    // begun, so windows already being deleted are not counted.
    int count = 0;
    for (wxWindow* window : wxTopLevelWindows)
        if (dynamic_cast<CStatusFrame*>(window) && !window->IsBeingDeleted())
            ++count;
    return count;
}

TEST(ContentImport, StatusWindowShowsTheImportAndIsGoneAfter)
{
    const wxString resources = wxString(SKIN_DIR) + "/slx.xrc";
    // XRC can only build windows of classes whose handlers are registered, so the handlers and the
    // resource file are both in place before the status window is made.
    wxXmlResource::Get()->InitAllHandlers();
    ASSERT_TRUE(wxXmlResource::Get()->Load(resources));
    const DiscImages images("audio");
    ASSERT_TRUE(images.ok());
    const P<CAnvilDisc> disc = openImage(images.path("titled.cue"));
    ASSERT_TRUE(disc);
    {
        // The inner block bounds the life of the progress object: one status window exists while
        // it lives, and its destructor runs before the count is taken again.
        CStatusProgress progress(nullptr);
        EXPECT_EQ(statusWindows(), 1);
        EXPECT_EQ(ImportContentFromDisc(disc, &progress)->GetItemCount(), 3);
    }
    // wxWidgets finishes off destroyed top-level windows from the event loop, so the loop runs
    // briefly before the window is expected to be gone.
    testsupport::RunEventLoop(50);
    EXPECT_EQ(statusWindows(), 0);
    // The resource object is global to the process, so the file is unloaded again to leave it as
    // the next test expects it.
    wxXmlResource::Get()->Unload(resources);
}

// Titles come from the tags (a file without MPEG audio keeps its name), durations are
// whole seconds equal to ffprobe's, sub-folders are one entry.
TEST(ContentImport, Mp3IsoGivesTagTitlesAndWholeSecondDurations)
{
    const DiscImages images("mp3");
    ASSERT_TRUE(images.ok());
    const DiskStreams streams;
    const P<CAnvilDisc> disc = openImage(images.path("mp3.iso"));
    ASSERT_TRUE(disc);
    // The progress argument may be null; the import then runs without reporting.
    const P<CContent> content = ImportContentFromDisc(disc, nullptr);
    EXPECT_EQ(content->title, "MP3DISC");
    // The sub-folder is not an MP3 file: a data content.
    EXPECT_EQ(content->type, ContentType::Data);
    const auto items = byTitleOrName(*content);
    // Six distinct names are expected: three tagged songs and three entries that fall back to
    // their names. Stopping here keeps the lookups with at() below from throwing.
    ASSERT_EQ(items.size(), 6u);
    struct Expected
    {
        const char* name;
        const char* title;
    };
    // The names cover an extension in capitals, a letter outside ASCII and a "%20" that has to
    // stay as it is and not turn into a space.
    const Expected tagged[] = {
        {"one.mp3", "First Song"}, {"Two.MP3", "Second Song"}, {"three ä%20.mp3", "Third Song"}};
    for (const Expected& e : tagged) {
        SCOPED_TRACE(e.name);
        const P<CContentItem> item = items.at(e.name);
        EXPECT_EQ(item->title, e.title);
        ASSERT_TRUE(item->hasDuration);
        // Exact comparison of doubles works here because the durations are whole seconds, which a
        // double holds without rounding.
        EXPECT_EQ(item->duration, std::stod(images.value(std::string("duration ") + e.name)));
        EXPECT_TRUE(item->hasSize);
    }
    // An MP3 file without a title, a sub-folder and a playlist all take their file name as title
    // and get no duration.
    for (const char* name : {"untitled.mp3", "Extra", "list.m3u"}) {
        SCOPED_TRACE(name);
        const P<CContentItem> item = items.at(name);
        EXPECT_EQ(item->title, name);
        EXPECT_FALSE(item->hasDuration);
    }
}

// One song chosen among documents and pictures is an audio list of that song alone, titled
// like its file; the folder itself still reads as data.
TEST(ContentImport, OneMp3FileIsAnAudioListOfThatSong)
{
    const DiscImages images("mp3");
    ASSERT_TRUE(images.ok());
    const DiskStreams streams;
    const ScratchFolder folder;
    std::filesystem::create_directories(folder / "Downloads");
    std::ofstream(folder / "Downloads/report.pdf") << "%PDF-1.4";
    std::ofstream(folder / "Downloads/photo.jpg") << "jpeg";
    std::filesystem::copy_file(images.path("tree/one.mp3"), folder / "Downloads/one.mp3");

    const P<CContent> song =
        ImportContentFromDisc(openImage(folder / "Downloads/one.mp3"), nullptr);
    EXPECT_EQ(song->type, ContentType::Audio);
    // The content's title is the file name without its extension, while the item's title below
    // comes from the tag, so the two differ for the same file.
    EXPECT_EQ(song->title, "one");
    ASSERT_EQ(song->GetItemCount(), 1);
    const P<CContentItem> item = song->GetItem(0);
    EXPECT_EQ(item->title, "First Song");
    EXPECT_EQ(item->duration, std::stod(images.value("duration one.mp3")));
    EXPECT_EQ(item->size, int64_t(std::filesystem::file_size(folder / "Downloads/one.mp3")));
    EXPECT_EQ(item->file.GetFullPath(), wxString::FromUTF8(folder / "Downloads/one.mp3"));

    // The same folder opened as a whole lists all three files, and the document and the picture
    // make it a data content.
    const P<CContent> all = ImportContentFromDisc(openImage(folder / "Downloads"), nullptr);
    EXPECT_EQ(all->type, ContentType::Data);
    EXPECT_EQ(all->title, "Downloads");
    EXPECT_EQ(all->GetItemCount(), 3);
}

TEST(ContentImport, VideoFoldersAreLeftOut)
{
    const ScratchFolder folder;
    // The lower-case "audio_ts" checks that the folder is recognised without regard to case.
    // Besides the two video folders, one ordinary file is left to be listed.
    for (const char* path : {"tree/VIDEO_TS/VIDEO_TS.IFO", "tree/audio_ts/x", "tree/extra.txt"}) {
        std::filesystem::create_directories(std::filesystem::path(folder / path).parent_path());
        std::ofstream(folder / path) << "x";
    }
    // The Rock Ridge and Joliet extensions (-R and -J) keep the long and lower-case names, which a
    // plain ISO 9660 name would not. The tool's messages are dropped, so a failure shows in the
    // exit status alone.
    const std::string command = "xorriso -as mkisofs -quiet -R -J -V FILM -o '" + (folder / "v.iso")
        + "' '" + (folder / "tree") + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const P<CContent> content = ImportContentFromDisc(openImage(folder / "v.iso"), nullptr);
    // The video folder decides the type of the content although it does not appear among the
    // items.
    EXPECT_EQ(content->type, ContentType::Video);
    ASSERT_EQ(content->GetItemCount(), 1);
    EXPECT_EQ(content->GetItem(0)->title, "extra.txt");
}

// Serves a content from a table the test fills in. The returned pointers point into the strings of
// this object, so the table must not change while an import is reading it.
class TableProvider : public IContentProvider
{
public:
    struct Item
    {
        std::u16string title;
        std::u16string file;
        std::u16string display;
        double duration;
        int64_t size;
    };

    int GetContentType() override { return type; }
    // The project name differs from any title used here, so a title taken from the wrong getter
    // would be noticed.
    const char16_t* GetProjectName() override { return u"Burned"; }
    const char16_t* GetTitle() override { return title.empty() ? nullptr : title.c_str(); }
    const char16_t* GetSubtitle() override { return u""; }
    int GetItemCount() override { return int(items.size()); }
    // An index outside the table makes at() throw, so an import that asks for one item too many
    // fails the test.
    const char16_t* GetItemTitle(int i) override { return text(items.at(size_t(i)).title); }
    const char16_t* GetItemFileName(int i) override { return text(items.at(size_t(i)).file); }
    const char16_t* GetItemDisplayFileName(int i) override
    {
        return text(items.at(size_t(i)).display);
    }
    double GetItemDuration(int i) override { return items.at(size_t(i)).duration; }
    int64_t GetItemSize(int i) override { return items.at(size_t(i)).size; }

    int type = 0;
    std::u16string title;
    std::vector<Item> items;

private:
    static const char16_t* text(const std::u16string& value)
    {
        // An empty string in the table reaches the import as a null pointer, whereas the subtitle
        // is given as an empty string; both ways of saying "no text" are thus covered.
        return value.empty() ? nullptr : value.c_str();
    }
};

std::u16string u16(const std::string& ascii)
{
    // Each byte becomes one UTF-16 unit, which is right for ASCII alone, so the path of the
    // scratch folder must be ASCII too.
    return std::u16string(ascii.begin(), ascii.end());
}

TEST(ContentImport, ProviderItemsAndTheirFiles)
{
    const DiskStreams streams;
    const ScratchFolder folder;
    // The width pads the single letter with spaces on the left: 4999 spaces and one "d" make a
    // file of 5000 bytes.
    std::ofstream(folder / "data.bin") << std::setw(5000) << 'd';
    std::ofstream(folder / "broken.mp3") << "no audio";
    TableProvider provider;
    provider.type = 4;
    provider.title = std::u16string(u"Backup");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The rows run from a plain file to no file at all. Zero, negative and not-a-number durations
    // mean "unknown", and so do sizes of zero or below; an infinite duration is a value to be
    // limited.
    provider.items = {
        {u"Named", u16(folder / "data.bin"), u"data.bin", 0.0, 0},
        {u"", u16(folder / "gone.mp3"), u"gone.mp3", -1.0, -5},
        {u"", u16(folder / "broken.mp3"), u"", nan, 7},
        {u"", u"", u"", inf, 0},
    };
    RecordingProgress progress;
    const P<CContent> content = ImportContentFromProvider(provider, &progress);
    EXPECT_EQ(content->type, ContentType::Data);
    EXPECT_EQ(content->title, "Backup");
    EXPECT_EQ(progress.texts.front(), "Importing Content");
    ASSERT_EQ(content->GetItemCount(), 4);

    const P<CContentItem> named = content->GetItem(0);
    EXPECT_EQ(named->title, "Named");
    EXPECT_TRUE(named->hasSize);
    // The provider gave a size of 0, so the size was taken from the file itself.
    EXPECT_EQ(named->size, 5000);
    EXPECT_FALSE(named->hasDuration);

    // A file that cannot be opened keeps its name and never ends the import.
    const P<CContentItem> gone = content->GetItem(1);
    EXPECT_EQ(gone->title, "gone.mp3");
    EXPECT_FALSE(gone->hasSize);
    EXPECT_FALSE(gone->hasDuration);

    const P<CContentItem> broken = content->GetItem(2);
    // With neither a title nor a display name the item stays untitled; the path of the file is not
    // used in their place.
    EXPECT_FALSE(broken->hasTitle);
    // A positive size from the provider is kept as given, even though the file holds the 8 bytes
    // of "no audio".
    EXPECT_EQ(broken->size, 7);
    EXPECT_FALSE(broken->hasDuration);

    const P<CContentItem> endless = content->GetItem(3);
    EXPECT_FALSE(endless->hasTitle);
    EXPECT_TRUE(endless->hasDuration);
    // Infinity is cut to the longest duration allowed instead of being dropped like not-a-number.
    EXPECT_EQ(endless->duration, kMaxDurationSeconds);
}

} // namespace
} // namespace slx::test
