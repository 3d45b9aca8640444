/*
 * Checks that a CStringLocalizer answers a key with the text stored for it, or with the caller's
 * default when there is none, and that the free function localize() consults a localizer through
 * the shared pointer IStringLocalizer::global. Because that pointer outlives a single test, the
 * fixture saves it on construction, clears it before the test body and puts it back afterwards.
 * One test works on the localizer directly; the other switches the global between null and set.
 */
#include "framework/core/CStringLocalizer.h"
#include "framework/core/IStringLocalizer.h"
#include "framework/core/Localize.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "tests/framework/core/StringTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace tovu {
namespace {

String text(const char* ascii)
{
    return latin1String(ascii);
}

/// Each test starts without a global localizer and leaves the one it found.
class StringLocalizerTest : public ::testing::Test
{
protected:
    void SetUp() override { IStringLocalizer::global = nullptr; }
    void TearDown() override { IStringLocalizer::global = m_previous; }

    P<CStringLocalizer> localizer = CStringLocalizer::create();

private:
    // Read by the member initializer, which runs before SetUp() clears the global. Saving it any
    // later would store null, and TearDown() would then restore null.
    P<IStringLocalizer> m_previous = IStringLocalizer::global;
};

TEST_F(StringLocalizerTest, StoredTextsAnswerTheirExactKey)
{
    const char* uriKey = "tovu.CURIFormatError.Desc";
    const char* uriDefault = "The URI ('%URI%') has an invalid format.";
    EXPECT_EQ(toUTF8Bytes(localizer->localize(text(uriKey), text(uriDefault))), uriDefault);

    // Both calls use the same key, so the second text replaces the first and the table below
    // expects the German one.
    localizer->setText(text("tovu.CNoSuchObjectError.desc"), utf8String("Objet inexistant."));
    localizer->setText(text("tovu.CNoSuchObjectError.desc"), utf8String("Kein solches Objekt."));
    localizer->setText(text("tovu.cleared"), String());
    localizer->setText(text("tovu.empty"), emptyString());

    const struct
    {
        const char* key;
        const char* expected;
    } cases[] = {
        {"tovu.CNoSuchObjectError.desc", "Kein solches Objekt."},
        {"tovu.CNoSuchObjectError.Desc", "default"}, // keys are case-sensitive
        {"tovu.cleared", "default"},                 // a null text counts as absent
        {"tovu.empty", ""},
        {"tovu.unknown", "default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(toUTF8Bytes(localizer->localize(text(c.key), text("default"))), c.expected);
        // Keys match by code point whatever their encoding.
        std::string key(c.key);
        // text() passes the key as Latin-1; here the same characters arrive as UTF-8 with an
        // explicit byte count, and the answer must not change.
        EXPECT_EQ(toUTF8Bytes(localizer->localize(
                      utf8StringN(key.data(), static_cast<int>(key.size())), text("default"))),
                  c.expected);
    }

    localizer->clear();
    EXPECT_EQ(
        toUTF8Bytes(localizer->localize(text("tovu.CNoSuchObjectError.desc"), text("default"))),
        "default");
}

TEST_F(StringLocalizerTest, LocalizeConsultsTheGlobalLocalizerOnlyWhenSet)
{
    localizer->setText(text("tovu.key"), text("translated"));
    EXPECT_EQ(toUTF8Bytes(localize(text("tovu.key"), text("English"))), "English");

    IStringLocalizer::global = localizer;
    EXPECT_EQ(toUTF8Bytes(localize(text("tovu.key"), text("English"))), "translated");
    EXPECT_EQ(toUTF8Bytes(localize(text("tovu.other"), text("English"))), "English");

    // Errors raised after the packages release the localizer still get their texts.
    IStringLocalizer::global = nullptr;
    EXPECT_EQ(toUTF8Bytes(localize(text("tovu.key"), text("English"))), "English");
}

} // namespace
} // namespace tovu
