// The theme list: one row per installed theme with its thumbnail, and the theme of a design
// found by its exact name.
#include "app/document/CGraphicRectangle.h"
#include "app/document/CTheme.h"
#include "app/document/CThemeManager.h"
#include "app/document/GraphicElements.h"
#include "app/editor/controls/CThemeList.h"

#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/file.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace slx {
namespace {

/// Saves a theme with one design and a thumbnail of the colour; returns it with its name.
tovu::P<CTheme> SaveTheme(const std::string& folder, const std::string& name,
                          const wxColour& colour)
{
    const tovu::P<CTheme> theme = CTheme::Create();
    wxImage image(128, 96);
    image.SetRGB(wxRect(0, 0, 128, 96), colour.Red(), colour.Green(), colour.Blue());
    theme->SetThumbnail(wxBitmap(image));
    theme->GetItem(8)->GetDocument()->AddElement(
        CGraphicRectangle::Create(*wxBLACK_PEN, *wxBLACK_BRUSH, 1, 1, 5, 5));
    theme->Save(wxFileName(wxString::FromUTF8(folder + "/" + name + ".slxtheme")));
    return theme;
}

class ThemeListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        wxInitAllImageHandlers();
        RegisterGraphicElements();
        SaveTheme(installed.path(), "Autumn", wxColour(200, 90, 20));
        SaveTheme(installed.path(), "Blue Sky", wxColour(40, 110, 220));
        SaveTheme(installed.path(), "Silver", wxColour(180, 180, 190));
        themes->Load(wxFileName::DirName(wxString::FromUTF8(installed.path())));
        frame = new wxFrame(nullptr, wxID_ANY, "themes", wxDefaultPosition, wxSize(480, 360));
    }
    void TearDown() override { frame->Destroy(); }

    /// The list filling the frame, shown and painted once.
    CThemeList* MakeList(CThemeManager& database)
    {
        CThemeList* list = MakeHiddenList(database);
        frame->Show();
        frame->Layout();
        EXPECT_TRUE(
            testsupport::WaitFor("the thumbnails", [list] { return list->HasThumbnails(); }));
        // Laid out again for the pictures and painted.
        list->Refresh();
        list->Update();
        return list;
    }

    CThemeList* MakeHiddenList(CThemeManager& database)
    {
        auto* list = new CThemeList(frame, &database);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        frame->SetSizer(sizer);
        return list;
    }

    std::vector<long> SelectedRows(const CThemeList& list) const
    {
        std::vector<long> rows;
        for (long row = list.GetFirstSelected(); row >= 0; row = list.GetNextSelected(row))
            rows.push_back(row);
        return rows;
    }

    ScratchFolder installed;
    ScratchFolder other;
    tovu::P<CThemeManager> themes = CThemeManager::Create();
    wxFrame* frame = nullptr;
};

TEST_F(ThemeListTest, ShowsEveryThemeWithItsNameAndThumbnail)
{
    CThemeList* list = MakeList(*themes);
    EXPECT_EQ(list->GetId(), 3001);
    EXPECT_EQ(list->GetName(), "listCtrl");
    EXPECT_TRUE(list->HasFlag(wxLC_ICON));
    EXPECT_EQ(list->GetImageList(wxIMAGE_LIST_NORMAL), themes->GetImageList());
    const char* const names[] = {"Autumn", "Blue Sky", "Silver"};
    ASSERT_EQ(list->GetItemCount(), 3);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(names[row]);
        EXPECT_EQ(list->GetItemText(row), names[row]);
        wxListItem item;
        item.SetId(row);
        item.SetMask(wxLIST_MASK_IMAGE);
        ASSERT_TRUE(list->GetItem(item));
        EXPECT_EQ(item.GetImage(), row);
    }
    EXPECT_EQ(list->GetSelectedItemCount(), 0);
}

TEST_F(ThemeListTest, ThumbnailsAreMadeWhenTheListIsFirstPainted)
{
    CThemeList* list = MakeHiddenList(*themes);
    // Rows with their names, but no picture decoded yet.
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_FALSE(themes->HasImageList());
    EXPECT_FALSE(list->HasThumbnails());
    frame->Show();
    EXPECT_TRUE(testsupport::WaitFor("the thumbnails", [list] { return list->HasThumbnails(); }));
    ASSERT_TRUE(themes->HasImageList());
    EXPECT_EQ(themes->GetImageList()->GetImageCount(), 3);
}

