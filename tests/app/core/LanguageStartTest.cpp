// The main window in German once German was chosen and the program started again: menus,
// pages and the standard buttons, whose labels GTK draws from its own stock items.
#include "tests/app/core/ProgramStart.h"

#include "app/core/StockLabels.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/stockitem.h>

#include <string>
#include <vector>

namespace {

using apptest::Startup;

class GermanStart : public Startup
{};

TEST_F(GermanStart, TheChosenLanguageShowsOnMenusPagesAndStandardButtonsAtTheNextStart)
{
    // The language dialog stores the choice; the next start reads it.
    App().Init();
    App().SetLanguage("de-de");
    RestartApp();
    ASSERT_TRUE(Start({}));
    wxFrame* frame = App().GetWizard()->GetFrame();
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
        (std::vector<wxString>{"&Datei", "&Papierformate", "Einstellu&ngen", "&Internet", "&?"}));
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
