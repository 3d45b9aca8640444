// The text editor's Undo and Redo name the operation they take back or do again, in the
// language of the program: the toolkit's names of the rich text's operations come from the
// language file like every other text.
#include "app/editor/dialogs/CEditTextDialog.h"
#include "app/editor/dialogs/CRichTextCtrl.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/app/wizard/ProgramLanguage.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/toolbar.h>

#include <functional>
#include <string>

namespace {

class TextEditor : public slx::CEditTextDialog
{
public:
    TextEditor() : CEditTextDialog(nullptr, wxDEFAULT_FRAME_STYLE, true) {}
    slx::CRichTextCtrl& Text() { return *textCtrl; }
    /// The labels of the Edit menu's Undo and Redo as the menu shows them when it opens over
    /// the text.
    std::pair<std::string, std::string> UndoAndRedo()
    {
        wxMenu* edit = GetMenuBar()->GetMenu(0);
        edit->UpdateUI(textCtrl);
        return {edit->FindItem(wxID_UNDO)->GetItemLabelText().utf8_string(),
                edit->FindItem(wxID_REDO)->GetItemLabelText().utf8_string()};
    }
};

TEST(UndoNames, TheTextEditorNamesItsOperationsInGerman)
{
    const wizardtest::ProgramLanguage language("de-de");
    ASSERT_TRUE(language.selected);
    const struct
    {
        const char* name;
        std::function<void(slx::CRichTextCtrl&)> change;
        const char* undo;
        const char* redo;
    } cases[] = {
        {"typed", [](slx::CRichTextCtrl& text) { text.WriteText("Hallo"); },
         "Rückgängig: Text einfügen", "Wiederholen: Text einfügen"},
        {"deleted",
         [](slx::CRichTextCtrl& text) {
             text.SetSelection(0, 2);
             text.DeleteSelection();
         },
         "Rückgängig: Löschen", "Wiederholen: Löschen"},
        {"made bold",
         [](slx::CRichTextCtrl& text) {
             text.SelectAll();
             text.ApplyBoldToSelection();
         },
         "Rückgängig: Format ändern", "Wiederholen: Format ändern"},
    };
    auto* editor = new TextEditor;
    editor->Show();
    testsupport::RunEventLoop(200);
    // Nothing done yet: the entries read as the menu's own.
    EXPECT_EQ(editor->UndoAndRedo(),
              std::make_pair(std::string("Rückgängig"), std::string("Wiederholen")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(editor->Text());
        EXPECT_EQ(editor->UndoAndRedo().first, c.undo);
        editor->Text().Undo();
        EXPECT_EQ(editor->UndoAndRedo().second, c.redo);
        editor->Text().Redo();
    }
    editor->Destroy();
    testsupport::RunEventLoop(50);
}

} // namespace
