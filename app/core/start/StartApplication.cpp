/*
 * Carries a run from the process entry to its exit code: StartApplication registers the factory
 * and makes the toolkit and program objects, then RunApplication drives them through start, main
 * loop and clean-up.
 */
#include "app/core/start/StartApplication.h"

#include "app/core/start/CSleevixApp.h"
#include "app/core/start/CWxApp.h"
#include "app/core/ErrorReporting.h"
#include "app/core/start/StartHeap.h"
#include "app/core/ToolkitStart.h"

#include "framework/core/CException.h"

#include <wx/init.h>

#include <cstdio>
#include <vector>

namespace slx {

namespace {

/// About what the heap holds once the main window is up, without a project.
constexpr std::size_t kStartHeapBytes = 10 << 20;

} // namespace

int StartApplication(IServiceFactory& factory, int argc, char** argv)
{
    CSleevixApp::SetServiceFactory(&factory);
    PrepareStartHeap(kStartHeapBytes);
    auto* toolkitApp = new CWxApp();
    wxApp::SetInstance(toolkitApp);
    toolkitApp->SetAppName("Tormelin Vantrel 2009");
    toolkitApp->SetVendorName("Tormelin");
    const tovu::P<CSleevixApp> app(CSleevixApp::GetInstance());
    return RunApplication(*app, argc, argv);
}

int RunApplication(CSleevixApp& app, int argc, char** argv)
{
    // The toolkit may rearrange the vector; the process's own stays as it was.
    std::vector<char*> arguments(argv, argv + argc);
    // Ends the copy with a null as argv does; the count leaves it out, so argc 2 gives three
    // elements.
    arguments.push_back(nullptr);
    int count = argc;
    if (!StartToolkit(count, arguments.data())) {
        std::fputs("Vantrel2009: the toolkit could not start (is a display available?)\n", stderr);
        return 1;
    }
    int exitCode = 0;
    try {
        wxTheApp->CallOnInit();
        // False skips the main loop, yet the exit code stays 0.
        if (app.OnInit())
            wxTheApp->OnRun();
    } catch (const tovu::CException& exception) {
        ReportException(tovu::latin1Literal("start-up"), exception);
        exitCode = 1;
    }
    // Reached after a false start or a reported exception too; it must precede wxEntryCleanup,
    // which destroys the toolkit application.
    app.Shutdown();
    wxEntryCleanup();
    return exitCode;
}

} // namespace slx
