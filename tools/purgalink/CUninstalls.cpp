/*
 * Builds the list of installed programs from the Uninstall keys of the user and the machine, and
 * starts the Windows dialogs for programs and features. Reload first reads the product icon lines,
 * then empties the list and fills it root by root, handing the icon lines to each entry it loads.
 * The list holds counted references, and callers address it by index, so an index is valid only
 * until the list changes. Clear and Delete affect this list only and leave the registry as it is.
 */
#include "tools/purgalink/CUninstalls.h"

#include "tools/purgalink/CUninstallItem.h"
#include "tools/common/CRegistryKey.h"
#include "tools/common/ExceptionResult.h"
#include "tools/common/PluginInterfaces.h"
#include "tools/common/TextConvert.h"

#include <shellapi.h>

#include <algorithm>

namespace purgalink {

namespace {

/// Entries beyond this many per root are not read.
constexpr size_t kMaxEntries = 100000;

/// Whether Windows has a 32-bit and a 64-bit view of the machine's keys.
bool hasTwoRegistryViews()
{
    // A 64-bit process can only run on 64-bit Windows, so no query is needed.
    if constexpr (sizeof(void*) == 8)
        return true;
    BOOL wow64 = FALSE;
    // A 32-bit process has two views only under WOW64. If the query fails, one view is assumed.
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

void shellRun(const std::wstring& program, const std::wstring& parameters)
{
    ShellExecuteW(nullptr, nullptr, program.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
}

} // namespace

CUninstalls::CUninstalls() : TQvInterfaced(L"purgalink::CUninstalls") {}

CUninstalls::~CUninstalls() = default;

int CUninstalls::GetCount() noexcept
{
    return static_cast<int>(m_items.size());
}

// The caller receives a reference of its own and must release it; the item therefore outlives a
// later Clear, Delete or Reload.
HRESULT CUninstalls::GetItem(int index, IUninstallItem** item) noexcept
{
    if (item == nullptr)
        return E_POINTER;
    *item = nullptr;
    if (index < 0 || index >= GetCount())
        return E_INVALIDARG;
    *item = m_items[static_cast<size_t>(index)].get();
    (*item)->AddRef();
    return S_OK;
}

HRESULT CUninstalls::Clear() noexcept
{
    m_items.clear();
    return S_OK;
}

HRESULT CUninstalls::Reload() noexcept
{
    return qv::guardedResult(L"CUninstalls::Reload", [&]() -> HRESULT {
        readProductIcons();
        Clear();
        // The user's Uninstall key has one view; the machine's has a 64-bit and a 32-bit one on
        // 64-bit Windows. A key name of both views is listed once, from the 64-bit view.
        loadRoot(HKEY_CURRENT_USER, 0);
        // The inner call is an argument and runs first: it lists the 64-bit entries and returns
        // their key names, which the outer call then skips in the 32-bit view.
        if (hasTwoRegistryViews())
            loadRoot(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY,
                     loadRoot(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY));
        else
            loadRoot(HKEY_LOCAL_MACHINE, 0);
        return S_OK;
    });
}

void CUninstalls::readProductIcons()
{
    const qv::CRegistryKey products =
        qv::CRegistryKey::open(HKEY_LOCAL_MACHINE, kProductsKey, KEY_READ);
    if (!products.isOpen())
        return; // the last lines read stay
    m_productIcons = products.subkeyNames();
    // Each line starts as the product's key name, which is needed to open the key, and is then
    // overwritten by the icon. A product without an icon text keeps its key name.
    for (std::wstring& line : m_productIcons) {
        const qv::CRegistryKey product = qv::CRegistryKey::open(
            HKEY_LOCAL_MACHINE, std::wstring(kProductsKey) + L"\\" + line, KEY_READ);
        if (auto icon = product.readString(L"ProductIcon"))
            line = std::move(*icon);
    }
}

std::vector<std::wstring> CUninstalls::loadRoot(HKEY root, REGSAM view,
                                                const std::vector<std::wstring>& skipped)
{
    const qv::CRegistryKey uninstall =
        qv::CRegistryKey::open(root, CUninstallItem::kUninstallKey, KEY_READ | view);
    if (!uninstall.isOpen())
        return {};
    std::vector<std::wstring> names = uninstall.subkeyNames();
    // The limit applies before the skipped names are removed, so it bounds the comparisons below
    // as well.
    if (names.size() > kMaxEntries)
        names.resize(kMaxEntries);
    // Key names are case-insensitive.
    std::erase_if(names, [&skipped](const std::wstring& name) {
        return std::ranges::any_of(skipped, [&name](const std::wstring& other) {
            return qv::equalsIgnoreAsciiCase(name, other);
        });
    });
    for (const std::wstring& name : names) {
        // The plain pointer is needed because this load is not called through the interface. The
        // reference is taken before loading, so the entry is released if load throws or the entry
        // is not listed.
        auto* entry = new CUninstallItem();
        const qv::TQvRef<IUninstallItem> item(entry);
        entry->load(root, view, name, m_productIcons);
        // An entry whose key could not be opened has no display name either and is dropped here.
        if (!item->GetDisplayName().empty() && !item->IsSystemComponent())
            m_items.push_back(item);
    }
    // The names include entries that were read but not listed, so a system component in the 64-bit
    // view also hides the 32-bit entry of the same name.
    return names;
}

// Later items move down by one: after deleting index 2 of five, the former items 3 and 4 are at 2
// and 3. A caller that deletes several should go from the highest index to the lowest.
HRESULT CUninstalls::Delete(int index) noexcept
{
    if (index < 0 || index >= GetCount())
        return S_FALSE;
    m_items.erase(m_items.begin() + index);
    return S_OK;
}

HRESULT CUninstalls::OpenMarketPlace() noexcept
{
    return qv::getHelper()->OpenURL(kMarketPlaceAddress);
}

HRESULT CUninstalls::OpenAddRemovePrograms() noexcept
{
    return qv::guardedResult(L"CUninstalls::OpenAddRemovePrograms", [&]() -> HRESULT {
        qv::IHelper* helper = qv::getHelper();
        if (helper->GetWindowsKind() > qv::kWindowsMe) {
            const std::wstring system = helper->GetSystemFolder().str();
            // File names are appended directly, so the folder must end with a backslash.
            shellRun(system + L"RUNDLL32.EXE",
                     L"shell32.dll,Control_RunDLL " + system + L"appwiz.cpl");
        } else {
            // On the Windows 9x line, RUNDLL32.EXE is in the Windows folder itself and the control
            // panel file in its SYSTEM subfolder.
            const std::wstring windows = helper->GetWindowsFolder().str();
            shellRun(windows + L"RUNDLL32.EXE",
                     L"shell32.dll,Control_RunDLL " + windows + L"SYSTEM\\appwiz.cpl");
        }
        return S_OK;
    });
}

HRESULT CUninstalls::OpenWindowsFeatures() noexcept
{
    return qv::guardedResult(L"CUninstalls::OpenWindowsFeatures", [&]() -> HRESULT {
        qv::IHelper* helper = qv::getHelper();
        const std::wstring system = helper->GetSystemFolder().str();
        // The older component manager needs its master file, sysoc.inf, named with /i:, while
        // optionalfeatures.exe takes no parameters.
        if (helper->GetWindowsKind() == qv::kWindows7OrLater)
            shellRun(system + L"optionalfeatures.exe", L"");
        else
            shellRun(system + L"sysocmgr.exe", L"/i:" + system + L"sysoc.inf");
        return S_OK;
    });
}

} // namespace purgalink
