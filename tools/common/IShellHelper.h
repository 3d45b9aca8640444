// assistix.dll: shell services.
#pragma once

#include "tools/common/CQvString.h"
#include "tools/common/GuidText.h"

#include <unknwn.h>

namespace qv {

struct IShellHelper : IUnknown
{
    static constexpr char kGuidString[] = "{6773075A-4E7A-4292-A6B9-12F24F316C36}";
    static constexpr GUID kIid = guidFromText(kGuidString);
    static constexpr const wchar_t* kLibraryName = L"assistix.dll";
    static constexpr const wchar_t* kFailureName = L"assistix.dll::ShellHelper";

    /// The program file that `commandLine` starts (see commandFileName).
    virtual CQvString STDMETHODCALLTYPE GetCommandFileName(const wchar_t* commandLine) noexcept = 0;
};

} // namespace qv
