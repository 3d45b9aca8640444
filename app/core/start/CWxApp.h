// The toolkit application of the program: its command line, traits and last error net.
#pragma once

#include "app/core/CAppBase.h"

#include <wx/app.h>

namespace slx {

/// Start-up itself is the application object's; OnInit only runs the toolkit's
/// command-line processing.
class CWxApp : public wxutil::CAppBase, public wxApp
{
public:
    CWxApp();
    ~CWxApp() override;

    /// The toolkit's standard rows, then the optional parameter "input file" and the
    /// switch "open".
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    /// The same description, for parsing the command line again outside the toolkit's
    /// start: the help and verbose switches, the parameter and the switch "open".
    static void DescribeCommandLine(wxCmdLineParser& parser);
    /// Parses the command line (usage text for help or a faulty line); always true.
    bool OnInit() override;
    /// Logs the exception, shows the error box and keeps the program running.
    bool OnExceptionInMainLoop() override;
    /// Drops the size events of a top-level window whose client area is almost nothing
    /// (IsPassingSize): GTK gives a window a few pixels for a moment while a window manager
    /// maps it, and complains about every scroll bar and button laid out in them.
    int FilterEvent(wxEvent& event) override;
    /// Calls the handler, counting paint handlers while they run (CPaintScope).
    void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor,
                          wxEvent& event) const override;

    /// Whether a top-level window's client area of `client` pixels is one of those passing
    /// sizes, too small for a layout.
    static bool IsPassingSize(const wxSize& client);

protected:
    wxAppTraits* CreateTraits() override;

private:
    static void AddProgramEntries(wxCmdLineParser& parser);
};

} // namespace slx
