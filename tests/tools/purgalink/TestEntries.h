// Uninstall entries (and installer product icons) made for one test in the test prefix's registry
// and removed again at its end.
#pragma once

#include "tools/purgalink/IUninstalls.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace purgatest {

struct Value
{
    std::wstring name;
    std::variant<std::wstring, DWORD> value;
    /// REG_SZ or REG_EXPAND_SZ for texts.
    DWORD textType = REG_SZ;
};

class CTestEntries
{
public:
    CTestEntries();
    ~CTestEntries();
    CTestEntries(const CTestEntries&) = delete;
    CTestEntries& operator=(const CTestEntries&) = delete;

    /// Creates the entry "<prefix><name>" with its values, in the registry view `view` (0 for the
    /// program's own); its key name.
    std::wstring create(HKEY root, const std::wstring& name, const std::vector<Value>& values,
                        REGSAM view = 0);
    /// A product key of the installer, with a "ProductIcon" value when `icon` is given; its key name.
    std::wstring createProductIcon(const std::wstring& name,
                                   const std::optional<std::wstring>& icon);
    /// The entry's key path below its root.
    static std::wstring entryPath(const std::wstring& keyName);
    static bool entryExists(HKEY root, const std::wstring& keyName, REGSAM view = 0);
    const std::wstring& prefix() const noexcept { return m_prefix; }

private:
    std::wstring m_prefix;
    struct Created
    {
        HKEY root;
        std::wstring path;
        REGSAM view;
    };
    std::vector<Created> m_created;
};

/// Starts the shared services of the test program and lays `languageText` (language-file lines)
/// over its texts.
void startServices(const wchar_t* languageText);

/// The loaded entries whose key names are `keyName`, in list order (an entry of both roots twice).
std::vector<purgalink::IUninstallItem*> entriesNamed(purgalink::IUninstalls& list,
                                                     const std::wstring& keyName);

/// Presses a button of the next message box of this process (shown by the thread that calls
/// `action`) and returns the box's text; empty when no box came.
std::wstring answerOwnMessageBox(int button, const std::function<void()>& action);

/// The program run as an uninstaller by the tests: waits (asks in a message box captioned "Fake
/// uninstaller" when `delayMs` is negative), writes a marker file and may delete an uninstall
/// entry.
std::wstring fakeUninstallerCommand(const std::wstring& marker, int delayMs,
                                    const std::wstring& root = {},
                                    const std::wstring& keyName = {});

} // namespace purgatest
