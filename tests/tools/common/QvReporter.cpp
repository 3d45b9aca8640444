// qvreporter.exe: makes the reports of the diagnostics that its parameters ask for, to test the
// run mode and "debug.log" from outside the process.
//   report:<text>         a report of this program
//   plugin-report:<text>  a report of the test plug-in library
//   overrelease           releases an object that holds no reference
//   destroy-referenced    destroys an object that still holds one
//   leak                  keeps an object alive past the end (reported as unreleased)
#include "tests/tools/common/ITestPlugin.h"
#include "tools/common/CDiagnostics.h"
#include "tools/common/CommandLine.h"
#include "tools/common/PluginInterfaces.h"
#include "tools/common/GuidText.h"
#include "tools/common/TQvInterfaced.h"

#include <string>

namespace {

struct IProbe : IUnknown
{
    static constexpr char kGuidString[] = "{6A0C2F4E-1B3D-4C5A-9E7F-8D2B4A6C0E13}";
    static constexpr GUID kIid = qv::guidFromText(kGuidString);
};

class CProbe : public qv::TQvInterfaced<IProbe>
{
public:
    explicit CProbe(std::wstring name) : TQvInterfaced(std::move(name)) {}
    void destroy() { delete this; }
};

void* pluginCache = nullptr;

} // namespace

int main()
{
    const std::vector<std::wstring> parameters = qv::commandLineParameters();
    for (size_t i = 1; i < parameters.size(); ++i) {
        const std::wstring& action = parameters[i];
        if (action.starts_with(L"report:")) {
            qv::CDiagnostics::reportError(action.substr(7));
        } else if (action.starts_with(L"plugin-report:")) {
            auto* plugin = static_cast<ITestPlugin*>(qv::getPluginInterface(
                pluginCache, ITestPlugin::kLibraryName, ITestPlugin::kGuidString, 0));
            if (plugin == nullptr)
                return 2;
            plugin->Report(action.substr(14).c_str());
        } else if (action == L"overrelease") {
            auto* probe = new CProbe(L"COverReleased");
            probe->Release();
            probe->AddRef();
            probe->Release();
        } else if (action == L"destroy-referenced") {
            auto* probe = new CProbe(L"CStillReferenced");
            probe->AddRef();
            probe->destroy();
        } else if (action == L"leak") {
            (new CProbe(L"CLeaked"))->AddRef();
        }
    }
    return 0;
}
