#include "app/core/ToolkitStart.h"

#include <wx/image.h>
#include <wx/imaggif.h>
#include <wx/imagiff.h>
#include <wx/imagjpeg.h>
#include <wx/imagpcx.h>
#include <wx/imagpng.h>
#include <wx/imagpnm.h>
#include <wx/imagtga.h>
#include <wx/imagtiff.h>
#include <wx/imagxpm.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <memory>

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

void AddImageHandlers()
{
    const auto add = [](wxImageHandler* handler) {
        std::unique_ptr<wxImageHandler> owned(handler);
        if (!wxImage::FindHandler(owned->GetName()))
            wxImage::AddHandler(owned.release());
    };
    // The handlers wxInitAllImageHandlers adds (BMP is always there).
    add(new wxPNGHandler);
    add(new wxJPEGHandler);
    add(new wxGIFHandler);
    add(new wxPNMHandler);
    add(new wxPCXHandler);
    add(new wxIFFHandler);
    add(new wxTIFFHandler);
    add(new wxTGAHandler);
    add(new wxXPMHandler);
    add(new wxICOHandler);
    add(new wxCURHandler);
    add(new wxANIHandler);
}

} // namespace slx
