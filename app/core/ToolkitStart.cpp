#include "app/core/ToolkitStart.h"

#include <wx/init.h>
#include <wx/utils.h>

namespace slx {

bool StartToolkit(int& argc, char** argv)
{
    // While TZ is unset the C library stats "/etc/localtime" at every conversion of a local
    // time (a time stamp for each entry of an archive written); this names the zone once.
    if (!wxGetEnv("TZ", nullptr))
        wxSetEnv("TZ", ":/etc/localtime");
    const bool withoutGl = !wxGetEnv("GDK_GL", nullptr) && wxSetEnv("GDK_GL", "disable");
    const bool started = wxEntryStart(argc, argv);
    if (withoutGl)
        wxUnsetEnv("GDK_GL");
    return started;
}

} // namespace slx
