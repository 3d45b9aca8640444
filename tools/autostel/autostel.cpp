// autostel.exe: the programs started with Windows, switched on and off, removed and inspected.
#include "tools/autostel/CAutorunManagerForm.h"
#include "tools/autostel/CAutostelEnvironment.h"
#include "tools/autostel/CAutostelGlobals.h"
#include "tools/common/CToolApplication.h"

#include <memory>

namespace {

/// Lives as long as the window, which is destroyed inside CToolApplication::run.
autostel::CAutostelEnvironment environment;

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    qv::ToolStart start;
    start.title = L"Pendravel Autostel";
    start.defaultTexts = autostel::defaultTexts();
    start.administratorTest = true;
    start.startGlobals = [] { autostel::CAutostelGlobals::startup(); };
    start.stopGlobals = [] { autostel::CAutostelGlobals::shutdown(); };
    start.createMainForm = [] {
        return std::make_unique<autostel::CAutorunManagerForm>(environment);
    };
    return qv::CToolApplication::run(start);
}
