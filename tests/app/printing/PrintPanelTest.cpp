// The print page in a real window: sheets side by side with their buttons, swapping an item
// to a free position with a click, the ways of printing one sheet with its copies, and the
// warning before printing directly on a disc.
#include "app/printing/CPrintPanel.h"
#include "app/printing/CPrintPreview.h"
#include "app/printing/CPrintPreviewXmlHandler.h"
#include "app/printing/CPrintout.h"
#include "app/printing/CPrintoutPrinter.h"
#include "app/printing/wxCustomButton.h"

#include "app/document/CFormatsManager.h"
#include "app/document/CGraphicButtonSwap.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicHotspot.h"
#include "app/document/CGraphicRectangle.h"
#include "app/document/CProject.h"
#include "app/paint/CPaintInfo.h"
#include "tests/app/core/ModelTextSupport.h"
#include "tests/app/document/ProjectFixtures.h"
#include "tests/app/printing/GreyPages.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/app/wizard/flow/FlowTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/printdlg.h>
#include <wx/spinctrl.h>
#include <wx/sstream.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace slx {
namespace {

// Registered while the program's globals are built, so before any test runs. GoogleTest takes
// ownership of the environment and deletes it itself, so nothing here frees the pointer.
const testing::Environment* const resources =
    testing::AddGlobalTestEnvironment(new flowtest::StagedResources);

// Tests compare preview pixels with these two colours exactly, and Classify accepts a distance
// below 40 per channel. Their reds lie 180 apart and neither is near grey, so a pixel cannot match
// both or pass for a crop mark. Keep such distances when choosing other colours.
const wxColour kJewelColour(220, 40, 40);
const wxColour kDiscColour(40, 60, 220);

/// Answers message boxes with `boxAnswer` and print dialogs with `printAnswer` (wxID_NONE
/// lets the system dialog show); logs each in order as "box <title>" or "print <pages of the
/// job>".
class PrintRecorder : public testsupport::DialogRecorder
{
public:
    explicit PrintRecorder(int boxAnswer = wxID_OK) : DialogRecorder(boxAnswer) {}

    std::vector<std::string> log;
    // Cancelling is the default, so a test can drive the page up to the print dialog without
    // sending a job to a printer.
    int printAnswer = wxID_CANCEL;

protected:
    // Print dialogs are answered here and do not reach the base class; other dialogs are logged by
    // title and then answered by it. The number logged is the highest page of the job, so "print
    // 2" means two pages were laid out. As both kinds go into one log, a test can also check that
    // a warning came before the print dialog.
    int Enter(wxDialog* dialog) override
    {
        if (auto* print = dynamic_cast<wxPrintDialogBase*>(dialog)) {
            log.push_back("print " + std::to_string(print->GetPrintDialogData().GetMaxPage()));
            return printAnswer;
        }
        log.push_back("box " + dialog->GetTitle().ToStdString());
        return DialogRecorder::Enter(dialog);
    }
};

/// The toplevel window's pixels, its tool bar and decorations drawn by GTK included.
bool SaveWindowPicture(GtkWidget* widget, const wxString& file)
{
    GdkWindow* window = gtk_widget_get_window(widget);
    // The returned picture is a new reference owned by this function, or null when the window
    // cannot be read. Null makes the result false, and the reference is dropped on either outcome
    // of the save.
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window),
                                                   gdk_window_get_height(window));
    const bool saved = pixels && gdk_pixbuf_save(pixels, file.utf8_str(), "png", nullptr, nullptr);
    if (pixels)
        g_object_unref(pixels);
    return saved;
}

