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
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>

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

    CThemeList* MakeList(CThemeManager& database)
    {
        auto* list = new CThemeList(frame, &database);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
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

TEST_F(ThemeListTest, Screenshot)
{
    CThemeList* list = MakeList(*themes);
    list->SelectTheme(*themes->GetTheme(1));
    testsupport::RunEventLoop(300);
    const wxImage image = testsupport::CaptureClient(*frame);
    EXPECT_TRUE(image.SaveFile(wxString(SCREENSHOT_DIR) + "/theme-list.png", wxBITMAP_TYPE_PNG));
    // The first thumbnail's colour is on screen.
    const wxRect first = [&] {
        wxRect rect;
        list->GetItemRect(0, rect, wxLIST_RECT_ICON);
        return rect;
    }();
    const wxPoint centre =
        first.GetPosition() + wxSize(first.width / 2, first.height / 2) + list->GetPosition();
    EXPECT_NEAR(image.GetRed(centre.x, centre.y), 200, 4);
    EXPECT_NEAR(image.GetGreen(centre.x, centre.y), 90, 4);
}

} // namespace
} // namespace slx
