// assistix.dll: the shell's dialogs.
#pragma once

#include "tools/common/GuidText.h"

#include <windows.h>
#include <unknwn.h>

namespace qv {

struct IShellDialogsHelper : IUnknown
{
    static constexpr char kGuidString[] = "{77E19BE1-1240-496E-9650-2D951D7396DF}";
    static constexpr GUID kIid = guidFromText(kGuidString);
    static constexpr const wchar_t* kLibraryName = L"assistix.dll";
    static constexpr const wchar_t* kFailureName = L"assistix.dll::ShellDialogsHelper";

    /// Readies the calling thread for the shell's dialogs; call before ShowFileProperties.
    virtual HRESULT STDMETHODCALLTYPE Prepare() noexcept = 0;
    /// The shell's properties dialog of a file; `reserved1` and `reserved2` must be 0.
    virtual HRESULT STDMETHODCALLTYPE ShowFileProperties(HWND owner, const wchar_t* fileName,
                                                         int reserved1, int reserved2) noexcept = 0;
};

} // namespace qv
