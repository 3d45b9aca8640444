// IShellDialogsHelper of assistix.dll: the shell's properties dialog of a file.
#pragma once

#include "tools/common/IShellDialogsHelper.h"
#include "tools/common/TQvInterfaced.h"

namespace assistix {

class CShellDialogsHelper : public qv::TQvInterfaced<qv::IShellDialogsHelper>
{
public:
    CShellDialogsHelper();
    /// Ends COM on the thread when Prepare started it.
    ~CShellDialogsHelper() override;

    HRESULT STDMETHODCALLTYPE Prepare() noexcept override;
    HRESULT STDMETHODCALLTYPE ShowFileProperties(HWND owner, const wchar_t* fileName, int reserved1,
                                                 int reserved2) noexcept override;

private:
    bool m_comStarted = false;
};

} // namespace assistix