/// GTK's print dialog while it is on the screen; null otherwise.
GtkWidget* ShownPrintDialog()
{
    GtkWidget* dialog = nullptr;
    // The list itself belongs to the caller but its widgets do not, so the list is freed and the
    // dialog is returned as a borrowed pointer. A dialog that is created but not yet mapped is
    // passed over.
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (GTK_IS_PRINT_UNIX_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
            dialog = GTK_WIDGET(w->data);
    g_list_free(windows);
    return dialog;
}

/// Waits for GTK's print dialog, lets it settle, notes its page choice, saves its picture and
/// cancels it.
struct PrintDialogShot
{
    // Counted in polls. With the timer set to 100 ms, 15 polls give the dialog about 1.5 seconds
    // to finish drawing.
    static constexpr int kSettleTicks = 15;
    // The division by 100 assumes the 100 ms interval given to g_timeout_add; another interval
    // there would change how long the poll waits.
    static constexpr int kGiveUpTicks = testsupport::kPatience / 100;

    wxString file;
    int ticks = 0;
    int shownTicks = 0;
    // True once Poll has removed its own timer. A test must remove the timer itself while this is
    // false, because the timer holds a pointer to this object on the test's stack.
    bool done = false;
    bool allPages = false;
    int copies = 0;
    bool saved = false;

    // Called by a GLib timer from inside the dialog's own modal loop, while the test is still
    // blocked in PrintSheet. The object to fill comes in through `data`, and the return value
    // decides whether the timer lives on.
    static gboolean Poll(gpointer data)
    {
        auto* shot = static_cast<PrintDialogShot*>(data);
        GtkWidget* dialog = ShownPrintDialog();
        if (++shot->ticks > kGiveUpTicks) {
            shot->done = true;
            return G_SOURCE_REMOVE;
        }
        // The test for the dialog comes first, so polls before it appears do not count towards
        // settling.
        if (!dialog || ++shot->shownTicks < kSettleTicks)
            return G_SOURCE_CONTINUE;
        // The settings are a fresh object to be released here. They and the picture are taken
        // before the response is sent, since the response closes the dialog.
        GtkPrintSettings* settings =
            gtk_print_unix_dialog_get_settings(GTK_PRINT_UNIX_DIALOG(dialog));
        shot->allPages = gtk_print_settings_get_print_pages(settings) == GTK_PRINT_PAGES_ALL;
        shot->copies = gtk_print_settings_get_n_copies(settings);
        g_object_unref(settings);
        shot->saved = SaveWindowPicture(dialog, shot->file);
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        shot->done = true;
        return G_SOURCE_REMOVE;
    }
};

/// Waits for GTK's print dialog, chooses its "Print to File" printer with `copies` copies into
/// `file` and prints; `writtenFile` is where the dialog then said it writes.
struct PrintToFileAnswer
{
    static constexpr int kSettleTicks = 15;
    static constexpr int kGiveUpTicks = testsupport::kPatience / 100;

    std::string file;
    int copies = 1;
    int ticks = 0;
    int shownTicks = 0;
    // Splits the work over several polls: the settings are handed over once, and later polls wait
    // for the printer they ask for to become the selected one.
    bool settingsGiven = false;
    bool answered = false;
    bool done = false;
    std::string writtenFile;

    // Drives the dialog in two stages from a timer inside its modal loop. Once the dialog has
    // settled, the first stage fills in printer, copies and file; the second waits until GTK has
    // selected that printer, reads back the output file and presses OK. At the time limit it
    // cancels a dialog still open, so that PrintSheet can return, and `answered` stays false.
    static gboolean Poll(gpointer data)
    {
        auto* answer = static_cast<PrintToFileAnswer*>(data);
        GtkWidget* dialog = ShownPrintDialog();
        if (++answer->ticks > kGiveUpTicks) {
            answer->done = true;
            if (dialog)
                gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
            return G_SOURCE_REMOVE;
        }
        if (!dialog || ++answer->shownTicks < kSettleTicks)
            return G_SOURCE_CONTINUE;
        auto* printDialog = GTK_PRINT_UNIX_DIALOG(dialog);
        if (!answer->settingsGiven) {
            // The dialog's present settings are changed and given back, rather than replaced by
            // new ones, so choices not touched here stay as the page set them.
            GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(printDialog);
            gtk_print_settings_set_printer(settings, "Print to File");
            gtk_print_settings_set_n_copies(settings, answer->copies);
            const std::string uri = "file://" + answer->file;
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri.c_str());
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
            gtk_print_unix_dialog_set_settings(printDialog, settings);
            g_object_unref(settings);
            answer->settingsGiven = true;
            // GTK lists its printers asynchronously, so the wanted one may not be selected yet
            // when the settings have just been given. Control goes back to the dialog's loop
            // before the selection is checked.
            return G_SOURCE_CONTINUE;
        }
        // Pressing OK with another printer selected would send the job there. The comparison uses
        // GTK's English printer name, so under a translated interface it would not match and the
        // poll would run to its limit.
        GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(printDialog);
        if (!printer || std::string(gtk_printer_get_name(printer)) != "Print to File")
            return G_SOURCE_CONTINUE;
        // The output file is read back from the dialog instead of assuming `file`, so the test
        // looks where the dialog really writes. Without an output URI `writtenFile` stays empty.
        GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(printDialog);
        if (const char* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI))
            answer->writtenFile = wxFileName::URLToFileName(uri).GetFullPath().utf8_string();
        g_object_unref(settings);
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        answer->answered = true;
        answer->done = true;
        return G_SOURCE_REMOVE;
    }
};

/// The pages of a PDF file as pdfinfo counts them; 0 when it reads none.
int PdfPages(const std::string& file)
{
    wxArrayString output;
    // Waits for pdfinfo but leaves the application's windows enabled. A missing or half-written
    // file makes pdfinfo fail and gives 0, which lets callers poll this function until the print
    // job has finished writing.
    if (wxExecute("pdfinfo \"" + wxString::FromUTF8(file) + "\"", output,
                  wxEXEC_SYNC | wxEXEC_NODISABLE)
        != 0)
        return 0;
    for (const wxString& line : output) {
        long pages = 0;
        // From "Pages:           2" Mid(6) drops the label, Trim(false) strips the leading blanks
        // and ToLong reads 2. "Page size:" does not match because of the "s" before the colon.
        if (line.StartsWith("Pages:") && line.Mid(6).Trim(false).ToLong(&pages))
            return static_cast<int>(pages);
    }
    return 0;
}

// Holds one project and one window showing it. Tests first fill the project, through Open, or
// Design and UseFormat, and then call ShowPage, which hands the panel a plain pointer to the
// project; the project therefore stays a member for as long as the window is used. The helpers
// below turn sheet millimetres into preview pixels, so tests can click and sample by position on
// the paper.
class PrintPanelTest : public testing::Test
{
protected:
    void SetUp() override { testing_support::LoadShippedFormats(); }
    void TearDown() override
    {
        // A test that opens several windows destroys each itself and sets the pointer to null, so
        // that nothing is destroyed twice here.
        if (m_frame)
            m_frame->Destroy();
        // Destroy puts off deleting a top-level window until the event loop is idle; without this
        // run the window would still be there in the next test.
        testsupport::RunEventLoop(50);
    }

    /// Designs each (target, format) with one solid fill per item and opens the page on the
    /// project the way the page flow does.
    void Open(const std::vector<std::pair<int, const char*>>& designs)
    {
        m_project = CProject::Create();
        for (const auto& [target, formatId] : designs)
            Design(target, formatId, target == TargetType::Disc ? kDiscColour : kJewelColour);
        ShowPage();
    }

    /// Opens the page on the project in a frame of `size`.
    void ShowPage(const wxSize& size = wxSize(1000, 640))
    {
        // The page is entered before its tool bar is filled, and the tool bar is realised after
        // that, because wxWidgets shows added tools only once Realize has run. The closing run of
        // the event loop gets the window mapped and painted, which the simulated clicks and the
        // copied pixels depend on.
        m_frame = new wxFrame(nullptr, wxID_ANY, "Print", wxPoint(0, 0), size);
        m_panel = new CPrintPanel(m_frame);
        // A failed ASSERT leaves just this helper, not the test that called it. That is why
        // callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(m_panel->CanEnterPage(m_project.get(), 0, 1));
        m_panel->EnterPage(m_project.get());
        m_panel->CreateToolBarItems(m_frame->CreateToolBar());
        m_frame->GetToolBar()->Realize();
        m_frame->Show();
        m_frame->Raise();
        testsupport::RunEventLoop(300);
    }

    /// A jewel-case sheet (front and back) and a disc-label sheet with one of its two slots
    /// filled.
    void OpenTwoSheets()
    {
        Open({{TargetType::JewelCase, "a4.jewel-case"}, {TargetType::Disc, "a4.disc"}});
    }

