// formkit.dll: the product's about box.
#pragma once

#include "tools/common/GuidText.h"

#include <unknwn.h>

namespace qv {

struct IAbout : IUnknown
{
    static constexpr char kGuidString[] = "{D319CC8F-F683-4873-B7F4-42D2ED406146}";
    static constexpr GUID kIid = guidFromText(kGuidString);
    static constexpr const wchar_t* kLibraryName = L"formkit.dll";
    static constexpr const wchar_t* kFailureName = L"formkit.dll::About";

    /// Modal, owned by the active window.
    virtual HRESULT STDMETHODCALLTYPE Show() noexcept = 0;
};

} // namespace qv
