/*
 * Checks how a theme is created, saved and loaded: its fixed set of items, the entries of the
 * saved archive and their order, what a load takes under a filter or the thumbnail flag, and what
 * stays unchanged when a load or save fails. Saved archives are inspected with command line tools
 * as well as by loading them back, so an error shared by writer and reader does not go unnoticed.
 * The later tests cover the check for designs that reach beyond their item, the question asked
 * before saving, and the displayed name.
 */
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicRectangle.h"
#include "app/document/CTheme.h"
#include "app/document/GraphicElements.h"

#include "app/core/Enumerations.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include <string>
#include <vector>

namespace slx {
namespace {

using testing_support::RunCommand;

wxBitmap Filled(int width, int height, unsigned char red)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), red, 20, 30);
    return wxBitmap(image);
}

/// Draws a rectangle at x in the theme's item of that kind and fold.
void Draw(const CTheme& theme, int type, bool folded, double x = 1)
{
    auto format = CSheetItemFormat::NewInstance(type);
    format->folded = folded;
    // FindItem gives null for a kind and fold the theme has no item for, such as a folded disc, so
    // callers may pass only combinations that a new theme holds.
    theme.FindItem(*format)->GetDocument()->AddElement(
        CGraphicRectangle::Create(*wxBLACK_PEN, *wxBLACK_BRUSH, x, 1, 10, 5));
}

/// The element count of every item's design, in item order.
std::vector<int> Counts(const CTheme& theme)
{
    std::vector<int> counts;
    for (int i = 0; i < theme.GetItemCount(); ++i)
        counts.push_back(theme.GetItem(i)->GetDocument()->GetCount());
    return counts;
}

/// The entry "theme.xml" of a theme file.
std::string ThemeXml(const std::string& path)
{
    // The quotes keep a path with a space, such as "Blue Sky.slxtheme", one argument.
    return RunCommand("unzip -p '" + path + "' theme.xml");
}

/// Writes an archive with the given entries.
void WriteThemeArchive(const std::string& path,
                       const std::vector<std::pair<std::string, std::string>>& entries)
{
    wxFileOutputStream out(path);
    // The -1 selects the default compression level, and the converter stores entry names as UTF-8.
    wxZipOutputStream zip(out, -1, wxConvUTF8);
    for (const auto& [name, data] : entries) {
        zip.PutNextEntry(wxString::FromUTF8(name));
        zip.Write(data.data(), data.size());
    }
    // Close writes the archive's directory, without which unzip and the theme reader would find no
    // entries. A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(zip.Close());
}

class ThemeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        wxInitAllImageHandlers();
        RegisterGraphicElements();
    }

    ScratchFolder folder;
};

TEST_F(ThemeTest, NewThemeHoldsTenEmptyItemsWithDefaultFormats)
{
    struct Expected
    {
        int type;
        bool folded;
    };
    // The order matters beyond this test: others address items by position, with 2 for the folded
    // booklet and 8 for the disc.
    const Expected expected[] = {
        {ItemType::DVDCase, false},       {ItemType::Booklet, false},
        {ItemType::Booklet, true},        {ItemType::SlimCase, false},
        {ItemType::SlimCase, true},       {ItemType::JewelCaseFront, false},
        {ItemType::JewelCaseFront, true}, {ItemType::JewelCaseBack, false},
        {ItemType::Disc, false},          {ItemType::BluRayCase, false},
    };
    const auto theme = CTheme::Create();
    ASSERT_EQ(10, theme->GetItemCount());
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const auto format = theme->GetItem(i)->GetFormat();
        const auto defaults = CSheetItemFormat::NewInstance(expected[i].type);
        EXPECT_EQ(expected[i].type, format->GetType());
        EXPECT_EQ(expected[i].folded, format->folded);
        // A folded item is two panels wide, with its fold one panel from the edge. The booklet's
        // default width of 110 gives a width of 220 and a fold at 110.
        EXPECT_EQ(defaults->width * (expected[i].folded ? 2 : 1), format->width);
        EXPECT_EQ(expected[i].folded ? defaults->width : defaults->widthFold, format->widthFold);
        EXPECT_EQ(0, theme->GetItem(i)->GetDocument()->GetCount());
        // Compares pointers: FindItem has to return the theme's own item, so that drawing in it
        // changes the theme.
        EXPECT_EQ(theme->GetItem(i), theme->FindItem(*format));
    }
    EXPECT_EQ(220, theme->GetItem(2)->GetFormat()->width);
    EXPECT_FALSE(theme->GetThumbnail());
    EXPECT_TRUE(theme->GetName().empty());
    // Kinds and folds a theme has no item for.
    auto foldedDisc = CSheetItemFormat::NewInstance(ItemType::Disc);
    foldedDisc->folded = true;
    EXPECT_FALSE(theme->FindItem(*foldedDisc));
}

