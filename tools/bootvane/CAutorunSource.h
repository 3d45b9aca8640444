// One kind of place where programs are registered to start with Windows: it lists its entries
// and removes or switches one of them, active or inactive.
#pragma once

#include "tools/common/IAutoruns.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace bootvane {

class CAutorunSource;

/// An entry and where it is kept; the record is the part callers see.
struct AutorunEntry
{
    qv::AutorunRecord record;
    CAutorunSource* source = nullptr;
    /// Registry: the key now holding the value, and the value's name.
    HKEY root = nullptr;
    std::wstring keyPath;
    std::wstring valueName;
    /// Startup folders: the folder now holding the file, and its name.
    std::wstring folder;
    std::wstring fileName;
    /// autoexec.bat: the line's index and text when it was read.
    int lineIndex = -1;
    std::wstring line;
};

using AutorunEntries = std::vector<std::unique_ptr<AutorunEntry>>;

class CAutorunSource
{
public:
    virtual ~CAutorunSource() = default;

    /// Appends the source's entries, active and inactive. Throws CToolError.
    virtual void scan(AutorunEntries& entries) = 0;
    /// Deletes the entry where it is kept. Throws CToolError.
    virtual void remove(AutorunEntry& entry) = 0;
    /// Moves the entry between its active and inactive places and updates it. Throws CToolError.
    virtual void toggle(AutorunEntry& entry) = 0;
    /// After `removed` was deleted and taken from the list: brings the source's other entries up to date.
    virtual void afterRemove(const AutorunEntry& removed, AutorunEntries& entries);

    /// The program file, its icon and whether it exists, from the record's command.
    static void describeProgram(qv::AutorunRecord& record, const std::wstring& programFile);
};

} // namespace bootvane
