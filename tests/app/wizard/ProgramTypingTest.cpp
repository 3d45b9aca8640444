// The real program under a window manager, typed into at full speed while its editors are
// still opening: a track's title on the content page, a table cell on the table editor as soon
// as it shows, and a new text right after Ctrl+T. Every key reaches its editor, in order, and
// the project the program saves holds the words. Words typed on after a save reach the field
// that had the keyboard.
#include "tests/app/wizard/RealProgram.h"

#include "app/core/CSkinManager.h"
#include "app/document/CContent.h"
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicText.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/richtext/richtextbuffer.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

using namespace programtest;

/// The title cell of the first track on the content page, in the main window at the size it
/// starts with.
const wxPoint kFirstTrackTitle(250, 331);

/// A DVD case with one track, whose design holds a table of one column and two rows: a large
/// magenta word in the first, by which the test finds the table on the screen, and nothing in
/// the second.
void WriteTypingProject(const std::string& file)
{
    WriteDvdCaseProject(file, [](slx::CGraphicDocument& design) {
        const auto table = slx::CGraphicTable::Create();
        table->InitCells(1, 2);
        table->GetColumn(0)->SetWidth(70);
        for (int row = 0; row < 2; ++row) {
            table->GetRow(row)->SetHeight(12);
            std::unique_ptr<wxRichTextBuffer> words(
                slx::CSkinManager::GetInstance()->CreateRichTextBuffer());
            words->Clear();
            words->AddParagraph(row == 0 ? "Tracks" : "");
            wxRichTextAttr style;
            style.SetTextColour(wxColour(255, 0, 255));
            style.SetFontSize(24);
            style.SetFontWeight(wxFONTWEIGHT_BOLD);
            words->SetStyle(words->GetOwnRange(), style);
            table->GetCell(row, 0)->SetBuffer(std::move(words));
        }
        table->SetSize(70, 24);
        table->SetTopLeft(20, 30);
        design.AddElement(table);
    });
    const auto project = slx::CProject::Create();
    project->Load(wxFileName(wxString::FromUTF8(file)));
    const auto track = slx::CContentItem::Create();
    track->title = "Intro";
    track->hasTitle = true;
    project->GetContent()->AddItem(track);
    project->Save(wxFileName(wxString::FromUTF8(file)));
}

/// The words of the saved project: the first track's title, the table's second row and the
/// text element.
struct Typed
{
    std::string track;
    std::string cell;
    std::string text;
};

Typed ReadTyped(const std::string& file)
{
    Typed saved;
    const auto project = slx::CProject::Create();
    project->Load(wxFileName(wxString::FromUTF8(file)));
    if (project->GetContent()->GetItemCount() > 0)
        saved.track = project->GetContent()->GetItem(0)->title.utf8_string();
    const tovu::P<slx::CGraphicDocument> design =
        project->GetDocument(slx::TargetType::DVDCase)->GetItem(0)->GetDocument();
    for (int index = 0; index < design->GetCount(); ++index) {
        const tovu::P<slx::CGraphicElement> element = design->GetElement(index);
        if (auto* table = dynamic_cast<slx::CGraphicTable*>(element.get()))
            saved.cell = table->GetCell(1, 0)->GetBuffer()->GetText().utf8_string();
        else if (auto* text = dynamic_cast<slx::CGraphicText*>(element.get()))
            saved.text = text->GetRichTextBuffer()->GetText().utf8_string();
    }
    return saved;
}

class ProgramTyping : public RealProgram
{
protected:
    /// Waits for the text editor, a table cell's or a text's, to show, then takes it with
    /// Ctrl+Return, as typed after the words; whether it closed.
    static bool TakeTextEditor()
    {
        if (WaitForWindow("^Text Editor$").empty())
            return false;
        Press("ctrl+Return");
        return WaitUntil(kPatience, [] { return !IsShown("^Text Editor$"); });
    }

    WindowManager windowManager;
    ScratchFolder folder;
    const std::string file = folder / "covers.slxprj";
};

TEST_F(ProgramTyping, EveryKeyTypedWhileAnEditorOpensReachesIt)
{
    ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
    WriteTypingProject(file);
    ASSERT_NO_FATAL_FAILURE(Start({file}));
    Output("xdotool windowactivate --sync " + window);
    wxImage page = ShotAfterChange(window, "typing-target", wxImage());
    page = ShotOfPage(window, "alt+n", "typing-content", page);
    ASSERT_TRUE(page.IsOk()) << "no content page";

    // A click on the track's title, and the words typed at once: the first key opens the
    // cell's editor, the rest come while it starts. Return takes them.
    programtest::Click(window, kFirstTrackTitle);
    Output("xdotool type --delay 0 Songs");
    Press("Return");
    ASSERT_TRUE(ShotOfPage(window, "alt+n", "typing-design", page).IsOk()) << "no design page";
    page =
        ShotWhen(window, "typing-design", [](const wxImage& shot) { return ShowsMagenta(shot); });
    const wxRect word = PixelBounds(page, IsMagenta);
    ASSERT_GT(word.width, 20) << "the table is not on the design page";

    // A double click on the table opens its editor. The user goes on at once: Down to the
    // empty row and the word, whose first letter opens the cell's editor.
    programtest::Click(window, wxPoint(word.x + word.width / 2, word.y + word.height / 2), 2);
    ASSERT_FALSE(WaitForWindow("^Table Editor$").empty()) << "no table editor";
    Output("xdotool key Down type --delay 0 Songs");
    ASSERT_TRUE(TakeTextEditor()) << "the cell's editor did not take Ctrl+Return";
    Shot("root", "typing-table");
    Press("ctrl+Return");
    ASSERT_TRUE(WaitUntil(kPatience, [] { return !IsShown("^Table Editor$"); }))
        << "the table editor did not take Ctrl+Return";

    // Ctrl+T opens the text editor, and the words typed right after it go into the new text.
    Output("xdotool windowactivate --sync " + window + " key ctrl+t type --delay 0 'Hits 2009'");
    ASSERT_TRUE(TakeTextEditor()) << "the text editor did not take Ctrl+Return";

    Output("xdotool windowactivate --sync " + window);
    ASSERT_TRUE(SaveByKeys(file)) << "Ctrl+S saved nothing";
    const Typed saved = ReadTyped(file);
    EXPECT_EQ(saved.track, "Songs");
    EXPECT_EQ(saved.cell, "Songs");
    EXPECT_EQ(saved.text, "Hits 2009");
}