TEST_F(ThemeTest, SavedThemeHoldsPicturesFirstAndThemeXmlLastAndLoadsBack)
{
    const auto theme = CTheme::Create();
    theme->SetThumbnail(Filled(128, 96, 200));
    auto booklet = CSheetItemFormat::NewInstance(ItemType::Booklet);
    booklet->folded = true;
    // This picture becomes image1.jpg, after the thumbnail's image0.jpg. The rectangle on the disc
    // needs no entry of its own.
    theme->FindItem(*booklet)->GetDocument()->AddElement(
        CGraphicImage::Create(ttm::CRect(0, 0, 50, 40), Filled(8, 6, 90)));
    Draw(*theme, ItemType::Disc, false);
    // Set by hand, so that the cleared flag below can only come from Save.
    theme->SetModified(true);
    const std::string path = folder / "Blue Sky.slxtheme";
    theme->Save(wxFileName(wxString::FromUTF8(path)));
    // The name is the file name without its folder and extension; nothing else has set it.
    EXPECT_EQ("Blue Sky", theme->GetName());
    EXPECT_FALSE(theme->IsModified());

    // unzip -Z1 prints one name per line in archive order, so this compares the order as well as
    // the names.
    EXPECT_EQ("image0.jpg\nimage1.jpg\ntheme.xml\n", RunCommand("unzip -Z1 '" + path + "'"));
    RunCommand("unzip -tq '" + path + "'");
    const std::string xml = ThemeXml(path);
    ScratchFolder::write(folder / "theme.xml", xml);
    RunCommand("xmllint --noout '" + folder / "theme.xml" + "'");
    // A result of 0 means the document starts with exactly this text. The booklet directly follows
    // the thumbnail because items without a design, such as the DVD case and the flat booklet, are
    // not written.
    EXPECT_EQ(0u,
              xml.find("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<theme>\n "
                       "<attachment-thumbnail name=\"image0.jpg\"/>\n <booklet>\n  <format "))
        << xml;
    EXPECT_NE(std::string::npos, xml.find("</booklet>\n <disc>\n  <format ")) << xml;

    const auto read = CTheme::Create();
    // Set before loading, so that the cleared flag below is the work of Load.
    read->SetModified(true);
    ASSERT_TRUE(CTheme::Load(wxFileName(wxString::FromUTF8(path)), *read, nullptr, false));
    EXPECT_FALSE(read->IsModified());
    EXPECT_FALSE(read->thumbnailsOnly);
    ASSERT_TRUE(read->GetThumbnail());
    EXPECT_EQ(128, read->GetThumbnail()->GetWidth());
    // The designs return to positions 2 and 8, so the fold is read back along with the kind;
    // otherwise the booklet's picture could land in position 1.
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0, 1, 0}), Counts(*read));
    const std::string again = folder / "again.slxtheme";
    read->Save(wxFileName(wxString::FromUTF8(again)));
    // Reading and writing again must give the same XML. The new file name does not show in it.
    EXPECT_EQ(xml, ThemeXml(again));
}

TEST_F(ThemeTest, ThemeWithoutDesignsWritesOnlyTheRoot)
{
    // Nothing is set or drawn, so there is neither a picture entry nor an item element, and the
    // root is written as a single empty tag.
    const std::string path = folder / "empty.slxtheme";
    CTheme::Create()->Save(wxFileName(wxString::FromUTF8(path)));
    EXPECT_EQ("theme.xml\n", RunCommand("unzip -Z1 '" + path + "'"));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<theme/>\n", ThemeXml(path));
}

