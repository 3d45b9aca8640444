/*
 * Builds the surroundings of the uninstall tests: registry entries under a prefix unique to the
 * process and object, shared services with known texts, and commands for the fake uninstaller.
 * CTestEntries records each key it makes and deletes it in its destructor, so it must outlive the
 * code that reads those keys. Message boxes are answered from a second thread, because the thread
 * that shows one is blocked until it closes.
 */
#include "tests/tools/purgalink/TestEntries.h"

#include "tests/tools/common/ToolTestSupport.h"
#include "tools/common/AppLocalizer.h"
#include "tools/common/CRegistryKey.h"
#include "tools/common/CSharedGlobals.h"

#include <atomic>
#include <thread>

namespace purgatest {

namespace {

// Both paths end in a backslash so that a key name can be appended directly.
constexpr const wchar_t* kUninstallKey =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr const wchar_t* kProductsKey = L"SOFTWARE\\Classes\\Installer\\Products\\";

// Carries the process to look for into the enumeration and the window found back out of it.
struct BoxSearch
{
    DWORD process;
    HWND found;
};

// Accepts a visible dialog of the given process that also has the control whose text is read
// later, which keeps other dialogs from being taken for a message box. Returning FALSE ends the
// enumeration at the first match.
BOOL CALLBACK findBox(HWND window, LPARAM parameter)
{
    auto& search = *reinterpret_cast<BoxSearch*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search.process || !IsWindowVisible(window)
        || tooltest::windowClass(window) != L"#32770" || GetDlgItem(window, 0xFFFF) == nullptr)
        return TRUE;
    search.found = window;
    return FALSE;
}

} // namespace

// The process id separates test programs running at once, and the counter separates objects within
// one: the first in process 4120 gets "QvTest4120-1-".
CTestEntries::CTestEntries()
{
    static int counter = 0;
    m_prefix = L"QvTest" + std::to_wstring(GetCurrentProcessId()) + L"-"
        + std::to_wstring(++counter) + L"-";
}

// Each key is deleted in the registry view it was created in. This also covers keys that a test or
// the fake uninstaller has already removed.
CTestEntries::~CTestEntries()
{
    for (const Created& created : m_created)
        qv::CRegistryKey::deleteTree(created.root, created.path, created.view);
}

std::wstring CTestEntries::create(HKEY root, const std::wstring& name,
                                  const std::vector<Value>& values, REGSAM view)
{
    const std::wstring keyName = m_prefix + name;
    // Recorded before the key is made, so the destructor cleans up even if creating it or writing
    // a value fails.
    m_created.push_back({root, entryPath(keyName), view});
    qv::CRegistryKey key =
        qv::CRegistryKey::create(root, entryPath(keyName), KEY_READ | KEY_WRITE | view);
    for (const Value& value : values) {
        if (const auto* text = std::get_if<std::wstring>(&value.value))
            key.writeString(value.name, *text, value.textType);
        else
            key.writeDword(value.name, std::get<DWORD>(value.value));
    }
    return keyName;
}

std::wstring CTestEntries::createProductIcon(const std::wstring& name,
                                             const std::optional<std::wstring>& icon)
{
    const std::wstring keyName = m_prefix + name;
    m_created.push_back({HKEY_LOCAL_MACHINE, kProductsKey + keyName, 0});
    qv::CRegistryKey key = qv::CRegistryKey::create(HKEY_LOCAL_MACHINE, kProductsKey + keyName);
    // Without an icon the key exists but has no value, which differs from an empty one.
    if (icon)
        key.writeString(L"ProductIcon", *icon);
    return keyName;
}

std::wstring CTestEntries::entryPath(const std::wstring& keyName)
{
    return kUninstallKey + keyName;
}

bool CTestEntries::entryExists(HKEY root, const std::wstring& keyName, REGSAM view)
{
    return qv::CRegistryKey::open(root, entryPath(keyName), KEY_READ | view).isOpen();
}

void startServices(const wchar_t* languageText)
{
    // Tests call this repeatedly in one process. The services start once, while the texts are
    // replaced on every call.
    if (!qv::CSharedGlobals::started())
        qv::CSharedGlobals::startup();
    // An empty folder, so that no language files mix with the text given.
    const tooltest::CTempFolder noFiles;
    qv::setupLocalizer(L"EN", noFiles.path(), languageText);
}

std::vector<purgalink::IUninstallItem*> entriesNamed(purgalink::IUninstalls& list,
                                                     const std::wstring& keyName)
{
    std::vector<purgalink::IUninstallItem*> found;
    for (int i = 0; i < list.GetCount(); ++i) {
        purgalink::IUninstallItem* item = nullptr;
        list.GetItem(i, &item);
        if (item == nullptr)
            continue;
        if (item->GetKeyName().view() == keyName)
            found.push_back(item); // the list keeps a reference of its own
        // Gives back the reference from GetItem. The pointers returned are therefore borrowed: use
        // them while the list still holds its items, and don't release them.
        item->Release();
    }
    return found;
}

std::wstring answerOwnMessageBox(int button, const std::function<void()>& action)
{
    std::atomic<bool> done{false};
    std::wstring text;
    // Looks for the box every 50 ms until it is found, the action has ended or 20 seconds have
    // passed.
    std::thread answer([&] {
        BoxSearch search{GetCurrentProcessId(), nullptr};
        const ULONGLONG end = GetTickCount64() + 20000;
        while (!done && GetTickCount64() < end) {
            search.found = nullptr;
            EnumWindows(&findBox, reinterpret_cast<LPARAM>(&search));
            if (search.found != nullptr) {
                text = tooltest::windowText(GetDlgItem(search.found, 0xFFFF));
                // Posted and not sent, so this thread doesn't wait for the box to handle the
                // click.
                PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(search.found, button)));
                return;
            }
            Sleep(50);
        }
    });
    action();
    done = true;
    // The join comes before the text is read, as the other thread writes it without a lock.
    answer.join();
    return text;
}

// A delay of 1500 gives the quoted program, the quoted marker path and 1500; a negative one puts
// "ask" in its place. The root and key name are added only when a root is given, and without them
// the uninstaller deletes nothing. The quotes keep paths with spaces in one argument.
std::wstring fakeUninstallerCommand(const std::wstring& marker, int delayMs,
                                    const std::wstring& root, const std::wstring& keyName)
{
    std::wstring command = L"\"" + tooltest::buildFolder() + L"qvfakeuninstaller.exe\" \"" + marker
        + L"\" " + (delayMs < 0 ? std::wstring(L"ask") : std::to_wstring(delayMs));
    if (!root.empty())
        command += L" " + root + L" \"" + keyName + L"\"";
    return command;
}

} // namespace purgatest
