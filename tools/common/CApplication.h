// The tool's message loop: keyboard handling of the active form (its shortcuts, then dialog
// navigation), idle updates of the forms' actions, the main form and the title.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace qv {

class CForm;

class CApplication
{
public:
    /// Shows `mainForm` (unless it asked to stay hidden) and runs the loop until it is destroyed;
    /// the exit code of the quit message.
    static int run(CForm& mainForm);
    /// Handles the pending messages and returns; a quit message stays queued.
    static void processMessages();
    /// Runs the messages of one modal form until `done` returns true.
    template <typename Done>
    static void runModalLoop(Done done)
    {
        MSG message;
        while (!done()) {
            if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                idle();
                if (done())
                    break;
                WaitMessage();
                continue;
            }
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            dispatch(message);
        }
    }

    static CForm* mainForm() noexcept;
    static void setMainForm(CForm* form) noexcept;
    static const std::wstring& title() noexcept;
    static void setTitle(std::wstring_view title);
    /// Ends the loop after the current message.
    static void terminate(int exitCode = 0) noexcept;

    /// Shows the exception being handled in the tools' message box, owned by `owner`.
    static void showException(HWND owner) noexcept;

    /// The forms of this module, for idle updates; CForm registers itself.
    static void addForm(CForm* form);
    static void removeForm(CForm* form) noexcept;

private:
    static void dispatch(MSG& message);
    static void idle();
};

} // namespace qv
