// The tools' base window: translated when created, its fonts fixed up, and brought back to the
// front by the single-instance message.
#include "tests/tools/common/ToolTestSupport.h"
#include "tools/common/AppLocalizer.h"
#include "tools/common/CApplication.h"
#include "tools/common/CBaseLocalizedForm.h"
#include "tools/common/CButton.h"
#include "tools/common/CLabel.h"
#include "tools/common/CSharedGlobals.h"
#include "tests/windows/WinTest.h"

#include <cwchar>

namespace {

// The shared globals are started once for all tests of the program, but the localizer is set up
// anew on each call. The empty folder offers no language files, which leaves languageText as the
// source of translations.
void startSharedServices(const wchar_t* languageText)
{
    if (!qv::CSharedGlobals::started())
        qv::CSharedGlobals::startup();
    tooltest::CTempFolder noFiles;
    qv::setupLocalizer(L"EN", noFiles.path(), languageText);
}

// The name is what ties the window to the section [frmProbe] of a language text. The caption
// differs from the translated one, so a test can tell which was used.
qv::FormDesign probeDesign()
{
    qv::FormDesign design;
    design.name = L"frmProbe";
    design.caption = L"Design caption";
    design.clientWidth = 300;
    design.clientHeight = 200;
    return design;
}

// A window with one control for each font rule: a label in MS Sans Serif, a label in Tahoma with a
// Russian character set, and a button in MS Sans Serif.
class CProbeForm : public qv::CBaseLocalizedForm
{
public:
    CProbeForm() : CBaseLocalizedForm(probeDesign()) {}

protected:
    void createControls() override
    {
        add<qv::CLabel>(L"lblSans", L"Design label", qv::Bounds{8, 8, 200, 20})
            .setFont({L"MS Sans Serif"});
        add<qv::CLabel>(L"lblTahoma", L"Tahoma label", qv::Bounds{8, 32, 200, 20})
            .setFont({L"Tahoma", 0, false, RUSSIAN_CHARSET});
        add<qv::CButton>(L"btnSans", L"Button", qv::Bounds{8, 60, 100, 26})
            .setFont({L"MS Sans Serif"});
    }
};

// WM_GETFONT gives the handle of the font in use, and GetObjectW its description. A control
// without a font of its own leaves the structure zeroed, with an empty face name. The name must be
// that of an existing control.
LOGFONTW controlFont(const qv::CForm& form, const wchar_t* name)
{
    LOGFONTW font{};
    const auto handle =
        reinterpret_cast<HFONT>(SendMessageW(form.controlByName(name)->handle(), WM_GETFONT, 0, 0));
    GetObjectW(handle, sizeof(font), &font);
    return font;
}

WT_TEST(base_window_takes_its_texts_from_the_language_and_fixes_fonts)
{
    // The translation of btnSans stands in another window's section and must not reach this
    // button.
    startSharedServices(L"[frmProbe]\nCaption=Übersetzter Titel\nlblSans=Übersetzte Beschriftung\n"
                        L"[frmOther]\nbtnSans=Not this window's");
    CProbeForm form;
    int localized = 0;
    // Set before create(), because the window is translated in there. The title must already be
    // the translated one when the callback runs, and the callback must run once.
    form.onLocalize = [&](qv::CBaseLocalizedForm& window) {
        ++localized;
        WT_CHECK(&window == &form);
        WT_CHECK_EQ(window.text(), std::wstring(L"Übersetzter Titel"));
    };
    form.create();
    WT_CHECK_EQ(localized, 1);
    WT_CHECK_EQ(form.text(), std::wstring(L"Übersetzter Titel"));
    WT_CHECK_EQ(form.controlByName(L"lblSans")->text(), std::wstring(L"Übersetzte Beschriftung"));
    // A control without a translation keeps the text of its design.
    WT_CHECK_EQ(form.controlByName(L"lblTahoma")->text(), std::wstring(L"Tahoma label"));
    WT_CHECK_EQ(form.controlByName(L"btnSans")->text(), std::wstring(L"Button"));

    struct Case
    {
        const wchar_t* control;
        const wchar_t* face;
    };
    // MS Sans Serif becomes Arial on the label but stays on the button, and Tahoma stays as it is.
    // The character set becomes the default one in all three, also where the design asks for the
    // Russian one.
    for (const Case& test : {Case{L"lblSans", L"Arial"}, Case{L"lblTahoma", L"Tahoma"},
                             Case{L"btnSans", L"MS Sans Serif"}}) {
        WT_TRACE(wintest::utf8(test.control));
        const LOGFONTW font = controlFont(form, test.control);
        WT_CHECK_EQ(std::wstring(font.lfFaceName), std::wstring(test.face));
        WT_CHECK_EQ(static_cast<int>(font.lfCharSet), DEFAULT_CHARSET);
    }
}

WT_TEST(instance_message_brings_the_main_window_back)
{
    startSharedServices(L"");
    const UINT instanceMessage = qv::CSharedGlobals::instanceMessage();
    // A broadcast of 0 would be WM_NULL, which has no effect, and the cases below would fail
    // without a hint of the cause.
    WT_REQUIRE(instanceMessage != 0);
    CProbeForm main;
    CProbeForm other;
    main.create();
    other.create();
    // Both windows receive the broadcast; being the main form is what makes one of them answer.
    qv::CApplication::setMainForm(&main);

    struct Case
    {
        const char* state;
        int show;
    };
    for (const Case& test : {Case{"hidden", SW_HIDE}, Case{"minimised", SW_MINIMIZE},
                             Case{"behind", SW_SHOWNOACTIVATE}}) {
        WT_TRACE(test.state);
        ShowWindow(main.handle(), test.show);
        DWORD_PTR answer = 0;
        // The broadcast reaches the top-level windows of other programs too, so the timeout keeps
        // a hung one from blocking the test.
        SendMessageTimeoutW(HWND_BROADCAST, instanceMessage, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
        WT_CHECK(tooltest::waitUntil(
            [&] { return IsWindowVisible(main.handle()) && !IsIconic(main.handle()); }, 5000));
        WT_CHECK(GetForegroundWindow() == main.handle());
        // Coming to the front must not leave the window above all others for good.
        WT_CHECK(!(GetWindowLongPtrW(main.handle(), GWL_EXSTYLE) & WS_EX_TOPMOST));
    }
    // Only the main window answers.
    WT_CHECK(!IsWindowVisible(other.handle()));
    // The form is a local variable, so the application must let go of it before it is destroyed.
    qv::CApplication::setMainForm(nullptr);
}

} // namespace
