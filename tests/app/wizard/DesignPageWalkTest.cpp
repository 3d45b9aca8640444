// The design page of a jewel case as a user meets it, in English and in German, under a
// window manager and driven only by X events from outside: every theme of the gallery and its
// name reached by scrolling with the mouse wheel, a theme applied by a double click,
// Insert > Text and Insert > Circular Text opening the text editor centred on the main window
// with its whole tool bar, the help window, a resized main window and the print page; GTK
// complains of none of it. Each step's screenshot is kept in the test's output folder.
#include "tests/app/wizard/RealProgram.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace programtest;

/// A theme of the gallery as the screen shows it: its thumbnail and its name below.
struct GalleryEntry
{
    /// Where the entry starts in the window.
    int top = 0;
    wxImage picture;
    /// The bounds of the name's pixels, relative to the entry; empty when it has none.
    wxRect name;
};

/// The theme gallery on a design page's picture: the leftmost tall pure-white area (the sheet
/// lies right of it).
wxRect FindGallery(const wxImage& page)
{
    constexpr int kTallest = 150;
    for (int x = 0; x < page.GetWidth(); ++x) {
        for (int top = 0; top < page.GetHeight(); ++top) {
            int bottom = top;
            while (bottom < page.GetHeight() && IsPureWhite(page, x, bottom))
                ++bottom;
            if (bottom - top < kTallest) {
                top = bottom;
                continue;
            }
            int right = x;
            while (right + 1 < page.GetWidth() && IsPureWhite(page, right + 1, top))
                ++right;
            return wxRect(x, top, right - x + 1, bottom - top);
        }
    }
    return wxRect();
}

bool IsBlankRow(const wxImage& image, const wxRect& area, int y)
{
    for (int x = area.x; x <= area.GetRight(); ++x)
        if (!IsPureWhite(image, x, y))
            return false;
    return true;
}

/// The entries wholly shown in the gallery `gallery` of `page`: a thumbnail is a run of at
/// least 40 rows with something drawn in the gallery's middle column, its name the rows drawn
/// after the next blank row. An entry cut by the area's top, and the last one when its
/// name does not end before the area's bottom, are left out.
std::vector<GalleryEntry> ShownEntries(const wxImage& page, const wxRect& gallery)
{
    // Without the scroll bar at the right, whose thumb would join rows and tell one entry
    // from itself at another scroll position.
    constexpr int kScrollBar = 16;
    const wxRect area(gallery.x, gallery.y, gallery.width - kScrollBar, gallery.height);
    std::vector<std::pair<int, int>> thumbnails;
    const int middle = gallery.x + gallery.width / 2;
    for (int y = area.y; y <= area.GetBottom(); ++y) {
        int end = y;
        while (end <= area.GetBottom() && !IsPureWhite(page, middle, end))
            ++end;
        if (end - y >= 40)
            thumbnails.emplace_back(y, end);
        y = end;
    }
    std::vector<GalleryEntry> entries;
    for (size_t i = 0; i < thumbnails.size(); ++i) {
        const auto [top, end] = thumbnails[i];
        const bool last = i + 1 == thumbnails.size();
        const int next = last ? area.GetBottom() + 1 : thumbnails[i + 1].first;
        // The rest of the cover, which reaches lower than its disc, a blank gap, then the
        // name's rows; below them the next entry may begin, too little of it shown to count.
        int nameStart = end;
        while (nameStart < next && !IsBlankRow(page, area, nameStart))
            ++nameStart;
        while (nameStart < next && IsBlankRow(page, area, nameStart))
            ++nameStart;
        int nameEnd = nameStart - 1;
        while (nameEnd + 1 < next && !IsBlankRow(page, area, nameEnd + 1))
            ++nameEnd;
        if (top == area.y || (last && (nameEnd < nameStart || nameEnd >= area.GetBottom() - 1)))
            continue;
        GalleryEntry entry;
        entry.top = top;
        entry.picture = page.GetSubImage(wxRect(area.x, top, area.width, nameEnd - top + 1));
        for (int y = nameStart; y <= nameEnd; ++y)
            for (int x = area.x; x <= area.GetRight(); ++x)
                if (!IsPureWhite(page, x, y)) {
                    const wxRect pixel(x - area.x, y - top, 1, 1);
                    entry.name = entry.name.IsEmpty() ? pixel : entry.name.Union(pixel);
                }
        entries.push_back(entry);
    }
    return entries;
}

