/*
 * Runs the wizard page where the user ticks the targets to design and picks a paper format for
 * each. EnterPage copies the enabled flags and formats of the project's documents into the
 * controls and the m_targets records, the event handlers work on those, and LeavePage writes them
 * back and raises targetsChanged for a difference that matters. A format counts as chosen only
 * when it has an id. Before a choice or an edit in the formats dialog would leave designs without
 * a place, the user is asked, and a refusal keeps the earlier state. An edited format is the
 * exception to the wait for LeavePage: EditFormats makes the documents that use it take it again
 * at once.
 */
#include "app/wizard/CTargetPanel.h"

#include "app/printing/CFormatsDialog.h"
#include "app/wizard/ComboPopupWidth.h"
#include "app/wizard/flow/CWizard.h"

#include "app/core/CSkinManager.h"
#include "app/core/ProgramPapers.h"
#include "app/core/CWXError.h"
#include "app/core/Enumerations.h"
#include "app/core/ErrorReporting.h"
#include "app/core/LocalText.h"
#include "app/core/ResourceControls.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/Questions.h"
#include "app/document/CDocument.h"
#include "app/document/CFormatsManager.h"
#include "app/document/CItem.h"
#include "app/core/ControlUtilities.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace slx {

namespace {

constexpr const char kResource[] = "TargetPanel";
/// Names of formats run to 150 characters; the format list stays narrower than the screen.
constexpr int kPopupCharacters = 70;
/// The targets' pictures in pixels: six rows of them fit the window's first size.
constexpr int kPictureSize = 48;

/// The resource names of one target's windows and the item type its picture shows.
struct TargetNames
{
    const char* image;
    int imageItemType;
    const char* checkBox;
    const char* formatButton;
    const char* text;
    const char* comboBox;
    const char* panel;
};

// The row index is the target number: the constructor uses the same index for the label, and the
// other methods use it for the project's document. A row out of order would tie a target's windows
// to another target's document. The names are looked up exactly as spelled here, so a change of
// the resource has to be matched in this table. A row left off the end would still compile and
// leave null names.
constexpr TargetNames kNames[CProject::kTargetCount] = {
    {"DVDCaseImage", ItemType::DVDCase, "DVDCheckbox", "DVDFormatButton", "DVDText",
     "DVDFormatsComboBox", "DVDCasePanel"},
    {"DVDBookletImage", ItemType::Booklet, "BookletCheckbox", "BookletFormatButton", "BookletText",
     "BookletFormatsComboBox", "DVDBookletPanel"},
    {"SlimCaseImage", ItemType::SlimCase, "SlimCaseCheckbox", "SlimCaseFormatButton",
     "SlimCaseText", "SlimCaseFormatsComboBox", "SlimCasePanel"},
    {"JewelCaseImage", ItemType::JewelCaseFront, "JewelCaseCheckbox", "JewelCaseFormatButton",
     "JewelCaseText", "JewelCaseFormatsComboBox", "JewelCasePanel"},
    {"BluRayImage", ItemType::BluRayCase, "BluRayCheckbox", "BluRayFormatButton", "BluRayText",
     "BluRayFormatsComboBox", "BluRayPanel"},
    {"DiscImage", ItemType::Disc, "DiscCheckbox", "DiscFormatButton", "DiscText",
     "DiscFormatsComboBox", "Discpanel"},
};

// A null format and one with an empty id are treated alike, as no choice: EnterPage then looks for
// a default, CanLeavePage refuses to go forward and OnFormatSelected offers the format picked for
// another target.
bool hasId(const tovu::P<CDocumentFormat>& format)
{
    return format && !format->GetId().empty();
}

/// The designs of `document` that `format` has no place for, less those that the target's
/// chosen format `chosen` (null for the document's own) sets aside already.
std::vector<tovu::P<CItem>> newlySetAside(const CDocument& document, const CDocumentFormat* chosen,
                                          const CDocumentFormat& format)
{
    std::vector<tovu::P<CItem>> designs = document.DesignsWithoutPlace(format);
    if (chosen) {
        // Only what the change newly costs is left. If the new format has no place for designs A
        // and B, and the chosen one already has none for B, the result is A alone, so the user is
        // not asked about B again.
        const std::vector<tovu::P<CItem>> agreed = document.DesignsWithoutPlace(*chosen);
        std::erase_if(designs, [&agreed](const tovu::P<CItem>& item) {
            return std::find(agreed.begin(), agreed.end(), item) != agreed.end();
        });
    }
    return designs;
}

/// Selects the entry of `format`, or none when the box does not list it.
void selectFormatEntry(wxComboBox& comboBox, const CDocumentFormat* format)
{
    // Formats are matched by address, not by name or id. SetSelection sends no wxEVT_COMBOBOX, so
    // OnFormatSelected can call this to restore a selection without being entered again.
    for (unsigned entry = 0; entry < comboBox.GetCount(); ++entry) {
        auto* data =
            dynamic_cast<CTargetPanel::CDocumentFormatClientData*>(comboBox.GetClientObject(entry));
        if (data && data->GetFormat().get() == format) {
            comboBox.SetSelection(static_cast<int>(entry));
            return;
        }
    }
    comboBox.SetSelection(wxNOT_FOUND);
}

// T has to be named by the caller, since it appears only in the result. The constructor uses the
// results unchecked because a missing window ends construction with an exception.
template <class T>
T* targetPanelControl(wxWindow& page, const char* name)
{
    return FindResourceControl<T>(page, "panel", kResource, name);
}

} // namespace

