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

#include <sys/stat.h>

#include <memory>

namespace slx {

namespace {

bool isSet(const char* variable)
{
    wxString value;
    return wxGetEnv(variable, &value) && !value.empty();
}

/// Sets `variable` to `value` while it lives, unless the user has set it.
class TemporaryVariable
{
public:
    TemporaryVariable(const char* variable, const char* value, bool wanted = true)
        : m_variable(variable),
          m_set(wanted && !wxGetEnv(variable, nullptr) && wxSetEnv(variable, value))
    {}
    ~TemporaryVariable()
    {
        if (m_set)
            wxUnsetEnv(m_variable);
    }
    TemporaryVariable(const TemporaryVariable&) = delete;
    TemporaryVariable& operator=(const TemporaryVariable&) = delete;

private:
    const char* m_variable;
    bool m_set;
};

} // namespace

bool HasAccessibilityBus()
{
    if (isSet("DBUS_SESSION_BUS_ADDRESS") || isSet("AT_SPI_BUS_ADDRESS"))
        return true;
    wxString runtime;
    if (!wxGetEnv("XDG_RUNTIME_DIR", &runtime) || runtime.empty())
        return false;
    struct stat status;
    return ::stat((runtime + "/bus").fn_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

bool StartToolkit(int& argc, char** argv)
{
    // While TZ is unset the C library stats "/etc/localtime" at every conversion of a local
    // time (a time stamp for each entry of an archive written); this names the zone once.
    if (!wxGetEnv("TZ", nullptr))
        wxSetEnv("TZ", ":/etc/localtime");
    const TemporaryVariable withoutGl("GDK_GL", "disable");
    const TemporaryVariable withoutBridge("NO_AT_BRIDGE", "1", !HasAccessibilityBus());
    return wxEntryStart(argc, argv);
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
