/*
 * Runs the thread's message loop and keeps the main form, the title and the list of registered
 * forms. Each message taken from the queue is first offered to the top-level form as keyboard
 * input and is dispatched normally only if the form declines it. When the queue runs empty, the
 * forms update their actions before the loop sleeps.
 */
#include "tools/common/CApplication.h"

#include "tools/common/CForm.h"
#include "tools/common/CToolError.h"
#include "tools/common/MainFunctions.h"
#include "tools/common/TextConvert.h"

#include <algorithm>
#include <vector>

namespace qv {

namespace {

CForm* theMainForm = nullptr;
std::wstring theTitle;
std::vector<CForm*> forms;

} // namespace

int CApplication::run(CForm& mainForm)
{
    setMainForm(&mainForm);
    if (mainForm.showsOnRun())
        mainForm.show();
    MSG message;
    for (;;) {
        // PeekMessageW returns at once on an empty queue, which gives idle() its turn; GetMessageW
        // would block first.
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            idle();
            WaitMessage();
            continue;
        }
        if (message.message == WM_QUIT)
            break;
        dispatch(message);
    }
    setMainForm(nullptr);
    return static_cast<int>(message.wParam);
}

void CApplication::processMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The quit message has been taken off the queue here, so it is posted again for the
            // outer loop, which would otherwise not end.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        dispatch(message);
    }
}

CForm* CApplication::mainForm() noexcept
{
    return theMainForm;
}

void CApplication::setMainForm(CForm* form) noexcept
{
    theMainForm = form;
}

const std::wstring& CApplication::title() noexcept
{
    return theTitle;
}

void CApplication::setTitle(std::wstring_view title)
{
    theTitle = title;
}

void CApplication::terminate(int exitCode) noexcept
{
    PostQuitMessage(exitCode);
}

void CApplication::showException(HWND owner) noexcept
{
    try {
        // Rethrows the current exception to sort it by type, so this must be called from within a
        // catch block; with no exception in flight, throw ends the process.
        throw;
    } catch (const CToolError& error) {
        showAppMessageEx(owner, error.message(), MB_ICONERROR);
    } catch (const std::exception& error) {
        showAppMessageEx(owner, fromUtf8(error.what()), MB_ICONERROR);
    } catch (...) {
        showAppMessageEx(owner, L"Unexpected error.", MB_ICONERROR);
    }
}

void CApplication::addForm(CForm* form)
{
    forms.push_back(form);
}

void CApplication::removeForm(CForm* form) noexcept
{
    std::erase(forms, form);
}

void CApplication::dispatch(MSG& message)
{
    // Shortcuts and dialog keys go to the top-level form of the window that has the message.
    const HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (auto* form = dynamic_cast<CForm*>(CWindow::fromHandle(root))) {
        if (form->translateKeyboard(message))
            return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void CApplication::idle()
{
    // A copy: an update may create or destroy forms.
    const std::vector<CForm*> current = forms;
    for (CForm* form : current) {
        // An earlier form's update may have destroyed this one, leaving a dangling pointer in the
        // copy. Forms added meanwhile wait for the next idle pass.
        if (std::find(forms.begin(), forms.end(), form) == forms.end())
            continue;
        // Caught per form, so one failing update does not keep the others from theirs.
        try {
            form->updateActions();
        } catch (...) {
            showException(form->handle());
        }
    }
}

} // namespace qv
