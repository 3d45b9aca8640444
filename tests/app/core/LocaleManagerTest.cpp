/*
 * Points a locale manager at a scratch copy of language files and follows its state through
 * listing, selecting and releasing. Listing clears the selection; selecting by index fills the
 * localizer that the text lookups read, while the C library's locale may change beside it. The
 * global localizer and the process's locale both outlive a single test, so the fixture puts back
 * the first, and the tests that set the second themselves restore it. A global test environment
 * starts the toolkit's base before the first test.
 */
#include "app/core/CLocaleManager.h"
#include "app/core/LocalText.h"
#include "tests/support/ScratchFolder.h"

#include "framework/core/IStringLocalizer.h"
#include "framework/core/Localize.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/translation.h>

#include <clocale>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <memory>
#include <string>

namespace wxutil {
namespace {

namespace fs = std::filesystem;

/// The toolkit's base (standard paths, translations) without a display.
class ToolkitBase : public testing::Environment
{
public:
    void SetUp() override { m_initializer = std::make_unique<wxInitializer>(); }
    void TearDown() override { m_initializer.reset(); }

private:
    std::unique_ptr<wxInitializer> m_initializer;
};

// Runs during static initialisation, so the environment is registered before the tests start.
// GoogleTest takes ownership of the object, which is why nothing here deletes it.
testing::Environment* const g_toolkitBase = testing::AddGlobalTestEnvironment(new ToolkitBase);

wxString localized(const char* key, const char* defaultText)
{
    return slx::LocalText(key, defaultText);
}

/// A copy of the listing fixtures in a scratch folder, and the global localizer restored.
class LocaleManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the manager exists, because its localizer becomes the global one and the
        // earlier one could not be found again afterwards.
        m_previous = tovu::IStringLocalizer::global;
        fs::copy(fs::path(LANGUAGE_FIXTURES_DIR) / "list", m_folder, fs::copy_options::recursive);
        m_manager = CLocaleManager::Create();
    }

    void TearDown() override
    {
        // The manager goes first and the saved localizer is put back last, so the next test starts
        // with the global that this one found.
        m_manager = nullptr;
        tovu::IStringLocalizer::global = m_previous;
    }

    wxString Folder() const { return wxString::FromUTF8(m_folder.string()); }

    tovu::P<CLocaleManager> m_manager;
    // Must stay above m_folder, which is initialised from its path; members are built in
    // declaration order.
    ScratchFolder m_scratch;
    const fs::path m_folder{m_scratch.path()};

private:
    tovu::P<tovu::IStringLocalizer> m_previous;
};

TEST_F(LocaleManagerTest, ListsThisApplicationsFilesByPrefixSortedByName)
{
    m_manager->LoadLanguages(Folder(), "sleevix-", "Sleevix");
    EXPECT_EQ(tovu::IStringLocalizer::global, m_manager->GetLocalizer());
    EXPECT_EQ(m_manager->GetCurrentLanguage(), -1);
    ASSERT_EQ(m_manager->GetLanguageCount(), 3);
    // The rows are in list order, so the index is also what SelectLanguage takes. The French file
    // shows that the extension matches in either case, and the private tag "x-klingon" counts as
    // one part with no language or country name.
    const struct
    {
        const char* file;
        const char* tag;
        int parts;
        const char* language;
        const char* country;
    } expected[] = {
        {"sleevix-de.tmlLang", "de-de", 2, "German", "Germany"},
        {"sleevix-fr.TMLLANG", "fr-fr", 2, "French", "France"},
        {"sleevix-private.tmlLang", "x-klingon", 1, "", ""},
    };
    for (int i = 0; i < 3; ++i) {
        const auto& e = expected[i];
        SCOPED_TRACE(e.file);
        const tovu::P<CLanguageInfo> info = m_manager->GetLanguage(i);
        EXPECT_EQ(wxFileName(info->GetPath()).GetFullName(), e.file);
        EXPECT_EQ(info->GetTagText(), e.tag);
        EXPECT_EQ(info->GetTag().GetPartCount(), e.parts);
        EXPECT_EQ(info->GetLanguageName(), e.language);
        EXPECT_EQ(info->GetCountryName(), e.country);
        EXPECT_EQ(info->GetApplicationId(), "Sleevix");
        EXPECT_EQ(info->GetDisplayText(0), wxString("Display ") + e.tag);
        EXPECT_EQ(info->GetComment(), "A fixture");
    }
    // A bare language finds its regional file, and an unlisted region falls back to the same
    // language: "fr-ca" gives the fr-fr entry at 1. A language without a file gives -1.
    EXPECT_EQ(m_manager->FindLanguage("de"), 0);
    EXPECT_EQ(m_manager->FindLanguage("fr-ca"), 1);
    EXPECT_EQ(m_manager->FindLanguage("it-it"), -1);

    // Without an application id every readable file counts.
    m_manager->LoadLanguages(Folder(), "sleevix-", "");
    EXPECT_EQ(m_manager->GetLanguageCount(), 5);
}

