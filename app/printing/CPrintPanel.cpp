/*
 * Runs the print page: shows the project's sheets side by side in a preview and prints the one the
 * user picks. CanEnterPage generates the printout, which the menus, the preview and printing then
 * share, so it has to run before them. UpdatePreview rebuilds the whole picture from that
 * printout, and LayoutSheetButtons places one button above each sheet. Sheet buttons, menu entries
 * and controls inside the preview all lead to PrintSheet with a sheet index, where the user's
 * confirmations are asked before the job starts. Buttons, sheet documents and printout sheets
 * belong together by index.
 */
#include "app/printing/CPrintPanel.h"

#include "app/printing/CPrintOmissions.h"
#include "app/printing/CPrintPreview.h"
#include "app/printing/CPrintoutGenerator.h"
#include "app/printing/CPrintoutPrinter.h"
#include "app/printing/CSheetPreview.h"
#include "app/printing/CSheetScene.h"
#include "app/printing/wxCustomButton.h"

#include "app/core/LocalText.h"

#include "app/core/CNotifyEvent.h"
#include "app/core/CSkinManager.h"
#include "app/core/EventPump.h"
#include "app/core/CWXError.h"
#include "app/core/Enumerations.h"
#include "app/core/ErrorReporting.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/XmlConversion.h"
#include "app/core/Questions.h"
#include "app/document/CGraphicButtonSwap.h"
#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CMatrix.h"
#include "app/document/CProject.h"

#include "framework/core/Cast.h"
#include "framework/core/CException.h"

#include <wx/checkbox.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

namespace slx {

namespace {

constexpr double kSheetGapMm = 10;
// Leaves room for the sheet buttons, which are placed at y 3 and created 25 high, so they end at
// 28.
constexpr int kTopMarginPixels = 35;
constexpr int kControlLayerZ = 100;
/// Above every item (slot index + 1), below the controls.
constexpr int kCropMarksZ = kControlLayerZ - 1;

} // namespace

// The sheet buttons share one id, taken both as a button and as a menu event, and are told apart
// by the sender. Menu entries carry their sheet's index in the id, counted from
// kCommandPrintSheet.
wxBEGIN_EVENT_TABLE(CPrintPanel, CWizardPage)
    EVT_BUTTON(CPrintPanel::kCommandSheetButton, CPrintPanel::OnSheetButton)
    EVT_MENU(CPrintPanel::kCommandSheetButton, CPrintPanel::OnSheetButton)
    EVT_MENU_RANGE(CPrintPanel::kCommandPrintSheet, CPrintPanel::kLastPrintSheet,
                   CPrintPanel::OnPrintMenu)
wxEND_EVENT_TABLE()

CPrintPanel::CPrintPanel(wxWindow* parent)
{
    // The base class is default-constructed, so the window itself comes into being in this call;
    // looking up child windows makes sense only after it.
    if (!wxXmlResource::Get()->LoadPanel(this, parent, "PrintPanel"))
        throw wxutil::CWXError("The resource panel \"PrintPanel\" cannot be loaded.");
    wxWindow* holder = FindWindow("PrintPreviewPanel");
    if (!holder)
        throw wxutil::CWXError(
            "The resource panel \"PrintPanel\" has no window \"PrintPreviewPanel\".");
    m_preview = new CPrintPreview(holder);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_preview, 1, wxEXPAND, 0);
    holder->SetSizer(sizer);
    m_preview->GetControlCommandHub()->AddHandler(&CPrintPanel::OnControlCommand, this);
    // The buttons are placed through the preview's view matrix, so they have to be laid out again
    // when the preview is resized.
    m_preview->GetNotifyHub()->AddHandler(&CPrintPanel::OnPreviewResized, this);
    m_preview->marginTop = kTopMarginPixels;
    m_preview->Refresh();
}