    void Design(int target, const char* formatId, const wxColour& colour)
    {
        // The format comes first because it decides which items the document has; the loop then
        // reads their outlines for the size of each fill.
        ASSERT_NO_FATAL_FAILURE(UseFormat(target, formatId));
        auto document = m_project->GetDocument(target);
        for (int i = 0; i < document->GetItemCount(); ++i) {
            const CSheetItemFormat& outline = *document->GetItem(i)->GetFormat();
            document->GetItem(i)->GetDocument()->AddElement(CGraphicRectangle::Create(
                *wxTRANSPARENT_PEN, wxBrush(colour), 0, 0, outline.width, outline.height));
        }
    }

    void UseFormat(int target, const char* formatId)
    {
        auto document = m_project->GetDocument(target);
        document->enabled = true;
        tovu::P<CDocumentFormat> format(CFormatsManager::GetInstance()->FindFormat(formatId));
        ASSERT_TRUE(format) << formatId;
        document->SetFormat(format);
    }

    tovu::P<CPrintoutSheet> Sheet(int index) const
    {
        return m_panel->GetPrintoutDocument()->GetSheet(index);
    }

    /// The preview's window pixel of a point in millimetres on sheet `sheet`; a sheet starts
    /// where its button starts.
    wxPoint At(int sheet, double x, double y) const
    {
        // The button's left edge is a window pixel, so it is first taken back to millimetres; x is
        // added there and the sum goes through the view matrix again. For a sheet starting at 220
        // mm, x = 5 gives the pixel of 225 mm. The y passed to WindowToWorld does not matter, as
        // just the x of its result is used.
        CPrintPreview* preview = m_panel->GetPreview();
        const double left =
            preview
                ->WindowToWorld(ttm::CPoint(m_panel->GetSheetButtons()[sheet]->GetPosition().x, 0))
                .x;
        const ttm::CPoint p = preview->GetViewMatrix().transformPoint(ttm::CPoint(left + x, y));
        return wxPoint(wxRound(p.x), wxRound(p.y));
    }

    /// A point on the printed ring of slot `slot` of sheet `sheet`, right of its hole.
    wxPoint OnRing(int sheet, int slot) const
    {
        // Measured 40 mm from the centre, which must still lie inside the outline and clear of the
        // swap button in the middle. On a label 120 mm wide the edge is 60 mm out, leaving 20 mm
        // to spare.
        const CSheetItemFormat& outline = *Sheet(sheet)->GetSlot(slot)->GetOutline();
        return At(sheet, outline.leftDistance + outline.width / 2 + 40,
                  outline.topDistance + outline.height / 2);
    }

    // On a free slot this is where the swap button stands, so clicking here moves an item into the
    // slot.
    wxPoint SlotCentre(int sheet, int slot) const
    {
        const CSheetItemFormat& outline = *Sheet(sheet)->GetSlot(slot)->GetOutline();
        return At(sheet, outline.leftDistance + outline.width / 2,
                  outline.topDistance + outline.height / 2);
    }

    // Copies what the window has painted so far and does not trigger a repaint. After a change the
    // event loop must run first, or the old picture is read.
    wxImage PreviewPixels() const
    {
        CPrintPreview* preview = m_panel->GetPreview();
        const wxSize size = preview->GetClientSize();
        wxBitmap bitmap(size);
        {
            wxClientDC source(preview);
            // Both device contexts end with this block, so the bitmap is no longer selected into
            // one when it is turned into an image.
            wxMemoryDC target(bitmap);
            target.Blit(0, 0, size.x, size.y, &source, 0, 0);
        }
        return bitmap.ConvertToImage();
    }

    // Does no range check: the point has to lie inside the image, so the sheet must be in view.
    static wxColour ColourAt(const wxImage& image, const wxPoint& p)
    {
        return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
    }

    void Click(wxWindow* window, const wxPoint& at)
    {
        // The simulator works in screen coordinates, hence the conversion. The first pause lets
        // the window see the pointer arrive before the button goes down; the second lets the
        // click, and a dialog it opens, be handled and the result be painted.
        wxUIActionSimulator sim;
        sim.MouseMove(window->ClientToScreen(at));
        testsupport::RunEventLoop(50);
        sim.MouseClick();
        testsupport::RunEventLoop(300);
    }

    void SetCopies(int copies)
    {
        auto* spin = dynamic_cast<wxSpinCtrl*>(wxWindow::FindWindowByName("copies", m_frame));
        ASSERT_TRUE(spin);
        // Setting the value from code sends no event, so the tests rely on the page reading the
        // control at the moment it prints.
        spin->SetValue(copies);
    }

    void Screenshot(const char* name)
    {
        testsupport::RunEventLoop(200);
        EXPECT_TRUE(
            SaveWindowPicture(m_frame->GetHandle(), wxString(TEST_OUTPUT_DIR) + "/" + name));
    }

    tovu::P<CProject> m_project;
    wxFrame* m_frame = nullptr;
    // A child of the frame and deleted with it, so the pointer is valid only until the frame goes;
    // ShowPage sets it anew.
    CPrintPanel* m_panel = nullptr;
};

