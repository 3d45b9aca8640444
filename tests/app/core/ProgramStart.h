// The program's start routine run in the test process on a staged installation, with the
// program's own services and a command line of the test's choice.
#pragma once

#include "tests/app/core/StagedInstall.h"

#include "app/core/start/CSleevixApp.h"
#include "app/core/IWizard.h"
#include "app/wizard/CServiceFactory.h"
#include "tests/app/support/WxTestSupport.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <string>
#include <vector>

namespace apptest {

/// The toolkit application's command line for the scope.
class CommandLine
{
public:
    explicit CommandLine(std::vector<std::string> arguments) : m_arguments(std::move(arguments))
    {
        m_savedArgc = wxTheApp->argc;
        for (int i = 0; i < m_savedArgc; ++i)
            m_saved.push_back(wxTheApp->argv[i].utf8_string());
        Set(m_arguments);
    }
    ~CommandLine() { Set(m_saved); }

private:
    static void Set(const std::vector<std::string>& arguments)
    {
        std::vector<char*> pointers;
        for (const std::string& argument : arguments)
            pointers.push_back(const_cast<char*>(argument.c_str()));
        pointers.push_back(nullptr);
        wxTheApp->argc = static_cast<int>(arguments.size());
        wxTheApp->argv.Init(wxTheApp->argc, pointers.data());
    }

    std::vector<std::string> m_arguments;
    std::vector<std::string> m_saved;
    int m_savedArgc = 0;
};

class Startup : public StagedInstall
{
protected:
    void SetUp() override
    {
        StagedInstall::SetUp();
        slx::CSleevixApp::SetServiceFactory(&slx::CServiceFactory::Install());
    }
    void TearDown() override
    {
        StagedInstall::TearDown();
        slx::CSleevixApp::SetServiceFactory(nullptr);
    }

    /// Runs the start routine with the arguments after the program name.
    bool Start(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> line{"Vantrel2009"};
        line.insert(line.end(), arguments.begin(), arguments.end());
        const CommandLine commandLine(line);
        return App().OnInit();
    }

    /// Closes the main frame as a user would.
    void CloseMainWindow()
    {
        if (wxFrame* frame = App().GetWizard()->GetFrame())
            frame->Close();
        testsupport::RunEventLoop(100);
    }
};

} // namespace apptest