/// How many pixels of `area` differ clearly between the two pictures.
int CountChanged(const wxImage& before, const wxImage& after, const wxRect& area)
{
    int count = 0;
    for (int y = area.y; y <= area.GetBottom(); ++y)
        for (int x = area.x; x <= area.GetRight(); ++x)
            count += std::abs(before.GetRed(x, y) - after.GetRed(x, y))
                    + std::abs(before.GetGreen(x, y) - after.GetGreen(x, y))
                    + std::abs(before.GetBlue(x, y) - after.GetBlue(x, y))
                > 48;
    return count;
}

/// Asked in this process, as are the other looks that a wait repeats: a program started for
/// each look costs some 30 ms of processor time, and the longer a loaded machine makes a wait,
/// the more of them it starts.
bool IsShownWindow(const std::string& window)
{
    return testsupport::IsWindowViewable(std::stoul(window));
}

/// The window's place and size on the screen.
wxRect Geometry(const std::string& window)
{
    std::istringstream text(Output("xdotool getwindowgeometry --shell " + window));
    wxRect rect;
    for (std::string line; std::getline(text, line);) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (key == "X")
            rect.x = value;
        else if (key == "Y")
            rect.y = value;
        else if (key == "WIDTH")
            rect.width = value;
        else if (key == "HEIGHT")
            rect.height = value;
    }
    return rect;
}

/// The window's picture once two pictures in a row show the same gallery and `wanted` holds
/// for the picture and its gallery: the gallery `fixed`, or, when that is empty, the one each
/// picture shows (FindGallery). Invalid after kPatience.
wxImage WaitForGallery(const std::string& window, const wxRect& fixed,
                       const std::function<bool(const wxImage&, const wxRect&)>& wanted)
{
    wxImage last;
    wxRect lastGallery;
    wxImage found;
    WaitUntil(
        kPatience,
        [&] {
            const wxImage shot = Grab(window);
            const wxRect gallery = !shot.IsOk() ? wxRect()
                : fixed.IsEmpty()               ? FindGallery(shot)
                                                : fixed;
            const bool same = !gallery.IsEmpty() && gallery == lastGallery
                && wxRect(shot.GetSize()).Contains(gallery)
                && wxRect(last.GetSize()).Contains(gallery)
                && testsupport::SamePixels(shot.GetSubImage(gallery), last.GetSubImage(gallery));
            last = shot;
            lastGallery = gallery;
            if (same && wanted(shot, gallery))
                found = shot;
            return found.IsOk();
        },
        200);
    return found;
}

/// The window that has the focus once it is shown and another than `than`; empty after
/// kPatience.
std::string WaitForOtherActiveWindow(const std::string& than)
{
    unsigned long active = 0;
    const bool found = WaitUntil(kPatience, [&] {
        active = testsupport::ActiveWindow();
        return active != 0 && std::to_string(active) != than
            && IsShownWindow(std::to_string(active));
    });
    return found ? std::to_string(active) : std::string();
}

/// The rightmost column of the text editor's picture with a dark pixel above its text area
/// (the first row from the top that is mostly white): where its menu bar and tool bar end.
int RightmostToolPixel(const wxImage& editor)
{
    int textTop = editor.GetHeight();
    for (int y = 20; y < editor.GetHeight() && textTop == editor.GetHeight(); ++y) {
        int white = 0;
        for (int x = 0; x < editor.GetWidth(); ++x)
            white += IsPureWhite(editor, x, y);
        if (white > editor.GetWidth() * 3 / 5)
            textTop = y;
    }
    int rightmost = -1;
    for (int y = 0; y < textTop - 2; ++y)
        for (int x = rightmost + 1; x < editor.GetWidth(); ++x)
            if (editor.GetRed(x, y) + editor.GetGreen(x, y) + editor.GetBlue(x, y) < 300)
                rightmost = x;
    return rightmost;
}

/// How many themes the program ships.
size_t ShippedThemeCount()
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(STAGE_DIR "/themes"))
        count += entry.path().extension() == ".slxtheme";
    return count;
}

