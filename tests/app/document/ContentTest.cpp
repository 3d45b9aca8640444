/*
 * Pins down how a content list turns placeholder texts into display strings and how it survives
 * being written to XML and read back. The tests fill a CContent from helper-made or hand-set
 * items, then call ExpandContentId with a text and a row, where -1 stands for no item row.
 * Durations and sizes count through their has-flags, so a test sets value and flag together or
 * leaves the flag out on purpose. The XML tests write, read into an object and check the fields,
 * or the text written again. The date test changes the process-wide time locale and puts it back.
 */
#include "app/document/CContent.h"
#include "tests/app/core/XmlTreeSupport.h"

#include "app/core/Enumerations.h"
#include "app/core/NumberFormatting.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>

#include <clocale>
#include <ctime>

namespace slx {
namespace {

// An empty title leaves hasTitle false, which gives bestOf an item that title lists skip but
// numbering still counts.
tovu::P<CContentItem> makeItem(const wxString& title)
{
    auto item = CContentItem::Create();
    item->title = title;
    item->hasTitle = !title.empty();
    return item;
}

/// "Best Of" with items Intro, (no title), Outro.
tovu::P<CContent> bestOf()
{
    auto content = CContent::Create();
    content->title = "Best Of";
    content->subtitle = "Live";
    content->AddItem(makeItem("Intro"));
    content->AddItem(makeItem(""));
    content->AddItem(makeItem("Outro"));
    return content;
}

TEST(ContentTest, ExpandsPlaceholders)
{
    const auto content = bestOf();
    struct Case
    {
        // Without parentheses, or with empty ones, titles are joined by "*". Once a comma is there
        // the first argument is the separator even when empty, so "$items(,)" joins the titles
        // directly.
        const char* text;
        // Zero-based: for row 2 $item-index gives 3. Row 3 lies past the last item of bestOf and
        // -1 names no item; item placeholders then expand to nothing.
        int row;
        const char* expected;
    };
    // The arguments of $items are separator, numbering, length limit and shortening mark. Numbers
    // come from the position among all items, so Outro is 3 although the untitled second item is
    // not listed. The limit includes the mark: 4 leaves "In" plus "..", and 3 with "~" leaves
    // "In~". Limits 0 and 1 keep the whole title and still append the mark. Numbering is switched
    // on by "true" in either case in second place; a blank there leaves it off, and TRUE in third
    // place sets no limit. Text ahead of the first placeholder is dropped.
    const Case cases[] = {
        {"$items", -1, "Intro*Outro"},
        {"$items( / ,true)", -1, "1 Intro / 3 Outro"},
        {"$items(,,4)", -1, "In..Ou.."},
        {"$Items(,,4)", -1, "In..Ou.."},
        {"$items()", -1, "Intro*Outro"},
        {"$items(,)", -1, "IntroOutro"},
        {"$items(,,)", -1, "IntroOutro"},
        {"$items( ,TRUE)", -1, "1 Intro 3 Outro"},
        {"$items(, ,TRUE)", -1, "IntroOutro"},
        {"$items(-,,,)", -1, "Intro-Outro"},
        {"$items(,,0)", -1, "Intro..Outro.."},
        {"$items(,,1)", -1, "Intro..Outro.."},
        {"$items(,,3,~)", -1, "In~Ou~"},
        {"$title $item-index", 2, "Best Of 3"},
        {"$TITLE", -1, "Best Of"},
        {"Hello $title", -1, "Best Of"},
        {"$title $subtitle", -1, "Best Of Live"},
        {"$title - $subtitle", -1, " Live"},
        {"$title (live)", -1, ""},
        {"$title$   ", -1, "Best Of      "},
        {"", -1, ""},
        {"no placeholder", 0, ""},
        {"$unknown", 0, ""},
        {"$item-index", -1, ""},
        {"$item-index", 0, "1"},
        {"$item-title", 2, "Outro"},
        {"$item-title", 3, ""},
        {"$item-size", 0, ""},
        {"$item-duration", 0, ""},
        {"$type-string", -1, "Music"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format("%s row %d", c.text, c.row).utf8_string());
        EXPECT_EQ(content->ExpandContentId(wxString::FromUTF8(c.text), c.row).utf8_string(),
                  c.expected);
    }
}

TEST(ContentTest, ItemsShortenLongTitles)
{
    auto content = CContent::Create();
    for (const char* title : {"123456789", "1234567890", "123456789012"})
        content->AddItem(makeItem(title));
    // A title must be shorter than the limit to stay whole: nine characters pass a limit of 10,
    // while ten are already cut to eight plus the two dots.
    EXPECT_EQ(content->ExpandContentId("$items(/,,10)", -1), "123456789/12345678../12345678..");
    EXPECT_EQ(content->ExpandContentId("$items(/,,250)", -1),
              content->ExpandContentId("$items(/,,100)", -1));
    EXPECT_EQ(content->ExpandContentId("$items(/,,250)", -1), "123456789/1234567890/123456789012");
}

TEST(ContentTest, TotalsAndItemValues)
{
    auto content = CContent::Create();
    // With no items the total is still a formatted zero, not an empty string.
    EXPECT_EQ(content->ExpandContentId("$items-total-duration", -1), "0:00");
    auto first = makeItem("a");
    first->duration = 61.7;
    first->hasDuration = true;
    first->size = 1024;
    first->hasSize = true;
    auto second = makeItem("b");
    second->duration = 59.9;
    second->hasDuration = true;
    second->size = 1025;
    second->hasSize = true;
    auto third = makeItem("c");
    // Neither has-flag is set here, so these large values must stay out of both totals and the
    // item's own size must expand to nothing.
    third->duration = 1000;
    third->size = 1000000;
    content->AddItem(first);
    content->AddItem(second);
    content->AddItem(third);
    // Fractions are cut per item before adding: 61 + 59 = 120 seconds. Adding first would give
    // 121.6 and show 2:01.
    EXPECT_EQ(content->ExpandContentId("$items-total-duration", -1), "2:00");
    // Sizes round up to whole KB: 1024 + 1025 = 2049 bytes is just over 2 KB and shows as 3.
    EXPECT_EQ(content->ExpandContentId("$items-total-size", -1), "3 KB");
    EXPECT_EQ(content->ExpandContentId("$item-duration", 0), "1:01");
    EXPECT_EQ(content->ExpandContentId("$item-size", 1), "2 KB");
    EXPECT_EQ(content->ExpandContentId("$item-size", 2), "");

    auto big = CContent::Create();
    // The sum, 5368709120 bytes, does not fit in 32 bits, so a total kept in a narrower type would
    // come out wrong.
    for (int64_t size : {int64_t(3) << 30, int64_t(2) << 30}) {
        auto item = makeItem("x");
        item->size = size;
        item->hasSize = true;
        big->AddItem(item);
    }
    EXPECT_EQ(big->ExpandContentId("$items-total-size", -1), FormatSizeKB(int64_t(5) << 30));
}

TEST(ContentTest, CurrentDateFollowsTheLocale)
{
    // Passing nullptr only queries the locale. The result is copied into a string because a later
    // setlocale call may overwrite the buffer it points to.
    const std::string saved = std::setlocale(LC_TIME, nullptr);
    std::setlocale(LC_TIME, "C");
    auto today = [] {
        char text[64];
        const std::time_t now = std::time(nullptr);
        std::strftime(text, sizeof text, "%x", std::localtime(&now));
        return std::string(text);
    };
    // The date is taken on both sides of the expansion, so a run that crosses midnight still
    // matches one of them.
    const std::string before = today();
    const std::string expanded = bestOf()->ExpandContentId("$current-date", -1).utf8_string();
    const std::string after = today();
    // Restored before the checks, as the locale belongs to the whole process and later tests would
    // otherwise run with "C".
    std::setlocale(LC_TIME, saved.c_str());
    EXPECT_EQ(expanded.size(), 8u) << expanded; // MM/DD/YY
    EXPECT_TRUE(expanded == before || expanded == after) << expanded;
}

TEST(ContentTest, AvailabilityNamesAndSamples)
{
    auto content = CContent::Create();
    struct Case
    {
        const char* id;
        bool audio, data, video, backup;
    };
    const Case cases[] = {
        {"$item-title", true, false, true, true},      {"$item-index", true, false, true, false},
        {"$item-filename", false, true, false, false}, {"$ITEM-SIZE", false, true, false, false},
        {"$item-duration", true, false, true, false},  {"$title", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The order of this array must follow the numeric content types, since the loop index is
        // assigned to content->type directly.
        const bool expected[] = {c.audio, c.data, c.video, c.backup};
        for (int type = 0; type < 4; ++type) {
            content->type = type;
            EXPECT_EQ(content->IsContentIdAvailable(c.id), expected[type]) << type;
        }
    }
    EXPECT_EQ(ContentIdToStr("$item-filename"), "Display-Filename");
    EXPECT_EQ(ContentIdToStr("$Items-Total-Size"), "Total Size");
    // A text that is no known placeholder comes back unchanged, whereas the sample text of a
    // placeholder without one is empty.
    EXPECT_EQ(ContentIdToStr("plain"), "plain");
    EXPECT_EQ(ContentIdSampleText("$SUBTITLE"), "This is a nice long subtitle so we need space");
    EXPECT_EQ(ContentIdSampleText("$items"), "");
}

TEST(ContentTest, AddItemTakesTheFileNameAsMissingTitle)
{
    auto content = CContent::Create();
    auto unnamed = CContentItem::Create();
    unnamed->displayFileName = "song.mp3";
    auto named = makeItem("Named");
    named->displayFileName = "other.mp3";
    content->AddItem(unnamed);
    content->AddItem(named);
    // AddItem fills in the title on the very item passed in, so the change shows through the
    // caller's pointer. A title that is already set wins over the file name.
    EXPECT_EQ(unnamed->title, "song.mp3");
    EXPECT_TRUE(unnamed->hasTitle);
    EXPECT_EQ(named->title, "Named");

    // Set to something other than audio first, so that the check after Clear proves the type is
    // reset.
    content->type = ContentType::Data;
    content->Clear();
    EXPECT_EQ(content->GetItemCount(), 0);
    EXPECT_EQ(content->type, ContentType::Audio);
    EXPECT_EQ(content->title, "");
}

wxString toXml(const CXmlNode& node)
{
    return wxString::FromUTF8(testing_support::XmlText(node));
}

TEST(ContentTest, XmlFormReadsBackAndWritesTheSame)
{
    auto content = bestOf();
    content->type = ContentType::Video;
    auto item = content->GetItem(0);
    item->duration = 12.5;
    item->hasDuration = true;
    item->file.Assign("/music/intro.mp3");
    item->hasFile = true;
    // 21474836480 bytes, beyond 32 bits, so both writing and reading must keep the full width.
    item->size = int64_t(5) << 32;
    item->hasSize = true;
    item->type = ContentType::Data;

    CXmlDocument nodeXml;
    CXmlNode& node = *nodeXml.SetRoot("content");
    content->WriteXml(&node, nullptr);
    const wxString written = toXml(node);
    // The item's type becomes its element name, and values whose flag is unset are omitted, which
    // reduces the untitled item to a bare audio element. The text is searched, not compared whole,
    // so what follows the items is left open.
    EXPECT_NE(written.Find("<content title=\"Best Of\" sub-title=\"Live\" type=\"video\"><items>"
                           "<data title=\"Intro\" duration=\"12.5\" filename=\"/music/intro.mp3\" "
                           "size=\"21474836480\"/><audio/><audio title=\"Outro\"/></items>"),
              wxNOT_FOUND)
        << written;

    auto read = CContent::Create();
    read->ReadXml(&node, nullptr);
    ASSERT_EQ(read->GetItemCount(), 3);
    EXPECT_EQ(read->type, ContentType::Video);
    EXPECT_TRUE(read->GetItem(0)->IsMP3());
    // Reading the file path makes the item an MP3 but does not mark a display name as present.
    EXPECT_FALSE(read->GetItem(0)->hasDisplayFileName);
    EXPECT_EQ(read->GetItem(0)->type, ContentType::Data);
    EXPECT_FALSE(read->GetItem(1)->hasTitle);
    CXmlDocument againXml;
    CXmlNode& again = *againXml.SetRoot("content");
    read->WriteXml(&again, nullptr);
    EXPECT_EQ(toXml(again), written);
}

TEST(ContentTest, ReadingToleratesOtherNamesAndMissingParts)
{
    CXmlDocument document;
    testing_support::ParseXml(document,
                              std::string("<content type='nonsense'><items><Audio title='a'/>"
                                          "<DATA/><video/><cover/></items></content>"));
    ASSERT_TRUE(document.IsOk());
    auto content = CContent::Create();
    content->title = "kept";
    content->type = ContentType::Data;
    // A missing title attribute leaves the old title alone, but an unknown type falls back to
    // audio. Item element names match in any case, and the cover element adds no item, which
    // leaves three.
    content->ReadXml(document.GetRoot(), nullptr);
    EXPECT_EQ(content->title, "kept");
    EXPECT_EQ(content->type, ContentType::Audio);
    ASSERT_EQ(content->GetItemCount(), 3);
    EXPECT_EQ(content->GetItem(0)->type, ContentType::Audio);
    EXPECT_EQ(content->GetItem(1)->type, ContentType::Data);
    EXPECT_EQ(content->GetItem(2)->type, ContentType::Video);

    CXmlDocument bareXml;
    CXmlNode& bare = *bareXml.SetRoot("content");
    // Reading replaces the list: without an items element the three earlier items are gone.
    content->ReadXml(&bare, nullptr);
    EXPECT_EQ(content->GetItemCount(), 0);
}

} // namespace
} // namespace slx
