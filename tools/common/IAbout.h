// formkit.dll: the product's about box.
#pragma once

#include "tools/common/GuidText.h"

#include <unknwn.h>

namespace qv {

struct IAbout : IUnknown {
    static constexpr char guidString[] = "{D319CC8F-F683-4873-B7F4-42D2ED406146}";
    static constexpr GUID iid = guidFromText(guidString);
    static constexpr const wchar_t* libraryName = L"formkit.dll";
    static constexpr const wchar_t* failureName = L"formkit.dll::About";

    /// Modal, owned by the active window.
    virtual HRESULT STDMETHODCALLTYPE Show() noexcept = 0;
};

} // namespace qv
