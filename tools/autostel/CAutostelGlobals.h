// The autorun tool's own services (disk and shell helpers) and settings, started after the shared
// services and stopped before them.
#pragma once

#include "tools/common/IDiskHelper.h"
#include "tools/common/IShellHelper.h"

namespace autostel {

/// The tool's settings in the shared settings, with their defaults.
constexpr const wchar_t* kSkipBadSetting = L"AutorunSkipBad";
constexpr const wchar_t* kOnGuardSetting = L"Autorun OnGuard";
/// Whether sections 0 to 3 of the list are collapsed.
constexpr const wchar_t* kSectionSettings[] = {L"Autorun_sec_1", L"Autorun_sec_2", L"Autorun_sec_3",
                                               L"Autorun_sec_4"};

class CAutostelGlobals
{
public:
    /// Takes the helpers, registers the tool's settings and loads them. Throws.
    static void startup();
    /// Drops the helpers; errors are ignored.
    static void shutdown() noexcept;

    /// Null before startup.
    static qv::IDiskHelper* diskHelper() noexcept;
    static qv::IShellHelper* shellHelper() noexcept;
};

} // namespace autostel
