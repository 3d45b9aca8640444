/*
 * Connects the autorun window to the shell, the message box, the settings and the localised texts.
 * A text passes from text() to the overridable localizedText() and, failing that, to the built-in
 * table. Calls that open something turn the shell's or helper's error code into an exception, so a
 * normal return means the request was accepted. The settings and the shell helper come from the
 * global services, so options() throws until the settings exist, while commandFileName() manages
 * without the helper.
 */
#include "tools/autostel/CAutostelEnvironment.h"

#include "tools/autostel/CAutostelGlobals.h"
#include "tools/common/CSharedGlobals.h"
#include "tools/common/CToolError.h"
#include "tools/common/CommandFileName.h"
#include "tools/common/MainFunctions.h"
#include "tools/common/ModulePaths.h"
#include "tools/common/PluginInterfaces.h"

#include <htmlhelp.h>
#include <shellapi.h>

namespace autostel {

namespace {

// One table serves both defaultText() and, through defaultTexts(), the program's start, so a key
// added here is known to both.
constexpr qv::DefaultText kDefaultTexts[] = {
    {L"uAutorunmanager001", L"(no entries)"},
    {L"uAutorunmanager005",
     L"Some of the changes could not be saved. You may lack the rights to change these "
     L"entries, or another program changed them meanwhile."},
    {L"uAutorunmanager008", L"Do you really want to remove"},
    {L"uAutorunmanager009", L"from the"},
    {L"uAutorunmanager011", L"Entries:"},
    {L"uAutorunmanagerMissingUnchecked", L"unticked: program file missing"},
    {L"uAutorunmanager012", L"Part of"},
    {L"S_USER_NOT_ADMIN", L"You need administrator rights to run this program."},
};

void checkShellResult(HINSTANCE result, const std::wstring& what)
{
    // ShellExecuteW returns a number dressed as a handle: values above 32 mean success, and lower
    // ones are error codes. A result of 2, for a file not found, ends the message with "(error
    // 2)."
    if (reinterpret_cast<INT_PTR>(result) <= 32)
        throw qv::CToolError(what + L" cannot be opened (error "
                             + std::to_wstring(reinterpret_cast<INT_PTR>(result)) + L").");
}

} // namespace

std::span<const qv::DefaultText> defaultTexts() noexcept
{
    // The span refers to the static table, so it stays valid for the whole run and nobody has to
    // free it.
    return kDefaultTexts;
}

qv::IAutoruns* CAutostelEnvironment::autoruns()
{
    return qv::getAutoruns();
}

qv::IOptions* CAutostelEnvironment::options()
{
    qv::IOptions* options = qv::CSharedGlobals::options();
    if (options == nullptr)
        throw qv::CToolError(L"The settings were not started.");
    return options;
}

std::wstring CAutostelEnvironment::text(const wchar_t* key)
{
    std::wstring localized = localizedText(key);
    // The localiser answers an unknown key with the key itself, so that answer counts as missing,
    // just like an empty one. If "uAutorunmanager009" comes back unchanged, the result is "from
    // the".
    if (localized.empty() || localized == key)
        return defaultText(key);
    return localized;
}

std::wstring CAutostelEnvironment::localizedText(const wchar_t* key)
{
    return qv::localized(key);
}

std::wstring CAutostelEnvironment::defaultText(std::wstring_view key)
{
    return qv::defaultText(key, kDefaultTexts);
}

std::wstring CAutostelEnvironment::commandFileName(std::wstring_view command)
{
    // The helper takes a NUL-terminated string, which a string_view does not guarantee, hence the
    // copy.
    const std::wstring line(command);
    if (qv::IShellHelper* helper = CAutostelGlobals::shellHelper())
        return helper->GetCommandFileName(line.c_str()).str();
    return qv::commandFileName(command);
}

int CAutostelEnvironment::showMessage(std::wstring_view text, UINT flags)
{
    return qv::showAppMessage(text, flags);
}

void CAutostelEnvironment::showFileProperties(HWND owner, const std::wstring& file)
{
    qv::IShellDialogsHelper* dialogs = qv::getShellDialogsHelper();
    dialogs->Prepare();
    if (const HRESULT result = dialogs->ShowFileProperties(owner, file.c_str(), 0, 0);
        FAILED(result))
        throw qv::CWin32Error(static_cast<DWORD>(result), L"Showing the properties of " + file);
}

void CAutostelEnvironment::openFolder(HWND owner, const std::wstring& folder)
{
    checkShellResult(ShellExecuteW(owner, nullptr, folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL),
                     L"The folder " + folder);
}

void CAutostelEnvironment::runProgram(const std::wstring& file)
{
    checkShellResult(ShellExecuteW(nullptr, nullptr, file.c_str(), nullptr, nullptr, SW_SHOWNORMAL),
                     L"The file " + file);
}

void CAutostelEnvironment::openWebAddress(const std::wstring& address)
{
    if (!address.starts_with(L"https://"))
        throw qv::CToolError(L"Only https addresses are opened.");
    checkShellResult(
        ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL),
        L"The page");
}

void CAutostelEnvironment::showHelp(HWND owner)
{
    const std::wstring file = qv::CSharedGlobals::globals()->GetHelpFile().str();
    if (!qv::fileExists(file))
        throw qv::CToolError(L"The help file " + file + L" cannot be found.");
    HtmlHelpW(owner, qv::helpTopic(L"autostel.html").c_str(), HH_DISPLAY_TOPIC, 0);
}

void CAutostelEnvironment::openProductSite(ProductSite site)
{
    qv::IGlobals* globals = qv::CSharedGlobals::globals();
    // Any value other than Company and Program leads to the support address. The local string owns
    // the text that both the call and the error message use.
    const qv::CQvString address = site == ProductSite::Company ? globals->GetCompanyWebSite()
        : site == ProductSite::Program                         ? globals->GetProgramWebSite()
                                                               : globals->GetContactSupportURL();
    // FAILED is true only for negative results, so S_FALSE counts as success here.
    if (FAILED(qv::CSharedGlobals::helper()->OpenURL(address.c_str())))
        throw qv::CToolError(L"The page " + address.str() + L" cannot be opened.");
}

void CAutostelEnvironment::showAbout()
{
    qv::getAbout()->Show();
}

void CAutostelEnvironment::runLiveUpdate()
{
    if (FAILED(qv::CSharedGlobals::helper()->RunLiveUpdate()))
        throw qv::CToolError(L"The live update cannot be started.");
}

} // namespace autostel
