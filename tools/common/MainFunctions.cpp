/*
 * Builds the texts and checks that a tool needs at start-up and when it shows a message box. The
 * message functions must work even when the plug-in libraries do not, because the load-failure
 * message of PluginInterfaces is shown through them.
 */
#include "tools/common/MainFunctions.h"

#include "tools/common/CApplication.h"
#include "tools/common/ModulePaths.h"
#include "tools/common/PluginInterfaces.h"
#include "tools/common/TextConvert.h"

extern "C" BOOL WINAPI IsUserAdmin();

namespace qv {

std::wstring makeInstanceName(std::wstring_view exeFileName)
{
    std::wstring name = fileNameOf(exeFileName);
    // "My Cleaner.exe" has 14 characters, so it becomes "My Cle" plus ".exe", then "my cle.exe",
    // and "mycle.exe" once the blank is gone. A shorter name keeps its letter case.
    if (name.size() >= 10)
        name = asciiLower(name.substr(0, 6) + extensionOf(name));
    std::erase(name, L' ');
    return std::wstring(kInstanceNamePrefix) + name;
}

bool checkAdminRights()
{
    const int kind = getHelper()->GetWindowsKind();
    if (kind >= kWindowsXP && kind <= kWindows7OrLater)
        return IsUserAdmin() != FALSE;
    return true;
}

std::wstring helpTopic(std::wstring_view page)
{
    return getGlobals()->GetHelpFile().str() + L"::/" + std::wstring(page);
}

std::wstring appMessageCaption()
{
    // getGlobals() would not do here: on failure it shows a message, which asks for this caption
    // again without end.
    if (IGlobals* globals = tryGetGlobals())
        return globals->GetCompanyName().str() + L" " + globals->GetProgramName().str();
    if (!CApplication::title().empty())
        return CApplication::title();
    try {
        const std::wstring name = fileNameOf(programFile());
        // Without a dot the search gives npos and substr keeps the whole name.
        return name.substr(0, name.find_last_of(L'.'));
    } catch (...) {
        return L"Error";
    }
}

int showAppMessageEx(HWND owner, std::wstring_view text, UINT flags)
{
    const std::wstring message(text);
    const std::wstring caption = appMessageCaption();
    return MessageBoxW(owner, message.c_str(), caption.c_str(), flags | MB_TOPMOST | MB_TASKMODAL);
}

int showAppMessage(std::wstring_view text, UINT flags)
{
    return showAppMessageEx(nullptr, text, flags);
}

} // namespace qv
