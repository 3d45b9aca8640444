// The owner-drawn menu list: layout of its entries, hover and press highlights, and the
// menu command a click sends, driven by synthetic mouse events in a real window.
#include "app/editor/controls/CPrettyMenu.h"

#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <string>
#include <vector>

namespace slx {
namespace {

// A picture that fails to load is reported through EXPECT, since ASSERT cannot be used in a
// function that returns a value; the test then goes on with whatever bitmap results.
wxBitmap SkinPicture(const char* file)
{
    wxImage image;
    EXPECT_TRUE(image.LoadFile(wxString(SKIN_DIR) + "/" + file, wxBITMAP_TYPE_PNG)) << file;
    return wxBitmap(image);
}

class PrettyMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The PNG handler has to be registered before SkinPicture loads a file and before a
        // screenshot is saved.
        wxInitAllImageHandlers();
        frame = new wxFrame(nullptr, wxID_ANY, "menu", wxDefaultPosition, wxSize(320, 240));
        // A panel between, so that the frame does not stretch the menu over its client area.
        auto* panel = new wxPanel(frame);
        menu = new CPrettyMenu(panel, "menu");
        menu->SetSize(0, 0, 300, 200);
        // A command event climbs from the menu through the panel to the frame, so binding here
        // also checks that it propagates. The id has to arrive both as the event's id and as its
        // int.
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            commands.push_back(event.GetId());
            EXPECT_EQ(event.GetInt(), event.GetId());
            EXPECT_EQ(event.GetEventObject(), menu);
        });
        frame->Show();
        testsupport::RunEventLoop(50);
    }
    // The panel and the menu are children of the frame and go with it, so no test deletes them.
    void TearDown() override { frame->Destroy(); }

    // ProcessEvent runs the handlers before it returns, so a test can check the hover, the press
    // and the commands on the next line. The real pointer is not moved.
    void Mouse(wxEventType type, int x, int y)
    {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetEventObject(menu);
        menu->GetEventHandler()->ProcessEvent(event);
    }

    /// What the menu paints, as the buffer its window shows.
    wxImage Render()
    {
        const wxSize size = menu->GetClientSize();
        wxBitmap bitmap(size.x, size.y);
        {
            // The DC lives in a scope of its own because the bitmap must no longer be selected
            // into it when its pixels are read.
            wxMemoryDC dc(bitmap);
            menu->Paint(dc);
        }
        return bitmap.ConvertToImage();
    }

    wxFrame* frame = nullptr;
    CPrettyMenu* menu = nullptr;
    // The ids of the commands received, in order of arrival.
    std::vector<int> commands;
};

/// "r,g,b", readable in a failure message.
std::string Rgb(const wxColour& colour)
{
    return std::to_string(colour.Red()) + "," + std::to_string(colour.Green()) + ","
        + std::to_string(colour.Blue());
}

// Goes through Rgb so that a pixel and an expected colour compare as equal strings.
std::string At(const wxImage& image, int x, int y)
{
    return Rgb(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)));
}

// The menu is 300 by 200, and the expected areas are written out because the insets differ by
// side: framed with margin 1 leaves 2 pixels at the left, top and right, but 1 at the bottom.
TEST_F(PrettyMenuTest, EntriesStackFromTheTopOfTheItemsArea)
{
    EXPECT_EQ(menu->GetBestSize().y, 0);
    menu->AddItem("", "", wxNullBitmap, 1);
    menu->AddItem("-", "", wxNullBitmap, 2);
    menu->AddItem("Open", "Opens a project", SkinPicture("24x24_Open.png"), 3);
    menu->AddItem("Big", "", wxBitmap(48, 48), 4);

    struct Expected
    {
        int style, margin;
        wxRect area;
    };
    for (const Expected& e : {Expected{CPrettyMenu::Framed, 1, wxRect(2, 2, 296, 197)},
                              Expected{CPrettyMenu::Framed, 0, wxRect(1, 1, 298, 196)},
                              Expected{CPrettyMenu::Sunken, 1, wxRect(3, 3, 295, 195)},
                              Expected{CPrettyMenu::Sunken, 0, wxRect(2, 2, 296, 196)}}) {
        SCOPED_TRACE(testing::Message() << "style " << e.style << " margin " << e.margin);
        menu->style = e.style;
        menu->margin = e.margin;
        EXPECT_EQ(menu->GetItemsArea(), e.area);
        // Assigning style or margin moves no entry. GetItemsArea follows the fields at once, while
        // the entries' rectangles need this call.
        menu->Relayout();
        const auto& items = menu->GetItems();
        // Empty entry: the minimum height; spacer: half of it; picture 48 high: 48 + 2.
        const std::vector<int> heights = {35, 17, 35, 50};
        int y = e.area.y;
        for (size_t i = 0; i < items.size(); ++i) {
            // Framed with margin 1, the entries start at y 2, 37, 54 and 89, and y ends at 139.
            EXPECT_EQ(items[i]->rectangle, wxRect(e.area.x, y, e.area.width, heights[i])) << i;
            y += heights[i];
        }
        // In that same case the best height is 139 + 200 - 197 = 142; the width stays the menu's
        // own 300.
        EXPECT_EQ(menu->GetBestSize(), wxSize(300, y + 200 - e.area.height));
    }

    menu->Clear();
    EXPECT_EQ(menu->GetBestSize().y, 0);
    // This point lay in the first entry before Clear, so a rectangle left behind would be hit.
    EXPECT_FALSE(menu->HitTest(10, 10));
    menu->AddItem("Save", "", wxNullBitmap, 5);
    EXPECT_EQ(menu->GetItems().front()->rectangle.y, menu->GetItemsArea().y);
}

