// The language files the build ships: every key the sources use is in each of them, as the
// program reads them, and the translations keep what the program fills in or acts on.
#include "app/core/CLanguageFile.h"
#include "app/core/CLanguageInfo.h"
#include "app/core/CLocaleManager.h"

#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <wx/dir.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace wxutil {
namespace {

const wxString kLanguageFolder = wxString(STAGE_DIR) + "/lang";

/// The keys the sources use, as the build collected them (one per line, "\n", "\t" and "\\"
/// escaped).
std::vector<std::string> sourceKeys()
{
    std::ifstream in(LANGUAGE_KEYS_FILE);
    std::vector<std::string> keys;
    std::string line;
    while (std::getline(in, line)) {
        std::string key;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                const char escaped = line[++i];
                key += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            } else {
                key += line[i];
            }
        }
        keys.push_back(key);
    }
    return keys;
}

std::string utf8(const std::u16string& text)
{
    return tovu::toUTF8Bytes(tovu::wideStringN(text.data(), static_cast<int>(text.size())));
}

/// The file's table as the program reads it, keys and texts in UTF-8.
std::map<std::string, std::string> texts(const wxString& path)
{
    CLanguageFile file;
    file.ReadAll(path);
    std::map<std::string, std::string> result;
    file.GetStrings().ForEach([&](const std::u16string& key, const std::u16string& text) {
        result[utf8(key)] = utf8(text);
    });
    return result;
}

std::vector<wxString> shippedFiles()
{
    wxArrayString names;
    wxDir::GetAllFiles(kLanguageFolder, &names, "sleevix-*.tmlLang", wxDIR_FILES);
    names.Sort();
    return std::vector<wxString>(names.begin(), names.end());
}

TEST(ShippedLanguages, EveryFileHoldsEveryKeyTheSourcesUse)
{
    const std::vector<std::string> keys = sourceKeys();
    // The sources hold well over a thousand texts; a short list means the collection broke.
    ASSERT_GT(keys.size(), 1000u);
    const std::vector<wxString> files = shippedFiles();
    ASSERT_EQ(files.size(), 2u);
    for (const wxString& file : files) {
        SCOPED_TRACE(file.utf8_string());
        const auto entries = texts(file);
        std::vector<std::string> missing;
        for (const std::string& key : keys)
            if (entries.find(key) == entries.end())
                missing.push_back(key);
        EXPECT_TRUE(missing.empty()) << missing.size() << " keys missing, first "
                                     << (missing.empty() ? "" : missing.front());
    }
}

TEST(ShippedLanguages, TheListNamesEnglishAndGermanWithTheirOwnNames)
{
    const tovu::P<CLocaleManager> locales = CLocaleManager::Create();
    locales->LoadLanguages(kLanguageFolder, "sleevix-", "Sleevix");
    ASSERT_EQ(locales->GetLanguageCount(), 2);
    const struct
    {
        const char* tag;
        const char* language;
        const char* country;
        const char* ownLanguage;
        const char* ownCountry;
    } expected[] = {
        {"de-de", "German", "Germany", "Deutsch", "Deutschland"},
        {"en-us", "English", "United States", "English", "United States"},
    };
    for (int i = 0; i < 2; ++i) {
        const tovu::P<CLanguageInfo> info = locales->GetLanguage(i);
        SCOPED_TRACE(expected[i].tag);
        EXPECT_EQ(info->GetTagText(), expected[i].tag);
        EXPECT_EQ(info->GetLanguageName(), expected[i].language);
        EXPECT_EQ(info->GetCountryName(), expected[i].country);
        EXPECT_EQ(info->GetDisplayText(0), expected[i].ownLanguage);
        EXPECT_EQ(info->GetDisplayText(1), expected[i].ownCountry);
        EXPECT_FALSE(info->GetComment().empty());
    }
    EXPECT_EQ(locales->FindLanguage("de-at"), 0);
    EXPECT_EQ(locales->FindLanguage("en-gb"), 1);
    locales->ReleaseLocale();
}

TEST(ShippedLanguages, NumbersAreWrittenAsTheLanguageOfTheTextsWritesThem)
{
    const tovu::P<CLocaleManager> locales = CLocaleManager::Create();
    locales->LoadLanguages(kLanguageFolder, "sleevix-", "Sleevix");
    const struct
    {
        const char* tag;
        const char* decimal;
        const char* thousands;
    } cases[] = {{"de-de", ",", "."}, {"en-us", ".", ","}, {"", ".", ","}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // Whatever the system's locale: here the plain C locale, which has neither.
        ASSERT_TRUE(locales->SelectLanguage(*c.tag ? locales->FindLanguage(c.tag) : -1));
        EXPECT_EQ(locales->GetDecimalSeparator(), c.decimal);
        EXPECT_EQ(locales->GetThousandsSeparator(), c.thousands);
    }
    locales->ReleaseLocale();
}

/// What a text hands to the program: its placeholders ("%NAME%", "%d") and whether it has a
/// mnemonic ("&" before a letter) or a line break.
struct Shape
{
    std::multiset<std::string> placeholders;
    bool mnemonic = false;
    int lineBreaks = 0;
    bool operator==(const Shape&) const = default;
};

Shape shapeOf(const std::string& text)
{
    static const std::regex placeholder("%[A-Z_]+%|%[disuf]");
    Shape shape;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
         it != std::sregex_iterator(); ++it)
        shape.placeholders.insert(it->str());
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '&' && text[i + 1] != '&' && text[i + 1] != ' ')
            shape.mnemonic = true;
    for (const char c : text)
        shape.lineBreaks += c == '\n';
    return shape;
}

TEST(ShippedLanguages, TheGermanTextsKeepPlaceholdersMnemonicsAndLineBreaks)
{
    const auto english = texts(kLanguageFolder + "/sleevix-en-us.tmlLang");
    const auto german = texts(kLanguageFolder + "/sleevix-de-de.tmlLang");
    for (const auto& [key, text] : english) {
        const auto translated = german.find(key);
        if (translated == german.end())
            continue;
        SCOPED_TRACE(key);
        const Shape expected = shapeOf(text);
        const Shape actual = shapeOf(translated->second);
        EXPECT_EQ(actual.placeholders, expected.placeholders) << translated->second;
        EXPECT_EQ(actual.mnemonic, expected.mnemonic) << translated->second;
        EXPECT_EQ(actual.lineBreaks, expected.lineBreaks) << translated->second;
    }
}

} // namespace
} // namespace wxutil
