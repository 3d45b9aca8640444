// IShellHelper of assistix.dll: the program file of a command line.
#pragma once

#include "tools/common/IShellHelper.h"
#include "tools/common/TQvInterfaced.h"

namespace assistix {

class CShellHelper : public qv::TQvInterfaced<qv::IShellHelper>
{
public:
    CShellHelper();

    qv::CQvString STDMETHODCALLTYPE
    GetCommandFileName(const wchar_t* commandLine) noexcept override;
};

} // namespace assistix
