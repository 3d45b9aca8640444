/*
 * Checks the translation of single words: TranslateWord looks up one whole word,
 * TranslateVariables replaces the words a percent sign marks inside a longer text. Both are asked
 * of one shared manager, and the scoped translations a test sets up first decide what it finds. A
 * known word without a translation shows its English form.
 */
#include "app/core/CTranslationManager.h"

#include "tests/app/core/ModelTextSupport.h"

#include <gtest/gtest.h>

namespace slx {
namespace {

TEST(TranslationManagerTest, WholeWordsIgnoreCase)
{
    const test::ScopedTranslations german({
        {"slx.CTranslationManager.Label", "Etikett"},
        {"slx.CTranslationManager.RedStripes", "Rote Streifen"},
        {"slx.CTranslationManager.TryType", "Schachtelart"},
    });
    const CTranslationManager* manager = CTranslationManager::GetInstance();
    EXPECT_EQ(manager, CTranslationManager::GetInstance());
    // Labels, no. and Photo_Quality are known words without a German text here, so their English
    // default counts as found; a trailing blank or part of a word is no match.
    const struct
    {
        const char* word;
        bool found;
        const char* translation;
    } cases[] = {
        {"LABEL", true, "Etikett"},
        {"label", true, "Etikett"},
        {"Red Stripes", true, "Rote Streifen"},
        {"tray_type", true, "Schachtelart"},
        {"Labels", true, "Labels"},
        {"no.", true, "No."},
        {"Photo_Quality", true, "Photo Quality"},
        {"Sticker", false, "Sticker"},
        {"label ", false, "label "},
        {"lab", false, "lab"},
        {"labelled", false, "labelled"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        // A word that is not found still overwrites the output, with the word itself.
        wxString translation = "stale";
        EXPECT_EQ(manager->TranslateWord(c.word, translation), c.found) << c.word;
        EXPECT_EQ(translation, c.translation) << c.word;
    }
}

TEST(TranslationManagerTest, MarkedWordsAreReplaced)
{
    const test::ScopedTranslations none;
    // A marked word ends at a blank, so %red stripes looks up only red, which is unknown. In
    // 50%%gold the first sign marks nothing and stays; the second turns gold into Gold.
    const struct
    {
        const char* text;
        const char* shown;
    } cases[] = {
        {"%label 5x2", "Label 5x2"},
        {"%sticker set", "XXstickerXX set"},
        {"%", "%"},
        {"50 %", "50 %"},
        {"% label", "% label"},
        {"%label%", "Label%"},
        {"50%%gold", "50%Gold"},
        {"%a4_sheet %photo_quality,%GLOSSY", "A4 Sheet Photo Quality,Glossy"},
        {"%red stripes", "XXredXX stripes"},
        {"no marker", "no marker"},
        {"", ""},
    };
    for (const auto& c : cases) {
        wxString shown;
        EXPECT_TRUE(CTranslationManager::GetInstance()->TranslateVariables(c.text, shown));
        EXPECT_EQ(shown, c.shown) << c.text;
    }
}

TEST(TranslationManagerTest, ReplacementIsNotScannedAgain)
{
    // A translation holding a marker, even its own, is shown as it is.
    const test::ScopedTranslations odd({
        {"slx.CTranslationManager.Label", "%label"},
        {"slx.CTranslationManager.Gold", "%silver"},
    });
    // The scan goes on behind the inserted text: the second %gold is still replaced, the inserted
    // %silver is not.
    const struct
    {
        const char* text;
        const char* shown;
    } cases[] = {
        {"%label 5x2", "%label 5x2"},
        {"%gold %gold", "%silver %silver"},
    };
    for (const auto& c : cases) {
        wxString shown;
        CTranslationManager::GetInstance()->TranslateVariables(c.text, shown);
        EXPECT_EQ(shown, c.shown) << c.text;
    }
}

} // namespace
} // namespace slx
