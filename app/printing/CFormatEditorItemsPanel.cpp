/*
 * Lets the user choose which kinds of item lie on one sheet, how many of each and whether they are
 * folded. EnterDialogPage reads the sheet into one row of controls per kind; UpdateControls then
 * shows and enables the rows that suit the target and medium. Each change goes through
 * OnItemChanged into the preview format, while the edited format receives the choices only in
 * LeaveDialogPage. Both use StoreItems, which rebuilds the sheet's list from the controls.
 * m_updating keeps the handler quiet while code fills the controls.
 */
#include "app/printing/CFormatEditorItemsPanel.h"

#include "app/printing/CFormatEditorWizard.h"

#include "app/core/CSkinManager.h"
#include "app/core/Enumerations.h"
#include "app/core/ErrorReporting.h"
#include "app/core/LocalText.h"
#include "app/document/CDocumentFormat.h"

#include <wx/checkbox.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>
#include <vector>

namespace slx {

namespace {

/// The control names of one ItemType's row; `folded` is null where the kind does not fold.
struct RowNames
{
    const char* check;
    const char* count;
    const char* label;
    const char* image;
    const char* folded;
};

// The position in this table is the ItemType value, which also picks the row, label, bitmap and
// new item. The order must therefore follow ItemType, and a new kind needs kItemTypeCount raised
// as well.
constexpr RowNames kRowNames[CFormatEditorItemsPanel::kItemTypeCount] = {
    {"DVDCheckbox", "DVDSpinCtrl", "DVDLabel", "DVDCaseImage", nullptr},
    {"BookletCheckbox", "BookletSpinCtrl", "BookletLabel", "DVDBookletImage",
     "BookletFoldedCheckbox"},
    {"SlimCaseCheckbox", "SlimCaseSpinCtrl", "SlimCaseLabel", "SlimCaseImage",
     "SlimCaseFoldedCheckbox"},
    {"JewelCaseFrontCheckbox", "JewelCaseFrontSpinCtrl", "JewelCaseFrontLabel",
     "JewelCaseFrontImage", "JewelCaseFrontFoldedCheckbox"},
    {"JewelCaseBackCheckbox", "JewelCaseBackSpinCtrl", "JewelCaseBackLabel", "JewelCaseBackImage",
     nullptr},
    {"DiscCheckbox", "DiscSpinCtrl", "DiscLabel", "DiscImage", nullptr},
    {"BluRayCheckbox", "BluRaySpinCtrl", "BluRayLabel", "BluRayImage", nullptr},
};

// The usual upper limit of a count; EnterDialogPage raises it for a sheet that already holds more.
constexpr int kMaximumCount = 2;

} // namespace

// Only notes the indices. The rows hold null pointers until CreateControls has run.
CFormatEditorItemsPanel::CFormatEditorItemsPanel(int targetIndex, int sheetIndex)
    : m_targetIndex(targetIndex), m_sheetIndex(sheetIndex)
{}

void CFormatEditorItemsPanel::CreateControls(CFormatEditorWizard* wizard)
{
    m_updating = true;
    LoadResource(wizard, "FormatEditorItemsPanel");
    for (int type = 0; type < kItemTypeCount; ++type) {
        const RowNames& names = kRowNames[type];
        Row& row = m_rows[static_cast<size_t>(type)];
        row.image = Control<wxStaticBitmap>(names.image);
        // Without a bitmap from the skin the control keeps what the resource gave it.
        if (const wxBitmap* bitmap = CSkinManager::GetInstance()->GetItemTypeButtonBitmap(type))
            row.image->SetBitmap(*bitmap);
        row.check = Control<wxCheckBox>(names.check);
        row.count = Control<wxSpinCtrl>(names.count);
        row.label = Control<wxStaticText>(names.label);
        if (names.folded)
            row.folded = Control<wxCheckBox>(names.folded);

        // The count starts at 1 because "none" is told by the unticked box, never by a zero.
        row.count->SetRange(1, kMaximumCount);
        row.check->SetLabel(ItemTypeToStr(type));
        row.check->Bind(wxEVT_CHECKBOX, &CFormatEditorItemsPanel::OnItemChanged, this);
        row.count->Bind(wxEVT_SPINCTRL, &CFormatEditorItemsPanel::OnItemChanged, this);
        if (row.folded)
            row.folded->Bind(wxEVT_CHECKBOX, &CFormatEditorItemsPanel::OnItemChanged, this);
    }
    m_updating = false;
}

// Decides visibility only. For a disc target, a CD offers just the disc, while other media offer
// the slim case too. Hiding a row does not untick it: StoreItems still stores a hidden kind whose
// box is ticked.
bool CFormatEditorItemsPanel::IsOffered(int type, int mediaType) const
{
    switch (m_targetIndex) {
    case TargetType::DVDCase:
    case TargetType::Booklet:
        return type == ItemType::DVDCase || type == ItemType::Booklet;
    case TargetType::SlimCase:
        return type == ItemType::SlimCase || type == ItemType::Disc;
    case TargetType::JewelCase:
        return type == ItemType::JewelCaseFront || type == ItemType::JewelCaseBack;
    case TargetType::BluRay:
        return type == ItemType::BluRayCase;
    case TargetType::Disc:
        return type == ItemType::Disc || (type == ItemType::SlimCase && mediaType != MediaType::cd);
    default:
        return false;
    }
}

void CFormatEditorItemsPanel::UpdateControls()
{
    if (!m_editor)
        return;
    const int mediaType = m_editor->GetFormat()->mediaType;
    for (int type = 0; type < kItemTypeCount; ++type) {
        const Row& row = m_rows[static_cast<size_t>(type)];
        const bool offered = IsOffered(type, mediaType);
        row.check->Show(offered);
        row.count->Show(offered);
        row.label->Show(offered);
        row.image->Show(offered);
        // Count, label and fold box can be used only while the kind is both offered and ticked.
        const bool ticked = offered && row.check->GetValue();
        if (row.folded) {
            row.folded->Show(offered);
            row.folded->Enable(ticked);
        }
        if (type == ItemType::Disc && mediaType == MediaType::cd) {
            // Printed directly on the disc: one disc per sheet.
            if (row.count->GetValue() > 1)
                row.count->SetValue(1);
            // Stays disabled even when the disc is ticked, as there is nothing to choose.
            row.count->Disable();
            row.label->Disable();
        } else {
            row.count->Enable(ticked);
            row.label->Enable(ticked);
        }
    }
    // Shown and hidden rows change the space needed, so the page is arranged again.
    Layout();
}

void CFormatEditorItemsPanel::EnterDialogPage(CWizardDialog*)
{
    m_updating = true;
    const tovu::P<CSheetFormat> sheet = m_editor->GetFormat()->GetSheet(m_sheetIndex);
    std::array<int, kItemTypeCount> counts{};
    std::array<bool, kItemTypeCount> folded{};
    for (int i = 0; i < sheet->GetItemCount(); ++i) {
        const tovu::P<CSheetItemFormat> item = sheet->GetItem(i);
        const int type = item->GetType();
        // Other values would index past the ends of the arrays, which have one place per row.
        if (type < 0 || type >= kItemTypeCount)
            continue;
        ++counts[static_cast<size_t>(type)];
        // One folded item is enough to tick the box, and StoreItems then folds all items of that
        // kind.
        folded[static_cast<size_t>(type)] = folded[static_cast<size_t>(type)] || item->folded;
    }
    for (size_t type = 0; type < m_rows.size(); ++type) {
        const Row& row = m_rows[type];
        // A stored sheet may hold more of a kind than the usual two; storing keeps them.
        row.count->SetRange(1, std::max(kMaximumCount, counts[type]));
        // Three stored booklets give a range of 1 to 3 and the value 3. A kind that is absent
        // shows an unticked box with the count 1, ready for when it is ticked.
        row.check->SetValue(counts[type] >= 1);
        row.count->SetValue(std::max(1, counts[type]));
        if (row.folded)
            row.folded->SetValue(folded[type]);
    }
    // Must come before the preview, since it may lower a CD's disc count to 1, and the preview
    // stores the counts as they then stand.
    UpdateControls();
    UpdatePreview();
    m_updating = false;
}

void CFormatEditorItemsPanel::OnItemChanged(wxCommandEvent&)
{
    if (m_updating)
        return;
    RunReported("change the items", [this] {
        UpdateControls();
        UpdatePreview();
    });
}

// Works on the preview format, so trying out choices leaves the format from GetFormat as it is.
void CFormatEditorItemsPanel::UpdatePreview()
{
    StoreItems(*m_editor->GetPreviewFormat());
    m_editor->UpdatePreview(nullptr, m_sheetIndex, -1, true, nullptr, false);
}

void CFormatEditorItemsPanel::StoreItems(CDocumentFormat& format)
{
    const tovu::P<CSheetFormat> sheet = format.GetSheet(m_sheetIndex);
    std::vector<tovu::P<CSheetItemFormat>> old;
    // The items are gathered before the sheet is emptied, so that the loop below can put them back
    // with their measures.
    for (int i = 0; i < sheet->GetItemCount(); ++i)
        old.push_back(sheet->GetItem(i));
    sheet->RemoveAllItems();

    for (int type = 0; type < kItemTypeCount; ++type) {
        const Row& row = m_rows[static_cast<size_t>(type)];
        if (!row.check->GetValue())
            continue;
        for (int n = 0; n < row.count->GetValue(); ++n) {
            tovu::P<CSheetItemFormat> item;
            // Takes the first remaining item of the kind and strikes it off the list, so none is
            // used twice. With three old items and a count of 2, the first two stay and the third
            // is dropped.
            const auto kept = std::find_if(old.begin(), old.end(), [type](const auto& candidate) {
                return candidate->GetType() == type;
            });
            if (kept != old.end()) {
                // Copied out before the erase, which makes the iterator invalid.
                item = *kept;
                old.erase(kept);
                // One panel's width; the folded box below widens it again. Kinds without
                // the box keep their width, or each store would narrow them further.
                if (item->folded && row.folded)
                    item->width -= item->widthFold;
            } else {
                item = CSheetItemFormat::NewInstance(type);
            }
            sheet->AddItem(item);
            if (row.folded) {
                // A new item 120 wide without a fold width gets widthFold 120 and width 240 when
                // ticked. The next store first takes the 120 off again, then gives 240 if still
                // ticked or 120 if not. widthFold itself stays, so folding again restores the same
                // width.
                item->folded = row.folded->GetValue();
                if (item->folded) {
                    if (IsZeroLength(item->widthFold))
                        item->widthFold = item->width;
                    item->width += item->widthFold;
                }
            }
        }
    }
}

void CFormatEditorItemsPanel::LeaveDialogPage(CWizardDialog*)
{
    // The items must be stored first, so that the pages are rebuilt with the new list in place.
    StoreItems(*m_editor->GetFormat());
    m_editor->RebuildPages();
}

bool CFormatEditorItemsPanel::CanLeavePage(CProject*, int from, int to)
{
    // Going back, or staying, is always allowed; only a step forward needs at least one ticked
    // kind, and a refusal is explained to the user.
    if (to <= from)
        return true;
    const bool any = std::any_of(m_rows.begin(), m_rows.end(),
                                 [](const Row& row) { return row.check->GetValue(); });
    if (!any) {
        ShowInformation(LocalText("slx.CFormatEditorWizard.ItemsNeeded",
                                  "Please define which items are on the sheet."));
    }
    return any;
}

wxString CFormatEditorItemsPanel::GetHelpTopic()
{
    return "slx_format_editor_items";
}

} // namespace slx
