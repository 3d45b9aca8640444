// qvtestplugin.dll: a plug-in library for the loader and shared-memory tests.
#include "tests/tools/common/ITestPlugin.h"
#include "tools/common/CDiagnostics.h"
#include "tools/common/CSharedMemory.h"
#include "tools/common/PluginExports.h"
#include "tools/common/TQvInterfaced.h"

#include <cstdint>
#include <cwchar>

namespace {

// Offers one object, held in a file-level reference, whose methods show the tests how shared
// memory looks from inside the library. GetInstance counts each call before it compares the GUID,
// so refused questions count as well, and GetInstanceCalls hands that number out.
class CTestPlugin : public qv::TQvInterfaced<ITestPlugin>
{
public:
    CTestPlugin() : TQvInterfaced(L"CTestPlugin") {}

    qv::CQvString STDMETHODCALLTYPE MakeString(const wchar_t* text) noexcept override
    {
        try {
            // Reads at most 1024 characters, so a text of 1500 is cut to its first 1024.
            // Exceptions end in the catch, since leaving a noexcept method would terminate the
            // process.
            return qv::CQvString(std::wstring_view(text, wcsnlen(text, 1024)));
        } catch (...) {
            return {};
        }
    }
    size_t STDMETHODCALLTYPE AllocatedBlocks() noexcept override
    {
        return qv::CSharedMemory::allocatedBlocks();
    }
    const void* STDMETHODCALLTYPE Manager() noexcept override
    {
        return &qv::CSharedMemory::manager();
    }
    bool STDMETHODCALLTYPE RegisteredClass() noexcept override
    {
        return qv::CSharedMemory::registeredClass();
    }
    void STDMETHODCALLTYPE Report(const wchar_t* message) noexcept override
    {
        qv::CDiagnostics::reportError(message);
    }
};

qv::TQvRef<ITestPlugin> plugin;
int getInstanceCalls = 0;

} // namespace

extern "C" __declspec(dllexport) void* WINAPI GetInstance(const char* guidString, int32_t)
{
    ++getInstanceCalls;
    try {
        if (qv::isGuidString(guidString, ITestPlugin::kGuidString))
            return qv::libraryObject<CTestPlugin>(plugin);
    } catch (...) {
    }
    // Reached for an unknown GUID and after an exception alike; the caller sees null in both
    // cases.
    return nullptr;
}

extern "C" __declspec(dllexport) int WINAPI GetInstanceCalls()
{
    return getInstanceCalls;
}
