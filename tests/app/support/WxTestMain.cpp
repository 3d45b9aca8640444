// The one GoogleTest main of the toolkit tests: a fresh home folder, then the toolkit
// application started once for all tests of the program.
#include "app/core/CAppTraits.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

/// The toolkit application of the tests: the program's traits, no command-line parsing.
class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }

protected:
    wxAppTraits* CreateTraits() override { return new wxutil::CAppTraits; }
};

/// HOME and the XDG folders in a new temporary folder, removed at the end.
class FreshHome
{
public:
    FreshHome()
    {
        const std::filesystem::path home(m_folder.path());
        setFolder("HOME", home);
        setFolder("XDG_CONFIG_HOME", home / ".config");
        setFolder("XDG_DATA_HOME", home / ".local/share");
        setFolder("XDG_CACHE_HOME", home / ".cache");
        setFolder("XDG_STATE_HOME", home / ".local/state");
        // Machine-wide settings of the host must not reach the tests.
        setFolder("XDG_CONFIG_DIRS", home / "etc-xdg");
        ::setenv("LC_ALL", "C.UTF-8", 1);
        // A caret that does not blink: GTK blinks it for ten seconds after each key, and a
        // window with a text field would not show the same picture twice in a row till then.
        std::error_code ignored;
        std::filesystem::create_directories(home / ".config/gtk-3.0", ignored);
        ScratchFolder::write(home / ".config/gtk-3.0/settings.ini",
                             "[Settings]\ngtk-cursor-blink=false\n");
    }
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;

private:
    static void setFolder(const char* name, const std::filesystem::path& folder)
    {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        ::setenv(name, folder.c_str(), 1);
    }

    ScratchFolder m_folder;
};

bool listsTestsOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Asked before GoogleTest takes its flags out of argv. Listing needs no display.
    const bool listOnly = listsTestsOnly(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    if (listOnly)
        return RUN_ALL_TESTS();

    const FreshHome home;
    auto* app = new TestApp;
    wxApp::SetInstance(app);
    app->SetAppName("Tormelin Vantrel 2009");
    app->SetVendorName("Tormelin");
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fputs("The toolkit did not start: the toolkit tests need an X display.\n", stderr);
        return 1;
    }
    app->CallOnInit();
    // Toolkit log messages go to the test's output: a message box waiting at exit would hang
    // the test program.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
