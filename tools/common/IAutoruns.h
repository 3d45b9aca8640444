// bootvane.dll: the programs started with Windows and where each is registered.
#pragma once

#include "tools/common/CQvString.h"
#include "tools/common/GuidText.h"

#include <unknwn.h>

#include <cstdint>

namespace qv {

enum AutorunKind : uint8_t {
    kAutorunRegistry = 0,
    kAutorunWinIni = 1,
    kAutorunAutoexecBat = 2,
    kAutorunStartupFolder = 3,
};

/// One entry, owned by the library; valid until the next Refresh or Remove.
struct AutorunRecord
{
    /// The value name, file name or program of the entry.
    CQvString name;
    CQvString command;
    /// Where the entry is registered when active (key, folder, win.ini list or file).
    CQvString detail1;
    /// Whom it starts for: "Current user", "All users" or "System".
    CQvString detail2;
    int32_t reserved1 = 0;
    /// The program file the command starts.
    CQvString detail3;
    uint8_t kind = kAutorunRegistry;
    bool enabled = true;
    /// Index into the system's small-icon list; -1 without one.
    int32_t imageIndex = -1;
    int32_t reserved2 = 0;
    bool fileExists = false;
};

struct IAutoruns : IUnknown
{
    static constexpr char kGuidString[] = "{0444C7F1-B942-4801-BF8B-385156E67DFE}";
    static constexpr GUID kIid = guidFromText(kGuidString);
    static constexpr const wchar_t* kLibraryName = L"bootvane.dll";
    static constexpr const wchar_t* kFailureName = L"bootvane.dll::Autoruns";

    virtual int STDMETHODCALLTYPE GetCount() noexcept = 0;
    /// Null outside 0 .. GetCount() - 1.
    virtual const AutorunRecord* STDMETHODCALLTYPE GetItem(int index) noexcept = 0;
    /// `full` rescans every location; otherwise only the program files' states are checked again.
    virtual HRESULT STDMETHODCALLTYPE Refresh(bool full) noexcept = 0;
    /// Deletes the entry where it is registered; E_INVALIDARG for a record not of the current list.
    virtual HRESULT STDMETHODCALLTYPE Remove(const AutorunRecord* entry) noexcept = 0;
    /// Moves the entry between its active and inactive places and updates the record.
    virtual HRESULT STDMETHODCALLTYPE ToggleEnabled(const AutorunRecord* entry) noexcept = 0;
};

} // namespace qv