TEST_F(ThemeTest, LoadReadsWhatTheFilterAndFlagAsk)
{
    // In file order: a flat booklet, a folded booklet, a folded disc, a slim case.
    const auto source = CTheme::Create();
    source->SetThumbnail(Filled(16, 12, 10));
    Draw(*source, ItemType::Booklet, false, 1);
    Draw(*source, ItemType::Booklet, true, 2);
    Draw(*source, ItemType::SlimCase, false, 3);
    const std::string path = folder / "t.slxtheme";
    source->Save(wxFileName(wxString::FromUTF8(path)));
    // A folded disc, which no theme has, before the slim case.
    std::string xml = ThemeXml(path);
    // Inserted before the slim case, so the count of 1 for the slim case shows that reading goes
    // on after an item the theme cannot hold.
    xml.insert(xml.find("<slim-case>"),
               "<disc><format folded=\"true\"/><graphic-document>"
               "<rectangle/></graphic-document></disc>\n ");
    // The archive is built anew around the changed XML. The original image0.jpg is copied into it,
    // because the XML still refers to it as the thumbnail.
    WriteThemeArchive(
        path,
        {{"image0.jpg", RunCommand("unzip -p '" + path + "' image0.jpg")}, {"theme.xml", xml}});

    auto foldedBooklet = CSheetItemFormat::NewInstance(ItemType::Booklet);
    foldedBooklet->folded = true;
    struct Case
    {
        const char* name;
        // Null takes every item; otherwise only the item of the same kind and fold is read.
        const CSheetItemFormat* filter;
        bool thumbnailsOnly;
        std::vector<int> counts;
    };
    // Positions 1, 2 and 3 are the flat booklet, the folded booklet and the flat slim case.
    // Position 8 stays 0 even when everything is read, since the folded disc must not end up in
    // the flat one.
    const Case cases[] = {
        {"everything", nullptr, false, {0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
        {"thumbnail only", nullptr, true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"folded booklet", foldedBooklet.get(), false, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto theme = CTheme::Create();
        // Position 0 is expected to be 0 in every case, so a successful load has to clear earlier
        // designs, even those it reads no replacement for.
        Draw(*theme, ItemType::DVDCase, false);
        ASSERT_TRUE(
            CTheme::Load(wxFileName(wxString::FromUTF8(path)), *theme, c.filter, c.thumbnailsOnly));
        EXPECT_EQ(c.counts, Counts(*theme));
        EXPECT_EQ(c.thumbnailsOnly, theme->thumbnailsOnly);
        // The thumbnail is read whatever the filter or the flag says.
        ASSERT_TRUE(theme->GetThumbnail());
        EXPECT_EQ("t", theme->GetName());
    }
}

TEST_F(ThemeTest, UnreadableFilesLeaveTheThemeAsItWas)
{
    WriteThemeArchive(folder / "nothemexml.slxtheme", {{"other.xml", "<theme/>"}});
    WriteThemeArchive(folder / "badxml.slxtheme", {{"theme.xml", "<theme><disc>"}});
    WriteThemeArchive(
        folder / "badpicture.slxtheme",
        {{"image0.png", "not a picture at all"},
         {"theme.xml", "<theme><attachment-thumbnail name=\"image0.png\"/></theme>"}});
    ScratchFolder::write(folder / "nozip.slxtheme", "plain text");
    // 30000 nested elements: code that recursed once per level could run out of stack. The load
    // has to fail in an orderly way instead of crashing.
    std::string deep = "<theme>";
    for (int i = 0; i < 30000; ++i)
        deep += "<disc>";
    WriteThemeArchive(folder / "deepxml.slxtheme", {{"theme.xml", deep}});
    const std::string kept = folder / "kept.slxtheme";
    CTheme::Create()->Save(wxFileName(wxString::FromUTF8(kept)));

    // No file is ever written for "missing"; the other names were prepared above.
    for (const char* name : {"nothemexml", "badxml", "deepxml", "nozip", "missing"}) {
        SCOPED_TRACE(name);
        const auto theme = CTheme::Create();
        ASSERT_TRUE(CTheme::Load(wxFileName(wxString::FromUTF8(kept)), *theme, nullptr, false));
        // Drawn after the load, since loading clears the designs. The count of 1 and the name
        // "kept" then show that the failed load touched neither.
        Draw(*theme, ItemType::Disc, false);
        EXPECT_FALSE(CTheme::Load(wxFileName(wxString::FromUTF8(folder / name) + ".slxtheme"),
                                  *theme, nullptr, false));
        EXPECT_EQ("kept", theme->GetName());
        EXPECT_EQ(1, theme->GetItem(8)->GetDocument()->GetCount());
    }
    // A thumbnail that does not decode is no thumbnail.
    const auto theme = CTheme::Create();
    // A bad thumbnail does not make the theme unreadable, unlike a missing or malformed theme.xml.
    EXPECT_TRUE(CTheme::Load(wxFileName(wxString::FromUTF8(folder / "badpicture.slxtheme")), *theme,
                             nullptr, false));
    EXPECT_FALSE(theme->GetThumbnail());
}

TEST_F(ThemeTest, FailedSaveThrowsAndKeepsFileAndName)
{
    const std::string path = folder / "kept.slxtheme";
    const auto theme = CTheme::Create();
    theme->Save(wxFileName(wxString::FromUTF8(path)));
    const std::string before = ScratchFolder::read(path);
    // Changes the theme after its file was written, so a failing save that wrote to the old path
    // would alter the bytes compared below.
    Draw(*theme, ItemType::Disc, false);
    theme->SetModified(true);
    // The parent folders do not exist, so the file cannot be created there.
    EXPECT_ANY_THROW(
        theme->Save(wxFileName(wxString::FromUTF8(folder / "no/such/folder/x.slxtheme"))));
    // The name would be "x" if Save took over the new name before the writing had succeeded.
    EXPECT_EQ("kept", theme->GetName());
    EXPECT_TRUE(theme->IsModified());
    EXPECT_EQ(before, ScratchFolder::read(path));
}

TEST_F(ThemeTest, PreSaveCheckAllowsHalfAMillimetre)
{
    struct Case
    {
        const char* name;
        ttm::CRect reach;
        bool exact;
    };
    // The disc's content box is its default size; each rectangle ends near one edge.
    const double w = CSheetItemFormat::NewInstance(ItemType::Disc)->width;
    const double h = CSheetItemFormat::NewInstance(ItemType::Disc)->height;
    // The numbers are x, y, width and height. A bottom case at y = h - 4.6 with height 5 ends at h
    // + 0.4 and is accepted, while a right case at x = w - 4.4 with width 5 ends at w + 0.6 and is
    // reported.
    const Case cases[] = {
        {"inside", ttm::CRect(1, 1, 5, 5), true},
        {"0.4 left", ttm::CRect(-0.4, 1, 5, 5), true},
        {"0.4 bottom", ttm::CRect(1, h - 4.6, 5, 5), true},
        {"0.6 left", ttm::CRect(-0.6, 1, 5, 5), false},
        {"0.6 top", ttm::CRect(1, -0.6, 5, 5), false},
        {"0.6 right", ttm::CRect(w - 4.4, 1, 5, 5), false},
        {"0.6 bottom", ttm::CRect(1, h - 4.4, 5, 5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto theme = CTheme::Create();
        theme->GetItem(8)->GetDocument()->AddElement(CGraphicRectangle::Create(
            *wxBLACK_PEN, *wxBLACK_BRUSH, c.reach.x, c.reach.y, c.reach.width, c.reach.height));
        int asked = 0;
        EXPECT_EQ(c.exact, theme->FindInexactItems().empty());
        // The callback refuses, so ConfirmSave can return true only when it did not ask. The
        // counter shows that it asks once for an inexact theme and not at all for an exact one.
        EXPECT_EQ(c.exact, theme->ConfirmSave([&](const wxString&, const wxString&) {
            ++asked;
            return false;
        }));
        EXPECT_EQ(c.exact ? 0 : 1, asked);
    }

    const auto theme = CTheme::Create();
    // The disc is drawn before the booklet, yet the message below names the booklet first: the
    // lines follow the item order, 2 before 8. Both rectangles start 2 mm outside the left edge.
    Draw(*theme, ItemType::Disc, false, -2);
    Draw(*theme, ItemType::Booklet, true, -2);
    const wxString expected = "The value \"" + theme->GetItem(2)->GetDisplayName()
        + "\" is not exact\nThe value \"" + theme->GetItem(8)->GetDisplayName() + "\" is not exact";
    EXPECT_EQ(expected, theme->FindInexactItems());
    std::vector<std::pair<wxString, wxString>> asked;
    // This callback agrees, so ConfirmSave returns true although the theme is inexact. With the
    // refusals above, this shows that the answer is passed on.
    EXPECT_TRUE(theme->ConfirmSave([&](const wxString& title, const wxString& question) {
        asked.emplace_back(title, question);
        return true;
    }));
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("Warning", asked[0].first);
    EXPECT_EQ("The following errors were found:\n" + expected + "\n Save anyway?", asked[0].second);
}

TEST_F(ThemeTest, DisplayNameTranslatesDictionaryWordsOnly)
{
    const std::vector<std::pair<std::string, wxString>> cases = {
        {"silver", "Silver"}, {"Blue Sky", "Blue Sky"}, {"gold", "Gold"}};
    for (const auto& [name, display] : cases) {
        SCOPED_TRACE(name);
        const auto theme = CTheme::Create();
        // Saving is what gives the theme its name. The slash binds tighter than the plus, so the
        // extension is added to the finished path.
        theme->Save(wxFileName(wxString::FromUTF8(folder / name + ".slxtheme")));
        EXPECT_EQ(wxString::FromUTF8(name), theme->GetName());
        // "Blue Sky" is not in the dictionary and is shown as it is. GetName keeps the
        // untranslated text in each case.
        EXPECT_EQ(display, theme->GetDisplayName());
    }
}

} // namespace
} // namespace slx
