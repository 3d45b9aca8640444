/*
 * Checks the fixed list of numbered music genres: lookup by name and by number, the numbering
 * itself, and the display names. The list is one shared object, built on the first getInstance
 * call with the localizer that is global at that moment, so the test of translated names needs a
 * process in which the list does not exist yet. The last test creates single genres outside the
 * list to check how an alias text is split.
 */
#include "tests/app/disc/TagTestSupport.h"

#include "app/disc/CMusicGenreList.h"

#include "framework/core/CStringLocalizer.h"
#include "framework/core/IStringLocalizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace id3tag::test {
namespace {

TEST(MusicGenreListTest, FindsGenresByAnySpellingWithoutRegardToCase)
{
    struct Case
    {
        const char* spelling;
        int number;
        const char* name;
    };
    // Case, spaces and hyphens may differ from the listed name, and whole other spellings count
    // too, as "Alternative Rock" for AlternRock. A mere beginning such as "Rock n" matches
    // nothing, and neither does an empty text.
    const Case cases[] = {
        {"rock and roll", 78, "Rock & Roll"},
        {"HIP HOP", 7, "Hip-Hop"},
        {"Alternative Rock", 40, "AlternRock"},
        {"Brit Pop", 132, "Brit Pop"},
        {"BritPop", 132, "Brit Pop"},
        {"Folk-Rock", 81, "Folk Rock"},
        {"Club-House", 128, "Club House"},
        {"blues", 0, "Blues"},
        {"Synthpop", 147, "Synthpop"},
        {"Drum 'n' Bass", 127, "Drum & Bass"},
        {"Rock n", -1, nullptr},
        {"", -1, nullptr},
    };
    const auto list = CMusicGenreList::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spelling);
        const auto genre = list->findByName(text(c.spelling));
        // A null name marks a spelling that no genre has; both lookups must then report it, one
        // with null and the other with -1.
        if (!c.name) {
            EXPECT_EQ(genre, nullptr);
            EXPECT_EQ(list->indexOfName(text(c.spelling)), -1);
            continue;
        }
        ASSERT_NE(genre, nullptr);
        EXPECT_EQ(genre->getNumber(), c.number);
        EXPECT_EQ(utf8(genre->getName()), c.name);
    }
}

TEST(MusicGenreListTest, NumbersEveryGenreOnceFrom0To147)
{
    const auto list = CMusicGenreList::getInstance();
    EXPECT_EQ(list, CMusicGenreList::getInstance());
    ASSERT_EQ(list->getCount(), 148);
    std::set<int> numbers;
    for (int i = 0; i < list->getCount(); ++i)
        numbers.insert(list->getGenre(i)->getNumber());
    // 148 distinct numbers with lowest 0 and highest 147 leave no room for a gap or a duplicate.
    EXPECT_EQ(numbers.size(), 148u);
    EXPECT_EQ(*numbers.begin(), 0);
    EXPECT_EQ(*numbers.rbegin(), 147);

    EXPECT_EQ(utf8(list->findByNumber(12)->getName()), "Other");
    for (const int number : {148, 255, -1})
        EXPECT_EQ(list->findByNumber(number), nullptr) << number;
    // Without a translation the display name is the default.
    EXPECT_EQ(utf8(list->findByNumber(62)->getDisplayName()), "Funk Pop");
    EXPECT_EQ(utf8(list->findByNumber(62)->getName()), "Pop/Funk");
}

/// Builds the list in a fresh process under a localizer that translates some names.
TEST(MusicGenreListTest, TakesDisplayNamesFromTheLanguageOfTheFirstCall)
{
    // In this style the child runs the test program afresh up to the EXPECT_EXIT, so it does not
    // inherit a list that an earlier test has already built.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto displayNames = [] {
        const auto localizer = tovu::CStringLocalizer::create();
        localizer->setText(text("id3tag.MusicGenre.Rock"), text("Rockmusik"));
        localizer->setText(text("id3tag.MusicGenre.Drum'n'Bass"), text("Drum und Bass"));
        localizer->setText(text("id3tag.MusicGenre.ChristianGangstaRap"),
                           text("Christlicher Gangsta-Rap"));
        // Must come before getInstance. The text for Blues is set after it and must have no
        // effect, so genre 0 still shows "Blues".
        tovu::IStringLocalizer::global = localizer;
        const auto list = CMusicGenreList::getInstance();
        localizer->setText(text("id3tag.MusicGenre.Blues"), text("Later"));
        return utf8(list->findByNumber(17)->getDisplayName()) + "|"
            + utf8(list->findByNumber(127)->getDisplayName()) + "|"
            + utf8(list->findByNumber(136)->getDisplayName()) + "|"
            + utf8(list->findByNumber(0)->getDisplayName()) + "|"
            + utf8(list->findByNumber(17)->getName());
    };
    // The lambda runs in the child, which can report back through its exit code: 0 when the joined
    // names match. The parent's localizer and list are left untouched.
    EXPECT_EXIT(
        std::exit(displayNames() == "Rockmusik|Drum und Bass|Christlicher Gangsta-Rap|Blues|Rock"
                      ? 0
                      : 1),
        ::testing::ExitedWithCode(0), "");
}

TEST(MusicGenreListTest, SplitsAliasTexts)
{
    // Pieces are cut at commas and trimmed, and empty ones after the first are dropped, so this
    // text yields "First" and "Second". The null display name must come back as empty but not
    // null, and a genre outside the list has the number -1.
    const auto genre = CMusicGenre::create(text(" First ,, Second\t,"), tovu::String());
    ASSERT_EQ(genre->getAliasCount(), 2);
    EXPECT_EQ(utf8(genre->getAlias(1)), "Second");
    EXPECT_TRUE(genre->matchesName(text("FIRST")));
    EXPECT_TRUE(genre->getDisplayName().isEmpty() && !genre->getDisplayName().isNull());
    EXPECT_EQ(genre->getNumber(), -1);

    // The first piece is the name even when it is empty.
    EXPECT_EQ(CMusicGenre::create(text(" ,Next"), text("x"))->getAliasCount(), 2);
    // A null text has no first piece at all, in contrast to the empty first piece above, which
    // counts.
    EXPECT_EQ(CMusicGenre::create(tovu::String(), text("x"))->getAliasCount(), 0);
}

} // namespace
} // namespace id3tag::test
