// lingvar.dll: localisers for the companion tools, handed out by GUID string.
#include "tools/lingvar/CLocalizer.h"
#include "tools/common/PluginExports.h"

#include <cstdint>
#include <vector>

namespace {

/// Every localiser handed out, alive until the library is unloaded.
std::vector<qv::TQvRef<qv::ILocalizer>> localizers;

} // namespace

/// Each request gets a localiser of its own: every module sets up its own language files.
extern "C" __declspec(dllexport) void* WINAPI GetInstance(const char* guidString, int32_t)
{
    try {
        if (qv::isGuidString(guidString, qv::ILocalizer::kGuidString)) {
            localizers.reserve(localizers.size() + 1);
            localizers.emplace_back(new lingvar::CLocalizer());
            return localizers.back().get();
        }
    } catch (...) {
    }
    return nullptr;
}
