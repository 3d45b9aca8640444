// formkit.dll: the about box and the simple progress window of the companion tools, handed out by
// GUID string.
#include "tools/formkit/CAbout.h"
#include "tools/formkit/CSimpleProgress.h"
#include "tools/common/PluginExports.h"

#include <cstdint>

namespace {

qv::TQvRef<qv::IAbout> about;
qv::TQvRef<qv::ISimpleProgress> simpleProgress;

} // namespace

/// One object per interface for the whole process, alive until the library is unloaded.
extern "C" __declspec(dllexport) void* WINAPI GetInstance(const char* guidString, int32_t)
{
    try {
        if (qv::isGuidString(guidString, qv::IAbout::kGuidString))
            return qv::libraryObject<formkit::CAbout>(about);
        if (qv::isGuidString(guidString, qv::ISimpleProgress::kGuidString))
            return qv::libraryObject<formkit::CSimpleProgress>(simpleProgress);
    } catch (...) {
    }
    return nullptr;
}
