/*
 * Merges the entries of several sources into one list and passes each change to the source that
 * owns the entry. Callers identify an entry by the record pointer that GetItem() gave them, not by
 * its contents. A full Refresh() builds a new list, which ends the life of all earlier pointers.
 * Exceptions inside the guarded calls become result codes, as the interface methods are noexcept.
 */
#include "tools/bootvane/CAutoruns.h"

#include "tools/bootvane/CAutoexecSource.h"
#include "tools/bootvane/CRunKeySource.h"
#include "tools/bootvane/CStartupFolderSource.h"
#include "tools/bootvane/CWinIniSource.h"
#include "tools/common/CToolError.h"
#include "tools/common/ExceptionResult.h"

namespace bootvane {

namespace {

std::vector<std::unique_ptr<CAutorunSource>> systemSources()
{
    std::vector<std::unique_ptr<CAutorunSource>> sources;
    // The order here is the order of the list, because Refresh() scans the sources one after
    // another.
    sources.push_back(std::make_unique<CStartupFolderSource>(false));
    sources.push_back(std::make_unique<CStartupFolderSource>(true));
    for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        sources.push_back(std::make_unique<CRunKeySource>(root, L"Run"));
        sources.push_back(std::make_unique<CRunKeySource>(root, L"RunOnce"));
    }
    // A 32-bit program on 64-bit Windows sees the machine's 32-bit keys; the 64-bit ones start too.
    BOOL wow64 = FALSE;
    if (IsWow64Process(GetCurrentProcess(), &wow64) && wow64) {
        sources.push_back(
            std::make_unique<CRunKeySource>(HKEY_LOCAL_MACHINE, L"Run", KEY_WOW64_64KEY));
        sources.push_back(
            std::make_unique<CRunKeySource>(HKEY_LOCAL_MACHINE, L"RunOnce", KEY_WOW64_64KEY));
    }
    sources.push_back(std::make_unique<CWinIniSource>());
    sources.push_back(std::make_unique<CAutoexecSource>());
    return sources;
}

} // namespace

CAutoruns::CAutoruns() : CAutoruns(systemSources()) {}

CAutoruns::CAutoruns(std::vector<std::unique_ptr<CAutorunSource>> sources)
    : TQvInterfaced(L"bootvane::CAutoruns"), m_sources(std::move(sources))
{}

int CAutoruns::GetCount() noexcept
{
    return static_cast<int>(m_entries.size());
}

const qv::AutorunRecord* CAutoruns::GetItem(int index) noexcept
{
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size())
        return nullptr;
    // Each entry is allocated separately, so this pointer survives the removal of other entries,
    // though the index may then belong to another record.
    return &m_entries[static_cast<size_t>(index)]->record;
}

HRESULT CAutoruns::Refresh(bool full) noexcept
{
    return qv::guardedResult(L"Autoruns::Refresh", [&]() -> HRESULT {
        if (!full) {
            // The short refresh only looks again at the program files already found. No source is
            // read and the records stay in place; an empty detail3 makes the file be worked out
            // from the command again.
            for (const auto& entry : m_entries)
                CAutorunSource::describeProgram(entry->record, entry->record.detail3.str());
            return S_OK;
        }
        // A source that cannot be read leaves the others' entries listed.
        AutorunEntries entries;
        HRESULT result = S_OK;
        for (const auto& source : m_sources) {
            try {
                source->scan(entries);
            } catch (const qv::CToolError&) {
                qv::currentExceptionResult(L"Autoruns::Refresh");
                // S_FALSE still passes SUCCEEDED, so a caller must compare with S_OK to notice a
                // partial list. Other exceptions leave the loop, and the old list then stays as it
                // was.
                result = S_FALSE;
            }
        }
        m_entries = std::move(entries);
        return result;
    });
}

HRESULT CAutoruns::Remove(const qv::AutorunRecord* record) noexcept
{
    // Only the address is compared, so null, a copy of a record or an already removed one is not
    // found.
    const auto entry = find(record);
    if (entry == m_entries.end())
        return E_INVALIDARG;
    return qv::guardedResult(L"Autoruns::Remove", [&]() -> HRESULT {
        (*entry)->source->remove(**entry);
        // The source has deleted its entry by now; had it thrown, the list would be unchanged. The
        // entry is moved out before the erase because afterRemove() still needs its data, such as
        // the line index.
        const std::unique_ptr<AutorunEntry> removed = std::move(*entry);
        m_entries.erase(entry);
        removed->source->afterRemove(*removed, m_entries);
        return S_OK;
    });
}

HRESULT CAutoruns::ToggleEnabled(const qv::AutorunRecord* record) noexcept
{
    const auto entry = find(record);
    if (entry == m_entries.end())
        return E_INVALIDARG;
    // The source updates the entry in place, so the caller's record pointer stays valid and shows
    // the new state.
    return qv::guardedResult(L"Autoruns::ToggleEnabled", [&]() -> HRESULT {
        (*entry)->source->toggle(**entry);
        return S_OK;
    });
}

AutorunEntries::iterator CAutoruns::find(const qv::AutorunRecord* record) noexcept
{
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        if (&(*entry)->record == record)
            return entry;
    }
    return m_entries.end();
}

} // namespace bootvane
