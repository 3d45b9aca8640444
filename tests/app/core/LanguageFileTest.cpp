/*
 * Checks language support from the bottom up: splitting and scoring language tags, choosing the
 * best file for a wished language, the hash table that holds the texts, and reading whole language
 * files. The tag and table tests work on literals alone, while the reader tests load prepared
 * files from the "reader" folder under LANGUAGE_FIXTURES_DIR. Malformed or missing files must
 * raise a CWXError that names the file.
 */
#include "app/core/CLanguageFile.h"
#include "app/core/CLanguageStringTable.h"
#include "app/core/CLanguageTag.h"
#include "app/core/CLocaleManager.h"
#include "app/core/CWXError.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace wxutil {
namespace {

const wxString kFixtures = LANGUAGE_FIXTURES_DIR;

wxString readerFile(const char* name)
{
    return kFixtures + "/reader/" + name;
}

// Copies the strings into an ordered map, so comparisons do not depend on the table's bucket
// order.
std::map<std::u16string, std::u16string> entries(const CLanguageFile& file)
{
    std::map<std::u16string, std::u16string> result;
    file.GetStrings().ForEach([&](const std::u16string& key, const std::u16string& text) {
        // emplace reports false for a key already present, so this also checks that no key is
        // visited twice.
        EXPECT_TRUE(result.emplace(key, text).second);
    });
    return result;
}

TEST(LanguageTagTest, SplitsAtHyphensKeepingCaseAndPrivateUse)
{
    // A leading "x" or "X" stays joined to the part after it, so "X-klingon-tlh" has two parts;
    // "xx" gets no such treatment, nor does an "x" at the end. Empty parts count: "" has one and
    // "de--" has three.
    const struct
    {
        const char* text;
        std::vector<wxString> parts;
    } cases[] = {
        {"de-de", {"de", "de"}},
        {"DE-at-x", {"DE", "at", "x"}},
        {"", {""}},
        {"en", {"en"}},
        {"x-klingon", {"x-klingon"}},
        {"X-klingon-tlh", {"X-klingon", "tlh"}},
        {"xx-yy", {"xx", "yy"}},
        {"de--", {"de", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CLanguageTag tag(c.text);
        EXPECT_EQ(tag.GetText(), c.text);
        // Fatal on purpose: with differing counts the loop below could index past the end of the
        // expected parts.
        ASSERT_EQ(tag.GetPartCount(), static_cast<int>(c.parts.size()));
        for (int i = 0; i < tag.GetPartCount(); ++i)
            EXPECT_EQ(tag.GetPart(i), c.parts[static_cast<size_t>(i)]);
    }
}

TEST(LanguageTagTest, ScoresLeadingEqualParts)
{
    // The score counts equal parts from the left up to the first difference, comparing case as
    // well. The shorter tag limits it: "de" against "de-de-1996" gives 1.
    EXPECT_EQ(CLanguageTag("de-de").MatchScore(CLanguageTag("de-at")), 1);
    EXPECT_EQ(CLanguageTag("de-de").MatchScore(CLanguageTag("de-de")), 2);
    EXPECT_EQ(CLanguageTag("de-de").MatchScore(CLanguageTag("fr")), 0);
    EXPECT_EQ(CLanguageTag("DE-DE").MatchScore(CLanguageTag("de-de")), 0);
    EXPECT_EQ(CLanguageTag("de").MatchScore(CLanguageTag("de-de-1996")), 1);
}

TEST(LanguageChoiceTest, BestMatchPrefersMoreSpecificFilesOnlyForShorterWishes)
{
    // "expected" is an index into "files", or -1 when nothing scores above 0. Ties depend on the
    // wish: for "de" both "de-de" and "de-at" score 1 and the later, index 1, wins; for "de-ch"
    // they also tie at 1, but the earlier, index 0, stays.
    const struct
    {
        const char* wanted;
        std::vector<const char*> files;
        int expected;
    } cases[] = {
        {"de", {"de-de", "de-at"}, 1},     {"de-ch", {"de-de", "de-at"}, 0},
        {"fr-fr", {"de-de", "de-at"}, -1}, {"en", {"en-us", "en-gb"}, 1},
        {"en-au", {"en-us", "en-gb"}, 0},  {"de-at", {"de-de", "de-at"}, 1},
        {"DE-DE", {"de-de"}, -1},          {"de", {"de", "de-de"}, 1},
        {"de-de", {"de", "de-de"}, 1},     {"", {"de-de"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        std::vector<CLanguageTag> tags;
        for (const char* file : c.files)
            tags.emplace_back(file);
        EXPECT_EQ(CLocaleManager::FindBestMatch(tags, CLanguageTag(c.wanted)), c.expected);
    }
}

TEST(LanguageStringTableTest, HashAndGrowth)
{
    EXPECT_EQ(CLanguageStringTable::Hash(u""), 0);
    EXPECT_EQ(CLanguageStringTable::Hash(u"a"), 97);
    // h = 97, then 97 ^ ((97 << 5) + (97 >> 2) + 98) = 97 ^ 3226
    EXPECT_EQ(CLanguageStringTable::Hash(u"ab"), 97 ^ 3226);
    // Sign-keeping shift and wrap-around: the high bit reached by long keys stays signed.
    const std::u16string longKey(40, u'\xFFFF');
    // Recomputes the hash independently. The left shift and the sum use unsigned arithmetic, where
    // wrap-around is defined, while the right shift works on the signed value so that the sign bit
    // is copied down.
    int32_t h = 0;
    for (const char16_t c : longKey)
        h = static_cast<int32_t>(
            static_cast<uint32_t>(h)
            ^ ((static_cast<uint32_t>(h) << 5) + static_cast<uint32_t>(h >> 2) + c));
    EXPECT_EQ(CLanguageStringTable::Hash(longKey), h);

    CLanguageStringTable table;
    for (int i = 0; i < 900; ++i) {
        // A letter from i % 26 and i / 26 times "x" make each key unique: 0 gives "keyA", 27 gives
        // "keyBx".
        table.Add(u"key" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26))
                      + std::u16string(static_cast<size_t>(i / 26), u'x'),
                  u"t");
        // 800 entries still fit in 1000 buckets; adding the 801st, at i = 800, doubles them.
        EXPECT_EQ(table.GetBucketCount(), i < 800 ? 1000u : 2000u) << i;
    }
    EXPECT_EQ(table.GetCount(), 900u);
    size_t visited = 0;
    table.ForEach([&](const std::u16string&, const std::u16string&) { ++visited; });
    EXPECT_EQ(visited, 900u);
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0u);
    // Clearing drops the entries but keeps the grown bucket array.
    EXPECT_EQ(table.GetBucketCount(), 2000u);
}

TEST(LanguageFileTest, ReadsHeaderAndStringTable)
{
    CLanguageFile header;
    header.ReadHeader(readerFile("full.tmlLang"));
    EXPECT_EQ(header.GetTag().GetText(), "de-de");
    EXPECT_EQ(header.GetLanguageText(1), "Display de-de");
    EXPECT_EQ(header.GetLanguageText(2), "Native de-de");
    EXPECT_EQ(header.GetApplicationId(), "Sleevix");
    EXPECT_EQ(header.GetComment(), wxString::FromUTF8("Deutsch f\xc3\xbcr Tests"));
    // ReadHeader fills the descriptive fields and leaves the string table empty; ReadAll is needed
    // for the texts.
    EXPECT_EQ(header.GetStrings().GetCount(), 0u);

    CLanguageFile file;
    file.ReadAll(readerFile("full.tmlLang"));
    const auto texts = entries(file);
    EXPECT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts.at(u"slx.Test.Hello"), u"Hallo");
    EXPECT_EQ(texts.at(u"slx.Test.Case"), u"klein");
    EXPECT_EQ(texts.at(u"slx.Test.CASE"), u"GROSS");
    // The last character lies outside the 16-bit range and takes two char16_t units, so a
    // surrogate pair must come through unchanged.
    EXPECT_EQ(texts.at(u"slx.Test.Umlaut"), u"Gr\u00fc\u00dfe \U0001F600");
    EXPECT_EQ(texts.at(u"id:&Open..."), u"\u00d6&ffnen...");
}

TEST(LanguageFileTest, ChunkOrderAndTableVariants)
{
    CLanguageFile commentFirst;
    commentFirst.ReadAll(readerFile("comment-first.tmlLang"));
    EXPECT_EQ(commentFirst.GetTag().GetText(), "");
    EXPECT_EQ(commentFirst.GetComment(), "first");
    EXPECT_EQ(commentFirst.GetApplicationId(), "");

    // Counts of 1 and 0 are both the empty text; the last unit ends a text whatever it holds.
    CLanguageFile emptyTexts;
    emptyTexts.ReadAll(readerFile("empty-texts.tmlLang"));
    EXPECT_EQ(emptyTexts.GetLanguageText(1), "");
    EXPECT_EQ(emptyTexts.GetLanguageText(2), "");
    EXPECT_EQ(emptyTexts.GetApplicationId(), "Sleevix");
    // A key with an empty text is still an entry and is not dropped.
    EXPECT_EQ(entries(emptyTexts), (std::map<std::u16string, std::u16string>{{u"one", u""}}));

    CLanguageFile twoTables;
    twoTables.ReadAll(readerFile("two-tables.tmlLang"));
    // A single text remains for the key, the one from the second table.
    EXPECT_EQ(entries(twoTables),
              (std::map<std::u16string, std::u16string>{{u"slx.Test.Both", u"aus der zweiten"}}));

    // A count of zero or below means an empty table, not an error, unlike the oversized count in
    // the next test.
    for (const char* name : {"zero-entries.tmlLang", "negative-count.tmlLang"}) {
        CLanguageFile file;
        file.ReadAll(readerFile(name));
        EXPECT_EQ(file.GetStrings().GetCount(), 0u) << name;
    }
}

TEST(LanguageFileTest, RejectsMalformedFiles)
{
    for (const char* name :
         {"wrong-type.tmlLang", "truncated.tmlLang", "oversized-text.tmlLang",
          "oversized-count.tmlLang", "negative-text.tmlLang", "missing.tmlLang"}) {
        SCOPED_TRACE(name);
        CLanguageFile file;
        try {
            file.ReadAll(readerFile(name));
            ADD_FAILURE() << "read without error";
        } catch (const CWXError& error) {
            // The message must contain the file name, so that a reader of the error can tell which
            // language file failed.
            EXPECT_TRUE(error.GetMessage().Contains(name)) << error.GetMessage();
        }
    }
}

} // namespace
} // namespace wxutil