TEST_F(PrintPanelTest, ShowsEverySheetSideBySideWithItsButtonAndMenuEntry)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwoSheets());
    Screenshot("print-page.png");
    ASSERT_EQ(m_panel->GetPrintoutDocument()->GetSheetCount(), 2);
    EXPECT_EQ(CPrintPanel::GetSheetLabel(*Sheet(0)), "Jewel Case (Front+Back)");

    const auto& buttons = m_panel->GetSheetButtons();
    ASSERT_EQ(buttons.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(buttons[i]->IsShown());
        EXPECT_EQ(buttons[i]->GetLabel(), "Print");
        // The button spans its sheet: both sheets are A4 portrait.
        EXPECT_NEAR(buttons[i]->GetSize().x, At(i, 210, 0).x - At(i, 0, 0).x, 1);
    }
    // GetRight is the last pixel inside the rectangle, so a strict "less than" means the two
    // buttons share no pixel column.
    EXPECT_LT(buttons[0]->GetRect().GetRight(), buttons[1]->GetPosition().x);

    // Each sheet shows its own items in their slots.
    const wxImage pixels = PreviewPixels();
    const CSheetItemFormat& front = *Sheet(0)->GetSlot(0)->GetOutline();
    EXPECT_EQ(ColourAt(pixels, At(0, front.leftDistance + 10, front.topDistance + 10)),
              kJewelColour);
    EXPECT_EQ(ColourAt(pixels, OnRing(1, 0)), kDiscColour);

    wxMenuBar bar;
    // Menu entries carry consecutive ids starting at kCommandPrintSheet, one per sheet in sheet
    // order. The bar is not attached to the frame; it is there to collect the menu.
    m_panel->CreateMenus(&bar);
    ASSERT_EQ(bar.GetMenuCount(), 1u);
    const wxMenu* menu = bar.GetMenu(0);
    ASSERT_EQ(menu->GetMenuItemCount(), 2u);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(menu->FindItem(CPrintPanel::kCommandPrintSheet + i)->GetItemLabelText(),
                  "Print " + Sheet(i)->GetItemNames());
}

TEST_F(PrintPanelTest, TranslatedButtonTextTakesTheSheetLabelByPlaceholderOnly)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwoSheets());
    struct Case
    {
        const char* name;
        const char* text;
        bool labelled;
    };
    // The second case guards against using the translated text as a printf format: "%s %d" would
    // then read arguments nobody passed. It has to appear on the button unchanged.
    const std::vector<Case> cases = {
        {"Placeholder", "Drucke %ITEMS%", true},
        {"PrintfFormat", "Drucke %s %d", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedTranslations texts({{"slx.CPrintPanel.Print", c.text}});
        // The buttons exist already, so their text has to be refreshed while the replacement texts
        // are in force.
        m_panel->UpdatePreview();
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(m_panel->GetSheetButtons()[i]->GetLabel(),
                      c.labelled ? "Drucke " + CPrintPanel::GetSheetLabel(*Sheet(i))
                                 : wxString(c.text));
    }
}

TEST_F(PrintPanelTest, ClickingTheSwapButtonMovesTheItemToTheFreeSlot)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwoSheets());
    // The sheet is held across the clicks on purpose: the swap has to change this very sheet
    // rather than put a new one in its place.
    const auto disc = Sheet(1);
    ASSERT_EQ(disc->GetSlotCount(), 2);
    const auto item = disc->GetSlot(0)->GetItem();
    ASSERT_TRUE(item);
    ASSERT_TRUE(disc->GetSlot(1)->IsFree());
    // Checked before the click as well; otherwise a colour that had been on the second slot from
    // the start would pass as a successful move.
    EXPECT_NE(ColourAt(PreviewPixels(), OnRing(1, 1)), kDiscColour);

    Click(m_panel->GetPreview(), SlotCentre(1, 1));
    EXPECT_TRUE(disc->GetSlot(0)->IsFree());
    EXPECT_EQ(disc->GetSlot(1)->GetItem(), item);
    const wxImage moved = PreviewPixels();
    EXPECT_NE(ColourAt(moved, OnRing(1, 0)), kDiscColour);
    EXPECT_EQ(ColourAt(moved, OnRing(1, 1)), kDiscColour);
    Screenshot("print-page-swapped.png");

    // The button now stands on the slot that became free.
    Click(m_panel->GetPreview(), SlotCentre(1, 0));
    EXPECT_EQ(disc->GetSlot(0)->GetItem(), item);
    EXPECT_TRUE(disc->GetSlot(1)->IsFree());

    // A swap command whose control is no swap button changes nothing.
    wxLogNull quiet;
    // The command id alone says "swap", but the control sent with it is a plain hotspot that names
    // no slots. The item must stay where the last click left it.
    const auto hotspot = CGraphicHotspot::Create(0, 0, 10, 10);
    m_panel->GetPreview()->NotifyControlCommand(CPrintPanel::kCommandSwap, hotspot.get());
    EXPECT_EQ(disc->GetSlot(0)->GetItem(), item);
}

TEST_F(PrintPanelTest, SheetButtonsAndMenuEntriesPrintTheirSheetWithTheChosenCopies)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwoSheets());
    struct Case
    {
        const char* name;
        /// A sheet button's index, or -1 for the menu entry.
        int button;
        int menuId;
        int copies;
        /// The jewel case takes a sheet per copy, the disc labels two copies a sheet.
        std::vector<std::string> log;
    };
    // The sheet's index is added to this id. With two sheets, first + 2 names a sheet that does
    // not exist, and the last case expects no dialog for it.
    const int first = CPrintPanel::kCommandPrintSheet;
    const std::vector<Case> cases = {
        {"JewelButton", 0, 0, 1, {"print 1"}},
        {"JewelButtonCopies", 0, 0, 3, {"print 3"}},
        {"DiscButtonCopies", 1, 0, 3, {"print 2"}},
        {"DiscMenuCopies", -1, first + 1, 4, {"print 2"}},
        {"JewelMenuCopies", -1, first, 2, {"print 2"}},
        {"MenuBeyondTheSheets", -1, first + 2, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCopies(c.copies);
        // Made anew for each case, so each log starts empty. Its default answer cancels the print
        // dialog, so the job ends after being counted.
        PrintRecorder dialogs;
        if (c.button >= 0) {
            wxCustomButton* button = m_panel->GetSheetButtons()[c.button];
            Click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
        } else {
            wxCommandEvent menu(wxEVT_MENU, c.menuId);
            // The event is handled before this call returns, so the log can be read straight away
            // without running the event loop.
            m_panel->GetEventHandler()->ProcessEvent(menu);
        }
        EXPECT_EQ(dialogs.log, c.log);
    }
}