TEST_F(ProgramTyping, WordsTypedOnAfterASaveReachTheFieldThatHadTheKeyboard)
{
    ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
    // Photographs that the save takes a moment to write.
    WriteDvdCaseProject(file, [](slx::CGraphicDocument& design) { AddPhonePhotos(design, 4); });
    ASSERT_NO_FATAL_FAILURE(Start({file}));
    Output("xdotool windowactivate --sync " + window);
    const wxImage target = ShotAfterChange(window, "saved-typing-target", wxImage());
    ASSERT_TRUE(ShotOfPage(window, "alt+n", "saved-typing-content", target).IsOk())
        << "no content page";

    // The content page gives the title field the keyboard. Its words, a save, and more words
    // once the save's status window went; then a save with words typed on at once, while its
    // status window shows, and a save again.
    Output("xdotool key ctrl+a type --delay 0 Songs");
    ASSERT_TRUE(SaveByKeys(file)) << "Ctrl+S saved nothing";
    Output("xdotool type --delay 0 ' 2009'");
    ASSERT_TRUE(SaveByKeys(file)) << "Ctrl+S saved nothing";
    ASSERT_TRUE(SaveByKeys(file, "type --delay 0 ' live'")) << "Ctrl+S saved nothing";
    ASSERT_TRUE(SaveByKeys(file)) << "Ctrl+S saved nothing";
    Shot(window, "saved-typing-saved");

    const auto project = slx::CProject::Create();
    project->Load(wxFileName(wxString::FromUTF8(file)));
    EXPECT_EQ(project->GetContent()->GetTitle().utf8_string(), "Songs 2009 live");
}

/// A language of the program and the project a cell is typed into.
struct CellTyping
{
    const char* name = "";
    /// The settings of the settings file's first group.
    const char* settings = "";
    /// The access key of Next.
    const char* next = "";
    /// Phone photographs in the design: a save that takes a moment.
    int photos = 0;
};

void PrintTo(const CellTyping& typing, std::ostream* out)
{
    *out << typing.name;
}

class ProgramCellTyping : public ProgramTyping, public testing::WithParamInterface<CellTyping>
{};

// A save takes the words of a track's open cell editor into the project, and the editor stays
// open with its words and its caret: the words typed on after the save follow them.
TEST_P(ProgramCellTyping, ACellsEditorOpenBeforeASaveIsOpenAfterItWithItsWords)
{
    const CellTyping& typing = GetParam();
    const std::string name = std::string("cell-typing-") + typing.name;
    ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
    WriteTypingProject(file);
    if (typing.photos > 0) {
        const auto project = slx::CProject::Create();
        project->Load(wxFileName(wxString::FromUTF8(file)));
        AddPhonePhotos(*project->GetDocument(slx::TargetType::DVDCase)->GetItem(0)->GetDocument(),
                       typing.photos);
        project->Save(wxFileName(wxString::FromUTF8(file)));
    }
    ASSERT_NO_FATAL_FAILURE(Start({file}, typing.settings));
    Output("xdotool windowactivate --sync " + window);
    const wxImage target = ShotAfterChange(window, name + "-target", wxImage());
    ASSERT_TRUE(
        ShotOfPage(window, std::string("alt+") + typing.next, name + "-content", target).IsOk())
        << "no content page";

    // The first letter opens the cell's editor in place of the track's title.
    programtest::Click(window, kFirstTrackTitle);
    Output("xdotool type --delay 0 Cell");
    ASSERT_TRUE(SaveByKeys(file)) << "Ctrl+S saved nothing";
    Output("xdotool type --delay 0 Edit");
    Press("Return");
    ASSERT_TRUE(SaveByKeys(file)) << "Ctrl+S saved nothing";
    Shot(window, name + "-saved");
    EXPECT_EQ(ReadTyped(file).track, "CellEdit");
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ProgramCellTyping,
    testing::Values(
        CellTyping{.name = "English", .next = "n"},
        CellTyping{.name = "German", .settings = "language=de-de\n", .next = "w", .photos = 4}),
    [](const testing::TestParamInfo<CellTyping>& info) { return std::string(info.param.name); });

} // namespace
