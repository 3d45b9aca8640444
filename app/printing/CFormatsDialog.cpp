/*
 * Shows the paper formats of one target in a sorted list with a preview, and lets the user add,
 * edit, copy and delete them. Each row stores the format's index in the formats manager, so the
 * list is refilled whenever a format is added, changed or removed. The editor works on a new
 * format or a working copy, and the manager's data changes only after the user finishes it. The
 * handlers share one order: change the manager's data, refill the list, redraw the preview, then
 * save. While the list is being filled, selection events are ignored, so whoever fills it must
 * redraw the preview afterwards.
 */
#include "app/printing/CFormatsDialog.h"

#include "app/core/CSkinManager.h"
#include "app/core/ProgramPapers.h"
#include "app/core/CWXError.h"
#include "app/core/Enumerations.h"
#include "app/core/ErrorReporting.h"
#include "app/core/LocalText.h"
#include "app/core/ResourceControls.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/Questions.h"
#include "app/document/CFormatsManager.h"
#include "app/document/CGraphicDocument.h"
#include "app/editor/view/CView.h"
#include "app/core/ControlUtilities.h"
#include "app/wizard/flow/CWizard.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/gdicmn.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/time.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>

namespace slx {

namespace {

constexpr const char kResource[] = "FormatsDialog";
constexpr int kIconSize = 16;
// Position of the read-only picture in the image list; it depends on the order in which the
// constructor adds the two pictures.
constexpr int kReadOnlyImage = 1;
constexpr int kNameColumnWidth = 300;
constexpr int kSizeColumnWidth = 150;
constexpr int kColumnPadding = 16;
/// What the list draws in place of the end of a name its column cuts.
constexpr const char kCutMark[] = "...";
/// Characters typed within this pause continue the name sought (milliseconds).
constexpr int kTypeAheadPause = 1000;

wxString noPreviewText()
{
    return LocalText("slx.CFormatsDialog.NoPreviewAvailable", "<No preview available>");
}

/// The skin picture, or an empty one of the icon size so that the image indexes hold.
wxBitmap iconBitmap(const char* name)
{
    if (const wxBitmap* bitmap = CSkinManager::GetInstance()->GetBitmap(name);
        bitmap && bitmap->IsOk())
        return *bitmap;
    wxImage empty(kIconSize, kIconSize);
    empty.InitAlpha();
    std::fill_n(empty.GetAlpha(), kIconSize * kIconSize, 0);
    return wxBitmap(empty);
}

} // namespace

// Loads the layout first, since all later steps look up controls in it, and throws when that
// fails. The list stays empty until Run fills it.
CFormatsDialog::CFormatsDialog(int target, CWizard* helpProvider, wxWindow* parent)
    : m_target(target), m_helpProvider(helpProvider)
{
    if (!wxXmlResource::Get()->LoadDialog(this, parent, kResource))
        throw wxutil::CWXError("The resource dialog \"FormatsDialog\" cannot be loaded.");
    // Import and the default and standard marks take no part in this dialog.
    for (const char* name : {"ImportButton", "DefaultButton", "StandardButton"})
        if (wxWindow* window = FindWindow(XRCID(name)))
            window->Hide();
    SetTitle(FormatPlaceholder(
        LocalText("slx.CFormatsDialog.AvailableFormats", "Available paper formats [%FORMATS%]"),
        "FORMATS", TargetTypeToStr(target)));

    m_list = FindResourceControl<wxListCtrl>(*this, "dialog", kResource, "FormatsListctrl");
    m_preview = FindResourceControl<CView>(*this, "dialog", kResource, "View");
    m_preview->statusPlacement = 1;
    m_preview->Refresh();
    m_preview->SetOverlayText(false);

    auto* images = new wxImageList(kIconSize, kIconSize, true, 2);
    images->Add(iconBitmap("16x16_NotReadonly.png"));
    images->Add(iconBitmap("16x16_Readonly.png"));
    // AssignImageList hands the image list over to the control, which deletes it; it must not be
    // deleted here.
    m_list->AssignImageList(images, wxIMAGE_LIST_SMALL);
    m_list->InsertColumn(0, LocalText("slx.CFormatsDialog.Name", "Name"), wxLIST_FORMAT_LEFT,
                         kNameColumnWidth);
    m_list->InsertColumn(1, LocalText("slx.CFormatsDialog.Papersize", "Paper size"),
                         wxLIST_FORMAT_LEFT, kSizeColumnWidth);

    m_addButton = FindResourceControl<wxButton>(*this, "dialog", kResource, "AddButton");
    m_editButton = FindResourceControl<wxButton>(*this, "dialog", kResource, "EditButton");
    m_deleteButton = FindResourceControl<wxButton>(*this, "dialog", kResource, "DeleteButton");
    m_copyButton = FindResourceControl<wxButton>(*this, "dialog", kResource, "CopyButton");
    m_helpButton = FindResourceControl<wxButton>(*this, "dialog", kResource, "HelpButton");

    // The shortcuts arrive as menu commands of the buttons' ids.
    const struct
    {
        // 0 means the button has no shortcut.
        int key;
        wxButton* button;
        void (CFormatsDialog::*handler)(wxCommandEvent&);
    } bindings[] = {
        {WXK_INSERT, m_addButton, &CFormatsDialog::OnAdd},
        {0, m_editButton, &CFormatsDialog::OnEdit},
        {0, m_copyButton, &CFormatsDialog::OnCopy},
        {WXK_DELETE, m_deleteButton, &CFormatsDialog::OnDelete},
        {WXK_F1, m_helpButton, &CFormatsDialog::OnHelp},
    };
    std::vector<wxAcceleratorEntry> keys;
    for (const auto& binding : bindings) {
        binding.button->Bind(wxEVT_BUTTON, binding.handler, this);
        if (binding.key != 0) {
            keys.emplace_back(wxACCEL_NORMAL, binding.key, binding.button->GetId());
            // The same handler serves the button and its key, because the accelerator sends a menu
            // event with the button's id instead of a button event.
            Bind(wxEVT_MENU, binding.handler, this, binding.button->GetId());
        }
    }
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &CFormatsDialog::OnSelectionChanged, this);
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, &CFormatsDialog::OnSelectionChanged, this);
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CFormatsDialog::OnActivated, this);
    // The toolkit's list offers its characters to the list control before it acts on them
    // itself: its own search knows no blanks, and a blank would start Edit.
    m_list->Bind(wxEVT_CHAR, &CFormatsDialog::OnListChar, this);
    // The toolkit's list draws its header and rows in windows of their own, which get the
    // pointer.
    for (wxWindow* part : m_list->GetChildren())
        part->Bind(wxEVT_MOTION, &CFormatsDialog::OnListMotion, this);

    m_formats = tovu::P<CFormatsManager>(CFormatsManager::GetInstance());
    m_list->SetFocus();
}

