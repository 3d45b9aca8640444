// renovo.exe: the live updater, started like every companion tool but without the administrator test.
#include "tools/common/CToolApplication.h"
#include "tools/common/CommandLine.h"
#include "tools/renovo/CRenovoForm.h"
#include "tools/renovo/RenovoTexts.h"

#include <windows.h>

#include <memory>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    qv::ToolStart start;
    start.title = renovo::CRenovoForm::kTitle;
    start.defaultTexts = renovo::defaultTexts();
    start.createMainForm = [] {
        return std::make_unique<renovo::CRenovoForm>(
            renovo::CRenovoForm::scanCommandLine(qv::commandLineParameters()));
    };
    return qv::CToolApplication::run(start);
}
