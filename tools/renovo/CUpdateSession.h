// One run of the live update without its window: fetch and verify the index, find the outdated files,
// download their packages and install them, keeping why each entry failed.
#pragma once

#include "tools/renovo/CHttpDownload.h"
#include "tools/renovo/CSignatureVerifier.h"
#include "tools/renovo/CUpdateIndex.h"
#include "tools/renovo/CUrlPolicy.h"
#include "tools/renovo/IUpdateObserver.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace renovo {

/// Every request goes through the address policy and runs on a worker while the observer waits;
/// nothing is installed unless the index's signature verified (the session holds no index
/// otherwise) and the package passed CPackageInstaller's checks.
class CUpdateSession
{
public:
    struct Settings
    {
        /// Where the index's File values point.
        std::wstring programFolder;
        /// Where the index is stored and the packages are downloaded and extracted; must exist.
        std::wstring updateFolder;
        std::wstring indexUrl;
        CUrlPolicy policy;
        /// The key the index is signed with, asked for when an index arrives. Throws CSignatureError.
        std::function<CSignatureVerifier()> loadKey;
        CHttpDownload::Limits limits;
    };

    struct Failure
    {
        std::wstring name;
        std::wstring reason;
    };

    struct Report
    {
        /// Names of the entries installed, in index order.
        std::vector<std::wstring> installed;
        std::vector<Failure> failed;
        /// Full paths of the installed entries whose Action is "execute".
        std::vector<std::wstring> programsToStart;
    };

    static constexpr uint64_t kMaxPackageSize = 256 * 1024 * 1024;
    static constexpr const wchar_t* kIndexFileName = L"renovo.ini";
    /// Appended to the index's address for its detached signature.
    static constexpr const wchar_t* kSignatureSuffix = L".sig";

    CUpdateSession(Settings settings, IUpdateObserver& observer);

    /// Downloads the index and its signature, verifies the signature before the index is read,
    /// reads it and stores it as kIndexFileName in the update folder. Throws CAddressError,
    /// CDownloadError, CSignatureError, CFormatError (a signed index that cannot be read,
    /// which is not stored), CWin32Error, CCancelledError.
    void fetchIndex();
    bool hasIndex() const { return m_index.has_value(); }
    /// After fetchIndex.
    const CUpdateIndex& index() const { return *m_index; }
    /// Whether the index's Version differs from `installedVersion`, both without surrounding
    /// blanks, compared case-sensitively.
    bool describesOtherVersion(std::wstring_view installedVersion) const;

    /// The entries whose installed file differs from the index, in index order. An entry whose
    /// file cannot be checked (its File leaves the program folder, the file cannot be read) is
    /// listed too, with its failure set: its package is never fetched.
    std::vector<int> listUpdates();

    /// Downloads the packages of `entries` in their order; each ends Downloaded, or Failed with
    /// its reason. Once cancel() was called, the running and all remaining ones end Failed.
    void downloadPackages(const std::vector<int>& entries);

    /// Installs every Downloaded entry; Failed ones are reported with their reasons, Pending
    /// ones are left out.
    Report install();

    /// Stops the running request at the observer's next wait and every later one.
    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled; }
    /// Why the entry failed or was refused; empty otherwise.
    const std::wstring& failure(int entry) const;
    /// Whether listUpdates found the entry unsafe or unreadable: it is never downloaded.
    bool refused(int entry) const;

    /// The size column: whole KB (1024 bytes), "< 1 KB" below 1024.
    static std::wstring sizeText(int32_t size);
    /// The entry's picture by the extension of its File (case-sensitive): ".exe" 0, ".dat" 1,
    /// ".lng" 2, anything else 3.
    static int imageIndex(std::wstring_view file);

private:
    /// One checked request; the data goes to `sink` as it arrives.
    void fetch(const std::wstring& url, uint64_t maxSize,
               const std::function<void(std::string_view)>& sink);
    std::string fetchText(const std::wstring& url, uint64_t maxSize);
    void downloadPackage(int entry);
    void fail(int entry, std::wstring reason);

    Settings m_settings;
    IUpdateObserver& m_observer;
    std::optional<CUpdateIndex> m_index;
    std::vector<std::wstring> m_failures;
    std::vector<bool> m_refused;
    bool m_cancelled = false;
};

} // namespace renovo
