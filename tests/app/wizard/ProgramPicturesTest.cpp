// The real program under a window manager with a picture that takes seconds to decode in a
// design's title, driven only by X events from outside: the design page is drawn, the
// picture's decode shows its window once the page is up, Cancel there closes it, and the
// program goes on answering.
#include "tests/app/wizard/RealProgram.h"

#include "app/core/CSkinManager.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicText.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/richtext/richtextbuffer.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace programtest;

/// The program's shown windows other than its main window `main` (its status windows have no
/// name of their own).
std::vector<std::string> OtherWindows(const std::string& main)
{
    std::vector<std::string> others;
    std::istringstream lines(Output("xdotool search --onlyvisible --classname Vantrel2009"));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line != main)
            others.push_back(line);
    }
    return others;
}

/// The window's size as xdotool gives it ("Geometry: 453x56").
wxSize WindowSize(const std::string& window)
{
    const std::string text = Output("xdotool getwindowgeometry " + window);
    wxSize size;
    const size_t at = text.find("Geometry: ");
    if (at != std::string::npos)
        std::sscanf(text.c_str() + at, "Geometry: %dx%d", &size.x, &size.y);
    return size;
}

class ProgramPictures : public RealProgram
{
protected:
    WindowManager windowManager;
    ScratchFolder folder;
    const std::string file = folder / "title.slxprj";
};

TEST_F(ProgramPictures, ATitlesPictureThatDecodesLongLetsTheDesignPageAnswer)
{
    ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
    // A title holding an interlaced PNG of the most pixels a picture may have: a text is read
    // where it is first drawn, and the picture decoded at the size the title shows it.
    WriteDvdCaseProject(file, [](slx::CGraphicDocument& design) {
        const std::string png = slx::testing_support::FlatPng(12000, 10000, true);
        wxRichTextImageBlock block;
        auto* data = new unsigned char[png.size()];
        std::memcpy(data, png.data(), png.size());
        block.SetData(data);
        block.SetDataSize(png.size());
        block.SetImageType(wxBITMAP_TYPE_PNG);
        const std::unique_ptr<wxRichTextBuffer> title(
            slx::CSkinManager::GetInstance()->CreateRichTextBuffer());
        title->Clear();
        auto* paragraph = new wxRichTextParagraph(title.get());
        title->AppendChild(paragraph);
        paragraph->AppendChild(new wxRichTextImage(block, paragraph));
        title->UpdateRanges();
        const auto text = slx::CGraphicText::Create();
        text->SetRichTextBuffer(*title);
        text->SetSize(80, 70);
        text->SetTopLeft(160, 40);
        design.AddElement(text);
    });
    ASSERT_NO_FATAL_FAILURE(Start({file}));
    Output("xdotool windowactivate --sync " + window);
    // The mouse kept off the pages, so that no tool tip shows.
    Output("xdotool mousemove --window " + window + " 5 5");
    // Choose Target, Enter Data, the design page: its first paint reads the title.
    wxImage page = ShotAfterChange(window, "title-target", wxImage());
    page = ShotAfterKeys(window, "alt+n", "title-content", page);
    ASSERT_TRUE(page.IsOk());
    Press("alt+n");
    // The decode, put off to after the paint, shows its window with Cancel.
    std::string status;
    ASSERT_TRUE(WaitUntil(kPatience, [&] {
        for (const std::string& other : OtherWindows(window)) {
            const wxSize size = WindowSize(other);
            if (size.y > 20 && size.y < 120)
                status = other;
        }
        return !status.empty();
    })) << "no status window while the title's picture decoded";
    Shot(window, "title-decoding");
    const wxSize size = WindowSize(status);
    // Cancel is the window's last control, at its right.
    Output("xdotool mousemove --window " + status + " " + std::to_string(size.x - 59) + " "
           + std::to_string(size.y / 2) + " click 1");
    EXPECT_TRUE(WaitUntil(
        kPatience, [&] { return OtherWindows(window).empty(); }, 50))
        << "Cancel did not close the window";
    // The design page is drawn and answers: Back leads to Enter Data.
    const wxImage design = ShotAfterChange(window, "title-design", wxImage());
    ASSERT_TRUE(design.IsOk());
    EXPECT_TRUE(ShotAfterKeys(window, "alt+b", "title-back", design).IsOk())
        << "the page did not answer after the decode was cancelled";
}

} // namespace