struct Language
{
    const char* name;
    /// The settings file's language.
    const char* code;
    /// The access key of the Next button.
    const char* next;
    /// The title of the question before quitting with unsaved changes.
    const char* warning;
};

void PrintTo(const Language& language, std::ostream* out)
{
    *out << language.name;
}

/// The program under openbox in a language, on the design page of the jewel case's front.
class DesignPageWalk : public RealProgram, public testing::WithParamInterface<Language>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
        ASSERT_NO_FATAL_FAILURE(Start({}, std::string("language=") + GetParam().code + "\n",
                                      "[target3]\ndesign=1\nformat=a4.jewel-case\n"));
        Output("xdotool windowactivate --sync " + window);
        wxImage page = ShotAfterChange(window, Name("1-target"), wxImage());
        for (const char* step : {"2-content", "3-design"}) {
            page = ShotOfPage(window, Next(), Name(step), page);
            ASSERT_TRUE(page.IsOk()) << step;
        }
        design = page;
    }

    /// A screenshot's name: the step, in the test's language.
    std::string Name(const std::string& step) const
    {
        return std::string("design-walk-") + GetParam().name + "-" + step;
    }
    std::string Next() const { return std::string("alt+") + GetParam().next; }

    /// Opens entry `entry` (from 0) of the main window's menu `menu` (from 0) by the keyboard,
    /// the same in every language.
    void ChooseMenuEntry(int menu, int entry)
    {
        Output("xdotool windowactivate --sync " + window);
        Press("F10");
        for (int i = 0; i < menu; ++i)
            Press("Right");
        for (int i = 0; i <= entry; ++i)
            Press("Down");
        Press("Return");
    }

    WindowManager windowManager;
    wxImage design;
};