// The menu entries have consecutive ids, so one range serves all targets. The range runs from
// 10502 to 10602, which is wider than the number of targets; OnEditFormatsMenu therefore checks
// the number it computes.
wxBEGIN_EVENT_TABLE(CTargetPanel, CWizardPage)
    EVT_MENU_RANGE(CTargetPanel::kCommandEditFormats, CTargetPanel::kLastEditFormats,
                   CTargetPanel::OnEditFormatsMenu)
wxEND_EVENT_TABLE()

CTargetPanel::CTargetPanel(wxWindow* parent)
{
    // The base class is only default-constructed up to here; LoadPanel creates the actual window
    // and its children on this object. The control lookups below depend on it and must come after
    // it.
    if (!wxXmlResource::Get()->LoadPanel(this, parent, kResource))
        throw wxutil::CWXError("The resource panel \"TargetPanel\" cannot be loaded.");
    CSkinManager* skin = CSkinManager::GetInstance();
    for (int target = 0; target < CProject::kTargetCount; ++target) {
        const TargetNames& names = kNames[target];
        CTarget& record = m_targets[target];
        // Without a skin bitmap the picture from the resource stays. Scaling goes to an exact
        // square and does not keep the proportions of the bitmap.
        if (const wxBitmap* bitmap = skin->GetItemTypeButtonBitmap(names.imageItemType))
            targetPanelControl<wxStaticBitmap>(*this, names.image)
                ->SetBitmap(wxBitmap(bitmap->ConvertToImage().Scale(kPictureSize, kPictureSize,
                                                                    wxIMAGE_QUALITY_HIGH)));
        record.checkBox = targetPanelControl<wxCheckBox>(*this, names.checkBox);
        record.formatButton = targetPanelControl<wxButton>(*this, names.formatButton);
        record.text = targetPanelControl<wxStaticText>(*this, names.text);
        record.comboBox = targetPanelControl<wxComboBox>(*this, names.comboBox);
        LimitComboPopupWidth(*record.comboBox, kPopupCharacters);
        // The resource gives the box its width, and its height does not depend on its entries:
        // with both fixed, a layout does not measure the text of every entry for a best width
        // that the box never takes.
        if (const wxSize size = record.comboBox->GetMinSize(); size.x != wxDefaultCoord)
            record.comboBox->SetMinSize(wxSize(size.x, record.comboBox->GetBestSize().y));
        record.panel = targetPanelControl<wxWindow>(*this, names.panel);
        record.text->SetLabel(TargetTypeToStr(target));
        // The records hold the hubs for as long as the page needs their events, and the destructor
        // releases them. One handler serves all targets, so each handler has to work out the
        // target from the event.
        record.buttonHub =
            CButtonEventHub::Create(record.formatButton, &CTargetPanel::OnFormatButton, this);
        record.checkBoxHub =
            CCheckboxEventHub::Create(record.checkBox, &CTargetPanel::OnCheckBox, this);
        record.comboBox->Bind(wxEVT_COMBOBOX, &CTargetPanel::OnFormatSelected, this);
    }
    // The names share one width, so that the format boxes line up and each one gets the
    // room its row leaves.
    // Measured in the names' own bold font, which GTK applies only once they are shown.
    int nameWidth = 0;
    // Two passes are needed because the widest name is known only after all are measured: widths
    // of 60, 90 and 75 make every name 90 wide. The height of -1 leaves that dimension to the
    // control.
    for (const CTarget& record : m_targets)
        nameWidth = std::max(nameWidth, record.text->GetTextExtent(record.text->GetLabel()).x);
    for (const CTarget& record : m_targets)
        record.text->SetMinSize(wxSize(nameWidth, -1));
    // Has to follow the new minimum sizes, or the rows would keep the arrangement made without
    // them.
    Layout();
}

