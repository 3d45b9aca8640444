// IDiskHelper of assistix.dll: the size of a folder's files.
#pragma once

#include "tools/common/IDiskHelper.h"
#include "tools/common/TQvInterfaced.h"

#include <string>

namespace assistix {

class CDiskHelper : public qv::TQvInterfaced<qv::IDiskHelper>
{
public:
    /// Deeper folders are not measured.
    static constexpr int kMaxDepth = 64;

    CDiskHelper();

    int64_t STDMETHODCALLTYPE GetFolderSize(const wchar_t* folder) noexcept override;

    /// Bytes of the files below `folder` (with a trailing backslash); links to folders are not followed.
    static uint64_t folderSize(const std::wstring& folder, int depth);
};

} // namespace assistix