// AddItem has already laid an entry out when it returns, so the rectangles can be read without
// Relayout. Five pixels down is inside even the 17 high spacer, and y 190 is in the window but
// below the three entries, which take 87 pixels.
TEST_F(PrettyMenuTest, HoverPressAndClickSendTheEntrysCommand)
{
    const auto first = menu->AddItem("First", "one", wxNullBitmap, 101);
    const auto spacer = menu->AddItem("-", "", wxNullBitmap, 102);
    const auto second = menu->AddItem("Second", "two", wxNullBitmap, 103);
    const int firstY = first->rectangle.y + 5;
    const int spacerY = spacer->rectangle.y + 5;
    const int secondY = second->rectangle.y + 5;

    Mouse(wxEVT_MOTION, 20, firstY);
    EXPECT_EQ(menu->GetHoverItem(), first);
    // The framed style shows the hand over entries and the arrow elsewhere.
    EXPECT_TRUE(menu->GetCursor().IsOk());
    EXPECT_FALSE(menu->GetCursor().IsSameAs(*wxSTANDARD_CURSOR));
    // Leaving over an entry keeps its highlight; leaving below all entries clears it.
    Mouse(wxEVT_LEAVE_WINDOW, 20, firstY);
    EXPECT_EQ(menu->GetHoverItem(), first);
    Mouse(wxEVT_LEAVE_WINDOW, 20, 190);
    EXPECT_FALSE(menu->GetHoverItem());
    EXPECT_TRUE(menu->GetCursor().IsSameAs(*wxSTANDARD_CURSOR));
    // The sunken style leaves the cursor alone.
    menu->style = CPrettyMenu::Sunken;
    // Starts from no cursor, so that one set by the menu in the sunken style would show.
    menu->SetCursor(wxNullCursor);
    Mouse(wxEVT_MOTION, 20, firstY);
    EXPECT_EQ(menu->GetHoverItem(), first);
    EXPECT_FALSE(menu->GetCursor().IsOk());
    menu->style = CPrettyMenu::Framed;
    // Relayout for the framed style's area.
    menu->Relayout();

    struct Click
    {
        const char* name;
        int downY, upY;
        std::vector<int> sent;
    };
    // A command goes out on release, and just when press and release hit the same entry. A spacer
    // counts as an entry here and sends its 102.
    for (const Click& c :
         {Click{"same entry", firstY, firstY, {101}}, Click{"spacer", spacerY, spacerY, {102}},
          Click{"down on one, up on another", firstY, secondY, {}},
          Click{"down outside, up on an entry", 190, secondY, {}},
          Click{"down on an entry, up outside", secondY, 190, {}}}) {
        SCOPED_TRACE(c.name);
        commands.clear();
        Mouse(wxEVT_LEFT_DOWN, 20, c.downY);
        // For the press at y 190 both sides are null: nothing is pressed outside the entries.
        EXPECT_EQ(menu->GetPressedItem(), menu->HitTest(20, c.downY));
        Mouse(wxEVT_LEFT_UP, 20, c.upY);
        EXPECT_FALSE(menu->GetPressedItem());
        EXPECT_EQ(commands, c.sent);
    }
}