TEST_F(PrintPanelTest, SheetPrintsFromItsRightClickMenuNotFromALeftClick)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwoSheets());
    SetCopies(3);
    CPrintPreview* preview = m_panel->GetPreview();
    // Paper of the disc sheet, off its items.
    const wxPoint corner = At(1, 5, 5);
    wxBitmap one(1, 1);
    wxMemoryDC dc(one);
    CPaintInfo info;
    // HitTest wants a paint context. A memory context on a bitmap of one pixel supplies it without
    // touching the window, and the preview's own matrix maps the clicked pixel to the sheet.
    info.dc = &dc;
    info.matrix = preview->GetViewMatrix();
    // This handle keeps the hit element alive while `hotspot`, a plain pointer to the same object,
    // is used further down.
    const tovu::P<CGraphicBase> hit =
        preview->HitTest(corner.x, corner.y, info, CView::kHitTestMask);
    auto* hotspot = dynamic_cast<CGraphicHotspot*>(hit.get());
    ASSERT_TRUE(hotspot);
    EXPECT_EQ(hotspot->GetCommandId(), CPrintPanel::kCommandPrintSheet + 1);
    EXPECT_EQ(hotspot->GetHint(), Sheet(1)->GetItemNames());

    PrintRecorder dialogs;
    Click(preview, corner);
    EXPECT_TRUE(dialogs.log.empty());

    wxMenu menu;
    preview->FillRightClickMenu(menu, corner.x, corner.y, hotspot);
    const wxMenuItem* entry = menu.FindItem(CEditor::kIdControlCommand);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->GetItemLabelText(), "Print " + Sheet(1)->GetItemNames());
    // The event carries just the shared control command and no sheet, so the preview has to
    // remember the control for which the menu was filled. The log shows which sheet was taken:
    // three copies need two disc sheets, but would need three of the jewel case.
    wxCommandEvent chosen(wxEVT_MENU, CEditor::kIdControlCommand);
    preview->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(dialogs.log, std::vector<std::string>{"print 2"});
}

TEST_F(PrintPanelTest, SystemPrintDialogOpensWithAllPagesOfTheCopies)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwoSheets());
    SetCopies(2);
    PrintDialogShot shot;
    shot.file = wxString(TEST_OUTPUT_DIR) + "/print-dialog.png";
    // Started before PrintSheet, because that call blocks in the dialog's modal loop and the timer
    // is what closes it again.
    const guint poll = g_timeout_add(100, &PrintDialogShot::Poll, &shot);
    PrintRecorder dialogs;
    // With wxID_NONE the recorder logs the dialog and then lets the real one appear, which the
    // timer needs to find.
    dialogs.printAnswer = wxID_NONE;
    m_panel->PrintSheet(0);
    // A timer that has finished removed itself, and GLib warns about removing an unknown id. One
    // still running must go before `shot` leaves the stack.
    if (!shot.done)
        g_source_remove(poll);
    EXPECT_EQ(dialogs.log, std::vector<std::string>{"print 2"});
    EXPECT_TRUE(shot.saved);
    EXPECT_TRUE(shot.allPages);
    // The dialog starts from the page's count; the copies are laid out on the pages.
    EXPECT_EQ(shot.copies, 2);
}

TEST_F(PrintPanelTest, CopiesChosenInThePrintDialogAreLaidOutAndPrintedOnce)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwoSheets());
    const ScratchFolder scratch;
    PrintToFileAnswer answer;
    answer.file = scratch / "copies.pdf";
    answer.copies = 3;
    const guint poll = g_timeout_add(100, &PrintToFileAnswer::Poll, &answer);
    // No recorder is installed here, so the system dialog opens and is answered by the timer. The
    // count of 3 is entered in that dialog, not on the page.
    m_panel->PrintSheet(1);
    if (!answer.done)
        g_source_remove(poll);
    ASSERT_TRUE(answer.answered);
    // The disc labels take two copies a sheet: three copies fill two pages.
    int pages = 0;
    // The job is written after the dialog has closed, so the file is polled until pdfinfo can read
    // it. Applying the copies a second time while printing would give six pages instead of two.
    EXPECT_TRUE(testsupport::WaitFor("the PDF file", [&] {
        pages = PdfPages(answer.writtenFile);
        return pages > 0;
    }));
    EXPECT_EQ(pages, 2) << answer.writtenFile;
}

TEST_F(PrintPanelTest, SystemPrintDialogPrintsEveryItemWhereItsFormatPlacesIt)
{
    struct Case
    {
        const char* name;
        int target;
        const char* format;
    };
    const std::vector<Case> cases = {
        {"Landscape", TargetType::DVDCase, "a4.dvd-case"},
        {"Portrait", TargetType::JewelCase, "a4.jewel-case"},
    };
    constexpr int kDpi = 150;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_project = CProject::Create();
        ASSERT_NO_FATAL_FAILURE(UseFormat(c.target, c.format));
        // Each item filled past its bleed, which the mask cuts back.
        auto document = m_project->GetDocument(c.target);
        for (int i = 0; i < document->GetItemCount(); ++i) {
            const CSheetItemFormat& outline = *document->GetItem(i)->GetFormat();
            // The fill goes 2 mm beyond the bleed on each side, so the edge found on the print is
            // the mask's and not the rectangle's own. With a bleed of 3 mm it starts at -5 and is
            // 10 mm wider than the outline.
            const double past = outline.backgroundOverlap + 2;
            document->GetItem(i)->GetDocument()->AddElement(
                CGraphicRectangle::Create(*wxTRANSPARENT_PEN, *wxBLACK_BRUSH, -past, -past,
                                          outline.width + 2 * past, outline.height + 2 * past));
        }
        ASSERT_NO_FATAL_FAILURE(ShowPage());
        const ScratchFolder scratch;
        PrintToFileAnswer answer;
        answer.file = scratch / "sheet.pdf";
        const guint poll = g_timeout_add(100, &PrintToFileAnswer::Poll, &answer);
        m_panel->PrintSheet(0);
        if (!answer.done)
            g_source_remove(poll);
        ASSERT_TRUE(answer.answered);
        EXPECT_TRUE(
            testsupport::WaitFor("the PDF file", [&] { return PdfPages(answer.writtenFile) > 0; }));
        const auto pages =
            testing_support::RasterisePages(answer.writtenFile, 1, 1, kDpi, scratch.path(), "page");
        ASSERT_EQ(pages.size(), 1u);
        // At 150 dpi a millimetre is about 5.9 pixels, so one pixel covers some 0.17 mm. The 0.1
        // mm allowed below is thus less than a pixel.
        const testing_support::GreyPage page(pages[0], kDpi / 25.4);
        ASSERT_TRUE(page.IsOk());
        const auto sheet = Sheet(0);
        for (int j = 0; j < sheet->GetSlotCount(); ++j) {
            const CSheetItemFormat& outline = *sheet->GetSlot(j)->GetOutline();
            SCOPED_TRACE(outline.GetDisplayName());
            const ttm::CRect area = testing_support::PrintedArea(outline);
            const testing_support::PrintedEdges edges = testing_support::MeasureEdges(
                page, area.x + area.width / 2, area.y + area.height / 2, area.x, area.y, area.width,
                area.height, 3);
            // Each edge is optional and has to be present before it is dereferenced below; a fill
            // that did not print fails here.
            ASSERT_TRUE(edges.left && edges.right && edges.top && edges.bottom);
            EXPECT_NEAR(*edges.left, area.x, 0.1);
            EXPECT_NEAR(*edges.right, area.right(), 0.1);
            EXPECT_NEAR(*edges.top, area.y, 0.1);
            EXPECT_NEAR(*edges.bottom, area.bottom(), 0.1);
        }
        // ShowPage overwrites m_frame in the next round, so this window has to be destroyed first
        // or TearDown would no longer know of it.
        m_frame->Destroy();
        m_frame = nullptr;
    }
}