TEST_P(DesignPageWalk, ThemesEditorHelpAndPrintPageAsAUserSeesThem)
{
    // The gallery shows its themes in one column, each with its whole name below it; the
    // mouse wheel scrolls through all of them. It and its pictures may come after the page.
    design = WaitForGallery(window, wxRect(), [](const wxImage& page, const wxRect& gallery) {
        return ShownEntries(page, gallery).size() >= 2;
    });
    ASSERT_TRUE(design.IsOk()) << "the gallery shows no two themes";
    Keep(design, Name("4-gallery"));
    const wxRect gallery = FindGallery(design);
    std::vector<GalleryEntry> seen;
    const auto collect = [&](const wxImage& page) {
        for (const GalleryEntry& entry : ShownEntries(page, gallery)) {
            EXPECT_FALSE(entry.name.IsEmpty()) << "a theme without its name";
            EXPECT_GT(entry.name.x, 0) << "a name cut on the left";
            EXPECT_LT(entry.name.GetRight(), gallery.width - 1) << "a name cut on the right";
            const bool known = std::any_of(seen.begin(), seen.end(), [&](const GalleryEntry& e) {
                return testsupport::SamePixels(e.picture, entry.picture);
            });
            if (!known)
                seen.push_back(entry);
        }
    };
    collect(design);
    EXPECT_GE(seen.size(), 2u);
    const size_t themes = ShippedThemeCount();
    const wxPoint over(gallery.x + gallery.width / 2, gallery.y + gallery.height / 2);
    wxImage page = design;
    for (int turn = 0; turn < 40 && seen.size() < themes; ++turn) {
        // Two notches of the wheel move the list by about one theme, less than what shows.
        programtest::Click(window, over, 2, 5);
        const wxImage before = page.GetSubImage(gallery);
        page = WaitForGallery(window, gallery, [&](const wxImage& shot, const wxRect&) {
            return !testsupport::SamePixels(shot.GetSubImage(gallery), before);
        });
        ASSERT_TRUE(page.IsOk()) << "the wheel scrolls no further, " << seen.size() << " of "
                                 << themes << " themes seen";
        Keep(page, Name("4-gallery-scrolled"));
        collect(page);
    }
    EXPECT_EQ(themes, seen.size());

    // A double click on the last theme, reached by scrolling, designs the case: its empty
    // sheet takes the theme's picture.
    const std::vector<GalleryEntry> last = ShownEntries(page, gallery);
    ASSERT_FALSE(last.empty());
    // The theme's texts show at once, its picture once decoded.
    const wxRect canvas(gallery.GetRight() + 1, gallery.y, page.GetWidth() - gallery.GetRight() - 1,
                        gallery.height);
    programtest::Click(window, wxPoint(over.x, last.back().top + 20), 2);
    const wxImage themed = ShotWhen(window, Name("5-themed"), [&](const wxImage& shot) {
        return CountChanged(page, shot, canvas) > canvas.width * canvas.height / 5;
    });
    ASSERT_TRUE(themed.IsOk()) << "the theme's picture did not show";

    // Insert > Text and Insert > Circular Text (the fourth menu's first two entries): the
    // text editor opens centred on the main window with its whole tool bar; Escape closes it.
    const wxRect main = Geometry(window);
    for (int entry : {0, 1}) {
        SCOPED_TRACE(entry);
        ChooseMenuEntry(3, entry);
        const std::string editor = WaitForOtherActiveWindow(window);
        ASSERT_FALSE(editor.empty());
        const wxImage shown = ShotAfterChange(
            editor, Name(entry == 0 ? "6-insert-text" : "7-insert-circular-text"), wxImage());
        ASSERT_TRUE(shown.IsOk());
        const wxRect placed = Geometry(editor);
        EXPECT_NEAR(placed.x + placed.width / 2, main.x + main.width / 2, 40);
        EXPECT_NEAR(placed.y + placed.height / 2, main.y + main.height / 2, 40);
        const int rightmost = RightmostToolPixel(shown);
        EXPECT_GT(rightmost, shown.GetWidth() / 2) << "the tool bar is shown";
        EXPECT_LT(rightmost, shown.GetWidth() - 8) << "the tool bar is cut";
        Output("xdotool windowactivate --sync " + editor + " key Escape");
        ASSERT_TRUE(WaitUntil(kPatience, [&] { return !IsShownWindow(editor); }));
    }

    // F1 opens the help window; the window manager closes it.
    Output("xdotool windowactivate --sync " + window);
    Press("F1");
    const std::string help = WaitForOtherActiveWindow(window);
    ASSERT_FALSE(help.empty());
    EXPECT_TRUE(ShotAfterChange(help, Name("8-help"), wxImage()).IsOk());
    Output("xdotool windowactivate --sync " + help + " key alt+F4");
    EXPECT_TRUE(WaitUntil(kPatience, [&] { return !IsShownWindow(help); }));

    // The main window made smaller (within its least size, 800 x 553) and as large again.
    Output("xdotool windowactivate --sync " + window);
    Output("xdotool windowsize --sync " + window + " " + std::to_string(main.width - 100) + " "
           + std::to_string(main.height - 80));
    EXPECT_TRUE(ShotAfterChange(window, Name("9-design-small"), themed).IsOk());
    Output("xdotool windowsize --sync " + window + " " + std::to_string(main.width) + " "
           + std::to_string(main.height));
    page = ShotAfterChange(window, Name("9-design-large-again"), wxImage());
    ASSERT_TRUE(page.IsOk());

    // Past the back's design page (the front's menus) to the print page, whose preview
    // shows the theme.
    page = ShotAfterKeys(window, Next(), Name("10-design-back"), page);
    ASSERT_TRUE(page.IsOk()) << "10-design-back";
    page = ShotOfPage(window, Next(), Name("11-print"), page);
    ASSERT_TRUE(page.IsOk()) << "11-print";
    EXPECT_GT(CountColoured(page), page.GetWidth() * page.GetHeight() / 20);

    // Closing the window asks about the unsaved design; Return, not saving, quits.
    Output("xdotool windowactivate --sync " + window + " key alt+F4");
    ASSERT_TRUE(Answer(std::string("^") + GetParam().warning + "$", "Return"));
    EXPECT_EQ(program->WaitForExit(kPatience), 0);
    EXPECT_EQ(GtkWarnings(), "");
}

INSTANTIATE_TEST_SUITE_P(Languages, DesignPageWalk,
                         testing::Values(Language{"english", "en-us", "n", "Warning"},
                                         Language{"german", "de-de", "w", "Warnung"}),
                         [](const testing::TestParamInfo<Language>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
