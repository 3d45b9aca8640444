// Reading the update index from its INI text.
#include "tools/renovo/CUpdateIndex.h"

#include "tools/common/TextFormat.h"
#include "tools/renovo/CIniFile.h"
#include "tools/renovo/FileAccess.h"
#include "tools/renovo/RenovoErrors.h"
#include "tools/renovo/RenovoTexts.h"

namespace renovo {

// Builds the list of updatable files from INI text and derives the name of each file's package.
// parse checks the [General] section and the claimed entry count before it reads the numbered
// sections, and lets its errors through, so a caller can tell a bad index from one without
// entries. loadOrEmpty runs the same parser on a stored file but turns such errors into an empty
// index.
CUpdateIndex CUpdateIndex::parse(std::string_view bytes)
{
    const CIniFile ini = CIniFile::parse(bytes);
    // Any text parses as INI; without [General] it is no index (a server's error page, say),
    // not an index of no entries, which would pass for the announcement of a new version.
    if (!ini.hasSection(L"General"))
        throw CFormatError(languageText(L"uLiveUpdate031"));
    CUpdateIndex index;
    const int32_t sections = ini.readInteger(L"General", L"Sections", 0);
    // Tested before the loop, so a huge claimed count costs no time or memory.
    if (sections > kMaxEntries)
        throw CFormatError(
            qv::formatText(languageText(L"uLiveUpdate032"), {sections, kMaxEntries}));
    index.m_version = ini.readString(L"General", L"Version");
    // Sections count from 1 while positions in the index count from 0: section "1" becomes
    // item(0). A count of 0 or below skips the loop.
    for (int32_t i = 1; i <= sections; ++i) {
        const std::wstring section = std::to_wstring(i);
        Entry entry;
        entry.name = ini.readString(section, L"Name");
        entry.size = ini.readInteger(section, L"Size", 0);
        entry.file = ini.readString(section, L"File");
        entry.action = ini.readString(section, L"Action");
        entry.crc = ini.readString(section, L"CRC", L"0");
        entry.sha256 = ini.readString(section, L"SHA256");
        entry.description = ini.readString(section, L"Description");
        index.add(std::move(entry));
    }
    index.m_updatesStore = ini.readString(L"General", L"UpdatesStore");
    return index;
}

CUpdateIndex CUpdateIndex::loadOrEmpty(const std::wstring& path)
{
    try {
        return parse(readWholeFile(path, CIniFile::kMaxSize));
    } catch (const qv::CToolError&) {
        return CUpdateIndex();
    }
}

CUpdateIndex::Entry* CUpdateIndex::item(int index)
{
    // The range is tested while `index` is still signed; cast first, -1 would become a huge
    // position.
    return index >= 0 && index < count() ? &m_entries[static_cast<size_t>(index)] : nullptr;
}

const CUpdateIndex::Entry* CUpdateIndex::item(int index) const
{
    return index >= 0 && index < count() ? &m_entries[static_cast<size_t>(index)] : nullptr;
}

std::wstring CUpdateIndex::packageName(std::wstring_view file)
{
    std::wstring name = fileNamePart(file);
    // Only the last extension goes: tool.x86.dll gives tool.x86.zip. A name without a dot just
    // gets ".zip" added.
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.resize(dot);
    return name + L".zip";
}

} // namespace renovo
