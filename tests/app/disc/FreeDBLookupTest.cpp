// The lookup with its status window and choice dialog, for an untitled audio image against the
// local CDDB server.
#include "tests/app/disc/DiscImageSupport.h"
#include "tests/app/disc/DiscTestSupport.h"

#include "app/disc/CFreeDB.h"
#include "app/disc/CFreeDBSelectDiscDialog.h"
#include "app/disc/CFreeDBServerList.h"

#include "app/core/CStatusFrame.h"

#include "tests/app/support/WxTestSupport.h"

#include "framework/core/CArray.h"
#include "framework/platform/CURI.h"
#include "framework/platform/IValueStoreManager.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace slx::test {
namespace {

/// Lets the choice dialog run modally and acts in it through `act`; answers every other
/// dialog (message boxes) with OK and records its title and message, and whether a status
/// window showed when it came.
class ChoiceHook : public wxModalDialogHook
{
public:
    ChoiceHook() { Register(); }
    ~ChoiceHook() override { Unregister(); }

    std::function<void(CFreeDBSelectDiscDialog&)> act;
    std::vector<std::string> boxes;
    int choices = 0;
    /// The boxes that came while a status window showed.
    int boxesUnderStatus = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* choice = dynamic_cast<CFreeDBSelectDiscDialog*>(dialog)) {
            ++choices;
            choice->CallAfter([this, choice] { act(*choice); });
            return wxID_NONE;
        }
        auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        boxes.push_back(
            (dialog->GetTitle() + ": " + (box ? box->GetMessage() : wxString())).ToStdString());
        for (wxWindow* window : wxTopLevelWindows)
            if (dynamic_cast<CStatusFrame*>(window) && window->IsShown())
                ++boxesUnderStatus;
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

wxListCtrl& listOf(wxDialog& dialog)
{
    return *dynamic_cast<wxListCtrl*>(dialog.FindWindow(XRCID("DiscsListctrl")));
}

void click(wxDialog& dialog, const char* name)
{
    wxCommandEvent event(wxEVT_BUTTON, XRCID(name));
    event.SetEventObject(dialog.FindWindow(XRCID(name)));
    dialog.FindWindow(XRCID(name))->ProcessWindowEvent(event);
}

void selectOnly(wxListCtrl& list, long row)
{
    for (long i = 0; i < list.GetItemCount(); ++i)
        list.SetItemState(i, i == row ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
}

std::vector<std::string> titles(CAnvilDisc& disc)
{
    std::vector<std::string> texts{disc.GetText(0).ToStdString()};
    for (int i = 0; i < disc.GetItemCount(); ++i)
        texts.push_back(disc.GetItem(i)->GetText(0).ToStdString());
    return texts;
}

class FreeDBLookup : public freedb::test::LocalCddbTest
{
protected:
    static void SetUpTestSuite()
    {
        setenv("CDDB_SCENARIO_FILE", (s_scenario / "scenario").c_str(), 1);
        LocalCddbTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        wxXmlResource::Get()->InitAllHandlers();
        ASSERT_TRUE(wxXmlResource::Get()->Load(kResourceFile));
        ASSERT_TRUE(m_images.ok());
        setServers(("127.0.0.1:" + std::to_string(s_server->port())).c_str());
        m_disc = openImage(m_images.path("audio.cue"));
        ASSERT_TRUE(m_disc);
        m_untouched = titles(*m_disc);
    }
    void TearDown() override
    {
        setServers(nullptr);
        wxXmlResource::Get()->Unload(kResourceFile);
    }

    bool lookUp(const char* scenario)
    {
        std::ofstream((s_scenario / "scenario")) << scenario;
        CFreeDB lookup(nullptr, nullptr);
        return lookup.Lookup(*m_disc);
    }

    const wxString kResourceFile = wxString(SKIN_DIR) + "/slx.xrc";
    DiskStreams m_streams;
    DiscImages m_images{"audio"};
    tovu::P<CAnvilDisc> m_disc;
    std::vector<std::string> m_untouched;
    ChoiceHook m_hook;
    static inline ScratchFolder s_scenario;
};

TEST_F(FreeDBLookup, CopiesTheTitlesOfTheResultIntoTheDiscAndAsManyItemsAsBothHave)
{
    struct Case
    {
        const char* scenario;
        std::vector<std::string> expected; // disc title, then the three items
    };
    const std::string kept = m_untouched[3];
    for (const Case& c : {Case{"two", {"Two", "First", "Second", kept}},
                          Case{"five", {"Five", "T1", "T2", "T3"}}}) {
        m_disc = openImage(m_images.path("audio.cue"));
        EXPECT_TRUE(lookUp(c.scenario)) << c.scenario;
        EXPECT_EQ(titles(*m_disc), c.expected) << c.scenario;
    }
    EXPECT_EQ(m_hook.choices, 0);
    EXPECT_TRUE(m_hook.boxes.empty());
}

// The entry of a mixed-mode disc numbers its data track like the audio tracks: each audio
// track takes the title of its own number, whether the data comes first or last.
TEST_F(FreeDBLookup, MixedModeDiscTracksTakeTheTitlesOfTheirOwnNumbers)
{
    const DiscImages mixed("mixed");
    ASSERT_TRUE(mixed.ok());
    for (const std::string image : {"datafirst", "datalast"}) {
        SCOPED_TRACE(image);
        m_disc = openImage(mixed.path(image + ".cue"));
        ASSERT_TRUE(m_disc);
        EXPECT_EQ(m_disc->GetDiscInfo()->getTrackCount(), 4);
        EXPECT_TRUE(lookUp(image.c_str()));
        EXPECT_EQ(titles(*m_disc),
                  (std::vector<std::string>{"Enhanced", "First", "Second", "Third"}));
    }
    EXPECT_TRUE(m_hook.boxes.empty());
}

// A failed server is one message when it is the last; a server without a match is none. The
// message comes once the lookup's status window went, whatever failed (a garbage reply, one
// larger than a reply may be).
TEST_F(FreeDBLookup, WithoutResultLeavesTheDiscAloneAndReportsAFailureOnce)
{
    struct Case
    {
        const char* scenario;
        size_t boxes;
    };
    for (const Case& c : {Case{"nomatch", 0}, Case{"cddberror", 1}, Case{"httperror", 1},
                          Case{"nodigit", 1}, Case{"endless", 1}}) {
        m_hook.boxes.clear();
        EXPECT_FALSE(lookUp(c.scenario)) << c.scenario;
        EXPECT_EQ(titles(*m_disc), m_untouched) << c.scenario;
        ASSERT_EQ(m_hook.boxes.size(), c.boxes) << c.scenario;
        if (c.boxes) {
            EXPECT_EQ(m_hook.boxes[0].rfind("Error: The disc information could not be looked "
                                            "up.\n\n",
                                            0),
                      0u)
                << m_hook.boxes[0];
        }
    }
    // No server answers: what failed, then why.
    m_hook.boxes.clear();
    setServers(("127.0.0.1:" + std::to_string(closedPort())).c_str());
    EXPECT_FALSE(lookUp("two"));
    ASSERT_EQ(m_hook.boxes.size(), 1u);
    EXPECT_EQ(m_hook.boxes[0],
              "Error: The disc information could not be looked up.\n\nConnection refused by "
              "the remote side (code=111).");
    EXPECT_EQ(m_hook.boxesUnderStatus, 0);
}

// The first server of the list is dead and the second answers: no box, the titles come.
TEST_F(FreeDBLookup, ADeadServerBeforeAnAnsweringOneShowsNoMessage)
{
    setServers(("127.0.0.1:" + std::to_string(closedPort())
                + ";127.0.0.1:" + std::to_string(s_server->port()))
                   .c_str());
    EXPECT_TRUE(lookUp("two"));
    EXPECT_EQ(titles(*m_disc)[0], "Two");
    EXPECT_TRUE(m_hook.boxes.empty()) << m_hook.boxes.front();
}

// Real input on the shown dialog: Return on a row and a double-click on a row choose it, as
// OK does; the row chosen is the one acted on, not the first that was selected at the start.
TEST_F(FreeDBLookup, ChoiceDialogTakesReturnAndADoubleClick)
{
    for (const bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick ? "double-click" : "click, then Return");
        tovu::P<tovu::IArray> matches;
        tovu::createArray(matches);
        for (const char* title : {"A / First", "B / Second Disc"})
            matches->add(tovu::P<freedb::CFreeDBDiscDesc>(
                             freedb::CFreeDBDiscDesc::create(tovu::latin1Literal("rock"), 1,
                                                             tovu::latin1String(title)))
                             .get());
        CFreeDBSelectDiscDialog dialog(nullptr, nullptr);
        bool acted = false;
        m_hook.act = [&](CFreeDBSelectDiscDialog& shown) {
            wxListCtrl& list = listOf(shown);
            EXPECT_TRUE(
                testsupport::WaitFor("the list to show", [&] { return list.IsShownOnScreen(); }));
            EXPECT_TRUE(testsupport::InputHandled());
            wxRect row;
            ASSERT_TRUE(list.GetItemRect(1, row));
            wxUIActionSimulator input;
            input.MouseMove(list.ClientToScreen(row.GetPosition() + wxSize(20, row.height / 2)));
            if (doubleClick) {
                input.MouseDblClick();
            } else {
                input.MouseClick();
                EXPECT_TRUE(testsupport::InputHandled());
                input.Char(WXK_RETURN);
            }
            acted = true;
            // Nothing chose: end the run so that the test fails instead of waiting.
            EXPECT_TRUE(testsupport::WaitFor("a choice to end the dialog",
                                             [&] { return !shown.IsModal(); }));
            if (shown.IsModal())
                shown.EndModal(wxID_CANCEL);
        };
        const tovu::P<freedb::CFreeDBDiscDesc> chosen = dialog.ChooseDisc(matches->getEnum(), true);
        EXPECT_TRUE(acted);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(tovu::toUTF8Bytes(chosen->getTitle()), "B / Second Disc");
    }
}

TEST_F(FreeDBLookup, ChoiceDialogOffersTheMatchesAndTheChosenOneIsRead)
{
    std::vector<std::string> rows;
    long preselected = -1;
    wxString explanation;
    bool statusShown = true;
    m_hook.act = [&](CFreeDBSelectDiscDialog& dialog) {
        wxListCtrl& list = listOf(dialog);
        for (long i = 0; i < list.GetItemCount(); ++i)
            rows.push_back((list.GetItemText(i, 0) + "|" + list.GetItemText(i, 1)).ToStdString());
        preselected = list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        explanation =
            dynamic_cast<wxStaticText*>(dialog.FindWindow(XRCID("TextLabel")))->GetLabelText();
        for (wxWindow* window : wxTopLevelWindows)
            if (dynamic_cast<CStatusFrame*>(window) && window->IsShown())
                statusShown = false;
        dialog.Update();
        SaveScreenshot(dialog, "freedb-select-disc");
        // OK without a selection keeps the dialog open with a hint.
        selectOnly(list, -1);
        click(dialog, "OkButton");
        EXPECT_TRUE(dialog.IsModal());
        selectOnly(list, 1);
        click(dialog, "OkButton");
    };
    EXPECT_TRUE(lookUp("several"));
    EXPECT_EQ(rows, (std::vector<std::string>{"A / First|rock", "B / Second Disc|misc"}));
    EXPECT_EQ(preselected, 0);
    EXPECT_TRUE(explanation.StartsWith("More than one match"));
    EXPECT_TRUE(statusShown) << "the status window is hidden while the user chooses";
    EXPECT_EQ(m_hook.boxes,
              (std::vector<std::string>{"Information: Please choose one disc from the list"}));
    EXPECT_EQ(titles(*m_disc)[0], "Album");
    EXPECT_EQ(titles(*m_disc)[1], "Intro");
}

TEST_F(FreeDBLookup, CancellingTheChoiceOrTheStatusWindowEndsWithoutChange)
{
    m_hook.act = [](CFreeDBSelectDiscDialog& dialog) { click(dialog, "wxID_CANCEL"); };
    EXPECT_FALSE(lookUp("several"));
    EXPECT_EQ(m_hook.choices, 1);
    EXPECT_EQ(titles(*m_disc), m_untouched);

    // A server that never answers: the status window's Cancel ends the wait. A timer clicks
    // it on every tick until the lookup returns: a call that posted itself again would keep
    // the lookup's own pass over the pending events from ever ending, and a click made
    // before the lookup listens would be lost.
    wxTimer clicker;
    clicker.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* frame = dynamic_cast<CStatusFrame*>(window); frame && frame->IsShown())
                if (auto* cancel = dynamic_cast<wxButton*>(frame->FindWindow(wxID_CANCEL))) {
                    wxCommandEvent event(wxEVT_BUTTON, wxID_CANCEL);
                    event.SetEventObject(cancel);
                    cancel->ProcessWindowEvent(event);
                }
    });
    clicker.Start(20);
    EXPECT_FALSE(lookUp("silent"));
    clicker.Stop();
    EXPECT_EQ(titles(*m_disc), m_untouched);
    // Every status window made is on its way out.
    for (wxWindow* window : wxTopLevelWindows) {
        if (dynamic_cast<CStatusFrame*>(window)) {
            EXPECT_TRUE(wxPendingDelete.Member(window));
        }
    }
}

// The status window takes the keyboard: Escape, a real key, cancels a lookup whose server never
// answers, long before the server's time runs out with an error.
TEST_F(FreeDBLookup, EscapeInTheStatusWindowCancelsTheLookup)
{
    bool pressed = false;
    wxTimer presser;
    presser.Bind(wxEVT_TIMER, [&pressed](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* frame = dynamic_cast<CStatusFrame*>(window);
            if (!pressed && frame && frame->IsShownToUser()
                && wxWindow::FindFocus() == frame->FindWindow(wxID_CANCEL)) {
                pressed = true;
                wxUIActionSimulator().Char(WXK_ESCAPE);
            }
        }
    });
    presser.Start(20);
    EXPECT_FALSE(lookUp("silent"));
    presser.Stop();
    EXPECT_TRUE(pressed) << "the status window never had the keyboard";
    EXPECT_TRUE(m_hook.boxes.empty()) << m_hook.boxes.front();
    EXPECT_EQ(titles(*m_disc), m_untouched);
}

} // namespace
} // namespace slx::test