CFormatsDialog::~CFormatsDialog() = default;

// The list is filled before the size is computed, because FitNameColumn sets the list's minimum
// size, which counts towards the dialog's best size. The preview is drawn explicitly since filling
// suppresses the selection events.
bool CFormatsDialog::Run(const CDocumentFormat* current)
{
    FillList(current);
    UpdatePreview();
    // GTK fonts and controls are larger than the resource's sizes assume; the screen is the
    // limit.
    const wxSize best = GetBestSize();
    const wxRect screen = wxGetClientDisplayRect();
    // Each side grows to the best size but not past the screen: a width of 600 with a best width
    // of 760 on a 1920 wide screen becomes 760.
    SetSize(std::min(std::max(GetSize().x, best.x), screen.width),
            std::min(std::max(GetSize().y, best.y), screen.height));
    // Opened on its owner as every dialog (WindowPlacement).
    return ShowModal() == wxID_OK;
}

// Rebuilds all rows and selects the row of `select`, found by object identity. When it is null or
// not among the rows, the first row is selected; an empty list has no selection.
void CFormatsDialog::FillList(const CDocumentFormat* select)
{
    // Selecting a row below sends a selection event; the flag keeps OnSelectionChanged from acting
    // on a half-filled list.
    m_filling = true;
    m_list->DeleteAllItems();
    m_list->Freeze();
    for (int index = 0; index < m_formats->GetFormatCount(); ++index) {
        const tovu::P<CDocumentFormat> format = m_formats->GetFormat(index);
        // Skipped formats leave gaps, so a row number is not a manager index; that is why the
        // index is stored with the row.
        if (!format->HasTargetType(m_target) || format->isTemporary)
            continue;
        const long row = m_list->InsertItem(m_list->GetItemCount(), format->GetDisplayName(),
                                            format->isBuiltIn ? kReadOnlyImage : -1);
        m_list->SetItemData(row, index);
        m_list->SetItem(row, 1, format->GetSizeText());
    }
    // The comparison receives the rows' item data, not their positions, so the indexes must be set
    // before sorting. The dialog pointer gives the static callback access to the manager.
    m_list->SortItems(&CFormatsDialog::CompareRows, reinterpret_cast<wxIntPtr>(this));
    // GTK's fonts are wider than the column's width assumes: the sizes are never cut.
    int sizeWidth = kSizeColumnWidth;
    // A size text 160 pixels wide gives 160 + 16 = 176, while shorter ones leave the default of
    // 150.
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        sizeWidth = std::max(sizeWidth,
                             m_list->GetTextExtent(m_list->GetItemText(row, 1)).x + kColumnPadding);
    m_list->SetColumnWidth(1, sizeWidth);
    FitNameColumn(sizeWidth);
    long selected = m_list->GetItemCount() > 0 ? 0 : -1;
    for (long row = 0; select && row < m_list->GetItemCount(); ++row)
        if (m_formats->GetFormat(static_cast<int>(m_list->GetItemData(row))).get() == select)
            selected = row;
    if (selected >= 0) {
        m_list->SetItemState(selected, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_list->EnsureVisible(selected);
    }
    m_list->Thaw();
    m_list->Refresh();
    m_filling = false;
    // Called directly, since the selection event was ignored while the flag was set.
    UpdateButtons();
}

// Expects the rows to be in place, because it measures them. With no rows, or when the first row's
// rectangle can't be had, the column and the minimum size stay as they are.
void CFormatsDialog::FitNameColumn(int sizeWidth)
{
    std::vector<wxString> names;
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        names.push_back(m_list->GetItemText(row));
    wxRect label;
    if (names.empty() || !m_list->GetSubItemRect(0, 0, label, wxLIST_RECT_LABEL))
        return;
    // The icon and the margins before the name.
    const int inset = m_list->GetColumnWidth(0) - label.width;
    // With an inset of 24 and a shown text of 310 pixels the column gets 24 + 16 + 310 = 350.
    // Texts that need less than the default keep the default.
    int nameWidth = kNameColumnWidth;
    for (const wxString& name : names) {
        // A name the column cuts ends in the list's "...", which takes the place of its last
        // letters: the column holds the part that tells the name apart and the dots.
        const wxString part = DistinguishingPart(name, names);
        const wxString shown = part == name ? part : part + kCutMark;
        nameWidth = std::max(nameWidth, inset + kColumnPadding + m_list->GetTextExtent(shown).x);
    }
    // Half the screen at most: the preview needs its room too, and a longer name shows in full
    // in its tool tip.
    nameWidth = std::min(nameWidth, wxGetClientDisplayRect().width / 2);
    m_list->SetColumnWidth(0, nameWidth);
    // Both columns without scrolling sideways.
    const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_list);
    // Only the width is raised; the minimum height is passed on unchanged.
    m_list->SetMinSize(
        wxSize(nameWidth + sizeWidth + scrollBar + kColumnPadding, m_list->GetMinSize().y));
}