TEST_F(PrintPanelTest, PrintingListsWhatWillNotPrintAsDesignedFirst)
{
    m_project = CProject::Create();
    ASSERT_NO_FATAL_FAILURE(Design(TargetType::JewelCase, "a4.jewel-case", kJewelColour));
    auto text = CGraphicText::Create();
    text->SetRichTextBuffer(*testing_support::PlainText("Far too many words for so small a frame"));
    // Around the centre (30, 30) the frame reaches from 20 to 40 mm across and from 27.5 to 32.5
    // mm down, far too small for the sentence.
    text->SetSize(20, 5);
    text->SetCenter(30, 30);
    m_project->GetDocument(TargetType::JewelCase)->GetItem(0)->GetDocument()->AddElement(text);
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    struct Case
    {
        const char* name;
        int answer;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {"GoBack", wxID_CANCEL, {"box Before Printing"}},
        {"PrintAnyway", wxID_OK, {"box Before Printing", "print 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's answer goes to the message box. The print dialog keeps its default answer, so
        // "print 1" shows that it was reached, not that something was printed.
        PrintRecorder dialogs(c.answer);
        m_panel->PrintSheet(0);
        EXPECT_EQ(dialogs.log, c.log);
        ASSERT_FALSE(dialogs.GetShown().empty());
        EXPECT_NE(dialogs.GetShown()[0].message.Find(
                      "Text \"Far too many words for so small a frame\" on Jewel Case (Front): "
                      "the end of the text does not fit its frame"),
                  wxNOT_FOUND)
            << dialogs.GetShown()[0].message;
    }
}

TEST_F(PrintPanelTest, CutMarksBoxAddsCropMarksExceptOnDirectDiscSheets)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, const char*>> designs;
        bool marksShown;
    };
    const std::vector<Case> cases = {
        {"Paper", {{TargetType::JewelCase, "a4.jewel-case"}}, true},
        {"DirectDisc", {{TargetType::Disc, "disc.120-22"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Open(c.designs));
        // Taken before the box is touched, as the count that has to remain once the marks are on.
        const int sheetElements = m_panel->GetPreview()->GetDocument()->GetCount();
        wxWindow* box = wxWindow::FindWindowByName("check", m_frame);
        ASSERT_TRUE(box);
        // On, off and on again: the marks come as one layer over the items, once, and never
        // into the sheets' document.
        Click(box, wxPoint(8, box->GetSize().y / 2));
        const int with = m_panel->GetPreview()->GetLayerCount();
        EXPECT_EQ(m_panel->GetPreview()->GetDocument()->GetCount(), sheetElements);
        Click(box, wxPoint(8, box->GetSize().y / 2));
        // `with` was read while the box was on and the count here is read while it is off. On
        // paper the difference is the one layer of marks; on a direct disc sheet there is none.
        EXPECT_EQ(with, m_panel->GetPreview()->GetLayerCount() + (c.marksShown ? 1 : 0));
        // The third click leaves the box on, and LeavePage then has to store that state in the
        // project, for the direct disc sheet too, although no marks were drawn there.
        Click(box, wxPoint(8, box->GetSize().y / 2));
        m_panel->LeavePage(m_project.get());
        EXPECT_TRUE(m_project->printCutmarks);
        EXPECT_TRUE(m_project->printColoured);
        m_frame->Destroy();
        m_frame = nullptr;
    }
}

TEST_F(PrintPanelTest, DirectDiscSheetWarnsBeforeThePrintDialog)
{
    ASSERT_NO_FATAL_FAILURE(Open({{TargetType::Disc, "disc.120-22"}}));
    ASSERT_EQ(m_panel->GetSheetButtons().size(), 1u);
    EXPECT_EQ(m_panel->GetSheetButtons()[0]->GetLabel(), "Print on CD");
    Screenshot("print-page-disc.png");
    // Changing the printer name through this handle must reach PrintSheet, so it has to be the
    // same format object that the sheet refers to.
    tovu::P<CDocumentFormat> format = Sheet(0)->GetDocumentFormat();
    struct Case
    {
        const char* name;
        const char* printer;
        int answer;
        // The wording depends on the format's printer name: when it is empty the general sentence
        // is shown, otherwise the sentence names the printer.
        const char* says;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {"Confirmed",
         "",
         wxID_OK,
         "created for direct printing on discs.",
         {"box Warning", "print 1"}},
        {"CancelledWithPrinter",
         "Stylus Photo",
         wxID_CANCEL,
         "direct printing on discs with the Stylus Photo printer.",
         {"box Warning"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        format->printerName = c.printer;
        PrintRecorder dialogs(c.answer);
        m_panel->PrintSheet(0);
        EXPECT_EQ(dialogs.log, c.log);
        ASSERT_FALSE(dialogs.GetShown().empty());
        EXPECT_NE(dialogs.GetShown()[0].message.Find(c.says), wxNOT_FOUND);
    }
    format->printerName.clear();
}

/// What a pixel shows, told apart by colour: a design's colours, the crop marks' grey, the
/// paper, or anything else (edges, text, mixtures).
enum class Shown { Fill, Marker, Mark, Paper, Other };

// The two design colours are tested first, then the greys. A pixel counts as grey when red and
// green, and green and blue, differ by less than 20; a red of 81 to 175 is then a mark and one
// above 225 is paper. Values in between or darker are Other, and so is a point outside the image,
// which lets callers search across its border.
Shown Classify(const wxImage& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
        return Shown::Other;
    const int r = image.GetRed(x, y);
    const int g = image.GetGreen(x, y);
    const int b = image.GetBlue(x, y);
    const auto near = [&](const wxColour& c) {
        return std::abs(r - c.Red()) < 40 && std::abs(g - c.Green()) < 40
            && std::abs(b - c.Blue()) < 40;
    };
    if (near(kJewelColour))
        return Shown::Fill;
    if (near(kDiscColour))
        return Shown::Marker;
    const bool grey = std::abs(r - g) < 20 && std::abs(g - b) < 20;
    if (grey && r > 80 && r < 176)
        return Shown::Mark;
    if (grey && r > 225)
        return Shown::Paper;
    return Shown::Other;
}

/// An image with the mapping of sheet millimetres to its pixels.
struct SheetPicture
{
    wxImage image;
    ttm::CMatrix toPixels;

    /// Whether the picture shows `what` within `radius` pixels of the sheet point.
    bool ShowsNear(const ttm::CPoint& mm, Shown what, int radius) const
    {
        const ttm::CPoint p = toPixels.transformPoint(mm);
        // Rounded down instead of cast directly, since a cast cuts towards zero: a point at -0.4
        // would land on pixel 0, although it lies outside the image.
        const int cx = static_cast<int>(std::floor(p.x));
        const int cy = static_cast<int>(std::floor(p.y));
        // Searches a square, not a circle: radius 3 looks at up to 7 by 7 pixels and stops at the
        // first match.
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x)
                if (Classify(image, x, y) == what)
                    return true;
        return false;
    }

    Shown At(const ttm::CPoint& mm) const
    {
        const ttm::CPoint p = toPixels.transformPoint(mm);
        return Classify(image, static_cast<int>(std::floor(p.x)),
                        static_cast<int>(std::floor(p.y)));
    }
};

// Paints each sheet twice, through the print code into a bitmap and through the preview on the
// screen, and compares the two pictures millimetre by millimetre. Pixels are compared by kind
// rather than by colour value, because the two resolutions differ.
TEST_F(PrintPanelTest, PreviewShowsEverySheetAsItPrints)
{
    m_project = CProject::Create();
    const std::vector<std::pair<int, const char*>> kinds = {
        {TargetType::DVDCase, "a4.dvd-case"},    {TargetType::Booklet, "a4.booklet"},
        {TargetType::SlimCase, "a4.slim-case"},  {TargetType::JewelCase, "a4.jewel-case"},
        {TargetType::BluRay, "a4.blu-ray-case"}, {TargetType::Disc, "a4.disc"},
    };
    // Each item: a fill over its bleed and a marker near its top-left corner, so that a
    // design out of place or cut differently shows.
    for (const auto& [target, formatId] : kinds) {
        ASSERT_NO_FATAL_FAILURE(UseFormat(target, formatId));
        auto document = m_project->GetDocument(target);
        for (int i = 0; i < document->GetItemCount(); ++i) {
            const CSheetItemFormat& outline = *document->GetItem(i)->GetFormat();
            const double o = outline.backgroundOverlap;
            auto design = document->GetItem(i)->GetDocument();
            design->AddElement(CGraphicRectangle::Create(*wxTRANSPARENT_PEN, wxBrush(kJewelColour),
                                                         -o, -o, outline.width + 2 * o,
                                                         outline.height + 2 * o));
            design->AddElement(
                CGraphicRectangle::Create(*wxTRANSPARENT_PEN, wxBrush(kDiscColour), 8, 30, 30, 12));
        }
    }
    ASSERT_NO_FATAL_FAILURE(ShowPage(wxSize(1200, 960)));
    const int sheets = m_panel->GetPrintoutDocument()->GetSheetCount();
    ASSERT_EQ(sheets, 6);
    // Every free position takes an item: a free one shows a swap button, which only the
    // screen has.
    for (int i = 0; i < sheets; ++i) {
        const auto sheet = Sheet(i);
        // A free slot gets the item of a filled slot of the same type, so two slots may then show
        // one and the same item.
        for (int j = 0; j < sheet->GetSlotCount(); ++j)
            if (sheet->GetSlot(j)->IsFree())
                sheet->GetSlot(j)->SetItem(
                    sheet->FindFilledSlot(sheet->GetSlot(j)->GetOutline()->GetType())->GetItem());
    }
    auto* box = dynamic_cast<wxCheckBox*>(wxWindow::FindWindowByName("check", m_frame));
    ASSERT_TRUE(box);
    // Setting the box from code sends no event, so the preview is updated by hand; this also
    // brings in the slots filled above.
    box->SetValue(true);
    m_panel->UpdatePreview();

    constexpr int kPrinterDpi = 150;
    constexpr double kMarginMm = 3;
    constexpr double kStepMm = 0.5;
    const double dotsPerMm = kPrinterDpi / 25.4;
    // Half a millimetre around a point on either picture.
    const int printRadius = static_cast<int>(std::ceil(0.5 * dotsPerMm));
    CPrintPreview* preview = m_panel->GetPreview();
    // Off the canvas, so that no hint bar covers it.
    wxUIActionSimulator().MouseMove(m_frame->GetScreenRect().GetBottomRight() + wxPoint(20, 20));
    std::set<int> kindsSeen;
    // Where the current sheet begins in the preview, in millimetres. It grows by the width of the
    // previous sheet and the gap: after a sheet 210 mm wide the next one starts at 220.
    double sheetLeft = 0;
    for (int i = 0; i < sheets; ++i) {
        const auto sheet = Sheet(i);
        // Sheets stand side by side, 10 mm apart.
        if (i > 0) {
            // The paper is drawn into a throwaway document so that its width is taken from what
            // the preview would show.
            const auto paper = CGraphicDocument::Create();
            Sheet(i - 1)->GetSheetFormat()->CreatePaper(*paper, false);
            sheetLeft += paper->GetBoundingBox().width + 10;
        }
        SheetPicture printed;
        printed.toPixels = ttm::CMatrix::scaling(dotsPerMm, dotsPerMm);
        {
            const CSheetFormat& layout = *sheet->GetSheetFormat();
            // A square with the sheet's longer side, so the page fits whichever way it lies. For
            // A4 that is 297 mm, or 1753 pixels at this resolution.
            const int side = static_cast<int>(std::max(layout.width, layout.height) * dotsPerMm);
            wxBitmap page(side, side);
            wxMemoryDC dc(page);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            CPrintout printout("page");
            CPrintoutPrinter::FillPrintout(printout, sheet, true, 1);
            // OnPrintPage is called without a wxPrinter, which would normally supply the device
            // context, the resolution and the paper. With the paper starting at pixel 0, 0, plain
            // scaling is enough to map millimetres to pixels.
            printout.SetDC(&dc);
            printout.SetPPIPrinter(kPrinterDpi, kPrinterDpi);
            printout.SetPaperRectPixels(wxRect(0, 0, side, side));
            ASSERT_TRUE(printout.OnPrintPage(1));
            printout.SetDC(nullptr);
            // The bitmap has to be released by the device context before it is converted.
            dc.SelectObject(wxNullBitmap);
            printed.image = page.ConvertToImage();
        }
        for (int j = 0; j < sheet->GetSlotCount(); ++j) {
            const CSheetItemFormat& outline = *sheet->GetSlot(j)->GetOutline();
            SCOPED_TRACE(testing::Message() << "sheet " << i << ", " << outline.GetDisplayName());
            kindsSeen.insert(outline.GetType());
            // The compared area reaches 3 mm beyond the bleed, so that it takes in the crop marks
            // around the item and not just the item.
            const double m = outline.backgroundOverlap + kMarginMm;
            const ttm::CRect area(outline.leftDistance - m, outline.topDistance - m,
                                  outline.width + 2 * m, outline.height + 2 * m);
            preview->SetZoomRect(sheetLeft + area.x, area.y, area.width, area.height);
            testsupport::RunEventLoop(200);
            SheetPicture shown;
            shown.image = PreviewPixels();
            // A point on this sheet is first moved by the sheet's start in the preview and then
            // mapped to a window pixel, so the same sheet coordinates can be used on both
            // pictures.
            shown.toPixels = preview->GetViewMatrix() * ttm::CMatrix::translation(sheetLeft, 0);
            // The pixels between 0 mm and 1 mm give the scale the zoom really reached. Above 2.5
            // pixels per millimetre the search radius below is at least 2 pixels; a coarser
            // picture could not be judged.
            const double shownPerMm = shown.toPixels.transformPoint(ttm::CPoint(1, 0)).x
                - shown.toPixels.transformPoint(ttm::CPoint(0, 0)).x;
            ASSERT_GT(shownPerMm, 2.5);
            const int shownRadius = static_cast<int>(std::ceil(0.5 * shownPerMm));

            int samples = 0;
            int differ = 0;
            std::map<Shown, int> printedKinds;
            // Samples every half millimetre. An area of 132 by 132 mm gives 264 by 264, or 69696
            // samples, of which fewer than 348 may differ.
            for (double y = area.y; y < area.bottom(); y += kStepMm) {
                for (double x = area.x; x < area.right(); x += kStepMm) {
                    const ttm::CPoint p(x, y);
                    const Shown onPaper = printed.At(p);
                    const Shown onScreen = shown.At(p);
                    ++samples;
                    ++printedKinds[onPaper];
                    // Looked up both ways: what the paper shows must be near the same place on the
                    // screen, and the reverse. One direction alone would miss something that
                    // appears in just one of the pictures.
                    if (!shown.ShowsNear(p, onPaper, shownRadius)
                        || !printed.ShowsNear(p, onScreen, printRadius))
                        ++differ;
                }
            }
            // Fill, marker and crop marks are all on the paper, and the screen agrees.
            EXPECT_GT(printedKinds[Shown::Fill], samples / 3);
            EXPECT_GT(printedKinds[Shown::Marker], 0);
            EXPECT_GT(printedKinds[Shown::Mark], 0);
            // Dotted marks and round edges fall on other pixels at the two resolutions; an
            // item out of place or cut otherwise differs in thousands of samples.
            EXPECT_LT(differ, samples / 200) << differ << " of " << samples;
        }
    }
    // Item types are collected in a set, so repeated slots count once. This catches a sheet whose
    // items silently went missing from the comparison.
    EXPECT_EQ(kindsSeen.size(), 7u);
}

TEST(PrintPreviewXmlHandler, MakesInitialisedPreviews)
{
    constexpr const char* kResource = R"(<?xml version="1.0"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="CPrintPreview" name="preview">
    <pos>5,6</pos>
    <size>400,300</size>
  </object>
</resource>)";
    wxXmlResource resources(wxXRC_NO_RELOADING);
    // The resource object takes ownership of the handler, and LoadDocument below does the same
    // with the parsed document, so neither is deleted here.
    resources.AddHandler(new CPrintPreviewXmlHandler());
    wxStringInputStream input(kResource);
    ASSERT_TRUE(resources.LoadDocument(new wxXmlDocument(input), "preview.xrc"));
    auto* frame = new wxFrame(nullptr, wxID_ANY, "preview");
    auto* preview =
        dynamic_cast<CPrintPreview*>(resources.LoadObject(frame, "preview", "CPrintPreview"));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->GetPosition(), wxPoint(5, 6));
    EXPECT_EQ(preview->GetSize(), wxSize(400, 300));
    // Init ran: the canvas has its hubs and its hint bar.
    EXPECT_TRUE(preview->GetControlCommandHub());
    EXPECT_TRUE(preview->showHintBar);
    // The preview is a child of the frame and goes with it.
    frame->Destroy();
}

} // namespace
} // namespace slx
