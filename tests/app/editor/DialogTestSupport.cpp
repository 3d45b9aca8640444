#include "tests/app/editor/DialogTestSupport.h"

#include "app/core/CSkinManager.h"
#include "app/core/CStandardPaths.h"
#include "app/document/CRichTextXMLHandler.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <filesystem>

namespace slx::dialogtest {

namespace {

/// The program folder with the shipped skin, set before the skin manager is first made.
class ShippedSkin : public testing::Environment
{
public:
    void SetUp() override
    {
        const std::filesystem::path skin =
            std::filesystem::path(m_base.path()) / "skins" / "vantrel2009";
        std::filesystem::create_directories(skin);
        std::filesystem::copy(SKIN_DIR, skin, std::filesystem::copy_options::recursive);
        wxSetEnv(wxutil::CStandardPaths::kBaseFolderVariable, m_base.path());
        wxInitAllImageHandlers();
    }

private:
    ScratchFolder m_base;
};
const testing::Environment* const shippedSkin =
    testing::AddGlobalTestEnvironment(new ShippedSkin());

} // namespace

std::unique_ptr<wxRichTextBuffer> MakeBuffer(std::initializer_list<wxString> paragraphs)
{
    std::unique_ptr<wxRichTextBuffer> buffer(CSkinManager::GetInstance()->CreateRichTextBuffer());
    buffer->Clear();
    for (const wxString& text : paragraphs)
        buffer->AddParagraph(text);
    buffer->Invalidate(wxRICHTEXT_ALL);
    return buffer;
}

wxRichTextAttr StyleAt(wxRichTextParagraphLayoutBox& box, long position)
{
    wxRichTextAttr attr;
    box.GetStyle(position, attr);
    return attr;
}

wxRichTextAttr ParagraphStyle(wxRichTextParagraphLayoutBox& box, int index)
{
    wxRichTextParagraph* paragraph = box.GetParagraphAtLine(index);
    return paragraph ? paragraph->GetAttributes() : wxRichTextAttr();
}

std::string ToXml(wxRichTextBuffer& buffer)
{
    CRichTextXMLHandler handler;
    wxMemoryOutputStream out;
    handler.SaveFile(&buffer, out);
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

void Settle(int milliseconds)
{
    testsupport::RunEventLoop(milliseconds);
}

void SaveScreenshot(wxWindow& window, const wxString& name)
{
    wxString folder;
    if (!wxGetEnv("SCREENSHOT_DIR", &folder) || folder.empty())
        return;
    window.Update();
    Settle(300);
    // Reading the screen through the toolkit gives stale pixels where a window of another
    // depth lies (GTK's frames are 32 bits deep): the X server's own picture is taken.
    const wxRect rect = window.GetScreenRect();
    const wxString file = wxFileName(folder, name + ".png").GetFullPath();
    const wxString command = wxString::Format("import -window root -crop %dx%d+%d+%d +repage %s",
                                              rect.width, rect.height, rect.x, rect.y, file);
    EXPECT_EQ(0, wxExecute(command, wxEXEC_SYNC)) << command;
}

bool RunInside(wxTopLevelWindow& window, std::function<void()> script,
               const std::function<bool()>& execute)
{
    window.CallAfter([&window, script = std::move(script)] {
        testsupport::RunEventLoop(3000, [&] { return window.IsActive(); });
        script();
    });
    wxTimer stuck;
    stuck.Bind(wxEVT_TIMER, [&window](wxTimerEvent&) {
        ADD_FAILURE() << "the run did not end";
        window.Hide();
    });
    stuck.StartOnce(10000);
    return execute();
}

} // namespace slx::dialogtest
