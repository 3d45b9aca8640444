// assistix.dll: sizes of folders.
#pragma once

#include "tools/common/GuidText.h"

#include <unknwn.h>

#include <cstdint>

namespace qv {

struct IDiskHelper : IUnknown
{
    static constexpr char kGuidString[] = "{CA5528BF-C171-4675-9657-B9DC1B0B3AFF}";
    static constexpr GUID kIid = guidFromText(kGuidString);
    static constexpr const wchar_t* kLibraryName = L"assistix.dll";
    static constexpr const wchar_t* kFailureName = L"assistix.dll::DiskHelper";

    /// Bytes of the files in `folder` (given with a trailing backslash) and its sub-folders,
    /// without following links; 0 when nothing can be measured.
    virtual int64_t STDMETHODCALLTYPE GetFolderSize(const wchar_t* folder) noexcept = 0;
};

} // namespace qv
