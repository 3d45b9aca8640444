#include "tools/purgalink/CUninstalls.h"

#include "tools/purgalink/CUninstallItem.h"
#include "tools/common/CRegistryKey.h"
#include "tools/common/PluginInterfaces.h"

#include <shellapi.h>

namespace purgalink {

namespace {

/// Entries beyond this many per root are not read.
constexpr size_t kMaxEntries = 100000;

void shellRun(const std::wstring& program, const std::wstring& parameters)
{
    ShellExecuteW(nullptr, nullptr, program.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
}

} // namespace

CUninstalls::CUninstalls()
    : TQvInterfaced(L"purgalink::CUninstalls")
{
}

CUninstalls::~CUninstalls() = default;

int CUninstalls::GetCount() noexcept
{
    return static_cast<int>(m_items.size());
}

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
    try {
        readProductIcons();
        Clear();
        loadRoot(HKEY_CURRENT_USER);
        loadRoot(HKEY_LOCAL_MACHINE);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

void CUninstalls::readProductIcons()
{
    const qv::CRegistryKey products = qv::CRegistryKey::open(HKEY_LOCAL_MACHINE, kProductsKey, KEY_READ);
    if (!products.isOpen())
        return; // the last lines read stay
    m_productIcons = products.subkeyNames();
    for (std::wstring& line : m_productIcons) {
        const qv::CRegistryKey product =
            qv::CRegistryKey::open(HKEY_LOCAL_MACHINE, std::wstring(kProductsKey) + L"\\" + line, KEY_READ);
        if (auto icon = product.readString(L"ProductIcon"))
            line = std::move(*icon);
    }
}

void CUninstalls::loadRoot(HKEY root)
{
    const qv::CRegistryKey uninstall = qv::CRegistryKey::open(root, CUninstallItem::kUninstallKey, KEY_READ);
    if (!uninstall.isOpen())
        return;
    std::vector<const wchar_t*> icons;
    icons.reserve(m_productIcons.size());
    for (const std::wstring& line : m_productIcons)
        icons.push_back(line.c_str());

    std::vector<std::wstring> names = uninstall.subkeyNames();
    if (names.size() > kMaxEntries)
        names.resize(kMaxEntries);
    for (const std::wstring& name : names) {
        const qv::TQvRef<IUninstallItem> item(new CUninstallItem());
        item->Load(root, name.c_str(), icons.data(), static_cast<int>(icons.size()));
        if (!item->GetDisplayName().empty() && !item->IsSystemComponent())
            m_items.push_back(item);
    }
}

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
    try {
        qv::IHelper* helper = qv::getHelper();
        if (helper->GetWindowsKind() > qv::kWindowsMe) {
            const std::wstring system = helper->GetSystemFolder().str();
            shellRun(system + L"RUNDLL32.EXE", L"shell32.dll,Control_RunDLL " + system + L"appwiz.cpl");
        } else {
            const std::wstring windows = helper->GetWindowsFolder().str();
            shellRun(windows + L"RUNDLL32.EXE", L"shell32.dll,Control_RunDLL " + windows + L"SYSTEM\\appwiz.cpl");
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT CUninstalls::OpenWindowsFeatures() noexcept
{
    try {
        qv::IHelper* helper = qv::getHelper();
        const std::wstring system = helper->GetSystemFolder().str();
        if (helper->GetWindowsKind() == qv::kWindows7OrLater)
            shellRun(system + L"optionalfeatures.exe", L"");
        else
            shellRun(system + L"sysocmgr.exe", L"/i:" + system + L"sysoc.inf");
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace purgalink
