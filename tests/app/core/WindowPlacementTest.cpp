// Where the program's windows open: centred on their owner within the screen, put back when
// they turn up elsewhere while they open, and deaf to their frame's extents while hidden.
#include "app/core/WindowPlacement.h"

#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>

namespace slx {
namespace {

TEST(WindowPlacement, AWindowOpensCentredOnItsOwnerWithinTheScreen)
{
    const wxRect screen(0, 0, 1280, 1000);
    const struct
    {
        const char* name;
        wxRect owner;
        wxSize size;
        wxRect place;
    } cases[] = {
        {"centred", {100, 100, 900, 640}, {400, 300}, {350, 270, 400, 300}},
        {"odd sizes round as the toolkit does", {0, 0, 901, 641}, {400, 301}, {250, 170, 400, 301}},
        {"larger than its owner", {500, 400, 200, 100}, {600, 400}, {300, 250, 600, 400}},
        {"kept off the right edge", {1000, 100, 280, 200}, {600, 200}, {680, 100, 600, 200}},
        {"kept off the top", {300, -50, 200, 100}, {200, 300}, {300, 0, 200, 300}},
        {"shrunk to the screen", {0, 0, 1280, 1000}, {1500, 1200}, {0, 0, 1280, 1000}},
        {"an owner off the screen: its centre",
         {3000, 3000, 400, 300},
         {400, 200},
         {440, 400, 400, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaceCentred(c.owner, screen, c.size), c.place);
    }
}

/// The window placement installed for the test's life, `main` the program's main window.
class InstalledPlacement
{
public:
    explicit InstalledPlacement(wxWindow* main)
    {
        InstallWindowPlacement([main] { return main; });
    }
    ~InstalledPlacement() { UninstallWindowPlacement(); }
    InstalledPlacement(const InstalledPlacement&) = delete;
    InstalledPlacement& operator=(const InstalledPlacement&) = delete;
};

/// The GTK events the window takes.
GdkEventMask eventsOf(wxWindow& window)
{
    return gdk_window_get_events(gtk_widget_get_window(window.GetHandle()));
}

class WindowPlacementShown : public testing::Test
{
protected:
    void SetUp() override
    {
        main = new wxFrame(nullptr, wxID_ANY, "Main", wxPoint(100, 80), wxSize(700, 500));
        main->Show();
        EXPECT_TRUE(testsupport::WaitFor("the main window to show",
                                         [&] { return main->IsShownOnScreen(); }));
    }
    void TearDown() override
    {
        main->Destroy();
        testsupport::RunEventLoop(50);
    }

    wxFrame* main = nullptr;
};

TEST_F(WindowPlacementShown, AWindowMovedElsewhereWhileItOpensIsPutBackOnItsOwner)
{
    const InstalledPlacement placement(main);
    // Opened without a place of its own: centred on its owner as it shows.
    auto* dialog = new wxDialog(main, wxID_ANY, "Opened", wxDefaultPosition, wxSize(300, 200));
    dialog->Show();
    EXPECT_TRUE(
        testsupport::WaitFor("the dialog to show", [&] { return dialog->IsShownOnScreen(); }));
    const wxRect place =
        PlaceCentred(main->GetScreenRect(), wxDisplay(0u).GetClientArea(), dialog->GetSize());
    EXPECT_EQ(dialog->GetPosition(), place.GetPosition());

    // As a window manager maps it now and then: at the screen's corner, where GTK made it.
    gdk_window_move(gtk_widget_get_window(dialog->GetHandle()), 0, 0);
    EXPECT_TRUE(testsupport::WaitFor("the dialog back on its owner",
                                     [&] { return dialog->GetPosition() == place.GetPosition(); }));
    EXPECT_EQ(dialog->GetScreenPosition(), place.GetPosition());
    dialog->Destroy();
}

TEST_F(WindowPlacementShown, AHiddenWindowTakesNoExtentsOfItsFrameThatWouldSpoilTheNextWindows)
{
    const InstalledPlacement placement(main);
    auto* dialog = new wxDialog(main, wxID_ANY, "Hidden", wxDefaultPosition, wxSize(300, 200));
    dialog->Show();
    EXPECT_TRUE(
        testsupport::WaitFor("the dialog to show", [&] { return dialog->IsShownOnScreen(); }));
    EXPECT_TRUE(eventsOf(*dialog) & GDK_PROPERTY_CHANGE_MASK);
    // openbox empties a hidden window's extents; the toolkit would keep them for every window
    // made later, which would then open unplaced.
    dialog->Hide();
    EXPECT_FALSE(eventsOf(*dialog) & GDK_PROPERTY_CHANGE_MASK);
    dialog->Show();
    EXPECT_TRUE(eventsOf(*dialog) & GDK_PROPERTY_CHANGE_MASK);
    dialog->Destroy();
}

} // namespace
} // namespace slx
