// purgalink.dll: one program registered for uninstallation, its fields, category and actions.
#pragma once

#include "tools/common/CQvString.h"
#include "tools/common/GuidText.h"

#include <windows.h>
#include <unknwn.h>

#include <cstdint>

namespace purgalink {

enum UninstallCategory : uint8_t {
    kCategoryDangerous = 1,
    kCategoryMicrosoft = 2,
    kCategoryLarge = 3,
    kCategoryRarelyUsed = 4,
    kCategoryOther = 5,
};

/// Dates are days since 30 December 1899 with the time of day as the fraction (0: none).
struct IUninstallItem : IUnknown
{
    static constexpr char kGuidString[] = "{1E7DE1E7-AFEF-4FBB-A5B4-457AE7E5FA4B}";
    static constexpr GUID kIid = qv::guidFromText(kGuidString);

    virtual qv::CQvString STDMETHODCALLTYPE GetDisplayName() noexcept = 0;
    /// The name of the entry's key below the Uninstall key.
    virtual qv::CQvString STDMETHODCALLTYPE GetKeyName() noexcept = 0;
    virtual qv::CQvString STDMETHODCALLTYPE GetPublisher() noexcept = 0;
    virtual qv::CQvString STDMETHODCALLTYPE GetDisplayVersion() noexcept = 0;
    /// Kilobytes; 0 when unknown.
    virtual int32_t STDMETHODCALLTYPE GetEstimatedSize() noexcept = 0;
    virtual qv::CQvString STDMETHODCALLTYPE GetSizeText() noexcept = 0;
    virtual qv::CQvString STDMETHODCALLTYPE GetHelpLink() noexcept = 0;
    virtual qv::CQvString STDMETHODCALLTYPE GetHelpTelephone() noexcept = 0;
    virtual qv::CQvString STDMETHODCALLTYPE GetInstallDateText() noexcept = 0;
    virtual qv::CQvString STDMETHODCALLTYPE GetInstallLocation() noexcept = 0;
    virtual qv::CQvString STDMETHODCALLTYPE GetModifyPath() noexcept = 0;
    virtual qv::CQvString STDMETHODCALLTYPE GetUninstallString() noexcept = 0;
    virtual qv::CQvString STDMETHODCALLTYPE GetContact() noexcept = 0;
    virtual qv::CQvString STDMETHODCALLTYPE GetComments() noexcept = 0;
    virtual qv::CQvString STDMETHODCALLTYPE GetInstallSource() noexcept = 0;
    virtual qv::CQvString STDMETHODCALLTYPE GetUrlInfoAbout() noexcept = 0;
    virtual qv::CQvString STDMETHODCALLTYPE GetUrlInfoUpdate() noexcept = 0;
    virtual qv::CQvString STDMETHODCALLTYPE GetProductID() noexcept = 0;
    virtual qv::CQvString STDMETHODCALLTYPE GetReadme() noexcept = 0;
    virtual uint8_t STDMETHODCALLTYPE GetCategory() noexcept = 0;
    /// The last access of the install folder (local time); 0 when not read.
    virtual double STDMETHODCALLTYPE GetLastAccessDate() noexcept = 0;
    /// An icon location ("file,index") or a program file.
    virtual qv::CQvString STDMETHODCALLTYPE GetDisplayIcon() noexcept = 0;
    virtual bool STDMETHODCALLTYPE IsSystemComponent() noexcept = 0;
    virtual double STDMETHODCALLTYPE GetInstallDate() noexcept = 0;
    virtual bool STDMETHODCALLTYPE IsUpdate() noexcept = 0;

    /// Runs the uninstall command and waits for it to end.
    virtual HRESULT STDMETHODCALLTYPE Uninstall() noexcept = 0;
    /// Runs the modify command and waits for it to end.
    virtual HRESULT STDMETHODCALLTYPE Modify() noexcept = 0;
    /// Deletes the entry's key (with its sub-keys) and nothing else.
    virtual HRESULT STDMETHODCALLTYPE Remove() noexcept = 0;
    /// Always empty.
    virtual qv::CQvString STDMETHODCALLTYPE GetReservedText() noexcept = 0;
    /// The openers refuse (S_FALSE) a readme that is no existing document, a folder that does not
    /// exist and an address that is no http or https link.
    virtual HRESULT STDMETHODCALLTYPE OpenReadme() noexcept = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenInstallLocation() noexcept = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenInstallSource() noexcept = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenUrlInfoAbout() noexcept = 0;
    /// Without a known size, measures the program's folder and writes "EstimatedSize" (kilobytes)
    /// when the entry has that value; the object's own size stays (the caller reloads).
    virtual HRESULT STDMETHODCALLTYPE CalculateSize() noexcept = 0;
    /// Reads the entry `keyName` below the Uninstall key of `rootKey`; `productIcons` are the
    /// installer's product icon lines. For the library itself.
    virtual HRESULT STDMETHODCALLTYPE Load(HKEY rootKey, const wchar_t* keyName,
                                           const wchar_t* const* productIcons,
                                           int productIconCount) noexcept = 0;
};

} // namespace purgalink
