// bootvane.dll: the programs started with Windows, for the companion tools, handed out by GUID string.
#include "tools/bootvane/CAutoruns.h"
#include "tools/common/PluginExports.h"

#include <cstdint>

namespace {

qv::TQvRef<qv::IAutoruns> autoruns;

} // namespace

/// One list for the whole process, alive until the library is unloaded.
extern "C" __declspec(dllexport) void* WINAPI GetInstance(const char* guidString, int32_t)
{
    try {
        if (qv::isGuidString(guidString, qv::IAutoruns::kGuidString))
            return qv::libraryObject<bootvane::CAutoruns>(autoruns);
    } catch (...) {
    }
    return nullptr;
}