TEST(LanguageInfoTest, NamesFromTheCodeTables)
{
    // Two-letter codes and both three-letter forms ("ger", "deu") lead to the same name, in either
    // case. The whole code has to match: "de-" and "g" find nothing and give an empty text.
    EXPECT_EQ(CLanguageInfo::FindLanguageName("DE"), "German");
    EXPECT_EQ(CLanguageInfo::FindLanguageName("ger"), "German");
    EXPECT_EQ(CLanguageInfo::FindLanguageName("deu"), "German");
    EXPECT_EQ(CLanguageInfo::FindLanguageName("de-"), "");
    EXPECT_EQ(CLanguageInfo::FindLanguageName("g"), "");
    EXPECT_EQ(CLanguageInfo::FindCountryName("at"), "Austria");
    // "ZZ" has an entry of its own, whose text ends in a blank, while a code without an entry
    // gives an empty text.
    EXPECT_EQ(CLanguageInfo::FindCountryName("ZZ"), "Unknown or unspecified country ");
    EXPECT_EQ(CLanguageInfo::FindCountryName("QQ"), "");
}

TEST_F(LocaleManagerTest, SelectingALanguageReplacesTheOldTexts)
{
    m_manager->LoadLanguages(Folder(), "sleevix-", "Sleevix");
    EXPECT_EQ(localized("slx.Test.Hello", "Hello"), "Hello");

    ASSERT_TRUE(m_manager->SelectLanguage(0));
    EXPECT_EQ(m_manager->GetCurrentLanguage(), 0);
    EXPECT_EQ(localized("slx.Test.Hello", "Hello"), "Hallo");
    // Keys differ by case: "Case" and "CASE" are two entries with two texts.
    EXPECT_EQ(localized("slx.Test.Case", "case"), "klein");
    EXPECT_EQ(localized("slx.Test.CASE", "case"), "GROSS");
    // A key the file lacks gives the default text passed by the caller.
    EXPECT_EQ(localized("slx.Test.Missing", "Missing"), "Missing");
    EXPECT_EQ(localized("id:Cancel", "Cancel"), "Abbrechen");
    // A toolkit text the file lacks comes from the toolkit: here the text itself.
    EXPECT_EQ(localized("id:&Save", "&Save"), "&Save");
    EXPECT_EQ(m_manager->Translate("Cancel"), "Abbrechen");
    EXPECT_EQ(m_manager->Translate("&Redo"), "&Redo");
    // The toolkit's own lookups reach the file's "id:" texts.
    EXPECT_EQ(wxGetTranslation("Cancel"), "Abbrechen");

    ASSERT_TRUE(m_manager->SelectLanguage(1));
    EXPECT_EQ(localized("slx.Test.Hello", "Hello"), "Bonjour");
    // This would still be "klein" if the German texts had stayed under the French ones.
    EXPECT_EQ(localized("slx.Test.Case", "case"), "case");
    EXPECT_EQ(m_manager->Translate("Cancel"), "Annuler");
    EXPECT_EQ(wxGetTranslation("Cancel"), "Annuler");
    EXPECT_EQ(wxGetTranslation("&Open..."), "&Open...");

    // -1 is a valid choice and succeeds: it drops the file's texts, so each lookup returns its
    // default again, yet a locale object remains.
    ASSERT_TRUE(m_manager->SelectLanguage(-1));
    EXPECT_EQ(m_manager->GetCurrentLanguage(), -1);
    EXPECT_EQ(localized("slx.Test.Hello", "Hello"), "Hello");
    EXPECT_EQ(m_manager->Translate("Cancel"), "Cancel");
    EXPECT_NE(m_manager->GetLocale(), nullptr);

    // Listing again forgets the selection made from the old list.
    ASSERT_TRUE(m_manager->SelectLanguage(0));
    m_manager->LoadLanguages(Folder(), "sleevix-", "Sleevix");
    EXPECT_EQ(m_manager->GetCurrentLanguage(), -1);
    EXPECT_EQ(localized("slx.Test.Hello", "Hello"), "Hello");
}

