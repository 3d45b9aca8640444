// Moving between the pages of the flow: the pages' veto, enabled pages, the rebuild after
// the targets changed, and what pages report to their owner.
#include "tests/app/wizard/flow/FlowTestSupport.h"

#include <wx/stattext.h>

namespace {

using flowtest::TestWizard;

const testing::Environment* const resources =
    testing::AddGlobalTestEnvironment(new flowtest::StagedResources);

struct StepCase
{
    const char* name;
    int start;
    int target;
    /// The page that refuses to be left or entered, by name; 0 for none.
    char refuseLeave;
    char refuseEnter;
    bool result;
    int current;
    std::vector<std::string> log;
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

class PageSteps : public testing::TestWithParam<StepCase>
{};

TEST_P(PageSteps, ChangeOnlyWhenBothPagesAgree)
{
    const StepCase& c = GetParam();
    TestWizard wizard;
    wizard.CreatePages();
    ASSERT_TRUE(wizard.SetPage(c.start, false));
    wizard.log.clear();
    for (flowtest::RecordingPage* page : wizard.pages) {
        page->refuseLeave = page->GetName()[0] == c.refuseLeave;
        page->refuseEnter = page->GetName()[0] == c.refuseEnter;
    }
    EXPECT_EQ(wizard.SetPage(c.target, false), c.result);
    EXPECT_EQ(wizard.GetCurrentPageIndex(), c.current);
    EXPECT_EQ(wizard.log, c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Flow, PageSteps,
    testing::Values(
        StepCase{"Forward",
                 0,
                 1,
                 0,
                 0,
                 true,
                 1,
                 {"A CanLeave 0>1", "B CanEnter 0>1", "A Leave", "B Enter"}},
        StepCase{"Back",
                 2,
                 0,
                 0,
                 0,
                 true,
                 0,
                 {"C CanLeave 2>0", "A CanEnter 2>0", "C Leave", "A Enter"}},
        StepCase{"LeaveRefused", 0, 1, 'A', 0, false, 0, {"A CanLeave 0>1"}},
        StepCase{"EnterRefused", 0, 1, 0, 'B', false, 0, {"A CanLeave 0>1", "B CanEnter 0>1"}},
        StepCase{"ToNoPage", 1, -1, 0, 0, true, -1, {"B CanLeave 1>-1", "B Leave"}},
        StepCase{"FromNoPage", -1, 2, 0, 0, true, 2, {"C CanEnter -1>2", "C Enter"}},
        // No page past the end: the flow stays on the page it left.
        StepCase{"PastTheEnd", 2, 3, 0, 0, false, 2, {"C CanLeave 2>3", "C Leave", "C Enter"}}),
    flowtest::CaseName<StepCase>);

TEST(PageFlow, TheFirstPageAloneLeadsToTheRebuiltListWhenTheTargetsChanged)
{
    TestWizard wizard;
    ASSERT_TRUE(wizard.SetPage(0, false));
    EXPECT_EQ(wizard.GetPageCount(), 1);
    EXPECT_EQ(wizard.GetNextEnabledPage(), 1);
    EXPECT_EQ(wizard.GetPreviousEnabledPage(), -1);

    wizard.GetProject()->targetsChanged = true;
    wizard.log.clear();
    ASSERT_TRUE(wizard.SetPage(wizard.GetNextEnabledPage(), false));
    EXPECT_EQ(wizard.rebuilds, 1);
    EXPECT_FALSE(wizard.GetProject()->targetsChanged);
    EXPECT_EQ(wizard.GetPageCount(), 3);
    EXPECT_EQ(wizard.GetCurrentPageIndex(), 1);
    // Index 1 is not in the one-page list: it is not asked before the rebuild.
    EXPECT_EQ(wizard.log, (std::vector<std::string>{"A CanLeave 0>1", "A Leave", "B Enter"}));

    // Without changed targets no rebuild happens.
    ASSERT_TRUE(wizard.SetPage(2, false));
    EXPECT_EQ(wizard.rebuilds, 1);
}

TEST(PageFlow, NextAndBackReachOnlyEnabledPages)
{
    TestWizard wizard(5);
    wizard.CreatePages();
    wizard.GetPageInfo(1)->enabled = false;
    wizard.GetPageInfo(3)->enabled = false;
    const struct
    {
        int current;
        int next;
        int previous;
    } cases[] = {{-1, 0, -1}, {0, 2, -1}, {2, 4, 0}, {4, -1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        ASSERT_TRUE(wizard.SetPage(c.current, false));
        EXPECT_EQ(wizard.GetNextEnabledPage(), c.next);
        EXPECT_EQ(wizard.GetPreviousEnabledPage(), c.previous);
    }
}

TEST(PageFlow, PagesReportToTheirOwner)
{
    TestWizard wizard;
    flowtest::RecordingPage* page = wizard.pages[0];
    EXPECT_EQ(page->GetOwner(), &wizard);
    EXPECT_FALSE(page->IsShown());

    const int titles = wizard.titleUpdates;
    page->SetModified(true);
    EXPECT_TRUE(wizard.GetProject()->IsModified());
    EXPECT_EQ(wizard.titleUpdates, titles + 1);
    page->SetModified(true);
    EXPECT_EQ(wizard.titleUpdates, titles + 1);

    // Help follows the current page; without one there is none.
    wizard.ShowHelp();
    ASSERT_TRUE(wizard.SetPage(0, false));
    wizard.ShowHelp();
    EXPECT_EQ(wizard.helpTopics, (std::vector<wxString>{"slx_A"}));

    // A page without owner keeps the flag to itself; the hint label is found by name.
    flowtest::RecordingPage* loose = wizard.pages[1];
    loose->SetOwner(nullptr);
    EXPECT_EQ(loose->GetHintLabel(), nullptr);
    auto* hint =
        new wxStaticText(loose, wxID_ANY, "hint", wxDefaultPosition, wxDefaultSize, 0, "HintLabel");
    EXPECT_EQ(loose->GetHintLabel(), hint);
    wizard.GetProject()->SetModified(false);
    loose->SetModified(true);
    EXPECT_FALSE(wizard.GetProject()->IsModified());
}

} // namespace
