// The real program under openbox opens each of its windows on the window it belongs to, time
// after time: the dialogs, the format and theme editors, the information checks, the text and
// table editors (the text editor over the text it edits) and GTK's own boxes and choosers. The
// pages change and an information box comes and goes between the openings, as on the way on
// which windows opened at the screen's corner now and then.
#include "tests/app/wizard/RealProgram.h"

#include "tests/support/ScratchFolder.h"

#include "app/core/CSkinManager.h"
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicText.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/richtext/richtextbuffer.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace programtest;

/// A window's area on the screen without its frame, as xwininfo gives it.
wxRect ClientArea(const std::string& window)
{
    const std::string info = Output("xwininfo -id " + window);
    const auto number = [&info](const char* label) {
        const size_t at = info.find(label);
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + std::strlen(label));
    };
    return wxRect(number("Absolute upper-left X:"), number("Absolute upper-left Y:"),
                  number("Width:"), number("Height:"));
}

wxPoint Centre(const wxRect& area)
{
    return wxPoint(area.x + area.width / 2, area.y + area.height / 2);
}

/// How a window stands on the main window.
enum class Placement {
    /// Centred on it, as the program places its windows: the frames' centres meet, their
    /// title bars alike.
    Centred,
    /// GTK's own boxes and choosers, which GTK centres on their parent: under openbox a title
    /// bar lower.
    ByGtk,
    /// Where the program puts it (the text editor over its text): the same place each time.
    Kept,
};

/// What the design page shows.
enum class DesignHolds { Nothing, Text, Table };

/// One kind of window and how a user opens and closes it with the keyboard.
struct Opening
{
    const char* name;
    /// Keys pressed one after the other: in the main window, or (with a title) in the window
    /// of that title that they opened before.
    std::vector<std::pair<const char*, const char*>> keys;
    /// The window's title, a pattern.
    const char* title;
    /// Keys that close it in it; then Escape in each window of `keys` that opened on the way.
    const char* close = "Escape";
    Placement placement = Placement::Centred;
    /// The page it opens from: 0 the target page, 1 the content page, 2 the design page.
    int page = 0;
    DesignHolds design = DesignHolds::Nothing;
};

void PrintTo(const Opening& opening, std::ostream* out)
{
    *out << opening.name;
}

const Opening kOpenings[] = {
    {"Language", {{nullptr, "alt+s Down Return"}}, "^Select Language$"},
    {"About", {{nullptr, "alt+question Up Return"}}, "^About$"},
    {"InformationChecks", {{nullptr, "alt+s Return"}}, "^Information Check Settings$"},
    {"Formats", {{nullptr, "alt+p Return"}}, "^Available paper formats"},
    {"FormatEditor",
     {{nullptr, "alt+p Return"}, {"^Available paper formats", "alt+n"}},
     "^Paper Format Editor$"},
    {"ThemeEditor", {{nullptr, "alt+f Up Up Return"}}, "^Theme Editor", "alt+F4"},
    {"SelectDrive", {{nullptr, "alt+m"}}, "^Select Drive$", "Escape", Placement::Centred, 1},
    {"TableEditor",
     {{nullptr, "ctrl+a ctrl+e"}},
     "^Table Editor$",
     "Escape",
     Placement::Centred,
     2,
     DesignHolds::Table},
    {"TextEditorOverItsText",
     {{nullptr, "ctrl+a ctrl+e"}},
     "^Text Editor$",
     "Escape",
     Placement::Kept,
     2,
     DesignHolds::Text},
    {"OpenProjectChooser", {{nullptr, "ctrl+o"}}, "^Open project$", "Escape", Placement::ByGtk},
    {"ProblemReportBox",
     {{nullptr, "alt+question Down Return"}},
     "^Problem Report: ",
     "Escape",
     Placement::ByGtk},
};