// Generates a new printout at each call with a project, replacing the one before. The page is
// refused, with a message, when the printout has no sheets; without a project it is refused
// silently and the old printout stays.
bool CPrintPanel::CanEnterPage(CProject* project, int, int)
{
    if (!project)
        return false;
    m_printout = CPrintoutGenerator::Create()->GenerateFromProject(*project);
    if (m_printout->GetSheetCount() > 0)
        return true;
    ShowInformation(LocalText("slx.CPrintPanel.NothingToPrint",
                              "There is nothing to print. Please create a design first."));
    return false;
}

// The setting is kept in a member because the check box is created only in CreateToolBarItems,
// which presets it from here.
void CPrintPanel::EnterPage(CProject* project)
{
    if (project)
        m_cutMarks = project->printCutmarks;
}

// Writes the choice back to the project. Colour is set to true whatever the project held before.
void CPrintPanel::LeavePage(CProject* project)
{
    if (!project)
        return;
    project->printCutmarks = CutMarksChecked();
    project->printColoured = true;
}

void CPrintPanel::CreateToolBarItems(wxToolBar* toolBar)
{
    m_cutMarksBox = new wxCheckBox(
        toolBar, kCutMarksId, LocalText("slx.CPrintPanel.WithCutmarks", "With Cutmarks"),
        wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
    // Bound on the box itself: a tool bar control's events do not pass through the page.
    m_cutMarksBox->Bind(wxEVT_CHECKBOX, &CPrintPanel::OnCutMarksClicked, this);
    toolBar->AddControl(m_cutMarksBox);
    // The system print dialog and the print run are one job, so the copy count is asked
    // here and the program lays the copies out itself.
    toolBar->AddSeparator();
    // GTK shows no label beside a tool bar control, so the count gets a text of its own.
    toolBar->AddControl(
        new wxStaticText(toolBar, wxID_ANY, LocalText("slx.CPrintPanel.CopiesLabel", "Copies:")));
    m_copiesSpin = new wxSpinCtrl(toolBar, kCopiesId, "1", wxDefaultPosition, wxSize(80, -1),
                                  wxSP_ARROW_KEYS, 1, kMaxCopies, 1, "copies");
    m_copiesSpin->SetToolTip(LocalText("slx.CPrintPanel.Copies", "Copies"));
    toolBar->AddControl(m_copiesSpin, LocalText("slx.CPrintPanel.Copies", "Copies"));
    // While the flag is set, OnCutMarksClicked returns at once, so presetting the box cannot count
    // as a click by the user and mark the page as modified.
    m_updating = true;
    m_cutMarksBox->SetValue(m_cutMarks);
    m_updating = false;
    PumpEvents();
    UpdatePreview();
}

// Builds one entry per sheet with the id kCommandPrintSheet plus the sheet's index; OnPrintMenu
// subtracts the same base. Without a printout the menu is added empty.
void CPrintPanel::CreateMenus(wxMenuBar* menuBar)
{
    auto* menu = new wxMenu();
    const int count = m_printout ? m_printout->GetSheetCount() : 0;
    for (int i = 0; i < count; ++i) {
        const tovu::P<CPrintoutSheet> sheet = m_printout->GetSheet(i);
        auto* entry = new wxMenuItem(
            menu, kCommandPrintSheet + i,
            FormatPlaceholder(LocalText("slx.CPrintPanel.PrintMenu", "Print %ITEMS%"), "ITEMS",
                              sheet->GetItemNames()));
        // The first slot's outline stands for the whole sheet when the icon is chosen; a sheet
        // without slots or outline gets no icon.
        const tovu::P<CSheetItemFormat> outline =
            sheet->GetSlotCount() > 0 ? sheet->GetSlot(0)->GetOutline() : nullptr;
        if (outline) {
            if (const wxBitmap* icon =
                    CSkinManager::GetInstance()->GetItemTypeIcon(outline->GetType()))
                entry->SetBitmap(*icon);
        }
        // The entry is appended only after its bitmap is set, since wxWidgets does not promise
        // that a bitmap given later will show.
        menu->Append(entry);
    }
    menuBar->Append(menu, LocalText("slx.CStandAloneWizard.Print", "&Print"));
}

wxString CPrintPanel::GetHelpTopic()
{
    return "slx_print_preview";
}

// Falls back to the value taken from the project as long as there is no check box.
bool CPrintPanel::CutMarksChecked() const
{
    return m_cutMarksBox ? m_cutMarksBox->GetValue() : m_cutMarks;
}

int CPrintPanel::CopiesChosen() const
{
    return m_copiesSpin ? m_copiesSpin->GetValue() : 1;
}

// Rebuilds the preview from nothing. Each sheet is turned into its own set of documents, moved to
// its place in the row, and merged into four common ones: the sheets, the crop marks, the controls
// and the regions. The designs of the items stay layers of their own, each with its mask and
// height.
void CPrintPanel::UpdatePreview()
{
    wxBusyCursor busy;
    PumpEvents();
    m_preview->Clear();
    // Only the documents are dropped. The buttons remain in m_sheetButtons and are used again for
    // the new sheets.
    m_sheetDocuments.clear();
    if (!m_printout)
        return;
    const tovu::P<CGraphicContainer> overall = CGraphicDocument::Create();
    const tovu::P<CGraphicControls> overallControls = CGraphicControls::Create();
    const tovu::P<CGraphicControls> overallRegions = CGraphicControls::Create();
    const tovu::P<CGraphicContainer> cropMarks = CGraphicDocument::Create();
    const bool cutMarks = CutMarksChecked();
    double offsetX = 0;
    for (int i = 0; i < m_printout->GetSheetCount(); ++i) {
        const tovu::P<CSheetPreview> sheet = CSheetPreview::Create(
            m_printout->GetSheet(i), cutMarks, kCommandPrintSheet + i, kCommandSwap);
        // Each sheet starts where the one before ended, plus the gap: sheets 210 wide begin at 0,
        // 220 and 440.
        sheet->Transform(ttm::CMatrix::translation(offsetX, 0));
        AddSheetButton(sheet->GetSheetDocument());
        for (const CSheetPreview::ItemLayer& layer : sheet->GetItemLayers())
            m_preview->AddDocumentLayer(layer.design.get(), layer.z, false, layer.mask.get());
        offsetX += sheet->GetBounds().width + kSheetGapMm;
        overall->AppendElements(*sheet->GetSheetDocument());
        cropMarks->AppendElements(*sheet->GetCropMarks());
        overallControls->AppendElements(*sheet->GetControls());
        overallRegions->AppendElements(*sheet->GetRegions());
    }
    m_preview->SetDocument(overall.get());
    m_preview->SetRegionControls(overallRegions);
    // Above every item, where the printed page has them.
    if (cropMarks->GetCount() > 0)
        m_preview->AddDocumentLayer(cropMarks.get(), kCropMarksZ, false, nullptr);
    if (overallControls->GetCount() > 0)
        m_preview->AddControlLayer(overallControls.get(), kControlLayerZ);
    // Comes after the preview has its new document, because the button positions are worked out
    // from the updated view matrix.
    LayoutSheetButtons();
    m_preview->Refresh();
}

void CPrintPanel::AddSheetButton(const tovu::P<CGraphicContainer>& sheetDocument)
{
    // Creates a button only when there is none yet for the document about to be added. After a
    // rebuild with three buttons left over, the first three sheets create nothing and a fourth
    // adds one.
    while (m_sheetButtons.size() <= m_sheetDocuments.size()) {
        m_sheetButtons.push_back(new wxCustomButton(
            m_preview, kCommandSheetButton,
            LocalText("slx.CPrintPanel.PrintThisSheet", "Print this sheet!"),
            CSkinManager::GetInstance()->GetPicture("16x16_print.png"), wxPoint(0, 0),
            wxSize(100, 25), wxCustomButton::kPush | wxCustomButton::kLabelRight,
            "wxCustomButton"));
    }
    m_sheetDocuments.push_back(sheetDocument);
}

// Gives the short jewel case label only if every slot is filled with a front or back part; one
// free slot or another kind of item leads to the list of item names.
wxString CPrintPanel::GetSheetLabel(const CPrintoutSheet& sheet)
{
    int caseParts = 0;
    for (int j = 0; j < sheet.GetSlotCount(); ++j) {
        const tovu::P<CPrintoutItem> slot = sheet.GetSlot(j);
        const tovu::P<CSheetItemFormat> outline = slot->GetOutline();
        if (!slot->IsFree() && outline
            && (outline->GetType() == ItemType::JewelCaseFront
                || outline->GetType() == ItemType::JewelCaseBack))
            ++caseParts;
    }
    // The first test is for a sheet without slots, where 0 would equal 0 and the label would be
    // given wrongly.
    if (caseParts > 0 && caseParts == sheet.GetSlotCount())
        return LocalText("slx.CPrintPanel.PrintJewelCaseFrontBack", "Jewel Case (Front+Back)");
    return sheet.GetItemNames();
}

// Puts button i over sheet i, as wide as the sheet appears on the screen.
void CPrintPanel::LayoutSheetButtons()
{
    const size_t sheets = m_sheetDocuments.size();
    // The matrix must fit the present document and window size before points are converted with it
    // below.
    if (sheets > 0)
        m_preview->UpdateMatrix();
    for (size_t i = 0; i < m_sheetButtons.size(); ++i) {
        wxCustomButton* button = m_sheetButtons[i];
        // Buttons beyond the number of sheets are hidden, not destroyed, so that a later printout
        // with more sheets can use them.
        if (i >= sheets || !m_printout || static_cast<int>(i) >= m_printout->GetSheetCount()) {
            button->Hide();
            continue;
        }
        const ttm::CRect box = m_sheetDocuments[i]->GetBoundingBox();
        const ttm::CMatrix& view = m_preview->GetViewMatrix();
        // Only the x values of the two points are used: left edge and width follow the sheet,
        // while the top and the button's height stay fixed.
        const ttm::CPoint p1 = view.transformPoint(ttm::CPoint(box.x, 0));
        const ttm::CPoint p2 = view.transformPoint(ttm::CPoint(box.right(), 0));
        button->Move(static_cast<int>(p1.x), 3);
        button->SetSize(static_cast<int>(p2.x - p1.x), button->GetSize().y);

        const tovu::P<CPrintoutSheet> sheet = m_printout->GetSheet(static_cast<int>(i));
        const bool directDisc = CSheetScene::IsDirectDisc(*sheet);
        // The label goes in by placeholder, so a translated text is never a format string.
        const wxString text = directDisc ? LocalText("slx.CPrintPanel.PrintOnCD", "Print on CD")
                                         : LocalText("slx.CPrintPanel.Print", "Print");
        button->SetLabel(FormatPlaceholder(text, "ITEMS", GetSheetLabel(*sheet)));
        button->setBitmapLabel(CSkinManager::GetInstance()->GetPicture(
            directDisc ? "16x16_Disc.png" : "16x16_print.png"));
        button->Show();
    }
}

// Asks up to two questions before printing, first about what will not print as designed, then, for
// a disc format, about printer and tray. Going back at either one ends the method with nothing
// printed.
void CPrintPanel::PrintSheet(int index)
{
    // Stops an index that has no sheet, such as one from a command id within the reserved range
    // but beyond the present sheets.
    if (!m_printout || index < 0 || index >= m_printout->GetSheetCount())
        return;
    bool cutMarks = CutMarksChecked();
    const tovu::P<CPrintoutSheet> sheet = m_printout->GetSheet(index);
    if (!CPrintOmissions::Find(*sheet, m_printout.get())->Confirm(wxGetTopLevelParent(this)))
        return;
    if (CSheetScene::IsDirectDisc(*sheet)) {
        // Direct disc printing goes without cut marks whatever the box says; only the local value
        // changes, so the user's choice remains for other sheets.
        cutMarks = false;
        const wxString printer = sheet->GetDocumentFormat()->printerName;
        const wxString text = printer.empty()
            ? LocalText("slx.CPrintPanel.MakeSureToChooseRightTray",
                        "This format was created for direct printing on discs.\n\n"
                        "Please choose the right printer and take care to select the "
                        "\"paper format\" and tray which are needed for direct printing "
                        "on discs.\nYou will find these options in the printer's "
                        "preferences dialog.")
            : FormatPlaceholder(
                LocalText("slx.CPrintPanel.MakeSureToChooseRightTrayForPrinter",
                          "This format was created for direct printing on discs with the "
                          "%PRINTERNAME% printer.\n\nPlease choose the right printer and "
                          "take care to select the \"paper format\" and tray which are "
                          "needed for direct printing on discs.\nYou will find these "
                          "options in the printer's preferences dialog."),
                "PRINTERNAME", printer);
        if (!AskYesNo({.text = text,
                       .title = LocalText("slx.CPrintPanel.Warning", "Warning"),
                       .yesIsDefault = true,
                       .okCancel = true,
                       .warning = true},
                      wxGetTopLevelParent(this)))
            return;
    }
    CPrintoutPrinter::Create()->Print(sheet, cutMarks, CopiesChosen());
}

void CPrintPanel::Swap(CGraphicControl* control)
{
    // A control of another type raises CCastError, which OnControlCommand catches; a null result
    // ends the swap quietly.
    CGraphicButtonSwap* swap = tovu::castOrThrow<CGraphicButtonSwap>(control);
    if (!swap)
        return;
    auto* first = tovu::cast<CPrintoutItem>(swap->GetFirstItem().get());
    auto* second = tovu::cast<CPrintoutItem>(swap->GetSecondItem().get());
    if (!first || !second)
        return;
    // Keeps hold of the first item while its slot is given the second one; without it, both slots
    // would end up with the same item.
    const tovu::P<CItem> item = first->GetItem();
    first->SetItem(second->GetItem());
    second->SetItem(item);
    // The layers and buttons were made for the old arrangement, and sheet labels can depend on the
    // items, so everything is rebuilt.
    UpdatePreview();
    m_preview->Refresh(true);
}

void CPrintPanel::OnSheetButton(wxCommandEvent& event)
{
    for (size_t i = 0; i < m_sheetButtons.size(); ++i) {
        // The position of the sending button in the list is the sheet's index, as AddSheetButton
        // and LayoutSheetButtons keep both in the same order.
        if (m_sheetButtons[i] == event.GetEventObject()) {
            PrintSheet(static_cast<int>(i));
            return;
        }
    }
}

void CPrintPanel::OnPrintMenu(wxCommandEvent& event)
{
    PrintSheet(event.GetId() - kCommandPrintSheet);
}

void CPrintPanel::OnCutMarksClicked(wxCommandEvent&)
{
    if (m_updating)
        return;
    // The crop marks are made together with the sheets, so switching them needs a full rebuild.
    UpdatePreview();
    SetModified(true);
}

void CPrintPanel::OnControlCommand(CNotifyEvent& event)
{
    const int id = event.GetId();
    // Print controls in the preview use the same ids as the menu entries, so the index is worked
    // out in the same way.
    if (id >= kCommandPrintSheet && id <= kLastPrintSheet) {
        PrintSheet(id - kCommandPrintSheet);
    } else if (id == kCommandSwap) {
        // An event whose control is no swap button comes from a faulty sender; the page
        // stays as it is.
        try {
            Swap(static_cast<CGraphicControl*>(event.GetElement()));
        } catch (const tovu::CCastError&) {
            wxLogError("A swap command came without a swap button.");
        }
    }
}

void CPrintPanel::OnPreviewResized(CNotifyEvent&)
{
    LayoutSheetButtons();
}

} // namespace slx
