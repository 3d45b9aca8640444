// ISimpleProgress of formkit.dll: shows the progress of work done on the caller's thread.
#pragma once

#include "tools/formkit/CProgressForm.h"
#include "tools/common/ISimpleProgress.h"
#include "tools/common/TQvInterfaced.h"

#include <memory>

namespace formkit {

// Show has to come first: SetPosition and SetMax answer E_UNEXPECTED while there is no form,
// whereas Hide is allowed at any time.
class CSimpleProgress : public qv::TQvInterfaced<qv::ISimpleProgress>
{
public:
    CSimpleProgress();
    ~CSimpleProgress() override;

    HRESULT STDMETHODCALLTYPE Show(const wchar_t* text, int max, int position,
                                   int disableOwner) noexcept override;
    HRESULT STDMETHODCALLTYPE SetPosition(int position) noexcept override;
    HRESULT STDMETHODCALLTYPE SetMax(int max) noexcept override;
    HRESULT STDMETHODCALLTYPE Hide() noexcept override;

private:
    void enableOwner() noexcept;

    // Null until the first Show; Hide keeps the form for the next one.
    std::unique_ptr<CProgressForm> m_form;
    // Not owned: the window Show disabled, or null.
    HWND m_disabledOwner = nullptr;
};

} // namespace formkit