/// The program under openbox on a DVD case, its design holding what the case needs.
class ProgramWindowPlacement : public RealProgram, public testing::WithParamInterface<Opening>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
        // The screenshots are read back.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        const DesignHolds design = GetParam().design;
        WriteDvdCaseProject(file, [design](slx::CGraphicDocument& page) {
            if (design == DesignHolds::Text) {
                AddText(page, "Hello", 20, 30, 60, 20);
            } else if (design == DesignHolds::Table) {
                const auto table = slx::CGraphicTable::Create();
                table->InitCells(2, 2);
                table->SetSize(60, 30);
                table->SetTopLeft(20, 30);
                page.AddElement(table);
            }
        });
        ASSERT_NO_FATAL_FAILURE(Start({file}));
        Output("xdotool windowactivate --sync " + window);
        ASSERT_TRUE(ShotAfterChange(window, Named("start"), wxImage()).IsOk());
        home = MenuBar();
        for (int page = 0; page < GetParam().page; ++page) {
            home = ToOtherPage("alt+n", home);
            ASSERT_TRUE(home.IsOk()) << "page " << page + 1;
        }
    }

    /// `what`, named for the window of the case.
    std::string Named(const std::string& what) const
    {
        return std::string("placement-") + GetParam().name + "-" + what;
    }

    /// The main window's menu bar as it shows: each page has menus of its own.
    wxImage MenuBar() { return MenuBarOf(Grab(window)); }

    /// Leaves the page whose menu bar is `menus` with `keys` (Next or Back), pressed once the
    /// main window, active, shows that menu bar again: until the program draws it anew, a
    /// window that closed over it leaves other pixels there, and so does its inactive look, and
    /// those would pass for the next page. The menu bar of the page that came, its menus and all
    /// (another menu bar, the same in two pictures in a row), so that the keys that follow reach
    /// them; an invalid picture when it did not come.
    wxImage ToOtherPage(const std::string& keys, const wxImage& menus)
    {
        Output("xdotool windowactivate --sync " + window);
        if (!WaitUntil(
                kPatience, [&] { return testsupport::SamePixels(MenuBar(), menus); }, 300)) {
            ADD_FAILURE() << "the page's menus did not show again before " << keys;
            return wxImage();
        }
        return PressToOtherMenus(window, keys, menus, 300);
    }

    /// The language dialog, another language chosen in it, and the information box that
    /// follows, answered: the language takes effect at the next start.
    void InformationBetween()
    {
        Output("xdotool windowactivate --sync " + window);
        Press("alt+s Down Return");
        const std::string languages = WaitForWindow("^Select Language$");
        ASSERT_FALSE(languages.empty());
        // German stands above English, the language the program runs in, which the dialog
        // selects each time it opens.
        Output("xdotool windowactivate --sync " + languages
               + " key --clearmodifiers Up Tab Return");
        ASSERT_TRUE(Answer("^Information$", "Return"));
    }

    WindowManager windowManager;
    ScratchFolder folder;
    const std::string file = folder / "covers.slxprj";
    /// The menu bar of the page the window opens from.
    wxImage home;
};

TEST_P(ProgramWindowPlacement, EachOpeningStandsOnTheMainWindow)
{
    const Opening& opening = GetParam();
    constexpr int kOpenings = 3;
    std::vector<wxRect> places;
    for (int time = 0; time < kOpenings; ++time) {
        SCOPED_TRACE(time);
        // The page changes and comes back; from the second opening on an information box
        // comes between.
        const wxImage next = ToOtherPage("alt+n", home);
        ASSERT_TRUE(next.IsOk());
        ASSERT_TRUE(ToOtherPage("alt+b", next).IsOk());
        ASSERT_TRUE(WaitUntil(
            kPatience, [&] { return testsupport::SamePixels(MenuBar(), home); }, 300))
            << "the first page's menus did not come back";
        if (time > 0) {
            ASSERT_NO_FATAL_FAILURE(InformationBetween());
        }
        std::vector<std::string> passed;
        for (const auto& [in, keys] : opening.keys) {
            const std::string target = in ? WaitForWindow(in) : window;
            ASSERT_FALSE(target.empty()) << in;
            if (in)
                passed.push_back(target);
            Output("xdotool windowactivate --sync " + target + " key --clearmodifiers " + keys);
        }
        const std::string opened = WaitForWindow(opening.title);
        ASSERT_FALSE(opened.empty()) << opening.title;
        // Where it settles, as the user sees it: the same place three times in a row.
        wxRect place;
        int same = 0;
        ASSERT_TRUE(WaitUntil(
            kPatience,
            [&] {
                const wxRect now = ClientArea(opened);
                same = now == place ? same + 1 : 0;
                place = now;
                return same >= 2;
            },
            250));
        Shot(opened, Named(std::to_string(time)));
        const wxRect owner = ClientArea(window);
        places.push_back(place);
        const wxPoint off = Centre(place) - Centre(owner);
        switch (opening.placement) {
        case Placement::Centred:
            EXPECT_LE(std::abs(off.x), 3) << place.x << "," << place.y;
            EXPECT_LE(std::abs(off.y), 3) << place.x << "," << place.y;
            break;
        case Placement::ByGtk:
            EXPECT_LE(std::abs(off.x), 3) << place.x << "," << place.y;
            EXPECT_GE(off.y, -3) << place.x << "," << place.y;
            EXPECT_LE(off.y, 24) << place.x << "," << place.y;
            break;
        case Placement::Kept:
            EXPECT_TRUE(owner.Contains(place.GetPosition())) << place.x << "," << place.y;
            break;
        }
        Output("xdotool windowactivate --sync " + opened + " key --clearmodifiers "
               + opening.close);
        ASSERT_TRUE(WaitUntil(kPatience, [&] { return !IsShown(opening.title); }));
        for (auto window = passed.rbegin(); window != passed.rend(); ++window)
            Output("xdotool windowactivate --sync " + *window + " key Escape");
    }
    // Each time at the same place.
    for (const wxRect& place : places) {
        const wxPoint off = Centre(place) - Centre(places.front());
        EXPECT_LE(std::abs(off.x) + std::abs(off.y), 3) << place.x << "," << place.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ProgramWindowPlacement, testing::ValuesIn(kOpenings),
                         [](const testing::TestParamInfo<Opening>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
