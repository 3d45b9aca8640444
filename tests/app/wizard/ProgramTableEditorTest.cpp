// The real program's table editor under a window manager, in English and in German, used from
// the keyboard alone: Tab, Shift+Tab, Ctrl+Tab and Ctrl+Shift+Tab take the keyboard out of the
// table to the buttons beside and below it (New Row, Remove, Move Up, Visible Columns, Ok,
// Cancel) and back into it, by the rule of the track list. Space on each button reached does
// its work, and the project the program saves shows it; also where the program is too busy to
// read the keys as they come: each key acts on the editor as the keys before it left it.
#include "tests/app/wizard/RealProgram.h"

#include "app/core/CSkinManager.h"
#include "app/document/CGraphicTable.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/richtext/richtextbuffer.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace programtest;

using CellWords = std::vector<std::vector<std::string>>;

/// A DVD case whose design holds a table of two columns 30 mm wide with the rows `rows`.
void WriteTableProject(const std::string& file, const CellWords& rows)
{
    WriteDvdCaseProject(file, [&rows](slx::CGraphicDocument& design) {
        const auto table = slx::CGraphicTable::Create();
        table->InitCells(2, static_cast<int>(rows.size()));
        for (int column = 0; column < 2; ++column)
            table->GetColumn(column)->SetWidth(30);
        for (size_t row = 0; row < rows.size(); ++row)
            for (int column = 0; column < 2; ++column) {
                std::unique_ptr<wxRichTextBuffer> words(
                    slx::CSkinManager::GetInstance()->CreateRichTextBuffer());
                words->Clear();
                words->AddParagraph(wxString::FromUTF8(rows[row][column]));
                table->GetCell(static_cast<int>(row), column)->SetBuffer(std::move(words));
            }
        table->SetSize(60, 30);
        table->SetTopLeft(20, 30);
        design.AddElement(table);
    });
}

/// The saved design's table: its cells' words, row by row, and which columns show.
struct SavedTable
{
    CellWords rows;
    std::vector<bool> visible;
};

SavedTable ReadTable(const std::string& file)
{
    SavedTable saved;
    const auto project = slx::CProject::Create();
    project->Load(wxFileName(wxString::FromUTF8(file)));
    const tovu::P<slx::CGraphicDocument> design =
        project->GetDocument(slx::TargetType::DVDCase)->GetItem(0)->GetDocument();
    for (int index = 0; index < design->GetCount(); ++index) {
        const auto* table = dynamic_cast<slx::CGraphicTable*>(design->GetElement(index).get());
        if (!table)
            continue;
        for (int column = 0; column < table->GetColumnCount(); ++column)
            saved.visible.push_back(table->GetColumn(column)->IsVisible());
        for (int row = 0; row < table->GetRowCount(); ++row) {
            saved.rows.emplace_back();
            for (int column = 0; column < table->GetColumnCount(); ++column) {
                // A cell never written holds no text.
                const wxRichTextBuffer* words = table->GetCell(row, column)->GetBuffer();
                saved.rows.back().push_back(words ? words->GetText().utf8_string() : "");
            }
        }
    }
    return saved;
}

/// How the keys reach the program.
enum class Pace {
    /// As they are typed: the program reads each at once.
    AsTyped,
    /// From the open editor on, the keys are typed while the program is kept from running until
    /// a stop waits for what they do: it reads them one after the other, as on a loaded
    /// machine, with no idle time between them.
    Busy,
};

/// What a user of one language meets on the way.
struct TableLanguage
{
    const char* name;
    /// The settings of the settings file's first group.
    const char* settings;
    /// The access key of Next.
    const char* next;
    /// The table editor's title, which its question carries too.
    const char* tableEditor;
    /// The title of a cell's text editor.
    const char* textEditor;
    Pace pace = Pace::AsTyped;
};

/// The name of a walk: its language and, where the keys do not come as typed, how they come.
std::string WalkName(const TableLanguage& language)
{
    return language.pace == Pace::Busy ? std::string(language.name) + "Busy" : language.name;
}

/// Names a walk in the test's messages, which would show its bytes.
void PrintTo(const TableLanguage& language, std::ostream* out)
{
    *out << WalkName(language);
}

/// One stop of the walk, reached from the one before.
struct TableStep
{
    /// Pressed to reach the stop and act there.
    const char* keys;
    /// Typed at the stop, the table's current cell: its text editor opens with them. Empty
    /// for none.
    const char* words = "";
    /// The stop is Cancel: Space asks whether to discard the changes, and No goes on.
    bool asks = false;
};

class ProgramTableEditor : public RealProgram, public testing::WithParamInterface<TableLanguage>
{
protected:
    WindowManager windowManager;
    ScratchFolder folder;
    const std::string file = folder / "table.slxprj";
};