// Lets go of the hubs while the check boxes and buttons still exist, as the child windows are
// destroyed only later, by the base class.
CTargetPanel::~CTargetPanel()
{
    for (CTarget& record : m_targets) {
        record.buttonHub = nullptr;
        record.checkBoxHub = nullptr;
    }
}

void CTargetPanel::EnterPage(CProject* project)
{
    if (!project)
        return;
    CFormatsManager* formats = CFormatsManager::GetInstance();
    // The default format depends on the paper as well as on the target, so it is read once and
    // used for every target.
    const int paper = CurrentDefaultPaper();
    for (int target = 0; target < CProject::kTargetCount; ++target) {
        CTarget& record = m_targets[target];
        const tovu::P<CDocument> document = project->GetDocument(target);
        // SetValue sends no check box event, so OnCheckBox does not run here; the UpdateControls
        // call at the end brings the combo boxes in line with the new check marks.
        record.checkBox->SetValue(document->enabled);
        record.format = document->GetFormat();
        // The default goes into the record only; the document receives it in LeavePage. The lookup
        // may find nothing, in which case the target stays without a format. This has to be
        // settled before the combo box is filled, which selects the record's format.
        if (!hasId(record.format))
            record.format = tovu::P<CDocumentFormat>(formats->FindDefaultFormat(target, paper));
        FillFormatCombo(target, record.comboBox, record.format);
    }
    UpdateControls();
}

// Going back or staying on the page is never refused. Otherwise the checked targets are counted in
// three nested stages, so that found <= withFormat <= designed, and the first stage that falls
// short decides the message. With three checked targets, two formats with ids and one of these
// known, the counts are 3, 2 and 1 and the user is told to select formats; the unknown format is
// reported once all three have one.
bool CTargetPanel::CanLeavePage(CProject*, int from, int to)
{
    if (from >= to)
        return true;
    const CFormatsManager* formats = CFormatsManager::GetInstance();
    int designed = 0;
    int withFormat = 0;
    int found = 0;
    for (const CTarget& record : m_targets) {
        // Targets that are not checked may lack a format or have an unknown one without holding
        // the user back.
        if (!record.checkBox->GetValue())
            continue;
        ++designed;
        if (!hasId(record.format))
            continue;
        ++withFormat;
        if (formats->FindFormat(record.format->GetId()))
            ++found;
    }
    if (designed == 0) {
        ShowInformation(
            LocalText("slx.CTargetPanel.SelectTarget", "Please select a target to design!"));
        return false;
    }
    if (withFormat < designed) {
        ShowInformation(LocalText("slx.CTargetPanel.SelectFormat",
                                  "Please select formats for all selected targets!"));
        return false;
    }
    if (found < designed) {
        ShowInformation(LocalText("slx.CTargetPanel.FormatNotFound",
                                  "Some formats couldn't be found in the database.\nPlease check "
                                  "the selected formats."));
        return false;
    }
    return true;
}