// Add and Help work without a selection, so they are left alone.
void CFormatsDialog::UpdateButtons()
{
    const bool selected = GetSelectedListItem(*m_list) >= 0;
    for (wxButton* button : {m_editButton, m_deleteButton, m_copyButton})
        button->Enable(selected);
}

// Sets caption, placement and hint bar on both paths, so that nothing of the format shown before
// remains visible.
void CFormatsDialog::UpdatePreview()
{
    const tovu::P<CDocumentFormat> format = GetSelectedFormat();
    if (!format) {
        m_preview->statusText = noPreviewText();
        m_preview->showHintBar = false;
        m_preview->SetDocument(nullptr);
        m_preview->statusPlacement = 0;
        m_preview->Refresh();
        return;
    }
    const tovu::P<CGraphicDocument> document = CGraphicDocument::Create();
    {
        // The bracket has to end before the view gets the finished document.
        const UpdateBracket bracket(*document);
        format->CreatePreviewDocument(*document, false);
    }
    m_preview->SetDocument(document.get());
    m_preview->showHintBar = format->isBuiltIn;
    // The hint text is not cleared for other formats; showHintBar decides whether it is seen.
    if (format->isBuiltIn) {
        const wxString status = "font[BOLD]"
            + LocalText("slx.CFormatsDialog.WriteProtected", "write protected") + " font[NORMAL]";
        m_preview->SetHintText(FormatPlaceholders(
            LocalText("slx.CFormatsDialog.ReadOnlyFormat", "%IMAGE% Format is %STATUS%"), "IMAGE",
            CSkinManager::ImageMarkup("16x16_Readonly.png"), "STATUS", status));
    }
    // A format that draws nothing is captioned like a missing one, although its empty document is
    // set.
    const bool hasPicture = document->GetCount() > 0;
    m_preview->statusText = hasPicture ? format->GetDisplayName() : noPreviewText();
    m_preview->statusPlacement = hasPicture ? 1 : 0;
    m_preview->Refresh();
}

