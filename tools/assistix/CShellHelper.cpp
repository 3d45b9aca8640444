/*
 * Hands a command line to qv::commandFileName, reading at most 32768 characters; a null pointer or
 * an exception gives an empty string.
 */
#include "tools/assistix/CShellHelper.h"

#include "tools/common/CommandFileName.h"

#include <cwchar>

namespace assistix {

CShellHelper::CShellHelper() : TQvInterfaced(L"assistix::CShellHelper") {}

qv::CQvString CShellHelper::GetCommandFileName(const wchar_t* commandLine) noexcept
{
    try {
        if (commandLine == nullptr)
            return {};
        return qv::commandFileName(std::wstring_view(commandLine, wcsnlen(commandLine, 32768)));
    } catch (...) {
        return {};
    }
}

} // namespace assistix