void CTargetPanel::LeavePage(CProject* project)
{
    if (!project)
        return;
    for (int target = 0; target < CProject::kTargetCount; ++target) {
        const CTarget& record = m_targets[target];
        const tovu::P<CDocument> document = project->GetDocument(target);
        const bool checked = record.checkBox->GetValue();
        // Compared before it is assigned, so that passing through the page without a change does
        // not mark the targets changed.
        if (checked != document->enabled) {
            document->enabled = checked;
            project->targetsChanged = true;
        }
        // Without a chosen format the document keeps the one it has.
        if (!record.format)
            continue;
        // A new format matters to the page flow only for a checked target. An unchecked target
        // still gets its format stored below, but without raising the flag or fitting its designs.
        if (checked && record.format != document->GetFormat()) {
            project->targetsChanged = true;
            // Has to run before SetFormat, since FitDesigns walks the items the document has under
            // its present format and uses their types to find the sizes in the new one.
            if (hasId(record.format))
                FitDesigns(*document, *record.format);
        }
        document->SetFormat(record.format);
    }
}

void CTargetPanel::FitDesigns(CDocument& document, const CDocumentFormat& format)
{
    for (int index = 0; index < document.GetItemCount(); ++index) {
        const tovu::P<CItem> item = document.GetItem(index);
        // Items without a format have no type to look up, and items whose type the new format
        // lacks are left as they are, because there is no size to fit them to.
        if (!item->GetFormat())
            continue;
        const tovu::P<CSheetItemFormat> itemFormat =
            format.FindItemFormat(item->GetFormat()->GetType());
        if (!itemFormat)
            continue;
        // The rectangle starts outside the item's origin by the overlap and grows by it on both
        // sides. An item of 120 by 180 with an overlap of 3 gives a rectangle from -3, -3 with a
        // size of 126 by 186.
        const double overlap = itemFormat->backgroundOverlap;
        item->GetDocument()->FitTaggedToRect("auto-rescale", -overlap, -overlap,
                                             itemFormat->width + 2 * overlap,
                                             itemFormat->height + 2 * overlap);
    }
}

tovu::P<CDocument> CTargetPanel::TargetDocument(int target) const
{
    const CWizard* owner = GetOwner();
    return owner ? owner->GetProject()->GetDocument(target) : nullptr;
}

bool CTargetPanel::ConfirmFormatChange(int target, const CDocumentFormat& format)
{
    const tovu::P<CDocument> document = TargetDocument(target);
    // Without an owner there is no document and so no design to lose; the change goes ahead
    // unasked.
    if (!document)
        return true;
    // The record's format is the baseline, not the document's, because the document keeps its old
    // format until LeavePage while the user may already have agreed to another one here.
    return ConfirmSetAside(newlySetAside(*document, m_targets.at(target).format.get(), format),
                           format);
}

// Called back by the formats dialog through the check set in RunFormatsDialog. The designs of all
// affected targets are gathered first, so that one edit leads to at most one question even when
// several targets share the format.
bool CTargetPanel::ConfirmFormatEdit(const CDocumentFormat& format, const CDocumentFormat& edited)
{
    std::vector<tovu::P<CItem>> designs;
    for (int target = 0; target < CProject::kTargetCount; ++target) {
        const tovu::P<CDocument> document = TargetDocument(target);
        if (!document)
            continue;
        // Leaving the page gives the document its chosen format, or keeps its own.
        const tovu::P<CDocumentFormat>& chosen = m_targets[target].format;
        // Compared by address: only targets that use this very format object are affected by a
        // change of its contents.
        if ((chosen ? chosen : document->GetFormat()).get() != &format)
            continue;
        // The format as it is before the edit is the baseline, so designs it already has no place
        // for are not listed.
        const std::vector<tovu::P<CItem>> more = newlySetAside(*document, &format, edited);
        designs.insert(designs.end(), more.begin(), more.end());
    }
    return ConfirmSetAside(designs, edited);
}

