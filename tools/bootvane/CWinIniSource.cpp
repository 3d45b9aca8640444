/*
 * Reads the program lists of win.ini and their parked twins through the Windows profile functions
 * and turns each program into an autorun entry. An entry remembers the key of its list and the
 * program text. Removal and toggling read the list afresh, take out the first matching program and
 * write the whole list back. Toggling also appends the program to the twin list, whose key differs
 * only by the prefix.
 */
#include "tools/bootvane/CWinIniSource.h"

#include "tools/common/CToolError.h"
#include "tools/common/ModulePaths.h"
#include "tools/common/TextConvert.h"

namespace bootvane {

namespace {

constexpr const wchar_t* kLists[] = {L"load", L"run"};

bool isSeparator(wchar_t c)
{
    return c == L' ' || c == L',' || c == L'\t';
}

} // namespace

std::vector<std::wstring> CWinIniSource::splitList(std::wstring_view list)
{
    std::vector<std::wstring> programs;
    size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && isSeparator(list[i]))
            ++i;
        const size_t start = i;
        while (i < list.size() && !isSeparator(list[i]))
            ++i;
        // Runs of separators yield no empty programs: "a.exe, b.exe " gives just "a.exe" and
        // "b.exe".
        if (i > start)
            programs.emplace_back(list.substr(start, i - start));
    }
    return programs;
}

bool CWinIniSource::removeFromList(std::wstring& list, std::wstring_view program)
{
    std::vector<std::wstring> programs = splitList(list);
    for (auto found = programs.begin(); found != programs.end(); ++found) {
        if (qv::equalsIgnoreAsciiCase(*found, program)) {
            // Erasing invalidates the iterator, so the function returns from inside the loop and a
            // duplicate further on stays. The rest is joined with single blanks:
            // "a.exe,b.exe,c.exe" without b.exe becomes "a.exe c.exe".
            programs.erase(found);
            list.clear();
            for (const std::wstring& rest : programs)
                list += (list.empty() ? L"" : L" ") + rest;
            return true;
        }
    }
    return false;
}

std::wstring CWinIniSource::readList(const std::wstring& key)
{
    // One character more than the longest list, for the terminating null. The returned length
    // leaves the null out, so the resize cuts the string to the text itself; a missing key gives
    // an empty list.
    std::wstring list(kMaxListLength + 1, L'\0');
    const DWORD length =
        GetProfileStringW(kSection, key.c_str(), L"", list.data(), static_cast<DWORD>(list.size()));
    list.resize(length);
    return list;
}

void CWinIniSource::writeList(const std::wstring& key, const std::wstring& list)
{
    // An empty inactive list goes; an active one stays, empty.
    const bool drop = list.empty() && key.starts_with(kDisabledPrefix);
    // A null text makes WriteProfileStringW delete the key, whereas an empty string keeps it with
    // no value.
    if (!WriteProfileStringW(kSection, key.c_str(), drop ? nullptr : list.c_str()))
        qv::CWin32Error::throwLast(L"Writing the list " + key + L" of win.ini");
}

void CWinIniSource::scan(AutorunEntries& entries)
{
    for (const wchar_t* list : kLists) {
        for (const bool enabled : {true, false}) {
            const std::wstring key =
                enabled ? std::wstring(list) : kDisabledPrefix + std::wstring(list);
            for (const std::wstring& program : splitList(readList(key))) {
                auto entry = std::make_unique<AutorunEntry>();
                entry->source = this;
                entry->valueName = key;
                entry->record.name = qv::fileNameOf(program);
                entry->record.command = program;
                entry->record.detail1 = L"win.ini [windows] " + std::wstring(list);
                entry->record.detail2 = L"Current user";
                entry->record.kind = qv::kAutorunWinIni;
                entry->record.enabled = enabled;
                describeProgram(entry->record, {});
                entries.push_back(std::move(entry));
            }
        }
    }
}

void CWinIniSource::remove(AutorunEntry& entry)
{
    std::wstring list = readList(entry.valueName);
    // Throws before anything is written if the program has left the list since the scan.
    if (!removeFromList(list, entry.record.command.view()))
        throw qv::CToolError(L"The program " + entry.record.command.str()
                             + L" is no longer in win.ini.");
    writeList(entry.valueName, list);
}

void CWinIniSource::toggle(AutorunEntry& entry)
{
    // The key decides the direction: "load" becomes "bootvane-load", and "bootvane-load" loses its
    // 9-character prefix to become "load" again.
    const bool toDisabled = !entry.valueName.starts_with(kDisabledPrefix);
    const std::wstring target = toDisabled
        ? kDisabledPrefix + entry.valueName
        : entry.valueName.substr(std::wstring_view(kDisabledPrefix).size());
    std::wstring from = readList(entry.valueName);
    if (!removeFromList(from, entry.record.command.view()))
        throw qv::CToolError(L"The program " + entry.record.command.str()
                             + L" is no longer in win.ini.");
    std::wstring to = readList(target);
    // The 1 stands for the joining blank. With 32760 characters in the list, a program of 7 makes
    // 32768 and is refused, since readList could not read such a list back whole.
    if (to.size() + entry.record.command.size() + 1 > kMaxListLength)
        throw qv::CToolError(L"The list " + target + L" of win.ini is full.");
    to += (to.empty() ? L"" : L" ") + entry.record.command.str();
    // The target list is written first, so if the second write fails the program is in both lists
    // rather than in neither.
    writeList(target, to);
    writeList(entry.valueName, from);
    entry.valueName = target;
    entry.record.enabled = !toDisabled;
}

} // namespace bootvane
