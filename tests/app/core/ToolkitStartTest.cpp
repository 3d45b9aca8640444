// The toolkit's image handlers: each registered once, whatever a caller registered before;
// the accessibility bridge kept wherever assistive tools can reach the program.
#include "app/core/ToolkitStart.h"

#include "tests/framework/platform/ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/log.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace slx {
namespace {

/// Counts the toolkit's complaints of an image handler added twice.
class DuplicateHandlerLog : public wxLog
{
public:
    int complaints = 0;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& message) override
    {
        if (message.Contains("duplicate image handler"))
            ++complaints;
    }
};

TEST(ToolkitStartTest, ImageHandlersAreAddedOnceWhateverWasThereBefore)
{
    DuplicateHandlerLog log;
    wxLog* const previous = wxLog::SetActiveTarget(&log);
    const wxLogLevel level = wxLog::GetLogLevel();
    wxLog::SetLogLevel(wxLOG_Max);
    // The check sees the complaint itself.
    wxImage::AddHandler(new wxBMPHandler);
    const int seen = log.complaints;
    // A tool or a test may have added one handler of its own before.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    AddImageHandlers();
    AddImageHandlers();
    wxLog::SetLogLevel(level);
    wxLog::SetActiveTarget(previous);

    EXPECT_EQ(seen, 1);
    EXPECT_EQ(log.complaints, seen);
    for (const wxBitmapType type : {wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_GIF,
                                    wxBITMAP_TYPE_TIFF, wxBITMAP_TYPE_ICO, wxBITMAP_TYPE_XPM}) {
        SCOPED_TRACE(type);
        EXPECT_NE(wxImage::FindHandler(type), nullptr);
    }
}

/// Binds a unix socket at `path` (the form of the user's session bus).
void makeSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, path.c_str());
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
}

TEST(ToolkitStartTest, AccessibilityBusIsFoundWhereverLibdbusWouldLookFirst)
{
    const ScratchFolder withSocket;
    makeSocket(withSocket / "bus");
    const ScratchFolder withFile;
    ScratchFolder::write(withFile / "bus", "not a socket");
    const ScratchFolder empty;
    struct Case
    {
        const char* session;
        const char* accessibility;
        std::string runtime;
        bool found;
    };
    const Case cases[] = {
        {"unix:path=/run/user/1000/bus", nullptr, empty.path(), true},
        {nullptr, "unix:abstract=/tmp/at-spi", empty.path(), true},
        {nullptr, nullptr, withSocket.path(), true},
        {nullptr, nullptr, withFile.path(), false},
        {nullptr, nullptr, empty.path(), false},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runtime);
        const ScopedEnvironment session("DBUS_SESSION_BUS_ADDRESS", c.session);
        const ScopedEnvironment accessibility("AT_SPI_BUS_ADDRESS", c.accessibility);
        const ScopedEnvironment runtime("XDG_RUNTIME_DIR", c.runtime);
        EXPECT_EQ(HasAccessibilityBus(), c.found);
    }
}

} // namespace
} // namespace slx