bool CTargetPanel::ConfirmSetAside(const std::vector<tovu::P<CItem>>& designs,
                                   const CDocumentFormat& format)
{
    if (designs.empty())
        return true;
    wxString list;
    // Every design passed in must have a format, as its display name is read from there. Each
    // entry ends with a line break, which together with the one after %ITEMS% leaves an empty line
    // before the explanation.
    for (const tovu::P<CItem>& item : designs)
        list += wxString::FromUTF8("\xE2\x80\xA2 ") + item->GetFormat()->GetDisplayName() + "\n";
    return AskYesNo(
        {.text = FormatPlaceholders(
             LocalText("slx.CTargetPanel.DesignsSetAside",
                       "The paper format \"%FORMAT%\" has no place for these designs:\n\n%ITEMS%\n"
                       "They are set aside and come back when you choose a paper format with a "
                       "place for them. They are not saved with the project and are gone when "
                       "it is closed."),
             {{"FORMAT", format.GetDisplayName()}, {"ITEMS", list}}),
         .title = LocalText("slx.CTargetPanel.ChangeFormat", "Change paper format"),
         .okCancel = true,
         .warning = true,
         .yesLabel = LocalText("slx.CTargetPanel.Continue", "C&ontinue")},
        GetTopLevelParent(this));
}

void CTargetPanel::UpdateControls()
{
    // Only the combo box follows the check mark. The format button stays usable, so formats of an
    // unchecked target can still be edited.
    for (const CTarget& record : m_targets)
        record.comboBox->Enable(record.checkBox->GetValue());
}

void CTargetPanel::CreateMenus(wxMenuBar* menuBar)
{
    auto* menu = new wxMenu();
    CSkinManager* skin = CSkinManager::GetInstance();
    // The id carries the target: target 2 gets 10504, and OnEditFormatsMenu subtracts the base
    // again. The menu bar takes ownership of the menu when it is appended.
    for (int target = 0; target < CProject::kTargetCount; ++target)
        AppendMenuItem(*menu, kCommandEditFormats + target,
                       FormatPlaceholder(LocalText("slx.CTargetPanel.EditFormats",
                                                   "Edit %TARGETS% paper formats"),
                                         "TARGETS", TargetTypeToStr(target)),
                       skin->GetTargetTypeIcon(target));
    menuBar->Append(menu, LocalText("slx.CTargetPanel.Formats", "&Paper formats"));
}

wxString CTargetPanel::GetHelpTopic()
{
    return "slx_target";
}

void CTargetPanel::EditFormats(int target, bool preselect)
{
    // The checked access throws for a target out of range, before any dialog is shown.
    CTarget& record = m_targets.at(target);
    if (record.format && record.format->isTemporary)
        ShowInformation(FormatPlaceholder(
            LocalText("slx.CTargetPanel.FormatIsTemporary",
                      "The format %NAME% was loaded with the project.\nIt is not part of the "
                      "database and can not be found in the list."),
            "NAME", record.format->GetName()));
    std::vector<tovu::P<CDocumentFormat>> edited;
    const bool accepted =
        RunFormatsDialog(target, preselect ? record.format.get() : nullptr, edited);
    // An edit replaced the format's sheets: documents that use it build their items anew.
    if (CWizard* owner = GetOwner(); owner && !edited.empty()) {
        // Runs whether or not the dialog was accepted, since the list of edited formats is filled
        // in both cases. All documents are looked at, not just that of the target whose dialog was
        // opened, because a format may serve several targets.
        const tovu::P<CProject> project = owner->GetProject();
        for (int other = 0; other < CProject::kTargetCount; ++other) {
            const tovu::P<CDocument> document = project->GetDocument(other);
            if (std::find(edited.begin(), edited.end(), document->GetFormat()) != edited.end()) {
                // Setting the same format again is deliberate: the format object is unchanged as a
                // pointer, but its contents are new.
                document->SetFormat(document->GetFormat());
                project->targetsChanged = true;
            }
        }
    }
    // All boxes are refilled, because the dialog works on formats that other targets may list too.
    // A chosen format that is no longer listed leaves its box without a selection while the record
    // still holds it; CanLeavePage then looks up its id.
    if (accepted)
        for (int other = 0; other < CProject::kTargetCount; ++other)
            FillFormatCombo(other, m_targets[other].comboBox, m_targets[other].format);
}

