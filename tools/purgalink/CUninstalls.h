// IUninstalls of purgalink.dll: the programs registered for uninstallation by the user and for
// the machine, and the system's own tools for programs and features.
#pragma once

#include "tools/purgalink/IUninstalls.h"
#include "tools/common/TQvInterfaced.h"
#include "tools/common/TQvRef.h"

#include <string>
#include <vector>

namespace purgalink {

class CUninstalls : public qv::TQvInterfaced<IUninstalls>
{
public:
    static constexpr const wchar_t* kProductsKey = L"SOFTWARE\\Classes\\Installer\\Products";
    static constexpr const wchar_t* kMarketPlaceAddress =
        L"https://www.pendravel.example/software/";

    CUninstalls();
    ~CUninstalls() override;

    int STDMETHODCALLTYPE GetCount() noexcept override;
    HRESULT STDMETHODCALLTYPE GetItem(int index, IUninstallItem** item) noexcept override;
    HRESULT STDMETHODCALLTYPE Clear() noexcept override;
    HRESULT STDMETHODCALLTYPE Reload() noexcept override;
    HRESULT STDMETHODCALLTYPE Delete(int index) noexcept override;
    HRESULT STDMETHODCALLTYPE OpenMarketPlace() noexcept override;
    HRESULT STDMETHODCALLTYPE OpenAddRemovePrograms() noexcept override;
    HRESULT STDMETHODCALLTYPE OpenWindowsFeatures() noexcept override;

    /// The installer's product icon lines as last read (a product's key name, or its icon).
    const std::vector<std::wstring>& productIcons() const noexcept { return m_productIcons; }

private:
    void readProductIcons();
    /// Adds the entries of `root` in the registry view `view`, except those whose key names are
    /// in `skipped`; the key names added.
    std::vector<std::wstring> loadRoot(HKEY root, REGSAM view,
                                       const std::vector<std::wstring>& skipped = {});

    std::vector<qv::TQvRef<IUninstallItem>> m_items;
    std::vector<std::wstring> m_productIcons;
};

} // namespace purgalink