/// A thumbnail of `colour` and the dark text under it, as a list shows them: the
/// picture's box and the box of the text's pixels up to 30 rows below it (empty when none).
struct ShownRow
{
    wxRect picture;
    wxRect name;
};

/// How far a thumbnail's colours may drift in the theme file's compression.
constexpr int kStoredSlack = 6;

ShownRow FindRow(const wxImage& shown, const wxColour& colour)
{
    ShownRow row;
    const auto grow = [](wxRect& box, int x, int y) {
        box = box.IsEmpty() ? wxRect(x, y, 1, 1) : box.Union(wxRect(x, y, 1, 1));
    };
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x)
            if (std::abs(shown.GetRed(x, y) - colour.Red()) <= kStoredSlack
                && std::abs(shown.GetGreen(x, y) - colour.Green()) <= kStoredSlack
                && std::abs(shown.GetBlue(x, y) - colour.Blue()) <= kStoredSlack)
                grow(row.picture, x, y);
    if (row.picture.IsEmpty())
        return row;
    for (int y = row.picture.GetBottom() + 1;
         y < std::min(shown.GetHeight(), row.picture.GetBottom() + 30); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x)
            if (shown.GetRed(x, y) < 100 && shown.GetGreen(x, y) < 100 && shown.GetBlue(x, y) < 100)
                grow(row.name, x, y);
    return row;
}

// The side panel is little wider than a thumbnail: one theme under the other, each name
// whole and centred right under its picture, the column scrolling to the last theme.
TEST_F(ThemeListTest, OneColumnOfPicturesWithTheirNamesUnderThem)
{
    const wxColour colours[] = {wxColour(90, 160, 60), wxColour(150, 40, 150),
                                wxColour(20, 150, 150), wxColour(230, 200, 40)};
    const char* const names[] = {"Colour Blocks", "Holographic", "Red Stripes", "Zebra"};
    for (int i = 0; i < 4; ++i)
        SaveTheme(other.path(), names[i], colours[i]);
    const tovu::P<CThemeManager> many = CThemeManager::Create();
    many->Load(wxFileName::DirName(wxString::FromUTF8(other.path())));
    frame->SetClientSize(180, 300);
    CThemeList* list = MakeList(*many);
    ASSERT_EQ(list->GetItemCount(), 4);

    const auto expectWholeRow = [&](const wxImage& shown, int index) -> ShownRow {
        SCOPED_TRACE(names[index]);
        const ShownRow row = FindRow(shown, colours[index]);
        EXPECT_EQ(row.picture.GetSize(),
                  wxSize(CThemeManager::kThumbnailWidth, CThemeManager::kThumbnailHeight));
        EXPECT_FALSE(row.name.IsEmpty()) << "a name under the picture";
        EXPECT_LE(row.name.GetTop() - row.picture.GetBottom(), 16);
        EXPECT_NEAR(row.name.x + row.name.width / 2.0, row.picture.x + row.picture.width / 2.0, 4);
        EXPECT_GT(row.name.x, 0);
        EXPECT_LT(row.name.GetRight(), shown.GetWidth() - 1);
        return row;
    };
    const wxImage top = testsupport::CaptureClient(*list);
    top.SaveFile(wxString(SCREENSHOT_DIR) + "/theme-list-column.png", wxBITMAP_TYPE_PNG);
    const ShownRow first = expectWholeRow(top, 0);
    const ShownRow second = expectWholeRow(top, 1);
    EXPECT_EQ(first.picture.x, second.picture.x);
    EXPECT_GT(second.picture.y, first.name.GetBottom());
    // The last theme lies below and is reached by scrolling.
    EXPECT_TRUE(FindRow(top, colours[3]).picture.IsEmpty());
    list->EnsureVisible(3);
    list->Update();
    const wxImage scrolled = testsupport::CaptureClient(*list);
    scrolled.SaveFile(wxString(SCREENSHOT_DIR) + "/theme-list-scrolled.png", wxBITMAP_TYPE_PNG);
    const ShownRow last = expectWholeRow(scrolled, 3);
    EXPECT_EQ(first.picture.x, last.picture.x);
}

