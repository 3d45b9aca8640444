// assistix.dll: the product's general services for the companion tools, handed out by GUID string.
#include "tools/assistix/CDiskHelper.h"
#include "tools/assistix/CGlobals.h"
#include "tools/assistix/CHelper.h"
#include "tools/assistix/COptions.h"
#include "tools/assistix/CShellDialogsHelper.h"
#include "tools/assistix/CShellHelper.h"
#include "tools/common/PluginExports.h"

#include <cstdint>

namespace {

// GetInstance passes the matching reference to libraryObject together with the implementing class.
// COptions has no reference here because it supplies its own shared object.
qv::TQvRef<qv::IHelper> helper;
qv::TQvRef<qv::IDiskHelper> diskHelper;
qv::TQvRef<qv::IGlobals> globals;
qv::TQvRef<qv::IShellHelper> shellHelper;
qv::TQvRef<qv::IShellDialogsHelper> shellDialogsHelper;

} // namespace

/// One object per interface for the whole process, alive until the library is unloaded.
extern "C" __declspec(dllexport) void* WINAPI GetInstance(const char* guidString, int32_t)
{
    // No exception may cross the exported C boundary. Whatever is thrown while an object is made
    // ends in the handler below, and the caller gets null, just as for an unknown GUID.
    try {
        // The caller receives a bare void pointer, so the class named in each branch must
        // implement the interface whose GUID was compared; the compiler cannot check that pairing.
        if (qv::isGuidString(guidString, qv::IHelper::kGuidString))
            return qv::libraryObject<assistix::CHelper>(helper);
        if (qv::isGuidString(guidString, qv::IDiskHelper::kGuidString))
            return qv::libraryObject<assistix::CDiskHelper>(diskHelper);
        if (qv::isGuidString(guidString, qv::IOptions::kGuidString))
            return assistix::COptions::shared();
        if (qv::isGuidString(guidString, qv::IGlobals::kGuidString))
            return qv::libraryObject<assistix::CGlobals>(globals);
        if (qv::isGuidString(guidString, qv::IShellHelper::kGuidString))
            return qv::libraryObject<assistix::CShellHelper>(shellHelper);
        if (qv::isGuidString(guidString, qv::IShellDialogsHelper::kGuidString))
            return qv::libraryObject<assistix::CShellDialogsHelper>(shellDialogsHelper);
    } catch (...) {
    }
    return nullptr;
}
