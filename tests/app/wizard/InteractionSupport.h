// Helpers of the dialog and link tests: a recording browser registered as the desktop's URL
// handler, modal dialogs driven from inside their own loop, and window screenshots.
#pragma once

#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/xrc/xmlres.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace wizardtest {

/// Registers a script as the default handler of http, https and HTML files in the test's
/// XDG folders; each launch leaves a file with the arguments it got.
class RecordingBrowser
{
public:
    RecordingBrowser()
    {
        const std::filesystem::path data(std::getenv("XDG_DATA_HOME"));
        const std::filesystem::path config(std::getenv("XDG_CONFIG_HOME"));
        const std::string script = m_folder / "record.sh";
        testsupport::WriteFile(script,
                               "#!/bin/sh\n"
                               "out=$(mktemp \""
                                   + m_folder.path()
                                   + "/launch.XXXXXX\")\n"
                                     "printf '%s\\0' \"$@\" > \"$out.part\"\n"
                                     "mv \"$out.part\" \"$out.args\"\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        testsupport::WriteFile(data / "applications" / "slx-recording-browser.desktop",
                               "[Desktop Entry]\nType=Application\nName=Recording Browser\n"
                               "Exec="
                                   + script
                                   + " %u\nMimeType=x-scheme-handler/http;"
                                     "x-scheme-handler/https;text/html;\nNoDisplay=true\n");
        const std::string defaults = "[Default Applications]\n"
                                     "x-scheme-handler/http=slx-recording-browser.desktop\n"
                                     "x-scheme-handler/https=slx-recording-browser.desktop\n"
                                     "text/html=slx-recording-browser.desktop\n";
        testsupport::WriteFile(config / "mimeapps.list", defaults);
        testsupport::WriteFile(data / "applications" / "mimeapps.list", defaults);
    }

    /// The arguments of each finished launch, waiting up to `milliseconds` for `count` of them.
    std::vector<std::vector<std::string>> Launches(size_t count = 1,
                                                   int milliseconds = testsupport::kPatience) const
    {
        std::vector<std::vector<std::string>> launches;
        testsupport::RunEventLoop(milliseconds, [&] {
            launches = Read();
            return launches.size() >= count;
        });
        return launches;
    }

private:
    std::vector<std::vector<std::string>> Read() const
    {
        std::vector<std::vector<std::string>> launches;
        for (const std::string& name : ScratchFolder::names(m_folder.path())) {
            if (name.size() < 5 || name.substr(name.size() - 5) != ".args")
                continue;
            const std::string bytes = ScratchFolder::read(m_folder / name);
            std::vector<std::string> arguments;
            size_t start = 0;
            for (size_t end = bytes.find('\0'); end != std::string::npos;
                 start = end + 1, end = bytes.find('\0', start))
                arguments.push_back(bytes.substr(start, end - start));
            launches.push_back(arguments);
        }
        return launches;
    }

    ScratchFolder m_folder;
};

/// Lets dialogs other than message boxes run modally and calls `onShown` inside their loop;
/// message boxes are answered with OK without being shown, and their texts kept.
class ModalDriver : public wxModalDialogHook
{
public:
    explicit ModalDriver(std::function<void(wxDialog&)> onShown) : m_onShown(std::move(onShown))
    {
        Register();
    }
    ~ModalDriver() override { Unregister(); }

    const std::vector<wxString>& GetMessages() const { return m_messages; }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            m_messages.push_back(box->GetMessage());
            return wxID_OK;
        }
        wxTheApp->CallAfter([this, dialog] { m_onShown(*dialog); });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<void(wxDialog&)> m_onShown;
    std::vector<wxString> m_messages;
};

/// Clicks the button as the user does.
inline void Click(wxWindow& button)
{
    wxCommandEvent click(wxEVT_BUTTON, button.GetId());
    click.SetEventObject(&button);
    button.ProcessWindowEvent(click);
}

/// The control of the given name in the window.
template <class T>
T& Control(wxWindow& window, const char* name)
{
    T* control = dynamic_cast<T*>(window.FindWindow(XRCID(name)));
    if (!control)
        throw std::runtime_error(std::string("no control ") + name);
    return *control;
}

/// Writes the window's pixels as "<SCREENSHOT_DIR>/<name>.png".
inline bool SaveScreenshot(wxWindow& window, const std::string& name)
{
    testsupport::RunEventLoop(300);
    return testsupport::CaptureClient(window).SaveFile(
        wxString(SCREENSHOT_DIR) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}

} // namespace wizardtest
