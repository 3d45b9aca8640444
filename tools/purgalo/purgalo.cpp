// purgalo.exe: lists the installed programs by section and uninstalls, modifies or removes them.
#include "tools/purgalo/CPurgaloForm.h"
#include "tools/purgalo/PurgaloSettings.h"
#include "tools/common/CToolApplication.h"

#include <memory>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    qv::ToolStart start;
    start.title = L"Pendravel Purgalo";
    start.administratorTest = true;
    start.startGlobals = &purgalo::startSettings;
    start.stopGlobals = &purgalo::stopSettings;
    start.createMainForm = [] { return std::make_unique<purgalo::CPurgaloForm>(); };
    return qv::CToolApplication::run(start);
}