TEST_F(ThemeListTest, SelectsTheThemeWithTheExactName)
{
    CThemeList* list = MakeList(*themes);
    // Not one of the database's objects: the name alone decides.
    const tovu::P<CTheme> silver = SaveTheme(other.path(), "Silver", *wxWHITE);
    const tovu::P<CTheme> lowerCase = SaveTheme(other.path(), "autumn", *wxWHITE);
    const tovu::P<CTheme> unknown = SaveTheme(other.path(), "Winter", *wxWHITE);

    list->Select(0);
    list->SelectTheme(*silver);
    EXPECT_EQ(SelectedRows(*list), (std::vector<long>{0, 2}));
    EXPECT_EQ(list->GetFocusedItem(), 2);
    EXPECT_EQ(list->FindThemeRow(*silver), 2);

    for (const tovu::P<CTheme>& theme : {lowerCase, unknown}) {
        SCOPED_TRACE(theme->GetName().utf8_string());
        list->SelectTheme(*theme);
        list->SetCurrentTheme(*theme);
        EXPECT_EQ(list->FindThemeRow(*theme), -1);
        EXPECT_EQ(SelectedRows(*list), (std::vector<long>{0, 2}));
    }
    // Marking the current theme leaves the selection alone.
    list->SetCurrentTheme(*themes->GetTheme(1));
    EXPECT_EQ(SelectedRows(*list), (std::vector<long>{0, 2}));
}

TEST_F(ThemeListTest, AnEmptyDatabaseGivesAnEmptyList)
{
    const tovu::P<CThemeManager> empty = CThemeManager::Create();
    empty->Load(wxFileName::DirName(wxString::FromUTF8(other.path())));
    CThemeList* list = MakeList(*empty);
    EXPECT_EQ(list->GetItemCount(), 0);
    const tovu::P<CTheme> theme = SaveTheme(other.path(), "Autumn", *wxWHITE);
    list->SelectTheme(*theme);
    list->SetCurrentTheme(*theme);
    EXPECT_EQ(list->GetSelectedItemCount(), 0);
}

// Naming the folders reads nothing (the program names them while it starts); the themes are
// read once, when first asked for, damaged files left out.
TEST_F(ThemeListTest, ThemesAreReadWhenFirstAskedFor)
{
    const tovu::P<CThemeManager> later = CThemeManager::Create();
    later->Load(wxFileName::DirName(wxString::FromUTF8(other.path())));
    SaveTheme(other.path(), "Winter", wxColour(20, 40, 200));
    {
        wxFile broken(wxString::FromUTF8(other.path() + "/Broken.slxtheme"), wxFile::write);
        ASSERT_TRUE(broken.Write("no archive"));
    }
    ASSERT_TRUE(later->FindTheme("winter"));
    EXPECT_EQ(later->GetThemeCount(), 1);
    SaveTheme(other.path(), "Zebra", wxColour(230, 200, 40));
    EXPECT_EQ(later->GetThemeCount(), 1);
    EXPECT_FALSE(later->FindTheme("Zebra"));
}

TEST_F(ThemeListTest, Screenshot)
{
    CThemeList* list = MakeList(*themes);
    list->SelectTheme(*themes->GetTheme(1));
    // The first thumbnail's colour is on screen, once the list has painted.
    const wxRect first = [&] {
        wxRect rect;
        list->GetItemRect(0, rect, wxLIST_RECT_ICON);
        return rect;
    }();
    const wxPoint centre =
        first.GetPosition() + wxSize(first.width / 2, first.height / 2) + list->GetPosition();
    wxImage image;
    EXPECT_TRUE(testsupport::WaitFor("the first thumbnail's colour on the screen", [&] {
        image = testsupport::CaptureClient(*frame);
        return std::abs(image.GetRed(centre.x, centre.y) - 200) <= 4
            && std::abs(image.GetGreen(centre.x, centre.y) - 90) <= 4;
    }));
    EXPECT_TRUE(image.SaveFile(wxString(SCREENSHOT_DIR) + "/theme-list.png", wxBITMAP_TYPE_PNG));
    EXPECT_NEAR(image.GetRed(centre.x, centre.y), 200, 4);
    EXPECT_NEAR(image.GetGreen(centre.x, centre.y), 90, 4);
}

} // namespace
} // namespace slx
