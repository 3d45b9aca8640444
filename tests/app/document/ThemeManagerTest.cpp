/*
 * Checks how the theme manager lists the theme files of one or more folders, how items refer to a
 * listed theme by name, and whether the shipped themes are complete. Themes are written to scratch
 * folders with SaveTheme, loaded through a manager and then compared by name, list image and
 * lookup. The fixture's skin supplies the picture for a theme without a thumbnail. Most tests
 * create a manager of their own, but the item test fills the shared instance, because items look
 * their theme up there.
 */
#include "app/document/CGraphicRectangle.h"
#include "tests/app/core/XmlTreeSupport.h"
#include "app/document/CItem.h"
#include "app/document/CThemeManager.h"
#include "app/document/GraphicElements.h"

#include "app/core/CSkinManager.h"
#include "app/core/Enumerations.h"
#include "app/core/XmlConversion.h"
#include "tests/app/document/ItemTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/imaglist.h>

#include <filesystem>
#include <string>
#include <vector>

namespace slx {
namespace {

// Test paths are UTF-8, so they are converted explicitly instead of by the current locale.
wxFileName Path(const std::string& path)
{
    return wxFileName(wxString::FromUTF8(path));
}

/// Saves a theme with a design on its disc and, when `red` is not negative, a 64 x 48
/// thumbnail of that red.
void SaveTheme(const std::string& path, int red)
{
    const auto theme = CTheme::Create();
    if (red >= 0) {
        wxImage image(64, 48);
        image.SetRGB(wxRect(0, 0, 64, 48), red, 0, 0);
        theme->SetThumbnail(wxBitmap(image));
    }
    // Item 8 is the disc in the fixed item order of a new theme. The rectangle lets a test tell a
    // full read from one that takes the thumbnail alone, where the count stays 0.
    theme->GetItem(8)->GetDocument()->AddElement(
        CGraphicRectangle::Create(*wxBLACK_PEN, *wxBLACK_BRUSH, 1, 1, 5, 5));
    theme->Save(Path(path));
}

// Keeps the manager's order, so comparing the result checks the sorting as well as the contents.
std::vector<std::string> Names(const CThemeManager& manager)
{
    std::vector<std::string> names;
    for (int i = 0; i < manager.GetThemeCount(); ++i)
        names.push_back(manager.GetTheme(i)->GetName().utf8_string());
    return names;
}

class ThemeManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Without the handlers wxImage could not encode or decode the thumbnails.
        wxInitAllImageHandlers();
        RegisterGraphicElements();
    }

    ScratchFolder folder;
    // Created with the fixture and so before SetUp registers the image handlers; the tests ask it
    // for bitmaps only after that.
    tovu::P<CSkinManager> skin = CSkinManager::Create(wxFileName::DirName(SKIN_DIR));
};

TEST_F(ThemeManagerTest, MissingOrEmptyFolderGivesNoThemes)
{
    // One folder exists but is empty, the other does not exist. Load has to accept both.
    for (const std::string& dir : {folder.path(), folder / "missing"}) {
        SCOPED_TRACE(dir);
        const auto manager = CThemeManager::Create();
        manager->Load(wxFileName::DirName(wxString::FromUTF8(dir)), skin.get());
        EXPECT_EQ(0, manager->GetThemeCount());
        // The image list has to exist even when no theme was found, or this call would go through
        // a null pointer.
        EXPECT_EQ(0, manager->GetImageList()->GetImageCount());
    }
}

TEST_F(ThemeManagerTest, ListsReadableThemesByNameWithOneListSizedImageEach)
{
    // Written before A, so the order of creation differs from the order by name expected below.
    SaveTheme(folder / "Blue Sky.slxtheme", 200);
    SaveTheme(folder / "A.slxtheme", -1);
    // The right extension on something that is no archive: such files are left out without
    // spoiling the rest of the list.
    ScratchFolder::write(folder / "broken.slxtheme", "no zip");
    // A FIFO would block the open until a writer came.
    ASSERT_EQ(::mkfifo((folder / "fifo.slxtheme").c_str(), 0600), 0);
    ScratchFolder::write(folder / "c.txt", "");
    std::filesystem::create_directory(folder / "d.slxtheme");
    // A valid theme, so only its extension can keep it out.
    SaveTheme(folder / "zz.theme", 10);

    const auto manager = CThemeManager::Create();
    manager->Load(wxFileName::DirName(wxString::FromUTF8(folder.path())), skin.get());
    ASSERT_EQ((std::vector<std::string>{"A", "Blue Sky"}), Names(*manager));
    EXPECT_TRUE(manager->GetTheme(0)->thumbnailsOnly);
    // The rectangle that SaveTheme drew is missing here because the manager reads listed themes
    // without their designs.
    EXPECT_EQ(0, manager->GetTheme(1)->GetItem(8)->GetDocument()->GetCount());

    // The theme without thumbnail shows the skin's picture; every image has the list's size.
    wxImageList* images = manager->GetImageList();
    ASSERT_EQ(2, images->GetImageCount());
    const wxImage empty = images->GetBitmap(0).ConvertToImage();
    const wxImage skinPicture = skin->GetBitmap("theme_empty_thumb.PNG")->ConvertToImage();
    const wxImage blue = images->GetBitmap(1).ConvertToImage();
    for (const wxImage* image : {&empty, &blue}) {
        EXPECT_EQ(CThemeManager::kThumbnailWidth, image->GetWidth());
        EXPECT_EQ(CThemeManager::kThumbnailHeight, image->GetHeight());
    }
    // Pixel (64, 48) lies just outside a 64 x 48 picture, so a thumbnail placed unscaled in the
    // top left corner would not reach it.
    EXPECT_EQ(skinPicture.GetRed(skinPicture.GetWidth() / 2, skinPicture.GetHeight() / 2),
              empty.GetRed(64, 48));
    // Thumbnails are stored as JPEG, which is lossy, so red may differ from 200 by up to 3.
    EXPECT_NEAR(200, blue.GetRed(64, 48), 3);

    // Lookup ignores case, while GetName keeps the spelling of the file name.
    EXPECT_EQ(manager->GetTheme(1), manager->FindTheme("blue sky"));
    EXPECT_EQ(manager->GetTheme(0), manager->FindTheme("a"));
    EXPECT_FALSE(manager->FindTheme("broken"));

    // Loading again, even elsewhere, changes nothing.
    ScratchFolder other;
    SaveTheme(other / "B.slxtheme", 1);
    manager->Load(wxFileName::DirName(wxString::FromUTF8(other.path())), skin.get());
    EXPECT_EQ((std::vector<std::string>{"A", "Blue Sky"}), Names(*manager));
    // The pointer was fetched before the second load, so this also relies on the manager keeping
    // the same list object.
    EXPECT_EQ(2, images->GetImageCount());
}