bool CTargetPanel::RunFormatsDialog(int target, const CDocumentFormat* current,
                                    std::vector<tovu::P<CDocumentFormat>>& edited)
{
    CFormatsDialog dialog(target, GetOwner(), GetTopLevelParent(this));
    // The check captures this page, which is fine because the dialog is local and ends before the
    // method returns.
    dialog.SetEditCheck([this](const CDocumentFormat& format, const CDocumentFormat& changed) {
        return ConfirmFormatEdit(format, changed);
    });
    const bool accepted = dialog.Run(current);
    // Must be read before the dialog goes out of scope, and regardless of how it was closed, as
    // EditFormats relies on it after a cancel too.
    edited = dialog.GetEditedFormats();
    return accepted;
}

void CTargetPanel::FillFormatCombo(int target, wxComboBox* comboBox,
                                   const tovu::P<CDocumentFormat>& format)
{
    // Listed as the formats dialog lists them: by display name, ignoring case.
    std::vector<std::pair<wxString, tovu::P<CDocumentFormat>>> fitting;
    const CFormatsManager* formats = CFormatsManager::GetInstance();
    for (int index = 0; index < formats->GetFormatCount(); ++index) {
        const tovu::P<CDocumentFormat> candidate = formats->GetFormat(index);
        if (candidate->HasTargetType(target))
            fitting.emplace_back(candidate->GetDisplayName(), candidate);
    }
    // The sort is stable, so formats whose names compare equal keep their order in the database
    // and do not swap places between fills.
    std::stable_sort(fitting.begin(), fitting.end(), [](const auto& first, const auto& second) {
        return CFormatsDialog::CompareNames(first.first, second.first) < 0;
    });
    wxArrayString names;
    std::vector<wxClientData*> data;
    names.reserve(fitting.size());
    data.reserve(fitting.size());
    int selection = wxNOT_FOUND;
    for (const auto& [name, candidate] : fitting) {
        // The number of names collected so far is the index this entry is about to get: with two
        // names stored, a match becomes entry 2. A format that is not among the database's objects
        // matches nothing and leaves no selection.
        if (candidate == format)
            selection = int(names.size());
        names.push_back(name);
        data.push_back(new CDocumentFormatClientData(candidate));
    }
    // The placeholder carries the target's present format, which may be null, so picking it hands
    // back that format and does not lose it. It is not selected by itself, as selection is still
    // wxNOT_FOUND.
    if (names.empty()) {
        names.push_back(LocalText("slx.CTargetPanel.PleaseSelectOneFormat", "<Please select>"));
        data.push_back(new CDocumentFormatClientData(format));
    }
    // Appended in one go: the box measures and signals once, not once per entry.
    comboBox->Clear();
    // Names and data must have the same length and order, as they are paired by index. The combo
    // box takes ownership of the data objects and deletes them when it is cleared or destroyed;
    // the vector holds only plain pointers and must not delete them.
    comboBox->Append(names, data.data());
    if (selection != wxNOT_FOUND)
        comboBox->SetSelection(selection);
}

