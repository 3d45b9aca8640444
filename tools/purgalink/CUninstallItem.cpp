/*
 * Reads one entry of a registry Uninstall key into memory and acts on it: runs its uninstall or
 * modify command, opens its readme, folders and web page, deletes its key or replaces a zero size.
 * Loading comes first, because it stores the root, view and key name that Remove and CalculateSize
 * later use to find the same key again. The other actions work on the texts read at that time and
 * do not look at the registry again. Within a load the raw values come before the derived ones,
 * and the category is chosen last because it depends on name, publisher, size and install
 * location.
 */
#include "tools/purgalink/CUninstallItem.h"

#include "tools/purgalink/DateText.h"
#include "tools/purgalink/RunAndWait.h"
#include "tools/purgalink/SpywareList.h"
#include "tools/common/CRegistryKey.h"
#include "tools/common/CSharedGlobals.h"
#include "tools/common/ExceptionResult.h"
#include "tools/common/ModulePaths.h"
#include "tools/common/PluginInterfaces.h"
#include "tools/common/SafeShellOpen.h"
#include "tools/common/TQvRef.h"
#include "tools/common/TextConvert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>

namespace purgalink {

namespace {

/// Product icon lines beyond this many are ignored.
constexpr int kMaxProductIcons = 100000;
// The registry's own limit for the length of a key name, in characters without the terminator.
constexpr size_t kMaxKeyName = 255;
// The longest extended path of Windows; the buffers below are one character larger for the
// terminator.
constexpr size_t kMaxPath = 32767;

// An empty folder stays empty, since a lone backslash would mean the root of the current drive. A
// forward slash at the end also counts as a separator.
std::wstring withBackslash(std::wstring folder)
{
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    return folder;
}

/// The full form of a local folder ("C:\a\b\..\c" becomes "C:\a\c\"); empty when it is none.
std::wstring fullFolder(const std::wstring& folder)
{
    if (!qv::isLocalAbsolutePath(folder))
        return {};
    std::wstring full(kMaxPath + 1, L'\0');
    const DWORD length =
        GetFullPathNameW(folder.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // On success the length excludes the terminator, so it is smaller than the buffer. Zero means
    // failure, and a length that reaches the buffer size means the text did not fit.
    if (length == 0 || length >= full.size())
        return {};
    full.resize(length);
    std::replace(full.begin(), full.end(), L'/', L'\\');
    return withBackslash(std::move(full));
}

// An unset or empty variable gives an empty result, as does a value that is no local absolute
// path. The result has the same form as fullFolder's, so the two can be compared as text.
std::wstring environmentFolder(const wchar_t* name)
{
    std::wstring value(kMaxPath + 1, L'\0');
    const DWORD length =
        GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0 || length >= value.size())
        return {};
    value.resize(length);
    return fullFolder(value);
}

/// Folders whose size is that of many programs (or of the system): a drive, the Windows folder and
/// everything in it, and the program-files folders themselves. Compared ignoring case.
bool isSystemFolder(const std::wstring& folder)
{
    const std::wstring lowered = qv::lowerCase(folder);
    // A drive such as "c:\" has three characters. An empty folder ends here too and counts as a
    // system folder.
    if (lowered.size() <= 3)
        return true;
    const std::wstring windows = fullFolder(qv::getHelper()->GetWindowsFolder().str());
    // Without a known Windows folder nothing can be ruled out, so every folder is refused. The
    // backslash at the end of both texts matters: "c:\windows\temp\" starts with "c:\windows\",
    // but "c:\windows.old\" does not.
    if (windows.empty() || lowered.starts_with(qv::lowerCase(windows)))
        return true;
    for (const wchar_t* name :
         {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432", L"CommonProgramFiles",
          L"CommonProgramFiles(x86)", L"CommonProgramW6432"}) {
        const std::wstring programFiles = environmentFolder(name);
        // Only the folder itself is refused: "c:\program files\" matches, while "c:\program
        // files\app\" can still be measured.
        if (!programFiles.empty() && lowered == qv::lowerCase(programFiles))
            return true;
    }
    return false;
}

// S_FALSE is a success code, so SUCCEEDED holds for both results; a caller that wants to know
// whether something was opened must compare with S_OK.
HRESULT opened(bool done) noexcept
{
    return done ? S_OK : S_FALSE;
}

} // namespace

CUninstallItem::CUninstallItem() : TQvInterfaced(L"purgalink::CUninstallItem") {}

// The path is relative to the root key and holds no view, so whoever opens it must add m_view to
// the access rights.
std::wstring CUninstallItem::entryPath() const
{
    return std::wstring(kUninstallKey) + L"\\" + m_keyName.str();
}

HRESULT CUninstallItem::Load(HKEY rootKey, const wchar_t* keyName,
                             const wchar_t* const* productIcons, int productIconCount) noexcept
{
    return qv::guardedResult(L"CUninstallItem::Load", [&]() -> HRESULT {
        std::vector<std::wstring> icons;
        if (productIcons != nullptr) {
            // A negative count becomes zero, so the conversion to size_t below cannot turn it into
            // a huge number.
            const int count = std::clamp(productIconCount, 0, kMaxProductIcons);
            icons.reserve(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i)
                icons.emplace_back(productIcons[i] != nullptr ? productIcons[i] : L"");
        }
        // One character more than the limit is kept, so that load still sees an overlong name as
        // too long: a name of 300 characters arrives with 256 and is rejected, not cut to another
        // valid name.
        const std::wstring name = keyName != nullptr
            ? std::wstring(keyName, wcsnlen(keyName, kMaxKeyName + 1))
            : std::wstring();
        load(rootKey, 0, name, icons);
        return S_OK;
    });
}

void CUninstallItem::load(HKEY rootKey, REGSAM view, const std::wstring& keyName,
                          const std::vector<std::wstring>& productIcons)
{
    // Root, view and name are kept even when the name is rejected below, which is why Remove
    // checks the name again.
    m_rootKey = rootKey;
    m_view = view;
    m_keyName = keyName;
    m_category = kCategoryOther;
    m_systemComponent = false;
    m_update = false;
    // An empty name would lead to the Uninstall key itself, and a backslash to a key below another
    // entry.
    if (keyName.empty() || keyName.size() > kMaxKeyName
        || keyName.find(L'\\') != std::wstring::npos)
        return;
    const qv::CRegistryKey key = qv::CRegistryKey::open(rootKey, entryPath(), KEY_READ | view);
    if (!key.isOpen())
        return;
    const auto text = [&key](const wchar_t* name) {
        return key.readString(name).value_or(std::wstring());
    };

    m_displayName = text(L"DisplayName");
    m_publisher = text(L"Publisher");
    m_displayVersion = text(L"DisplayVersion");
    // The registry holds an unsigned number. Values above INT32_MAX are capped, so 0xFFFFFFFF
    // becomes 2147483647 and not -1.
    m_estimatedSize = static_cast<int32_t>(
        std::min<DWORD>(key.readDword(L"EstimatedSize").value_or(0), INT32_MAX));
    m_helpLink = text(L"HelpLink");
    m_helpTelephone = text(L"HelpTelephone");
    m_installLocation = text(L"InstallLocation");
    m_modifyPath = text(L"ModifyPath");
    m_uninstallString = text(L"UninstallString");
    m_contact = text(L"Contact");
    m_comments = text(L"Comments");
    m_installSource = text(L"InstallSource");
    m_urlInfoAbout = text(L"UrlInfoAbout");
    m_urlInfoUpdate = text(L"UrlInfoUpdate");
    m_productId = text(L"ProductID");
    m_readme = text(L"Readme");
    m_displayIcon = text(L"DisplayIcon");

    const auto installDate = key.readString(L"InstallDate");
    m_installDateText =
        installDate ? formatInstallDate(*installDate) : qv::localized(L"uPurgalo001");
    const std::wstring releaseType = qv::lowerCase(text(L"ReleaseType"));
    // The release type is searched in lower case, so "Security Update" matches. One of the three
    // conditions is enough.
    m_update = releaseType.find(L"update") != std::wstring::npos
        || releaseType.find(L"hotfix") != std::wstring::npos
        || key.readDword(L"TSAware") == DWORD{1};
    // The date is parsed from the text made above, not from the registry value, so the text must
    // be set first.
    m_installDate = parseShortDate(m_installDateText.view());
    m_systemComponent = key.readDword(L"SystemComponent") == DWORD{1};
    // The size is in kilobytes and is widened before the multiplication, as 2147483647 * 1024 does
    // not fit into 32 bits. An entry of 20000 gives 20480000 bytes.
    m_sizeText = m_estimatedSize == 0
        ? qv::CQvString(qv::localized(L"uPurgalo001"))
        : qv::getHelper()->FormatSize(4, L" ", static_cast<int64_t>(m_estimatedSize) * 1024, 2, 0,
                                      0);

    const std::wstring uninstall = m_uninstallString.str();
    const size_t open = uninstall.find(L'{');
    if (!m_displayIcon.empty() || open == std::wstring::npos) {
        m_displayIcon = qv::getShellHelper()->GetCommandFileName(uninstall.c_str());
    } else {
        // A Windows Installer product: its code in braces names its product icon.
        m_displayIcon = qv::CQvString();
        const size_t close = uninstall.find(L'}', open);
        if (close != std::wstring::npos) {
            // The braces belong to the code: in "MsiExec.exe /I{AB-12}" they stand at 14 and 20,
            // so seven characters are taken, "{AB-12}".
            const std::wstring productCode = uninstall.substr(open, close - open + 1);
            // The first line that contains the code wins, and the comparison is case-sensitive.
            // Without a match the icon stays empty.
            const auto icon = std::find_if(productIcons.begin(), productIcons.end(),
                                           [&](const std::wstring& line) {
                                               return line.find(productCode) != std::wstring::npos;
                                           });
            if (icon != productIcons.end())
                m_displayIcon = *icon;
        }
    }
    chooseCategory();
}

// The first matching rule wins, so a Microsoft program of 50000 KB is listed under Microsoft and
// not as large. The folder's last access is read only when the earlier rules fail and an install
// location is given.
void CUninstallItem::chooseCategory()
{
    if (containsSpywareName(m_displayName.view()))
        m_category = kCategoryDangerous;
    else if (qv::containsIgnoringCase(m_publisher.view(), L"microsoft"))
        m_category = kCategoryMicrosoft;
    else if (m_estimatedSize > kLargeSize)
        m_category = kCategoryLarge;
    else if (!m_installLocation.empty()) {
        readLastAccessDate();
        // A folder whose last access is unknown is not taken for rarely used.
        if (m_lastAccessDate > 0 && std::trunc(now() - m_lastAccessDate) > kRarelyUsedDays)
            m_category = kCategoryRarelyUsed;
    }
}

// Leaves the date at 0, meaning unknown, when the folder cannot be queried.
void CUninstallItem::readLastAccessDate()
{
    m_lastAccessDate = 0;
    const std::wstring folder = qv::unquotedPath(m_installLocation.view());
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (folder.empty() || !GetFileAttributesExW(folder.c_str(), GetFileExInfoStandard, &data))
        return;
    // A file system that keeps no access times reports zero, which would otherwise be taken for a
    // date in 1601.
    if (data.ftLastAccessTime.dwHighDateTime == 0 && data.ftLastAccessTime.dwLowDateTime == 0)
        return;
    m_lastAccessDate = localDateOfFileTime(data.ftLastAccessTime);
}

HRESULT CUninstallItem::Uninstall() noexcept
{
    return qv::guardedResult(L"CUninstallItem::Uninstall", [&]() -> HRESULT {
        if (m_uninstallString.empty())
            return S_FALSE;
        qv::TQvRef<qv::ISimpleProgress> progress(qv::getSimpleProgress());
        progress->Show(qv::localized(L"uPurgalo005").c_str(), 0, 0, 0);
        // Hides the progress window on every way out, also when runAndWait throws. It is declared
        // after the reference to the window and so is destroyed before that reference is released.
        struct HideProgress
        {
            qv::ISimpleProgress* progress;
            ~HideProgress() { progress->Hide(); }
        } hide{progress.get()};
        return opened(runAndWait(m_uninstallString.view()));
    });
}

HRESULT CUninstallItem::Modify() noexcept
{
    return qv::guardedResult(L"CUninstallItem::Modify", [&]() -> HRESULT {
        if (m_modifyPath.empty())
            return S_FALSE;
        return opened(runAndWait(m_modifyPath.view()));
    });
}

// Deletes the registry entry with its subkeys and leaves the program's files alone. An item that
// was never loaded has no root key and gives E_UNEXPECTED.
HRESULT CUninstallItem::Remove() noexcept
{
    return qv::guardedResult(L"CUninstallItem::Remove", [&]() -> HRESULT {
        const std::wstring name = m_keyName.str();
        // Only the entry's own key: never the Uninstall key itself or a path below another entry.
        if (m_rootKey == nullptr || name.empty() || name.find(L'\\') != std::wstring::npos)
            return E_UNEXPECTED;
        // The view must be the one used for loading, or an entry of the same name in the other
        // view could be deleted.
        return qv::CRegistryKey::deleteTree(m_rootKey, entryPath(), m_view) ? S_OK : E_FAIL;
    });
}

HRESULT CUninstallItem::OpenReadme() noexcept
{
    return qv::guardedResult(L"CUninstallItem::OpenReadme", [&]() -> HRESULT {
        // A readme is a document on the disk or a web page; it is never run.
        const std::wstring_view readme = m_readme.view();
        return opened(qv::isWebLink(readme) ? qv::openWebLink(readme) : qv::openDocument(readme));
    });
}

HRESULT CUninstallItem::OpenInstallLocation() noexcept
{
    return qv::guardedResult(L"CUninstallItem::OpenInstallLocation", [&]() -> HRESULT {
        return opened(qv::openFolder(m_installLocation.view()));
    });
}

HRESULT CUninstallItem::OpenInstallSource() noexcept
{
    return qv::guardedResult(L"CUninstallItem::OpenInstallSource", [&]() -> HRESULT {
        return opened(qv::openFolder(m_installSource.view()));
    });
}

HRESULT CUninstallItem::OpenUrlInfoAbout() noexcept
{
    return qv::guardedResult(L"CUninstallItem::OpenUrlInfoAbout", [&]() -> HRESULT {
        return opened(qv::openWebLink(m_urlInfoAbout.view()));
    });
}

// The install location takes precedence even when it turns out to be unusable: with "C:\" the
// result is empty, and the uninstall command is not tried.
std::wstring CUninstallItem::sizeFolder() const
{
    std::wstring folder;
    if (!m_installLocation.empty())
        folder = qv::unquotedPath(m_installLocation.view());
    else if (!m_uninstallString.empty())
        folder = qv::folderOf(
            qv::getShellHelper()->GetCommandFileName(m_uninstallString.c_str()).view());
    // Normalising comes before the check, because isSystemFolder compares text and needs ".."
    // resolved and the backslash at the end.
    folder = fullFolder(folder);
    if (folder.empty() || isSystemFolder(folder))
        return {};
    return folder;
}

// Measures the folder only when the loaded size is zero. The new size goes to the registry alone;
// this object keeps its old size and text until it is loaded again.
HRESULT CUninstallItem::CalculateSize() noexcept
{
    return qv::guardedResult(L"CUninstallItem::CalculateSize", [&]() -> HRESULT {
        if (m_estimatedSize > 0)
            return S_FALSE;
        const std::wstring folder = sizeFolder();
        if (folder.empty())
            return S_FALSE;
        const int64_t bytes = qv::getDiskHelper()->GetFolderSize(folder.c_str());
        if (bytes <= 0)
            return S_FALSE;
        // Opening for writing fails without the needed rights, and the result is then S_FALSE.
        qv::CRegistryKey key =
            qv::CRegistryKey::open(m_rootKey, entryPath(), KEY_READ | KEY_WRITE | m_view);
        // Only an entry that keeps a size gets one.
        if (!key.isOpen() || !key.hasValue(L"EstimatedSize") || !key.deleteValue(L"EstimatedSize"))
            return S_FALSE;
        // Bytes become whole kilobytes, rounded down: 5000000 bytes are stored as 4882. The cap is
        // the same as in load.
        key.writeDword(L"EstimatedSize",
                       static_cast<DWORD>(std::min<int64_t>(bytes / 1024, INT32_MAX)));
        return S_OK;
    });
}

} // namespace purgalink
