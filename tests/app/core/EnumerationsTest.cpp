/*
 * Checks the conversions between integer enumeration values and their text forms: XML keys,
 * display names, unit names and the message raised for a value without an entry. Much of it is
 * table-driven: rows pair an input with its expected text, and one loop per table runs them.
 * Display and unit names also depend on the installed translations and measurement system, so
 * those tests hold scoped objects that set this environment while the conversions run. Values
 * outside a family are treated differently by family and direction: some yield a fallback value,
 * some the text "unknown" and some raise a CWXError.
 */
#include "app/core/CWXError.h"
#include "app/core/Enumerations.h"
#include "app/core/ToolkitText.h"

#include "tests/app/core/ModelTextSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace slx {
namespace {

struct KeyCase
{
    int value;
    const char* xml;
};

/// ToXml of each value gives its key and FromXml of the key (in any case) the value.
void expectKeys(const std::vector<KeyCase>& cases, wxString (*toXml)(int),
                int (*fromXml)(const wxString&))
{
    for (const KeyCase& c : cases) {
        // The value or key streamed after each check identifies the row, because a failure reports
        // the same source line for every row.
        EXPECT_EQ(toXml(c.value), c.xml) << c.value;
        EXPECT_EQ(fromXml(c.xml), c.value) << c.xml;
        EXPECT_EQ(fromXml(wxString(c.xml).Upper()), c.value) << c.xml;
    }
}

TEST(EnumerationsTest, KeysConvertBothWaysIgnoringCase)
{
    expectKeys({{0, "dvd-case"},
                {1, "booklet"},
                {2, "slim-case"},
                {3, "jewel-case-front"},
                {4, "jewel-case-back"},
                {5, "disc"},
                {6, "blu-ray-case"}},
               ItemTypeToXml, ItemTypeFromXml);
    // Item and target numbers part ways from 3 on: 3 is "jewel-case-front" as an item but
    // "jewel-case" as a target, and "blu-ray-case" is 6 against 4. A number from one family must
    // therefore not be handed to the other's functions, even though 0, 1, 2 and 5 agree.
    expectKeys({{0, "dvd-case"},
                {1, "booklet"},
                {2, "slim-case"},
                {3, "jewel-case"},
                {4, "blu-ray-case"},
                {5, "disc"}},
               TargetTypeToXml, TargetTypeFromXml);
    expectKeys({{0, "paper"}, {1, "label"}, {2, "disc"}}, MediaTypeToXml, MediaTypeFromXml);
    expectKeys({{0, "audio"}, {1, "data"}, {2, "video"}, {3, "backup"}}, ContentTypeToXml,
               ContentTypeFromXml);
    // These keys are written with a capital, unlike the lower-case ones above. Reading them back
    // is checked in the next test, because there other texts fall back to landscape.
    EXPECT_EQ(OrientationToXml(Orientation::Portrait), "Portrait");
    EXPECT_EQ(OrientationToXml(Orientation::Landscape), "Landscape");
}

TEST(EnumerationsTest, UnknownKeysAndValues)
{
    // A key that matches nothing raises no error but gives the family's first value, here DVD
    // case, paper or audio. The result alone cannot tell "dvd-case" from an unknown key.
    EXPECT_EQ(ItemTypeFromXml("DVD-Case"), ItemType::DVDCase);
    EXPECT_EQ(TargetTypeFromXml("Blu-Ray-Case"), TargetType::BluRay);
    // No item key equals the target key.
    EXPECT_EQ(ItemTypeFromXml("jewel-case"), ItemType::DVDCase);
    EXPECT_EQ(TargetTypeFromXml("jewel-case"), TargetType::JewelCase);
    EXPECT_EQ(TargetTypeFromXml("jewel-case-front"), TargetType::DVDCase);
    EXPECT_EQ(MediaTypeFromXml(""), MediaType::Paper);
    EXPECT_EQ(ContentTypeFromXml("cd"), ContentType::Audio);

    // The Is...Xml functions close that gap: they tell a real key from one that would merely fall
    // back, again ignoring case. The empty text is no key.
    EXPECT_TRUE(IsTargetTypeXml("DISC"));
    EXPECT_FALSE(IsTargetTypeXml("jewel-case-back"));
    EXPECT_FALSE(IsTargetTypeXml(""));
    EXPECT_TRUE(IsContentTypeXml("Backup"));
    EXPECT_FALSE(IsContentTypeXml("cd"));

    // Item keys run from 0 to 6, so -1 and 7 are the nearest values outside. They give the text
    // "unknown" here, whereas ContentTypeToXml raises an error for its own out-of-range value.
    for (int value : {-1, 7, 1000})
        EXPECT_EQ(ItemTypeToXml(value), "unknown") << value;
    EXPECT_EQ(TargetTypeToXml(6), "unknown");
    EXPECT_EQ(MediaTypeToXml(3), "unknown");
    // Orientation counts from 1, so 0 is already outside.
    EXPECT_EQ(OrientationToXml(0), "unknown");

    EXPECT_EQ(OrientationFromXml("portrait"), Orientation::Portrait);
    // Landscape is the fallback: even the "unknown" that OrientationToXml may have written reads
    // back as landscape.
    for (const char* text : {"landscape", "Landscape", "unknown", ""})
        EXPECT_EQ(OrientationFromXml(text), Orientation::Landscape) << text;
}

TEST(EnumerationsTest, DisplayNamesInEnglishWithoutTranslations)
{
    // The object needs a name to live until the end of the test; an unnamed temporary would be
    // gone before the loop runs.
    const test::ScopedTranslations none;
    const struct
    {
        // A function pointer in each row lets seven families share one loop, since their
        // converters have the same signature.
        wxString (*toStr)(int);
        int value;
        const char* english;
    } cases[] = {
        {ItemTypeToStr, 0, "DVD Case"},
        {ItemTypeToStr, 1, "DVD Booklet"},
        {ItemTypeToStr, 2, "Slim Case"},
        {ItemTypeToStr, 3, "Jewel Case (Front)"},
        {ItemTypeToStr, 4, "Jewel Case (Back)"},
        {ItemTypeToStr, 5, "Disc"},
        {ItemTypeToStr, 6, "Blu-ray Case"},
        {ItemTypeToStr, 7, "Unknown"},
        {TargetTypeToStr, 0, "DVD Case"},
        {TargetTypeToStr, 1, "DVD Booklet"},
        {TargetTypeToStr, 2, "Slim Case"},
        {TargetTypeToStr, 3, "Jewel Case"},
        {TargetTypeToStr, 4, "Blu-ray Case"},
        {TargetTypeToStr, 5, "Disc"},
        {TargetTypeToStr, -1, "Unknown"},
        {MediaTypeToStr, 0, "Sheet of paper"},
        {MediaTypeToStr, 1, "Label/Insert"},
        {MediaTypeToStr, 2, "CD/DVD/Blu-ray disc"},
        {ContentTypeToStr, 0, "Music"},
        {ContentTypeToStr, 1, "Data"},
        {ContentTypeToStr, 2, "Video"},
        {ContentTypeToStr, 3, "Backup"},
        {DataTypeToStr, 0, "Size"},
        {DataTypeToStr, 1, "Duration (Minutes)"},
        {DataTypeToStr, 2, "Title"},
        {DataTypeToStr, 3, "Filename"},
        {DataTypeToStr, 4, "Filename"},
        {ArrangeTypeToStr, 0, "Center"},
        {ArrangeTypeToStr, 1, "Center (Vertical)"},
        {ArrangeTypeToStr, 2, "Center (Horizontal)"},
        {ArrangeTypeToStr, 3, "Fit to"},
        {ArrangeTypeToStr, 4, "Fit to (Vertical)"},
        {ArrangeTypeToStr, 5, "Fit to (Horizontal)"},
        {DimensionToStr, 1, "Outer Diameter"},
        {DimensionToStr, 2, "Inner Diameter"},
        {DimensionToStr, 3, "Distance from top"},
        {DimensionToStr, 4, "Distance from left"},
        {DimensionToStr, 5, "Width"},
        {DimensionToStr, 6, "Height"},
        {DimensionToStr, 7, "Width (Fold)"},
        {DimensionToStr, 8, "Background Overlap"},
        {OrientationToStr, 1, "Portrait"},
        {OrientationToStr, 2, "Landscape"},
        {OrientationToStr, 0, "unknown"},
    };
    // Text and value are both printed because neither identifies a row alone: "Filename" belongs
    // to data types 3 and 4, and 0 occurs for several functions.
    for (const auto& c : cases)
        EXPECT_EQ(c.toStr(c.value), c.english) << c.english << " " << c.value;
}

TEST(EnumerationsTest, DisplayNamesComeFromTheirTranslationKeys)
{
    // The literal for "Rückseite" is split after \xBC because a hex escape takes in all hex digits
    // that follow it, and the "c" of "ckseite" is one. Joined, the escape would no longer be the
    // second byte of the UTF-8 "ü".
    const test::ScopedTranslations german({
        {"slx.ItemType.JewelCaseBack",
         "Jewel-Case (R\xC3\xBC"
         "ckseite)"},
        {"slx.ItemType.Unknown", "Unbekannt"},
        {"slx.TargetType.BluRay", "Blu-ray-H\xC3\xBClle"},
        {"slx.MediaType.cd", "Disc"},
        {"slx.ContentType.Audio", "Musik"},
        {"slx.DataType.DisplayFilename", "Angezeigter Dateiname"},
        {"slx.ArrangeType.Fitto", "Einpassen"},
        {"slx.Dimension.WidthFold", "Breite (Falz)"},
        {"slx.Orientation.Portrait", "Hochformat"},
        // Keys are case-sensitive: this one is never asked for.
        {"slx.datatype.filename", "falsch"},
    });
    // Non-ASCII expectations go through FromUTF8, because a plain char literal would be converted
    // with the current locale's encoding.
    EXPECT_EQ(ItemTypeToStr(4),
              wxString::FromUTF8("Jewel-Case (R\xC3\xBC"
                                 "ckseite)"));
    // The name for an out-of-range item goes through a translation key too, so it changes with the
    // language.
    EXPECT_EQ(ItemTypeToStr(99), "Unbekannt");
    EXPECT_EQ(TargetTypeToStr(4), wxString::FromUTF8("Blu-ray-H\xC3\xBClle"));
    EXPECT_EQ(MediaTypeToStr(2), "Disc");
    EXPECT_EQ(ContentTypeToStr(0), "Musik");
    // Data types 3 and 4 share the English text "Filename" but not the key. Only 4 has a matching
    // entry in this table; 3 keeps its English text, since "slx.datatype.filename" differs from
    // its key in case.
    EXPECT_EQ(DataTypeToStr(4), "Angezeigter Dateiname");
    EXPECT_EQ(DataTypeToStr(3), "Filename");
    EXPECT_EQ(ArrangeTypeToStr(3), "Einpassen");
    EXPECT_EQ(DimensionToStr(7), "Breite (Falz)");
    EXPECT_EQ(OrientationToStr(1), "Hochformat");
    EXPECT_EQ(OrientationToStr(3), "unknown");
}

TEST(EnumerationsTest, ValuesWithoutEntryRaiseTheirExactMessage)
{
    // The rows sit just outside their ranges where possible: dimensions run from 1 to 8, so both 0
    // and 9 are tried.
    const struct
    {
        // Wrapping the call delays it until the try block below. Called while the table is built,
        // it would throw before any row is checked.
        std::function<wxString()> convert;
        const char* message;
    } cases[] = {
        {[] { return ContentTypeToXml(4); }, "ContentTypeToXml. Unknwown content item type:"},
        {[] { return ContentTypeToStr(-1); }, "ContentTypeToStr. Unknwown content item type:"},
        {[] { return MediaTypeToStr(3); }, "MediaTypeToStr. Unknwown media type:"},
        {[] { return DataTypeToStr(5); }, "DataTypeToStr. Unknwown data type:"},
        {[] { return ArrangeTypeToStr(6); }, "ArrangeTypeToStr. Unknwown arrange type:"},
        {[] { return DimensionToStr(0); }, "DimensionToStr. Unknwown data type:"},
        {[] { return DimensionToStr(9); }, "DimensionToStr. Unknwown data type:"},
    };
    for (const auto& c : cases) {
        try {
            c.convert();
            // Reached only when the conversion returned normally. The failure is non-fatal, so the
            // remaining rows still run.
            ADD_FAILURE() << "no error: " << c.message;
        } catch (const wxutil::CWXError& error) {
            // The whole message must appear both through GetMessage and as the description, while
            // the title is the general "Error".
            EXPECT_EQ(error.GetMessage(), c.message);
            EXPECT_EQ(wxutil::ToWx(error.getDescription()), c.message);
            EXPECT_EQ(wxutil::ToWx(error.getTitle()), "Error");
        }
    }
}

TEST(EnumerationsTest, UnitNameFollowsTheMeasurementSystem)
{
    const test::ScopedTranslations none;
    const struct
    {
        int system;
        const char* longForm;
        const char* shortForm;
    } cases[] = {
        {MeasurementSystem::Metric, "cm", "cm"},
        {MeasurementSystem::US, "inches", "\""},
        {MeasurementSystem::Unknown, "mm", "mm"},
        {7, "mm", "mm"},
    };
    for (const auto& c : cases) {
        // Constructed inside the loop body, so each row's measurement system ends with its pass
        // and does not reach the next row.
        const test::ScopedConventions conventions(c.system);
        EXPECT_EQ(GetUnitName(true), c.longForm) << c.system;
        EXPECT_EQ(GetUnitName(false), c.shortForm) << c.system;
    }
    // Installed while "none" is still alive. Locals are destroyed in reverse order, so these
    // settings are undone from the innermost outwards. The long and short forms have separate
    // keys, which is why both are given here.
    const test::ScopedTranslations german(
        {{"slx.Unit.InchesShort", "in"}, {"slx.Unit.Inches", "Zoll"}});
    const test::ScopedConventions us(MeasurementSystem::US);
    EXPECT_EQ(GetUnitName(true), "Zoll");
    EXPECT_EQ(GetUnitName(false), "in");
}

TEST(EnumerationsTest, RememberedFolderKeys)
{
    EXPECT_EQ(DefaultPathTypeToKey(DefaultPathType::LoadImages), "load-images");
    EXPECT_EQ(DefaultPathTypeToKey(DefaultPathType::LoadBackground), "load-background");
    EXPECT_EQ(DefaultPathTypeToKey(DefaultPathType::Default), "default");
    // A number without a folder of its own shares the key "default".
    EXPECT_EQ(DefaultPathTypeToKey(-1), "default");
}

} // namespace
} // namespace slx