TEST_F(ThemeManagerTest, ReadsSeveralFoldersOneAfterTheOther)
{
    ScratchFolder user;
    SaveTheme(folder / "Shipped B.slxtheme", 10);
    SaveTheme(folder / "Shipped C.slxtheme", 20);
    SaveTheme(user / "A Mine.slxtheme", 30);
    const auto manager = CThemeManager::Create();
    // Themes are sorted within each folder only, and the folders keep the order given: "A Mine"
    // comes last although it sorts first by name. The missing folder in the middle must not stop
    // the reading of the third.
    manager->Load({wxFileName::DirName(wxString::FromUTF8(folder.path())),
                   wxFileName::DirName(wxString::FromUTF8(user / "missing")),
                   wxFileName::DirName(wxString::FromUTF8(user.path()))},
                  skin.get());
    EXPECT_EQ((std::vector<std::string>{"Shipped B", "Shipped C", "A Mine"}), Names(*manager));
    EXPECT_EQ(3, manager->GetImageList()->GetImageCount());
    // Image 2 has the red of theme 2, so image and theme indices stay in step across folders.
    EXPECT_NEAR(30, manager->GetImageList()->GetBitmap(2).ConvertToImage().GetRed(64, 48), 3);
}

TEST_F(ThemeManagerTest, ItemsNameTheirThemeAndFindItAmongTheInstalledThemes)
{
    SaveTheme(folder / "Blue Sky.slxtheme", 100);
    // ReadXml is given no manager, so the item can find its theme only through the shared
    // instance. Since a manager ignores later loads, nothing else in the process may have loaded
    // that instance before.
    CThemeManager::GetInstance()->Load(wxFileName::DirName(wxString::FromUTF8(folder.path())),
                                       skin.get());

    struct Case
    {
        const char* themeName;
        bool found;
    };
    for (const Case& c : {Case{"blue sky", true}, Case{"Other", false}, Case{"", false}}) {
        SCOPED_TRACE(c.themeName);
        CXmlDocument nodeXml;
        CXmlNode& node = *nodeXml.SetRoot("disc");
        node.SetAttribute("theme-name", c.themeName);
        AppendXmlChild(&node, "graphic-document");
        const auto item = CItem::Create();
        item->SetItemFormat(CSheetItemFormat::NewInstance(ItemType::Disc));
        item->ReadXml(&node, nullptr);
        ASSERT_EQ(c.found, bool(item->GetTheme()));

        CXmlDocument writtenXml;
        CXmlNode& written = *writtenXml.SetRoot("disc");
        written.SetAttribute("theme-name", "old");
        item->WriteXml(&written, nullptr);
        // A found theme is written with its own spelling, so "blue sky" comes back as "Blue Sky".
        // Without a theme WriteXml leaves the attribute alone, which the "old" set beforehand
        // makes visible.
        EXPECT_EQ(c.found ? "Blue Sky" : "old", written.GetAttribute("theme-name"));
        item->Clear();
        EXPECT_FALSE(item->GetTheme());
    }
}

TEST_F(ThemeManagerTest, ShippedThemesAreListedWithThumbnailsAndDesignEveryItem)
{
    const auto manager = CThemeManager::Create();
    manager->Load(wxFileName::DirName(SHIPPED_THEMES_DIR), skin.get());
    const std::vector<std::string> shipped(std::begin(testing_support::kShippedThemes),
                                           std::end(testing_support::kShippedThemes));
    // The comparison includes the order, so kShippedThemes has to be kept in the manager's order
    // by name.
    EXPECT_EQ(Names(*manager), shipped);
    for (const std::string& name : shipped) {
        SCOPED_TRACE(name);
        const tovu::P<CTheme> listed = manager->FindTheme(wxString::FromUTF8(name));
        ASSERT_TRUE(listed);
        ASSERT_TRUE(listed->GetThumbnail());
        EXPECT_EQ(CThemeManager::kThumbnailWidth, listed->GetThumbnail()->GetWidth());
        EXPECT_EQ(CThemeManager::kThumbnailHeight, listed->GetThumbnail()->GetHeight());

        const auto theme = CTheme::Create();
        // The listed theme has no designs, so the file is read again in full to count them.
        ASSERT_TRUE(CTheme::Load(listed->GetFileName(), *theme, nullptr, false));
        for (int i = 0; i < theme->GetItemCount(); ++i) {
            SCOPED_TRACE(theme->GetItem(i)->GetDisplayName());
            EXPECT_GE(theme->GetItem(i)->GetDocument()->GetCount(), 3);
        }
        EXPECT_TRUE(theme->FindInexactItems().empty()) << theme->FindInexactItems();
    }
}

} // namespace
} // namespace slx