/// Locales of the given names while it lives: copies of the C library's UTF-8 locale in a
/// folder the C library searches first (LOCPATH); the process's locale is restored after.
class FakeSystemLocales
{
public:
    // setlocale with a null name only asks for the current locale. The answer is copied into a
    // string because a later setlocale call may overwrite the C library's buffer.
    explicit FakeSystemLocales(std::initializer_list<const char*> names)
        : m_saved(std::setlocale(LC_ALL, nullptr))
    {
        const fs::path source = "/usr/lib/locale/C.utf8";
        // Without the source folder nothing is copied and Available() stays false; the test has to
        // ask before it relies on the names.
        m_available = fs::is_directory(source);
        for (const char* name : names)
            if (m_available)
                fs::copy(source, fs::path(m_scratch.path()) / name, fs::copy_options::recursive);
        // Copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("LOCPATH"))
            m_oldPath = old;
        setenv("LOCPATH", m_scratch.path().c_str(), 1);
    }
    ~FakeSystemLocales()
    {
        // An empty saved value stands for a variable that was not set, so it is removed rather
        // than set to nothing.
        if (m_oldPath.empty())
            unsetenv("LOCPATH");
        else
            setenv("LOCPATH", m_oldPath.c_str(), 1);
        // Comes after LOCPATH is back, so that the saved name is looked up in the folders it came
        // from.
        std::setlocale(LC_ALL, m_saved.c_str());
    }
    // A copy would restore the environment and the locale a second time.
    FakeSystemLocales(const FakeSystemLocales&) = delete;
    FakeSystemLocales& operator=(const FakeSystemLocales&) = delete;

    bool Available() const { return m_available; }

private:
    ScratchFolder m_scratch;
    std::string m_saved;
    std::string m_oldPath;
    bool m_available = false;
};

TEST_F(LocaleManagerTest, TheSystemsLocaleOfTheLanguageIsTakenOnlyUnderItsOwnName)
{
    // German has its locale; French only that of another region, which stays unused.
    const FakeSystemLocales locales{"de_DE.UTF-8", "fr_CA.UTF-8"};
    if (!locales.Available())
        GTEST_SKIP() << "no C.utf8 locale to copy";
    // A known starting point: the checks below expect the manager to come back to exactly this
    // locale.
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    m_manager->LoadLanguages(Folder(), "sleevix-", "Sleevix");
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C.UTF-8");

    ASSERT_TRUE(m_manager->SelectLanguage(0));
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "de_DE.UTF-8");
    EXPECT_EQ(wxGetTranslation("Cancel"), "Abbrechen");

    ASSERT_TRUE(m_manager->SelectLanguage(1));
    // fr_CA.UTF-8 is not taken for fr-fr, and de_DE.UTF-8 does not linger from the previous
    // choice. The texts are French all the same, since they come from the file and not from the
    // locale.
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C.UTF-8");
    EXPECT_EQ(wxGetTranslation("Cancel"), "Annuler");
    EXPECT_EQ(m_manager->Translate("Cancel"), "Annuler");

    ASSERT_TRUE(m_manager->SelectLanguage(0));
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "de_DE.UTF-8");
    // The fake locales end with the test body, before TearDown drops the manager, so the locale is
    // given back while their folder still exists.
    m_manager->ReleaseLocale();
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C.UTF-8");
}

// Started in the "C" locale (where the user's locale is not installed), with languages whose
// locales may be missing too: the C library still cases and classifies every letter, as in a
// UTF-8 locale, whichever language is chosen.
TEST_F(LocaleManagerTest, CharactersFollowAUnicodeLocaleWhereTheLanguagesIsMissing)
{
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    m_manager->LoadLanguages(Folder(), "sleevix-", "Sleevix");
    for (const int language : {0, 1, -1}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(m_manager->SelectLanguage(language));
        EXPECT_EQ(static_cast<wint_t>(0xC4), std::towupper(0xE4));   // ä
        EXPECT_EQ(static_cast<wint_t>(0xC9), std::towupper(0xE9));   // é
        // The final sigma has the same capital as the ordinary one, a mapping far outside Latin-1.
        EXPECT_EQ(static_cast<wint_t>(0x3A3), std::towupper(0x3C2)); // ς
        EXPECT_TRUE(std::iswalpha(0xFC));                            // ü
    }
    // Dropped here instead of in TearDown, so that nothing the manager does at its end can follow
    // the setlocale below.
    m_manager = nullptr;
    std::setlocale(LC_ALL, before.c_str());
}

TEST_F(LocaleManagerTest, AFileThatCannotBeReadLeavesTheEnglishTexts)
{
    m_manager->LoadLanguages(Folder(), "sleevix-", "Sleevix");
    ASSERT_TRUE(m_manager->SelectLanguage(0));
    // Cut after listing: the entry keeps its index 1, and the damage only shows when the file is
    // read at selection.
    fs::resize_file(m_folder / "sleevix-fr.TMLLANG", 60);
    EXPECT_FALSE(m_manager->SelectLanguage(1));
    // The failed choice has also removed the German texts; otherwise this would give "Hallo".
    EXPECT_EQ(localized("slx.Test.Hello", "Hello"), "Hello");
}

TEST(LocaleManagerSystemTest, SystemLanguageHasTwoLowerCaseParts)
{
    // The answer depends on the machine, so only its form is checked: lower case throughout, and
    // no underscore as in a C library name like "de_DE".
    const CLanguageTag tag = CLocaleManager::GetSystemLanguage();
    EXPECT_EQ(tag.GetText(), tag.GetText().Lower());
    EXPECT_FALSE(tag.GetText().Contains("_"));
}

} // namespace
} // namespace wxutil