tovu::P<CDocumentFormat> CTargetPanel::SelectedFormat(const wxComboBox& comboBox)
{
    // GetClientObject needs a valid index, so a box without a selection is answered before it is
    // called.
    const int selection = comboBox.GetSelection();
    if (selection == wxNOT_FOUND)
        return {};
    auto* data = dynamic_cast<CDocumentFormatClientData*>(comboBox.GetClientObject(selection));
    return data ? data->GetFormat() : tovu::P<CDocumentFormat>();
}

void CTargetPanel::OnCheckBox(wxCommandEvent&)
{
    UpdateControls();
    // The new check mark is known only to the control so far; LeavePage carries it into the
    // document.
    SetModified(true);
}

void CTargetPanel::OnFormatButton(wxCommandEvent& event)
{
    // The target is found by the window id of the button that sent the event. Unlike the menu
    // command, the button opens the dialog with the target's format selected.
    for (int target = 0; target < CProject::kTargetCount; ++target)
        if (m_targets[target].formatButton->GetId() == event.GetId())
            RunReported("Edit paper formats", [this, target] { EditFormats(target, true); });
}

void CTargetPanel::OnEditFormatsMenu(wxCommandEvent& event)
{
    // Id 10504 gives target 2. Ids at the end of the event range lie beyond the last target and
    // are ignored here, before EditFormats would throw for them.
    const int target = event.GetId() - kCommandEditFormats;
    if (target < 0 || target >= CProject::kTargetCount)
        return;
    RunReported("Edit paper formats", [this, target] { EditFormats(target, false); });
}

// Works in two passes. The first asks about the box that was changed, before any record is
// touched, so a refusal only has to reset that box. The second takes over the selections and
// offers the new format to targets that have none yet.
void CTargetPanel::OnFormatSelected(wxCommandEvent& event)
{
    auto* sender = dynamic_cast<wxComboBox*>(event.GetEventObject());
    const tovu::P<CDocumentFormat> candidate =
        sender ? SelectedFormat(*sender) : tovu::P<CDocumentFormat>();
    for (int target = 0; target < CProject::kTargetCount; ++target) {
        CTarget& record = m_targets[target];
        // The box already shows the new entry while the record still holds the old format, which
        // is what makes the comparison and the way back possible. Picking the same format again
        // asks nothing.
        if (record.comboBox == sender && candidate && candidate != record.format
            && !ConfirmFormatChange(target, *candidate)) {
            // Cancel keeps the format chosen before.
            selectFormatEntry(*sender, record.format.get());
            return;
        }
    }
    for (int target = 0; target < CProject::kTargetCount; ++target) {
        CTarget& record = m_targets[target];
        // A box without a selection says nothing about the choice, so its record is kept, for
        // instance a format that came with the project and is not listed.
        if (record.comboBox->GetSelection() != wxNOT_FOUND)
            record.format = SelectedFormat(*record.comboBox);
        // The changed target has just taken the candidate and drops out here when that has an id,
        // so the question is put only for other targets that lack a format and that the candidate
        // fits. Their check marks play no part.
        if (hasId(record.format) || !hasId(candidate) || !candidate->HasTargetType(target))
            continue;
        const bool take =
            AskYesNo({.text = FormatPlaceholder(
                          LocalText("slx.CTargetPanel.TakeFormatForTarget",
                                    "Do you want to use this format for %ITEM%s as well?"),
                          "ITEM", TargetTypeToStr(target)),
                      .title = LocalText("slx.CTargetPanel.Apply", "Apply format")},
                     GetTopLevelParent(this));
        // Agreeing to share the format is not enough: the designs of this target may lose their
        // place as well, so that is confirmed separately. A refusal skips this target only.
        if (!take || !ConfirmFormatChange(target, *candidate))
            continue;
        record.format = candidate;
        // Refilling selects the candidate in the other target's box, keeping box and record in
        // agreement.
        FillFormatCombo(target, record.comboBox, candidate);
    }
    SetModified(true);
}

} // namespace slx
