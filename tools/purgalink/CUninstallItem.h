// IUninstallItem of purgalink.dll: one entry of an Uninstall key, read once by Load.
#pragma once

#include "tools/purgalink/IUninstallItem.h"
#include "tools/common/CQvString.h"
#include "tools/common/TQvInterfaced.h"

#include <string>
#include <vector>

namespace purgalink {

class CUninstallItem : public qv::TQvInterfaced<IUninstallItem>
{
public:
    static constexpr const wchar_t* kUninstallKey =
        L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    /// An estimated size above this many kilobytes makes a large program.
    static constexpr int32_t kLargeSize = 20000;
    /// A program whose folder was not opened for more days than this is rarely used.
    static constexpr double kRarelyUsedDays = 30;

    CUninstallItem();

    qv::CQvString STDMETHODCALLTYPE GetDisplayName() noexcept override { return m_displayName; }
    qv::CQvString STDMETHODCALLTYPE GetKeyName() noexcept override { return m_keyName; }
    qv::CQvString STDMETHODCALLTYPE GetPublisher() noexcept override { return m_publisher; }
    qv::CQvString STDMETHODCALLTYPE GetDisplayVersion() noexcept override
    {
        return m_displayVersion;
    }
    int32_t STDMETHODCALLTYPE GetEstimatedSize() noexcept override { return m_estimatedSize; }
    qv::CQvString STDMETHODCALLTYPE GetSizeText() noexcept override { return m_sizeText; }
    qv::CQvString STDMETHODCALLTYPE GetHelpLink() noexcept override { return m_helpLink; }
    qv::CQvString STDMETHODCALLTYPE GetHelpTelephone() noexcept override { return m_helpTelephone; }
    qv::CQvString STDMETHODCALLTYPE GetInstallDateText() noexcept override
    {
        return m_installDateText;
    }
    qv::CQvString STDMETHODCALLTYPE GetInstallLocation() noexcept override
    {
        return m_installLocation;
    }
    qv::CQvString STDMETHODCALLTYPE GetModifyPath() noexcept override { return m_modifyPath; }
    qv::CQvString STDMETHODCALLTYPE GetUninstallString() noexcept override
    {
        return m_uninstallString;
    }
    qv::CQvString STDMETHODCALLTYPE GetContact() noexcept override { return m_contact; }
    qv::CQvString STDMETHODCALLTYPE GetComments() noexcept override { return m_comments; }
    qv::CQvString STDMETHODCALLTYPE GetInstallSource() noexcept override { return m_installSource; }
    qv::CQvString STDMETHODCALLTYPE GetUrlInfoAbout() noexcept override { return m_urlInfoAbout; }
    qv::CQvString STDMETHODCALLTYPE GetUrlInfoUpdate() noexcept override { return m_urlInfoUpdate; }
    qv::CQvString STDMETHODCALLTYPE GetProductID() noexcept override { return m_productId; }
    qv::CQvString STDMETHODCALLTYPE GetReadme() noexcept override { return m_readme; }
    uint8_t STDMETHODCALLTYPE GetCategory() noexcept override { return m_category; }
    double STDMETHODCALLTYPE GetLastAccessDate() noexcept override { return m_lastAccessDate; }
    qv::CQvString STDMETHODCALLTYPE GetDisplayIcon() noexcept override { return m_displayIcon; }
    bool STDMETHODCALLTYPE IsSystemComponent() noexcept override { return m_systemComponent; }
    double STDMETHODCALLTYPE GetInstallDate() noexcept override { return m_installDate; }
    bool STDMETHODCALLTYPE IsUpdate() noexcept override { return m_update; }

    HRESULT STDMETHODCALLTYPE Uninstall() noexcept override;
    HRESULT STDMETHODCALLTYPE Modify() noexcept override;
    HRESULT STDMETHODCALLTYPE Remove() noexcept override;
    qv::CQvString STDMETHODCALLTYPE GetReservedText() noexcept override { return {}; }
    HRESULT STDMETHODCALLTYPE OpenReadme() noexcept override;
    HRESULT STDMETHODCALLTYPE OpenInstallLocation() noexcept override;
    HRESULT STDMETHODCALLTYPE OpenInstallSource() noexcept override;
    HRESULT STDMETHODCALLTYPE OpenUrlInfoAbout() noexcept override;
    HRESULT STDMETHODCALLTYPE CalculateSize() noexcept override;
    HRESULT STDMETHODCALLTYPE Load(HKEY rootKey, const wchar_t* keyName,
                                   const wchar_t* const* productIcons,
                                   int productIconCount) noexcept override;

    /// The folder whose size stands for the program: its install location, else the folder of the
    /// program its uninstall command runs; empty when that is no folder to measure (none, a drive,
    /// the Windows folder or a folder in it, the program-files folders themselves).
    std::wstring sizeFolder() const;

    /// Loads the entry from the registry view `view` of `rootKey` (0 for the process's own view);
    /// changes to the entry go to the same view.
    void load(HKEY rootKey, REGSAM view, const std::wstring& keyName,
              const std::vector<std::wstring>& productIcons);

private:
    std::wstring entryPath() const;
    void chooseCategory();
    void readLastAccessDate();

    HKEY m_rootKey = nullptr;
    REGSAM m_view = 0;
    qv::CQvString m_displayName;
    qv::CQvString m_keyName;
    qv::CQvString m_publisher;
    qv::CQvString m_displayVersion;
    int32_t m_estimatedSize = 0;
    qv::CQvString m_sizeText;
    qv::CQvString m_helpLink;
    qv::CQvString m_helpTelephone;
    qv::CQvString m_installDateText;
    qv::CQvString m_installLocation;
    qv::CQvString m_modifyPath;
    qv::CQvString m_uninstallString;
    qv::CQvString m_contact;
    qv::CQvString m_comments;
    qv::CQvString m_installSource;
    qv::CQvString m_urlInfoAbout;
    qv::CQvString m_urlInfoUpdate;
    qv::CQvString m_productId;
    qv::CQvString m_readme;
    uint8_t m_category = kCategoryOther;
    double m_lastAccessDate = 0;
    qv::CQvString m_displayIcon;
    bool m_systemComponent = false;
    double m_installDate = 0;
    bool m_update = false;
};

} // namespace purgalink