// Returns the manager's own object, not a copy: OnEdit writes through it and FillList recognises
// it by its address. The result is null when no row is selected or the stored index is out of the
// manager's range.
tovu::P<CDocumentFormat> CFormatsDialog::GetSelectedFormat() const
{
    const long row = GetSelectedListItem(*m_list);
    if (row < 0)
        return {};
    const auto index = static_cast<int>(m_list->GetItemData(row));
    if (index < 0 || index >= m_formats->GetFormatCount())
        return {};
    return m_formats->GetFormat(index);
}

// Compares character by character without regard to case and returns -1, 0 or 1. When one name
// begins with the other, the shorter comes first: "A4" precedes "a4 long". Both the sort order and
// the search by typing rely on it.
int CFormatsDialog::CompareNames(const wxString& first, const wxString& second)
{
    const size_t common = std::min(first.length(), second.length());
    for (size_t i = 0; i < common; ++i) {
        const wxUniChar a = wxTolower(first[i]);
        const wxUniChar b = wxTolower(second[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (first.length() == second.length())
        return 0;
    return first.length() < second.length() ? -1 : 1;
}

// Returns the beginning of the name up to the end of the word in which it differs from the others,
// taking the longest such part. "Label 3474 white" beside "Label 3475 white" differs at index 9,
// the next blank is at 10, and the result is "Label 3474". Case counts here. If no other name
// differs, the result is empty.
wxString CFormatsDialog::DistinguishingPart(const wxString& name,
                                            const std::vector<wxString>& others)
{
    size_t end = 0;
    for (const wxString& other : others) {
        // The name itself, or its twin, which nothing tells apart.
        if (other == name)
            continue;
        size_t differs = 0;
        while (differs < name.length() && differs < other.length()
               && name[differs] == other[differs])
            ++differs;
        // The whole name is the beginning of another one, so only its end tells the two apart.
        if (differs == name.length())
            return name;
        // The search starts behind the differing character, as that may itself be a blank: "A4
        // plain" against "A4-plain" would otherwise be cut to "A4". Without a further blank, find
        // gives npos and the length is taken.
        end = std::max(end, std::min(name.find(' ', differs + 1), name.length()));
    }
    return name.Left(end);
}

// `first` and `second` are manager indexes from the item data, and `dialog` is the pointer given
// to SortItems.
int wxCALLBACK CFormatsDialog::CompareRows(wxIntPtr first, wxIntPtr second, wxIntPtr dialog)
{
    const CFormatsManager& formats = *reinterpret_cast<CFormatsDialog*>(dialog)->m_formats;
    return CompareNames(formats.GetFormat(static_cast<int>(first))->GetDisplayName(),
                        formats.GetFormat(static_cast<int>(second))->GetDisplayName());
}

// The format joins the manager only if the user finishes the editor; otherwise the new object is
// simply dropped.
void CFormatsDialog::OnAdd(wxCommandEvent&)
{
    RunReported("Add paper format", [this] {
        const tovu::P<CDocumentFormat> format = CDocumentFormat::Create();
        // Relies on a newly created format already having a first sheet.
        format->GetSheet(0)->paperId = CurrentDefaultPaper();
        if (RunFormatEditor(format, true))
            AddEditedFormat(format);
    });
    // Stands outside the lambda, so the keyboard returns to the list after a cancelled editor too.
    m_list->SetFocus();
}

void CFormatsDialog::OnEdit(wxCommandEvent&)
{
    RunReported("Edit paper format", [this] {
        const tovu::P<CDocumentFormat> selected = GetSelectedFormat();
        if (!selected)
            return;
        // Double-clicking a row ends up here as well, so write protection is checked in the
        // handler and not by disabling the button.
        if (selected->isBuiltIn) {
            ShowInformation(LocalText("slx.CFormatsDialog.FormatIsReadonly",
                                      "This format is write protected. Please make a copy first "
                                      "and edit the duplicate."),
                            this);
            return;
        }
        // The editor stores values whenever a page is left, even if the user quits later; the copy
        // keeps those out of the selected format.
        const tovu::P<CDocumentFormat> working = CDocumentFormat::Create();
        working->Assign(*selected);
        // The optional check runs only after a finished edit and sees the old and the new state.
        // If it refuses, the selected format is untouched.
        if (!RunFormatEditor(working, false) || (m_editCheck && !m_editCheck(*selected, *working)))
            return;
        // Assigned in place, so the manager keeps the same object and FillList can find its row
        // again.
        selected->Assign(*working);
        // A format edited repeatedly is recorded once.
        if (std::find(m_edited.begin(), m_edited.end(), selected) == m_edited.end())
            m_edited.push_back(selected);
        // A changed name can move the row and alter the column widths, hence the full refill.
        FillList(selected.get());
        UpdatePreview();
        m_formats->Save();
    });
    m_list->SetFocus();
}

void CFormatsDialog::OnCopy(wxCommandEvent&)
{
    RunReported("Copy paper format", [this] {
        const tovu::P<CDocumentFormat> selected = GetSelectedFormat();
        if (!selected)
            return;
        const tovu::P<CDocumentFormat> working = CDocumentFormat::Create();
        working->Assign(*selected);
        // The copy keeps the layout but not what identifies its source, nor the default mark. It
        // is then edited as a new format.
        working->name.clear();
        working->id.clear();
        working->vendor.clear();
        working->printerName.clear();
        working->isDefault = false;
        if (RunFormatEditor(working, true))
            AddEditedFormat(working);
    });
    m_list->SetFocus();
}

// Asks only after the write protection check, so no confirmation is requested for a format that
// can't be deleted.
void CFormatsDialog::OnDelete(wxCommandEvent&)
{
    RunReported("Delete paper format", [this] {
        const tovu::P<CDocumentFormat> selected = GetSelectedFormat();
        if (!selected)
            return;
        if (selected->isBuiltIn) {
            ShowInformation(LocalText("slx.CFormatsDialog.FormatIsReadonlyDelete",
                                      "You can't delete this paper format."),
                            this);
            return;
        }
        if (!AskYesNo({.text = LocalText("slx.CFormatsDialog.ReallyDeleteFormat",
                                         "Really delete selected format?"),
                       .title = LocalText("slx.CFormatsDialog.Delete", "Delete")},
                      GetTopLevelParent(this)))
            return;
        // Removal can shift the indexes of later formats, so the rows are rebuilt before anything
        // reads them again. The local handle keeps the object alive meanwhile.
        m_formats->RemoveFormat(selected.get());
        FillList(nullptr);
        UpdatePreview();
        m_formats->Save();
    });
    m_list->SetFocus();
}

void CFormatsDialog::OnHelp(wxCommandEvent&)
{
    // Without a help provider the key and the button do nothing.
    if (m_helpProvider)
        m_helpProvider->ShowHelpTopic("slx_format_editor");
}

void CFormatsDialog::OnSelectionChanged(wxListEvent&)
{
    if (m_filling)
        return;
    // Runs for deselection too, when there may be no selected row; both calls handle that.
    UpdateButtons();
    UpdatePreview();
}

void CFormatsDialog::OnActivated(wxListEvent& event)
{
    if (GetSelectedListItem(*m_list) >= 0)
        OnEdit(event);
}

// Shows a name in full as a tool tip when its column is too narrow for it. The tip is worked out
// anew for each movement and stays empty when the pointer is over no name.
void CFormatsDialog::OnListMotion(wxMouseEvent& event)
{
    // Skipped first, so the list still gets the movement whichever way this handler returns.
    event.Skip();
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!window)
        return;
    // The position is relative to the header or row window that sent the event, whereas the row
    // rectangles are compared in the list's coordinates.
    const wxPoint point = m_list->ScreenToClient(window->ClientToScreen(event.GetPosition()));
    wxString tip;
    const long top = std::max(m_list->GetTopItem(), 0L);
    // One row more than a full page, to include a row that is only partly visible at the bottom.
    const long end = std::min<long>(m_list->GetItemCount(), top + m_list->GetCountPerPage() + 1);
    for (long row = top; row < end; ++row) {
        // The name's own column: the row's label rectangle spans every column.
        wxRect name;
        if (!m_list->GetSubItemRect(row, 0, name, wxLIST_RECT_LABEL) || !name.Contains(point))
            continue;
        const wxString text = m_list->GetItemText(row);
        // Half the padding is counted as margin: a text of 295 pixels in a width of 300 gives 303
        // and gets a tip.
        if (m_list->GetTextExtent(text).x + kColumnPadding / 2 > name.width)
            tip = text;
        break;
    }
    // Movements come in quick succession, so the tip is touched only when its text changes.
    if (window->GetToolTipText() == tip)
        return;
    if (tip.empty())
        window->UnsetToolTip();
    else
        window->SetToolTip(tip);
}

// Selects rows by the beginning of their names as the user types. Characters add up in m_typed
// until the pause is exceeded or another key ends the name. Accepted characters are not passed on,
// even when no name fits, and the selection then stays.
void CFormatsDialog::OnListChar(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasModifiers()) {
        // OK, the default button, not the list's activation, which edits.
        EmulateButtonClickIfPresent(wxID_OK);
        // Returning without Skip keeps the key from the list.
        return;
    }
    const wxChar typed = event.GetUnicodeKey();
    const wxLongLong now = wxGetLocalTimeMillis();
    // A gap of exactly 1000 milliseconds still continues the name; only a longer one starts
    // afresh.
    if (now - m_typedAt > kTypeAheadPause)
        m_typed.clear();
    // Keys that yield no printable character fall below the blank and go on to the list. Shift is
    // not among the modifiers tested, so capitals can be typed. A blank counts only inside a name
    // already begun.
    if (typed < ' ' || typed == WXK_DELETE || event.HasModifiers()
        || (typed == ' ' && m_typed.empty())) {
        // Any other key ends the name.
        m_typed.clear();
        event.Skip();
        return;
    }
    m_typedAt = now;
    m_typed += typed;
    const long count = m_list->GetItemCount();
    if (count == 0)
        return;
    // A first letter, and the same letter typed again, go on to the next name that begins
    // with it; further letters may still fit the current name.
    const bool repeated = m_typed.find_first_not_of(m_typed[0]) == wxString::npos;
    // Typing "aa" therefore looks for names starting with "a", not with "aa". The test for
    // repetition is case-sensitive, though the name comparison is not.
    const wxString sought = repeated ? wxString(m_typed[0]) : m_typed;
    const long current = GetSelectedListItem(*m_list);
    // A repeated letter starts behind the current row, so that it moves on. In five rows with row
    // 3 selected the order is 4, 0, 1, 2, 3: the current row comes last and stays selected if it
    // is the only match.
    const long start = current < 0 ? 0 : (repeated ? current + 1 : current);
    for (long step = 0; step < count; ++step) {
        const long row = (start + step) % count;
        const wxString name = m_list->GetItemText(row);
        if (name.length() >= sought.length()
            && CompareNames(name.Left(sought.length()), sought) == 0) {
            // m_filling is not set here, so the resulting selection event updates buttons and
            // preview.
            m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            m_list->EnsureVisible(row);
            return;
        }
    }
}

// The format must be in the manager before the list is filled, or there would be no row to select
// for it.
void CFormatsDialog::AddEditedFormat(const tovu::P<CDocumentFormat>& format)
{
    m_formats->AddFormat(format);
    // The list shows the database even when the file cannot be written.
    FillList(format.get());
    UpdatePreview();
    m_formats->Save();
}

} // namespace slx