TEST_P(ProgramTableEditor, TabsLeaveTheTableForItsButtonsAndComeBack)
{
    const TableLanguage& language = GetParam();
    const std::string name = "table-tabs-" + WalkName(language);
    const std::string tableTitle = std::string("^") + language.tableEditor + "$";
    const std::string textTitle = std::string("^") + language.textEditor + "$";
    ASSERT_TRUE(windowManager.Running()) << "openbox did not start";
    WriteTableProject(file, {{"A1", "A2"}, {"B1", "B2"}});
    ASSERT_NO_FATAL_FAILURE(Start({file}, language.settings));
    ASSERT_TRUE(WalkToDesignPage(name, language.next).IsOk()) << "no design page";
    // The table editor opens with the keyboard on the table's first cell.
    Press("ctrl+a ctrl+e");
    const std::string editor = WaitForWindow(tableTitle);
    ASSERT_FALSE(editor.empty()) << "no table editor";
    Output("xdotool windowfocus --sync " + editor);

    // Space presses the button that has the keyboard; New Row, Remove and Move Up give the
    // keyboard back to the table. Words typed on the table open its current cell's editor.
    const TableStep steps[] = {
        // Tab walks the four cells row by row and leaves the last for New Row: an empty third
        // row, whose first cell is current.
        {.keys = "Tab Tab Tab Tab space"},
        // Ctrl+Tab leaves from any cell, to New Row, and Tab goes on past Remove to Move Up:
        // the new row goes up, its first cell still current.
        {.keys = "ctrl+Tab Tab Tab space"},
        // Shift+Tab from New Row comes back to the table, on the same cell.
        {.keys = "ctrl+Tab shift+Tab", .words = "Z"},
        // Shift+Tab walks back to the first cell and leaves it for the tool bar; Tab from
        // there comes back to the table, on the first cell.
        {.keys = "shift+Tab shift+Tab shift+Tab Tab", .words = "Y"},
        // Ctrl+Shift+Tab leaves from any cell, to the tool bar, and Shift+Tab goes on round
        // to Cancel, which asks first.
        {.keys = "Down ctrl+shift+Tab shift+Tab space", .asks = true},
        // Shift+Tab from Cancel passes Ok for Visible Columns, where Space hides the first.
        {.keys = "shift+Tab shift+Tab space"},
        // Tab goes on to Ok, which takes the table.
        {.keys = "Tab space"},
    };
    // The keys typed while the program is kept from running wait for it: it reads them once
    // it runs again.
    bool held = false;
    for (const TableStep& step : steps) {
        SCOPED_TRACE(step.keys);
        if (language.pace == Pace::Busy && !held) {
            program->Stop();
            held = true;
        }
        Press(step.keys);
        if (*step.words)
            Output(std::string("xdotool type --delay 0 '") + step.words + "'");
        if (held && (*step.words || step.asks || &step == std::end(steps) - 1)) {
            program->Continue();
            held = false;
        }
        if (held)
            continue;
        if (*step.words) {
            ASSERT_FALSE(WaitForWindow(textTitle).empty()) << "no cell editor";
            Press("ctrl+Return");
            ASSERT_TRUE(WaitUntil(kPatience, [&] { return !IsShown(textTitle); }))
                << "the cell editor did not take Ctrl+Return";
        }
        if (step.asks) {
            ASSERT_TRUE(WaitUntil(
                kPatience, [&] { return FindWindows(tableTitle).size() == 2; }, 300))
                << "Space did not press Cancel";
            Shot("root", name + "-question");
            Press("Return");
            ASSERT_TRUE(WaitUntil(kPatience, [&] { return FindWindows(tableTitle).size() == 1; }))
                << "No did not go on editing";
        }
        if (IsShown(tableTitle))
            Output("xdotool windowfocus --sync " + editor);
    }
    ASSERT_TRUE(WaitUntil(kPatience, [&] { return !IsShown(tableTitle); })) << "Ok was not reached";

    Output("xdotool windowactivate --sync " + window);
    ASSERT_TRUE(SaveByKeys(file)) << "Ctrl+S saved nothing";
    const SavedTable saved = ReadTable(file);
    EXPECT_EQ(saved.rows, (CellWords{{"A1Y", "A2"}, {"Z", ""}, {"B1", "B2"}}));
    EXPECT_EQ(saved.visible, (std::vector<bool>{false, true}));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ProgramTableEditor,
    testing::Values(TableLanguage{"English", "", "n", "Table Editor", "Text Editor"},
                    TableLanguage{"German", "language=de-de\n", "w", "Tabelleneditor",
                                  "Texteditor"},
                    TableLanguage{"English", "", "n", "Table Editor", "Text Editor", Pace::Busy}),
    [](const testing::TestParamInfo<TableLanguage>& info) { return WalkName(info.param); });

} // namespace
