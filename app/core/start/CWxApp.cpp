/*
 * Adapts the toolkit's application class to the program: it extends the command line, reports
 * exceptions that reach the main loop and steps in around event handling. The program's own rows
 * are added in one place, so that the toolkit's start and a separate parse accept the same
 * arguments. FilterEvent can stop an event before any handler sees it; CallEventHandler wraps the
 * handlers of those that go on.
 */
#include "app/core/start/CWxApp.h"

#include "app/core/CAppTraits.h"
#include "app/core/ErrorReporting.h"
#include "app/core/EventPump.h"

#include "framework/core/CException.h"

#include <wx/cmdline.h>
#include <wx/toplevel.h>

#include <exception>

namespace slx {

namespace {

/// Less than this in either direction is no area a window is shown in.
constexpr int kLeastClientSide = 8;

} // namespace

CWxApp::CWxApp() = default;

CWxApp::~CWxApp() = default;

void CWxApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    wxApp::OnInitCmdLine(parser);
    AddProgramEntries(parser);
}

void CWxApp::DescribeCommandLine(wxCmdLineParser& parser)
{
    parser.AddSwitch("h", "help", "show this help message", wxCMD_LINE_OPTION_HELP);
    parser.AddSwitch(wxString(), "verbose", "generate verbose log messages");
    AddProgramEntries(parser);
}

void CWxApp::AddProgramEntries(wxCmdLineParser& parser)
{
    static const wxCmdLineEntryDesc entries[] = {
        {wxCMD_LINE_PARAM, nullptr, nullptr, "input file", wxCMD_LINE_VAL_STRING,
         wxCMD_LINE_PARAM_OPTIONAL},
        {wxCMD_LINE_SWITCH, "open", "open", "open given file", wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
    };
    // Appends to the rows already in the parser; the wxCMD_LINE_NONE row ends the table.
    parser.SetDesc(entries);
}

bool CWxApp::OnInit()
{
    // Returns false after help or a faulty line; the result is dropped, so start-up goes on.
    wxApp::OnInit();
    return true;
}

bool CWxApp::OnExceptionInMainLoop()
{
    try {
        // Rethrows the exception in flight to sort it by type, so this may only run inside a catch
        // block.
        throw;
    } catch (const tovu::CException& exception) {
        ReportException(tovu::String(), exception);
    } catch (const std::exception& exception) {
        const tovu::CError error(tovu::utf8String(exception.what()));
        ReportException(tovu::String(), error);
    }
    // Anything else is no error of ours: the toolkit ends the program.
    return true;
}

int CWxApp::FilterEvent(wxEvent& event)
{
    if (event.GetEventType() == wxEVT_SIZE) {
        const auto* window = dynamic_cast<const wxTopLevelWindow*>(event.GetEventObject());
        if (window && IsPassingSize(window->GetClientSize()))
            return Event_Processed;
    }
    return Event_Skip;
}

void CWxApp::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const
{
    if (event.GetEventType() == wxEVT_PAINT) {
        const CPaintScope painting;
        wxApp::CallEventHandler(handler, functor, event);
    } else {
        wxApp::CallEventHandler(handler, functor, event);
    }
}

bool CWxApp::IsPassingSize(const wxSize& client)
{
    // One short side is enough: 7 by 300 is dropped, 8 by 8 goes on to the window.
    return client.x < kLeastClientSide || client.y < kLeastClientSide;
}

wxAppTraits* CWxApp::CreateTraits()
{
    return new wxutil::CAppTraits;
}

} // namespace slx
