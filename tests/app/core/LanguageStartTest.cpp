// The main window in German once German was chosen and the program started again: menus,
// pages and the standard buttons, whose labels GTK draws from its own stock items, in every
// kind of message box too.
#include "tests/app/core/ProgramStart.h"

#include "app/core/StockLabels.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/stockitem.h>

#include <string>
#include <vector>

namespace {

using apptest::Startup;

class GermanStart : public Startup
{
protected:
    /// Chooses German as the language dialog does and starts the program again: its main
    /// window, null when it did not start.
    wxFrame* StartInGerman()
    {
        App().Init();
        App().SetLanguage("de-de");
        RestartApp();
        return Start({}) ? App().GetWizard()->GetFrame() : nullptr;
    }
};

TEST_F(GermanStart, TheChosenLanguageShowsOnMenusPagesAndStandardButtonsAtTheNextStart)
{
    // The language dialog stores the choice; the next start reads it.
    wxFrame* frame = StartInGerman();
    ASSERT_NE(frame, nullptr);
    testsupport::RunEventLoop(200);

    EXPECT_EQ(frame->GetTitle(), "Tormelin Vantrel 2009 [unbenannt]");
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    std::vector<wxString> menus;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        menus.push_back(bar->GetMenuLabel(i));
    EXPECT_EQ(
        menus,
        (std::vector<wxString>{"&Datei", "&Papierformate", "Ein&stellungen", "&Internet", "&?"}));
    auto* next = dynamic_cast<wxButton*>(frame->FindWindow("NextButton"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetLabel(), "&Weiter >>");
    auto* hint = dynamic_cast<wxStaticText*>(frame->FindWindow("HintLabel"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->GetLabel().StartsWith("Sie können mehrere Formate")) << hint->GetLabel();

    // The standard buttons: the toolkit's labels and GTK's own stock items alike.
    EXPECT_EQ(wxGetStockLabel(wxID_CANCEL, wxSTOCK_NOFLAGS), "Abbrechen");
    EXPECT_EQ(wxGetStockLabel(wxID_YES), "&Ja");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const struct
    {
        const char* stock;
        const char* label;
    } stock[] = {{"gtk-cancel", "_Abbrechen"},
                 {"gtk-yes", "_Ja"},
                 {"gtk-no", "_Nein"},
                 {"gtk-save", "_Speichern"},
                 {"gtk-open", "Ö_ffnen"}};
    for (const auto& item : stock) {
        SCOPED_TRACE(item.stock);
        GtkStockItem found{};
        ASSERT_TRUE(gtk_stock_lookup(item.stock, &found));
        EXPECT_STREQ(found.label, item.label);
    }
#pragma GCC diagnostic pop
    EXPECT_TRUE(testsupport::CaptureClient(*frame).SaveFile(
        wxString(SCREENSHOT_DIR) + "/german-start.png", wxBITMAP_TYPE_PNG));
    CloseMainWindow();
}

/// The texts of the labels inside the widget, in their order.
void collectLabels(GtkWidget* widget, std::vector<std::string>& labels)
{
    if (GTK_IS_LABEL(widget)) {
        labels.push_back(gtk_label_get_text(GTK_LABEL(widget)));
        return;
    }
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer out) {
                collectLabels(child, *static_cast<std::vector<std::string>*>(out));
            },
            &labels);
}

TEST_F(GermanStart, EveryKindOfMessageBoxNamesItsButtonsInTheProgramsLanguage)
{
    wxFrame* frame = StartInGerman();
    ASSERT_NE(frame, nullptr);
    // Whatever GTK's own translation of its plain button sets says (the system's locale).
    const struct
    {
        long style;
        std::vector<std::string> buttons;
    } cases[] = {
        {wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, {"Nein", "Ja"}},
        {wxYES_NO | wxCANCEL | wxICON_QUESTION, {"Nein", "Abbrechen", "Ja"}},
        {wxOK | wxICON_INFORMATION, {"OK"}},
        {wxOK | wxCANCEL | wxICON_INFORMATION, {"OK", "Abbrechen"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        std::vector<std::string> shown;
        wxMessageDialog box(frame, "Fortfahren?", "Warnung", c.style);
        wxTheApp->CallAfter([&] {
            auto* dialog = GTK_DIALOG(box.GetHandle());
            GtkWidget* buttons = gtk_dialog_get_widget_for_response(dialog, GTK_RESPONSE_NO)
                ? gtk_widget_get_parent(gtk_dialog_get_widget_for_response(dialog, GTK_RESPONSE_NO))
                : gtk_widget_get_parent(
                    gtk_dialog_get_widget_for_response(dialog, GTK_RESPONSE_OK));
            collectLabels(buttons, shown);
            gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
        });
        box.ShowModal();
        EXPECT_EQ(shown, c.buttons);
    }
    CloseMainWindow();
}

TEST(StockLabels, MnemonicsConvertBetweenGtkAndTheToolkit)
{
    const struct
    {
        const char* gtk;
        const char* toolkit;
    } cases[] = {{"_Cancel", "&Cancel"},
                 {"Save _As", "Save &As"},
                 {"a__b", "a_b"},
                 {"R&B", "R&&B"},
                 {"OK", "OK"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gtk);
        EXPECT_EQ(wxutil::StockLabelToToolkit(c.gtk), c.toolkit);
        EXPECT_EQ(wxutil::ToolkitLabelToStock(c.toolkit), c.gtk);
    }
}

} // namespace
