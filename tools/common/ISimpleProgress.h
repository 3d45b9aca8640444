// formkit.dll: a small progress window for work done on the caller's thread.
#pragma once

#include "tools/common/GuidText.h"

#include <unknwn.h>

namespace qv {

struct ISimpleProgress : IUnknown
{
    static constexpr char kGuidString[] = "{ADD1D004-614F-4F42-907D-F725F53B4743}";
    static constexpr GUID kIid = guidFromText(kGuidString);
    static constexpr const wchar_t* kLibraryName = L"formkit.dll";
    static constexpr const wchar_t* kFailureName = L"formkit.dll::SimpleProgress";

    /// Shows `text` and a bar from 0 to `max` at `position` (a moving bar when `max` is 0 or less).
    /// `disableOwner` 1 disables the active window until Hide.
    virtual HRESULT STDMETHODCALLTYPE Show(const wchar_t* text, int max, int position,
                                           int disableOwner) noexcept = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPosition(int position) noexcept = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMax(int max) noexcept = 0;
    virtual HRESULT STDMETHODCALLTYPE Hide() noexcept = 0;
};

} // namespace qv
