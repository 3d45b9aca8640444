// The session's steps over the updater's core: every network answer is checked before it is used.
#include "tools/renovo/CUpdateSession.h"

#include "tools/common/CAtomicFile.h"
#include "tools/common/CFileHandle.h"
#include "tools/common/FileContents.h"
#include "tools/common/TextFormat.h"
#include "tools/renovo/CIniFile.h"
#include "tools/renovo/CPackageInstaller.h"
#include "tools/renovo/FileAccess.h"
#include "tools/renovo/RenovoErrors.h"
#include "tools/renovo/RenovoTexts.h"
#include "tools/renovo/SafePath.h"

#include <windows.h>

namespace renovo {

namespace {

/// How long the session waits for news of a request before it looks again.
constexpr DWORD kPollMs = 50;

// Returns a part of the caller's text without copying it, so the result is valid only as long as
// that text. Text of blanks alone gives an empty view.
std::wstring_view trimmed(std::wstring_view text)
{
    const auto blank = [](wchar_t c) {
        return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
    };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

CUpdateSession::CUpdateSession(Settings settings, IUpdateObserver& observer)
    : m_settings(std::move(settings)), m_observer(observer)
{}

void CUpdateSession::fetchIndex()
{
    // The old index goes first and the new one is set in the last step. If anything between
    // throws, hasIndex() is false, and no earlier index can be mistaken for the result of this
    // call.
    m_index.reset();
    const std::string text = fetchText(m_settings.indexUrl, CIniFile::kMaxSize);
    const std::string signature =
        fetchText(m_settings.indexUrl + kSignatureSuffix, CSignatureVerifier::kMaxSignatureSize);
    try {
        // Calling an empty std::function would throw std::bad_function_call, which the handler
        // below does not catch.
        if (!m_settings.loadKey)
            throw CSignatureError(L"No update key is set");
        m_settings.loadKey().verify(text, signature);
    } catch (const CSignatureError& error) {
        throw CSignatureError(L"The update index is refused: " + error.message());
    }

    // A signed index that cannot be read is a failure of the check, not an index without
    // entries (which would pass for a new version of the program).
    CUpdateIndex index;
    try {
        index = CUpdateIndex::parse(text);
    } catch (const CFormatError& error) {
        throw CFormatError(qv::formatText(languageText(L"uLiveUpdate030"), {error.message()}));
    }
    // Writes the very bytes that were verified and parsed, not a rebuilt text. This comes after
    // parsing, so an unreadable index leaves the stored file alone.
    qv::CAtomicFile stored(resolveInside(m_settings.updateFolder, kIndexFileName));
    stored.write(text.data(), text.size());
    stored.commit();

    // Both lists run parallel to the index's entries and share their positions, so they are
    // resized whenever the index is replaced.
    m_failures.assign(static_cast<size_t>(index.count()), std::wstring());
    m_refused.assign(static_cast<size_t>(index.count()), false);
    m_index = std::move(index);
}

bool CUpdateSession::describesOtherVersion(std::wstring_view installedVersion) const
{
    // Blanks around either version do not count: "2.1 " equals "2.1".
    return trimmed(index().version()) != trimmed(installedVersion);
}

std::vector<int> CUpdateSession::listUpdates()
{
    const CPackageInstaller installer(m_settings.programFolder, m_settings.updateFolder);
    std::vector<int> listed;
    for (int i = 0; i < index().count(); ++i) {
        try {
            if (installer.needsUpdate(*index().item(i)))
                listed.push_back(i);
        } catch (const qv::CToolError& error) {
            // One entry that cannot be checked does not end the search. Its flag makes
            // downloadPackage fail it with this same reason before any request.
            m_failures[static_cast<size_t>(i)] = error.message();
            m_refused[static_cast<size_t>(i)] = true;
            listed.push_back(i);
        }
    }
    return listed;
}

void CUpdateSession::downloadPackages(const std::vector<int>& entries)
{
    for (const int entry : entries) {
        // Positions outside the index are skipped without a word to the observer, and
        // downloadPackage can rely on a valid one.
        if (m_index->item(entry) == nullptr)
            continue;
        m_observer.packageStarted(entry);
        downloadPackage(entry);
        m_observer.packageFinished(entry);
    }
}

void CUpdateSession::downloadPackage(int entry)
{
    CUpdateIndex::Entry& item = *m_index->item(entry);
    // Tested for each package, so after a cancel the remaining ones are marked Failed one by one
    // without a request.
    if (m_cancelled)
        return fail(entry, L"The update was stopped before this package was downloaded");
    // `fail` takes the reason by value, so passing the very string it then overwrites works on a
    // copy.
    if (m_refused[static_cast<size_t>(entry)])
        return fail(entry, m_failures[static_cast<size_t>(entry)]);
    // Declared outside the try block for the handler: if it is still empty, packagePath failed and
    // there is no file to delete.
    std::wstring path;
    try {
        path =
            CPackageInstaller(m_settings.programFolder, m_settings.updateFolder).packagePath(item);
        const std::wstring url = m_index->updatesStore() + CUpdateIndex::packageName(item.file);
        {
            // Opened without sharing, so the file could not be deleted while this handle is open.
            // The inner block ends the handle's life before the handler's DeleteFileW and before
            // the entry is marked Downloaded. CREATE_ALWAYS empties a file left from an earlier
            // run.
            const qv::CFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!file)
                throwLastError(L"Cannot create", path);
            // Each piece goes straight to disk, so a package of up to 256 MB is not gathered in
            // memory.
            fetch(url, kMaxPackageSize, [&](std::string_view data) {
                qv::writeAll(file.get(), data.data(), data.size(), path);
            });
        }
        item.state = CUpdateIndex::State::Downloaded;
    } catch (const qv::CToolError& error) {
        // Removes a partly written package. The error ends here as the entry's reason, so the next
        // package still gets its turn.
        if (!path.empty())
            DeleteFileW(path.c_str());
        fail(entry, error.message());
    }
}

CUpdateSession::Report CUpdateSession::install()
{
    Report report;
    const CPackageInstaller installer(m_settings.programFolder, m_settings.updateFolder);
    for (int i = 0; i < index().count(); ++i) {
        const CUpdateIndex::Entry& entry = *index().item(i);
        switch (entry.state) {
        case CUpdateIndex::State::Downloaded:
            // Each entry has its own handler, so a failed installation is reported and the loop
            // goes on.
            try {
                installer.install(entry);
                // Reached only when install did not throw, so a program whose installation failed
                // is not put on the list to start.
                report.installed.push_back(entry.name);
                if (entry.action == L"execute")
                    report.programsToStart.push_back(installer.installedPath(entry));
            } catch (const qv::CToolError& error) {
                report.failed.push_back({entry.name, error.message()});
            }
            break;
        case CUpdateIndex::State::Failed:
            report.failed.push_back({entry.name, failure(i)});
            break;
        case CUpdateIndex::State::Pending:
            break;
        }
    }
    return report;
}

const std::wstring& CUpdateSession::failure(int entry) const
{
    // The method returns a reference, so the empty answer needs a string that outlives the call.
    static const std::wstring none;
    return entry >= 0 && static_cast<size_t>(entry) < m_failures.size()
        ? m_failures[static_cast<size_t>(entry)]
        : none;
}

bool CUpdateSession::refused(int entry) const
{
    // Measured against the list itself, not the index, so the question may be asked before
    // fetchIndex and is then answered with false.
    return entry >= 0 && static_cast<size_t>(entry) < m_refused.size()
        && m_refused[static_cast<size_t>(entry)];
}

std::wstring CUpdateSession::sizeText(int32_t size)
{
    // Integer division rounds down: 1023 gives 0 and thus "< 1 KB", 1536 gives "1 KB". The size is
    // the index's unchecked claim, so a negative one is treated as 0.
    const int32_t kilobytes = size > 0 ? size / 1024 : 0;
    return kilobytes == 0 ? std::wstring(L"< 1 KB") : std::to_wstring(kilobytes) + L" KB";
}

int CUpdateSession::imageIndex(std::wstring_view file)
{
    const std::wstring name = fileNamePart(file);
    const size_t dot = name.rfind(L'.');
    // The view points into `name`, which therefore has to be a named local. It includes the dot;
    // without one it is empty and the result is 3.
    const std::wstring_view extension =
        dot == std::wstring::npos ? std::wstring_view() : std::wstring_view(name).substr(dot);
    if (extension == L".exe")
        return 0;
    if (extension == L".dat")
        return 1;
    if (extension == L".lng")
        return 2;
    return 3;
}

void CUpdateSession::fetch(const std::wstring& url, uint64_t maxSize,
                           const std::function<void(std::string_view)>& sink)
{
    // The address is checked before a download object exists, and the answer decides how that
    // object connects. Index, signature and packages all pass through here.
    const bool direct = m_settings.policy.check(url);
    if (m_cancelled)
        throw CCancelledError(L"The update was stopped");
    CHttpDownload download(url, direct, m_settings.limits, maxSize);
    CHttpDownload::Phase phase = CHttpDownload::Phase::Starting;
    uint64_t received = 0;
    std::string data;
    for (;;) {
        // cancel() may be called while the observer waits, hence the test right after. The flag is
        // a plain bool without synchronisation, so cancel() belongs on this thread, inside an
        // observer call. The time limit makes the loop poll again even without news.
        m_observer.wait(download.newsEvent(), kPollMs);
        if (m_cancelled)
            throw CCancelledError(L"The download was stopped");
        // Emptied on each pass so that no piece reaches `sink` twice.
        data.clear();
        const CHttpDownload::Progress progress = download.poll(data);
        // Handed on before `finished` is looked at; otherwise data arriving with the last poll
        // would be lost.
        if (!data.empty())
            sink(data);
        // Only changes are reported. As `phase` begins as Starting, that phase is not announced at
        // the outset.
        if (progress.phase != phase) {
            phase = progress.phase;
            m_observer.phaseChanged(phase);
        }
        if (progress.received != received) {
            received = progress.received;
            m_observer.bytesReceived(received);
        }
        // The observer may also cancel from the two notifications above. Testing this before
        // `finished` makes a cancel during the last piece count as stopped, so the package ends
        // Failed rather than Downloaded.
        if (m_cancelled)
            throw CCancelledError(L"The download was stopped");
        if (progress.finished)
            return;
    }
}

std::string CUpdateSession::fetchText(const std::wstring& url, uint64_t maxSize)
{
    std::string text;
    // The whole answer is held in memory, so callers pass a small `maxSize`: 1024 bytes for the
    // signature, CIniFile::kMaxSize for the index.
    fetch(url, maxSize, [&](std::string_view data) { text += data; });
    return text;
}

void CUpdateSession::fail(int entry, std::wstring reason)
{
    // Needs an index and a valid position, as item() returns null otherwise; downloadPackages has
    // checked both by then. State and reason are set together, since install() reports the reason
    // of each Failed entry.
    m_index->item(entry)->state = CUpdateIndex::State::Failed;
    m_failures[static_cast<size_t>(entry)] = std::move(reason);
}

} // namespace renovo
