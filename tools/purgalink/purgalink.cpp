// purgalink.dll: the programs registered for uninstallation, for the program-removal tool, handed
// out by GUID string.
#include "tools/purgalink/CUninstalls.h"
#include "tools/common/CSharedGlobals.h"
#include "tools/common/PluginExports.h"
#include "tools/common/PluginInterfaces.h"

#include <cstdint>

namespace {

/// The English texts, shown where the language file is missing or has no text for a key.
constexpr qv::DefaultText kDefaultTexts[] = {
    {L"uPurgalo001", L"Unknown"},
    {L"uPurgalo002", L"The program could not be started:"},
    {L"uPurgalo005", L"Waiting for the uninstaller to finish..."},
};

/// The library's services are started on the first request, outside the system's loader lock,
/// and ended when the library is unloaded (before its own plug-ins are).
class CLibraryServices
{
public:
    CLibraryServices() = default;
    CLibraryServices(const CLibraryServices&) = delete;
    CLibraryServices& operator=(const CLibraryServices&) = delete;
    ~CLibraryServices()
    {
        uninstalls.reset();
        m_diskHelper.reset();
        m_shellHelper.reset();
        if (qv::CSharedGlobals::started())
            qv::CSharedGlobals::shutdown();
    }

    /// A missing service ends the process with the load-failure message.
    void start()
    {
        if (qv::CSharedGlobals::started())
            return;
        qv::setDefaultTexts(kDefaultTexts);
        qv::CSharedGlobals::startup();
        m_shellHelper = qv::getShellHelper();
        m_diskHelper = qv::getDiskHelper();
    }

    qv::TQvRef<purgalink::IUninstalls> uninstalls;

private:
    qv::TQvRef<qv::IShellHelper> m_shellHelper;
    qv::TQvRef<qv::IDiskHelper> m_diskHelper;
};

CLibraryServices services;

} // namespace

/// One list for the whole process, alive until the library is unloaded.
extern "C" __declspec(dllexport) void* WINAPI GetInstance(const char* guidString, int32_t)
{
    try {
        if (qv::isGuidString(guidString, purgalink::IUninstalls::kGuidString)) {
            services.start();
            return qv::libraryObject<purgalink::CUninstalls>(services.uninstalls);
        }
    } catch (...) {
    }
    return nullptr;
}
