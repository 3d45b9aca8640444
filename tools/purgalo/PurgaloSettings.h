// The settings and services of the program-removal tool, taken at its start and dropped at its end.
#pragma once

namespace purgalo {

/// Whether installed updates are left out of the list.
constexpr const wchar_t* kHideUpdatesSetting = L"Hide Updates";
/// "Uninst_Sec_1" to "Uninst_Sec_5": sections 0 to 4 collapsed.
constexpr const wchar_t* kSectionSettings[] = {L"Uninst_Sec_1", L"Uninst_Sec_2", L"Uninst_Sec_3",
                                               L"Uninst_Sec_4", L"Uninst_Sec_5"};

/// Takes the disk and shell helpers and registers the tool's settings (after the shared start-up
/// has loaded the stored ones). A missing service ends the process.
void startSettings();
/// Drops the helpers.
void stopSettings() noexcept;

} // namespace purgalo
