// formkit.dll loaded as the tools load it: the simple progress window and the about box.
#include "tests/tools/common/ToolTestSupport.h"
#include "tools/common/CForm.h"
#include "tools/common/PluginInterfaces.h"
#include "tests/windows/WinTest.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

struct CaptionSearch
{
    std::wstring_view caption;
    HWND found;
};

// Stops at the first visible window whose caption begins with the wanted text. Hidden windows are
// passed over, so one that was only hidden after an earlier use is not taken.
BOOL CALLBACK matchCaption(HWND window, LPARAM parameter)
{
    auto& search = *reinterpret_cast<CaptionSearch*>(parameter);
    if (IsWindowVisible(window) && tooltest::windowText(window).starts_with(search.caption)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

/// The visible top-level window of this thread whose caption starts with `caption`.
HWND threadWindow(std::wstring_view caption)
{
    CaptionSearch search{caption, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), &matchCaption, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BOOL CALLBACK collectText(HWND child, LPARAM list)
{
    // Adds one entry for each child at any depth, including empty texts.
    reinterpret_cast<std::vector<std::wstring>*>(list)->push_back(tooltest::windowText(child));
    return TRUE;
}

std::vector<std::wstring> childTexts(HWND window)
{
    std::vector<std::wstring> texts;
    EnumChildWindows(window, &collectText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

bool hasText(const std::vector<std::wstring>& texts, std::wstring_view wanted)
{
    for (const std::wstring& text : texts) {
        // A part of a text is enough, so a wanted text may stand inside a longer label.
        if (text.find(wanted) != std::wstring::npos)
            return true;
    }
    return false;
}

qv::FormDesign ownerDesign()
{
    qv::FormDesign design;
    design.name = L"frmOwner";
    design.caption = L"Owner";
    return design;
}

WT_TEST(progress_window_shows_text_and_position_and_disables_the_caller)
{
    qv::CForm owner(ownerDesign());
    owner.create();
    owner.show();
    // Show is given no window, so the owner is made the active one first; the test then expects
    // exactly this window to be disabled.
    SetActiveWindow(owner.handle());
    qv::ISimpleProgress* progress = qv::getSimpleProgress();

    // The checks below show what the arguments do: 10 becomes the upper end of the bar's range, 3
    // its position, and the last one disables the caller.
    WT_CHECK_EQ(progress->Show(L"Reading the installed programs", 10, 3, 1), S_OK);
    const HWND window = threadWindow(L"Please wait");
    WT_REQUIRE(window != nullptr);
    // Not topmost and clear of the screen's centre, where the windows of the work it waits for
    // (an uninstaller's question) come up.
    WT_CHECK(!(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST));
    RECT bounds{};
    GetWindowRect(window, &bounds);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    // A work area from 0, 0 to 1920, 1040 has its centre at 960, 520, which must lie outside the
    // window.
    const POINT centre{(monitor.rcWork.left + monitor.rcWork.right) / 2,
                       (monitor.rcWork.top + monitor.rcWork.bottom) / 2};
    WT_CHECK(!PtInRect(&bounds, centre));
    WT_CHECK(bounds.right <= monitor.rcWork.right && bounds.bottom <= monitor.rcWork.bottom);
    // Without a system menu the title bar has no close button, so the user cannot dismiss the
    // window while the work runs.
    WT_CHECK(!(GetWindowLongPtrW(window, GWL_STYLE) & WS_SYSMENU));
    WT_CHECK(hasText(childTexts(window), L"Reading the installed programs"));
    const HWND bar = tooltest::findChild(window, PROGRESS_CLASSW);
    WT_REQUIRE(bar != nullptr);
    WT_CHECK_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), LRESULT{3});
    // With FALSE the message returns the upper limit of the range, with TRUE it would be the lower
    // one.
    WT_CHECK_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), LRESULT{10});
    WT_CHECK(!IsWindowEnabled(owner.handle()));

    WT_CHECK_EQ(progress->SetPosition(7), S_OK);
    WT_CHECK_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), LRESULT{7});
    WT_CHECK_EQ(progress->SetMax(20), S_OK);
    WT_CHECK_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), LRESULT{20});
    WT_CHECK_EQ(progress->Hide(), S_OK);
    WT_CHECK(!IsWindowVisible(window));
    WT_CHECK(IsWindowEnabled(owner.handle()));

    // Without a maximum the bar moves on its own; without the flag the caller stays enabled.
    WT_CHECK_EQ(progress->Show(L"Uninstalling", 0, 0, 0), S_OK);
    // The handles from the first Show are used again, so the test also expects the library to hide
    // and reuse its window instead of creating a new one.
    WT_CHECK(IsWindowVisible(window));
    WT_CHECK(GetWindowLongPtrW(bar, GWL_STYLE) & PBS_MARQUEE);
    WT_CHECK(hasText(childTexts(window), L"Uninstalling"));
    WT_CHECK(IsWindowEnabled(owner.handle()));
    progress->Hide();
}

