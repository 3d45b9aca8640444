#include "app/core/ToolkitStart.h"

#include <wx/init.h>
#include <wx/utils.h>

namespace slx {

bool StartToolkit(int& argc, char** argv)
{
    const bool withoutGl = !wxGetEnv("GDK_GL", nullptr) && wxSetEnv("GDK_GL", "disable");
    const bool started = wxEntryStart(argc, argv);
    if (withoutGl)
        wxUnsetEnv("GDK_GL");
    return started;
}

} // namespace slx
