#include "tests/app/support/WxTestSupport.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/msgdlg.h>
#include <wx/stopwatch.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace testsupport {

void RunEventLoop(int milliseconds, const std::function<bool()>& done)
{
    wxGUIEventLoop* active = static_cast<wxGUIEventLoop*>(wxEventLoopBase::GetActive());
    wxGUIEventLoop own;
    wxEventLoopActivator activate(active ? active : &own);
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    const wxStopWatch watch;
    while (watch.Time() < milliseconds) {
        if (done && done())
            return;
        loop->DispatchTimeout(10);
        loop->ProcessIdle();
    }
}

DialogRecorder::DialogRecorder(int answer) : m_answer(answer)
{
    Register();
}

DialogRecorder::~DialogRecorder()
{
    Unregister();
}

int DialogRecorder::Enter(wxDialog* dialog)
{
    Shown shown;
    shown.title = dialog->GetTitle();
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
        shown.message = box->GetMessage();
    m_shown.push_back(shown);
    return m_answer;
}

void DialogRecorder::Exit(wxDialog*) {}

void WriteFile(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
}

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int Shell(const std::string& command)
{
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    return static_cast<int>(wxExecute(argv, wxEXEC_SYNC | wxEXEC_NODISABLE));
}

wxImage CaptureClient(wxWindow& window)
{
    const wxSize size = window.GetClientSize();
    wxBitmap shot(size.x, size.y);
    {
        wxClientDC screen(&window);
        wxMemoryDC dc(shot);
        dc.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    return shot.ConvertToImage();
}

wxImage CaptureWindow(wxWindow& window)
{
    const wxRect rect = window.GetScreenRect();
    wxBitmap shot(rect.width, rect.height);
    {
        wxScreenDC screen;
        wxMemoryDC dc(shot);
        dc.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    return shot.ConvertToImage();
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize()
        && std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

} // namespace testsupport
