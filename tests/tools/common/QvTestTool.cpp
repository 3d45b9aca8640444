// qvtesttool.exe: a small tool that starts like the companion tools (shared services, settings,
// single instance, administrator test, localised base window), for the start-up tests. With
// "/notadmin" its user is no administrator.
#include "tests/windows/CImportHook.h"
#include "tools/common/CBaseLocalizedForm.h"
#include "tools/common/CButton.h"
#include "tools/common/CLabel.h"
#include "tools/common/CListView.h"
#include "tools/common/CSharedGlobals.h"
#include "tools/common/CToolApplication.h"

#include <memory>
#include <optional>
#include <string_view>

namespace {

// Builds a small one-window program on qv::CToolApplication. WinMain fills a ToolStart and passes
// it to run(), with one callback that registers a boolean setting and another that makes the form.
// Once the form is created, it reads that setting back into a label, which lets a test outside the
// process see that the registration took effect. The form and control names are also the section
// and keys of the language files, so both have to change together.
qv::FormDesign toolDesign()
{
    qv::FormDesign design;
    design.name = L"frmTestTool";
    design.caption = L"Test Tool";
    design.clientWidth = 420;
    design.clientHeight = 260;
    design.minWidth = 300;
    design.minHeight = 200;
    return design;
}

class CTestToolForm : public qv::CBaseLocalizedForm
{
public:
    CTestToolForm() : CBaseLocalizedForm(toolDesign()) {}

protected:
    void createControls() override
    {
        // ToolStartupTest.cpp finds this label under control id 1000 and the next under 1001. No
        // id is given here, so keep these two first and in this order.
        add<qv::CLabel>(L"lblGreeting", L"Hello", qv::Bounds{12, 12, 396, 20})
            .setFont({L"MS Sans Serif"});
        add<qv::CLabel>(L"lblSetting", L"", qv::Bounds{12, 36, 396, 20});
        auto& close = add<qv::CButton>(L"btnClose", L"Close", qv::Bounds{328, 224, 80, 26});
        // Keeps the button's distance from the lower right corner when the window is resized: 420
        // - (328 + 80) = 12 across and 260 - (224 + 26) = 10 down.
        close.setAnchors(qv::kAnchorRight | qv::kAnchorBottom);
        close.onClick = [this] { this->close(); };
        setDefaultButton(&close);
        setCancelButton(&close);
        auto& list = add<qv::CListView>(L"lvItems", qv::Bounds{12, 62, 396, 150}, true, true);
        list.setAnchors(qv::kAnchorAll);
        list.setColumns({{L"Name", 250}, {L"Size", 100, true}});
        list.addGroup(1, L"First group");
        list.addGroup(2, L"Second group");
        list.addItem({L"One", {L"1 KB"}, -1, true, nullptr, 1});
        list.addItem({L"Two", {L"2 KB"}, -1, false, nullptr, 2});

        auto& exit = addAction(L"actExit", L"E&xit", {'X', FCONTROL});
        exit.onExecute = [this] { this->close(); };
        setMenu({qv::MenuItem::sub(L"mnuFile", L"&File", {qv::MenuItem::of(exit)})});
    }

    void afterCreate() override
    {
        // The label's text is set after the base class has done its part, because the start-up
        // test's language file holds a text for lblSetting as well, and the setting's state has to
        // be the one that shows.
        CBaseLocalizedForm::afterCreate();
        // Shows the tool's own setting, registered at its start.
        controlByName(L"lblSetting")
            ->setText(qv::CSharedGlobals::options()->GetBool(L"TestToolSetting") ? L"Setting on"
                                                                                 : L"Setting off");
    }
};

// The start-up test expects this text once common.EN.lng is deleted, and the file's text under the
// same key otherwise.
constexpr qv::DefaultText kDefaultTexts[] = {
    {L"S_USER_NOT_ADMIN", L"Built in: administrator rights are needed."},
};

// Stands in for IsUserAdmin, so its return type, calling convention and empty parameter list must
// match that function.
BOOL WINAPI notAdmin()
{
    return FALSE;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // Declared outside the condition so that the hook object lives until run() has returned;
    // inside it, it would be gone before the administrator test.
    std::optional<wintest::CImportHook> adminHook;
    if (std::wstring_view(GetCommandLineW()).find(L"/notadmin") != std::wstring_view::npos)
        adminHook.emplace(GetModuleHandleW(nullptr), "setupapi.dll", "IsUserAdmin", &notAdmin);
    qv::ToolStart start;
    start.title = L"Pendravel Test Tool";
    start.defaultTexts = kDefaultTexts;
    start.administratorTest = true;
    start.startGlobals = [] {
        qv::CSharedGlobals::options()->RegisterBool(L"TestToolSetting", true);
    };
    start.createMainForm = [] { return std::make_unique<CTestToolForm>(); };
    return qv::CToolApplication::run(start);
}