TEST_F(PrettyMenuTest, HighlightFollowsStyleAndState)
{
    const auto item = menu->AddItem("Entry", "", wxNullBitmap, 1);
    // Right of the text, inside the entry.
    const int x = item->rectangle.GetRight() - 10;
    const int y = item->rectangle.y + item->rectangle.height / 2;
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    struct Case
    {
        int style;
        bool hovered, pressed;
        wxColour fill, frame;
    };
    const wxColour caption = wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION);
    // Styles 0 and 1 have the fills that the on-screen test expects of Framed and Sunken. Pressed
    // without hovered paints the plain window colour, as when the button is held and the pointer
    // has left; in style 1 pressing changes nothing.
    for (const Case& c :
         {Case{0, false, false, window, caption}, Case{0, true, false, {193, 210, 238}, caption},
          Case{0, true, true, {152, 181, 226}, caption}, Case{0, false, true, window, caption},
          Case{1, true, false, {170, 194, 200}, {172, 168, 153}},
          Case{1, true, true, {170, 194, 200}, {172, 168, 153}}}) {
        SCOPED_TRACE(testing::Message() << c.style << c.hovered << c.pressed);
        menu->style = c.style;
        menu->Relayout();
        // The state is set directly, so combinations that are awkward to reach by mouse can be
        // painted too.
        menu->SetHoverItem(c.hovered ? item : nullptr);
        menu->SetPressedItem(c.pressed ? item : nullptr);
        const wxImage image = Render();
        EXPECT_EQ(At(image, x, y), Rgb(c.fill));
        EXPECT_EQ(At(image, image.GetWidth() / 2, 0), Rgb(c.frame));
        // In style 0 a hovered entry also has a darker edge, read at its leftmost pixel.
        if (c.hovered && c.style == 0) {
            EXPECT_EQ(At(image, item->rectangle.x, y), Rgb(wxColour(49, 106, 197)));
        }
    }
}

TEST_F(PrettyMenuTest, FourEntriesWithSkinPicturesOnScreen)
{
    menu->AddItem("Main menu", "Go back to the main menu", SkinPicture("22x22_ClickText.png"), 1);
    menu->AddItem("Save", "Save the project", SkinPicture("24x24_Save.png"), 2);
    menu->AddItem("New project", "Start a new project", SkinPicture("22x22_ClickImage.png"), 3);
    menu->AddItem("Open", "Load a project", SkinPicture("24x24_Open.png"), 4);
    // A reference, not a copy: Relayout moves the entry for each style, and the positions below
    // have to follow.
    const auto& hovered = menu->GetItems()[1]->rectangle;
    struct Look
    {
        int style;
        const char* file;
        wxColour highlight;
    };
    for (const Look& look :
         {Look{CPrettyMenu::Framed, "pretty-menu.png", {193, 210, 238}},
          Look{CPrettyMenu::Sunken, "pretty-menu-sunken.png", {170, 194, 200}}}) {
        SCOPED_TRACE(look.file);
        menu->style = look.style;
        menu->Relayout();
        Mouse(wxEVT_MOTION, 40, hovered.y + 5);
        // Refresh marks the window, Update paints it at once, and the event loop gives the display
        // time to show it before the capture.
        menu->Refresh();
        menu->Update();
        testsupport::RunEventLoop(100);

        // What reached the screen.
        const wxImage image = testsupport::CaptureClient(*menu);
        wxString folder;
        // Pictures are saved just when the variable names a folder; the checks run either way.
        if (wxGetEnv("SLX_SCREENSHOT_DIR", &folder))
            image.SaveFile(folder + "/" + look.file, wxBITMAP_TYPE_PNG);
        EXPECT_EQ(At(image, hovered.GetRight() - 3, hovered.y + hovered.height / 2),
                  Rgb(look.highlight));
        // Every entry shows text: dark pixels right of its picture.
        for (const auto& item : menu->GetItems()) {
            // The strip starts 30 pixels in, past the pictures of 22 or 24, and is 90 wide. The
            // highlight fills have a red of 193 or 170, so they do not count as dark and cannot
            // pass for text.
            int dark = 0;
            for (int y = item->rectangle.y; y < item->rectangle.GetBottom(); ++y)
                for (int x = item->rectangle.x + 30; x < item->rectangle.x + 120; ++x)
                    dark += image.GetRed(x, y) < 100 ? 1 : 0;
            EXPECT_GT(dark, 20) << item->title;
        }
    }
}

} // namespace
} // namespace slx