// Written by the timer callback while the about box is open and read by the test after it has
// closed. It is kept in a global, as a timer callback gets no context pointer.
struct Seen
{
    HWND box = nullptr;
    std::vector<std::wstring> texts;
    bool ownerDisabled = false;
};
Seen seen;
HWND ownerWindow = nullptr;

/// Reads the about box once it is shown and presses Enter (its default button).
void CALLBACK answerAboutBox(HWND, UINT, UINT_PTR id, DWORD)
{
    const HWND box = threadWindow(L"About ");
    // The box is not up yet; the timer keeps running and looks again at its next tick.
    if (box == nullptr)
        return;
    // Stopped before anything else, so the box is read and answered only once.
    KillTimer(nullptr, id);
    seen.box = box;
    seen.texts = childTexts(box);
    seen.texts.push_back(tooltest::windowText(box));
    // Has to be read while the box is open, because the owner is expected to be enabled again once
    // it has closed.
    seen.ownerDisabled = !IsWindowEnabled(ownerWindow);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

WT_TEST(about_box_shows_the_product_and_closes_with_ok)
{
    qv::CForm owner(ownerDesign());
    owner.create();
    owner.show();
    SetActiveWindow(owner.handle());

    // Clears what an earlier run may have left, so that a box that never came up is noticed below.
    seen = {};
    ownerWindow = owner.handle();
    // Set before Show, which does not return until the box is closed. A timer without a window
    // belongs to the thread, and its callback runs from whichever message loop dispatches it, here
    // the one of the box.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &answerAboutBox);
    WT_REQUIRE(timer != 0);
    WT_CHECK_EQ(qv::getAbout()->Show(), S_OK);
    // Needed when no box was found, as the timer would go on ticking in later tests. After the
    // callback has stopped it, this call merely fails.
    KillTimer(nullptr, timer);

    WT_REQUIRE(seen.box != nullptr);
    WT_CHECK(!IsWindowVisible(seen.box));
    WT_CHECK(seen.ownerDisabled);
    WT_CHECK(IsWindowEnabled(owner.handle()));
    for (const wchar_t* text :
         {L"About Quenthalix", L"Pendravel Quenthalix", L"Version ", L"Copyright (C) Pendravel",
          L"https://www.pendravel.example/quenthalix/", L"OK"}) {
        WT_TRACE(wintest::utf8(text));
        WT_CHECK(hasText(seen.texts, text));
    }
    // A format placeholder that was never filled in would show up like this.
    WT_CHECK(!hasText(seen.texts, L"%s"));
    // The built-in address is a placeholder: shown as text, not as a link.
    WT_CHECK(!hasText(seen.texts, L"<a>"));
}

WT_TEST(library_answers_its_two_interfaces_only)
{
    for (const char* guid : {qv::IAbout::kGuidString, qv::ISimpleProgress::kGuidString}) {
        WT_TRACE(guid);
        void* first = nullptr;
        void* second = nullptr;
        void* answer = qv::getPluginInterface(first, L"formkit.dll", guid, 0);
        WT_CHECK(answer != nullptr);
        // The second lookup starts from a null pointer of its own, so equal answers mean that the
        // library hands out the same object each time.
        WT_CHECK(qv::getPluginInterface(second, L"formkit.dll", guid, 0) == answer);
    }
    void* other = nullptr;
    // An interface that exists but is not served by this library has to be answered with null.
    WT_CHECK(qv::getPluginInterface(other, L"formkit.dll", qv::IHelper::kGuidString, 0) == nullptr);
}

} // namespace
