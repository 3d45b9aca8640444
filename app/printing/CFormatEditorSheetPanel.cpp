/*
 * Edits what the sheets of a format have in common: paper, size and orientation, together with the
 * format's name, media type and number of sheets. Entering the page loads the controls from the
 * first sheet, and changes to paper, size or orientation go to the first sheet of the preview
 * format for display. Leaving writes the controls to every sheet of the real format and has the
 * editor rebuild its pages. Paper id 0 stands for a custom size throughout, which is the one case
 * where the size fields can be edited.
 */
#include "app/printing/CFormatEditorSheetPanel.h"

#include "app/printing/CFormatEditorWizard.h"

#include "app/core/ProgramPapers.h"
#include "app/core/Enumerations.h"
#include "app/core/ErrorReporting.h"
#include "app/core/LocalText.h"
#include "app/core/NumberControls.h"
#include "app/core/TextPlaceholders.h"
#include "app/document/CFormatsManager.h"

#include <wx/combobox.h>
#include <wx/paper.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace slx {

namespace {

constexpr double kSheetMaximumDisplayLength = 9999;
// Both limits are allowed values themselves and apply to width and height alike, so 50 x 999
// passes and 49 x 100 does not.
constexpr double kSmallestSheet = 50;
constexpr double kLargestSheet = 999;

/// Whether a paper's name gives its size already, as most of the toolkit's names do ("A4
/// sheet, 210 x 297 mm", "Letter, 8 1/2 x 11 in", German "A4, 210 × 297 mm"): a number, a
/// times sign and a number.
bool namesSize(const wxString& name)
{
    const auto digitAt = [&name](size_t at) { return at < name.length() && wxIsdigit(name[at]); };
    for (size_t at = 0; at < name.length(); ++at) {
        if (name[at] != 'x' && name[at] != wxUniChar(0xD7))
            continue;
        size_t before = at;
        while (before > 0 && name[before - 1] == ' ')
            --before;
        size_t after = at + 1;
        while (after < name.length() && name[after] == ' ')
            ++after;
        // The test for before guards a sign at the very start of the name, where before - 1 would
        // wrap around to a huge index.
        if (before > 0 && digitAt(before - 1) && digitAt(after))
            return true;
    }
    return false;
}

} // namespace

CFormatEditorSheetPanel::CFormatEditorSheetPanel(int targetIndex) : m_targetIndex(targetIndex) {}

void CFormatEditorSheetPanel::CreateControls(CFormatEditorWizard* wizard)
{
    LoadResource(wizard, "FormatEditorSheetPanel");
    m_paper = Control<wxComboBox>("PaperFormatComboBox");
    m_mediaType = Control<wxComboBox>("MediaTypeComboBox");
    m_width = Control<wxTextCtrl>("PaperWidthTextCtrl");
    m_height = Control<wxTextCtrl>("PaperHeightTextCtrl");
    m_portrait = Control<wxRadioButton>("OrientationPortraitRadioButton");
    m_landscape = Control<wxRadioButton>("OrientationLandscapeRadioButton");
    m_onePage = Control<wxRadioButton>("OnePageRadioButton");
    m_twoPages = Control<wxRadioButton>("TwoPagesRadioButton");
    m_name = Control<wxTextCtrl>("NameTextCtrl2");
    m_widthUnit = Control<wxStaticText>("PaperWidthExtLabel");
    m_heightUnit = Control<wxStaticText>("PaperHeightExtLabel");

    // The position in this list is used directly as the MediaType value when the page is loaded
    // and stored, so the entries must be added in the order of those values.
    m_mediaType->Append(MediaTypeToStr(MediaType::Paper));
    m_mediaType->Append(MediaTypeToStr(MediaType::Label));
    if (m_targetIndex == TargetType::Disc)
        m_mediaType->Append(MediaTypeToStr(MediaType::cd));

    Control<wxTextCtrl>("IdTextCtrl")->Hide();
    Control<wxStaticText>("IdLabel")->Hide();
    // The list is filled before the handlers are bound, so filling it cannot start a preview.
    FillPaperList();

    m_paper->Bind(wxEVT_COMBOBOX, &CFormatEditorSheetPanel::OnPaperSelected, this);
    m_mediaType->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        RunReported("choose the media type", [this] { UpdateControls(); });
    });
    m_width->Bind(wxEVT_TEXT, &CFormatEditorSheetPanel::OnValueChanged, this);
    m_height->Bind(wxEVT_TEXT, &CFormatEditorSheetPanel::OnValueChanged, this);
    m_portrait->Bind(wxEVT_RADIOBUTTON, &CFormatEditorSheetPanel::OnValueChanged, this);
    m_landscape->Bind(wxEVT_RADIOBUTTON, &CFormatEditorSheetPanel::OnValueChanged, this);
}

// The custom entry comes first because EnterDialogPage falls back to position 0 for a paper it
// does not find. Its size of 0 keeps AppendPaper from adding measures to its text.
void CFormatEditorSheetPanel::FillPaperList()
{
    AppendPaper(new CPaperClientData(
        0, LocalText("slx.CFormatEditorWizard.CustomPaperformat", "<Custom>"), 0, 0));
    const wxPrintPaperDatabase& papers = CurrentPaperDatabase();
    for (size_t i = 0; i < papers.GetCount(); ++i) {
        const wxPrintPaperType* paper = papers.Item(i);
        // The paper database counts in tenths of a millimetre. The integer division gives whole
        // millimetres: 2100 becomes 210 and 2159 becomes 215.
        AppendPaper(new CPaperClientData(paper->GetId(), paper->GetName(), paper->GetWidth() / 10,
                                         paper->GetHeight() / 10));
    }
}

void CFormatEditorSheetPanel::AppendPaper(CPaperClientData* paper)
{
    wxString text = paper->name;
    // The size once: the toolkit's names mostly give it.
    if (paper->width > 0 && !namesSize(paper->name)) {
        text = FormatPlaceholders(LocalText("CFormatEditorSheetPanel.PaperFormat",
                                            "%PAPERNAME% (%PAPERWIDTH%mm x %PAPERHEIGHT%mm)"),
                                  {{"PAPERWIDTH", wxString::Format("%d", paper->width)},
                                   {"PAPERHEIGHT", wxString::Format("%d", paper->height)},
                                   {"PAPERNAME", paper->name}});
    }
    // The combo box takes ownership of the client object and deletes it with the entry, so callers
    // pass a new object and must not delete it.
    m_paper->Append(text, paper);
}

// Returns null when no entry is selected. The object still belongs to the combo box and is valid
// as long as its entry exists.
CFormatEditorSheetPanel::CPaperClientData* CFormatEditorSheetPanel::SelectedPaper() const
{
    const int selection = m_paper->GetSelection();
    if (selection == wxNOT_FOUND)
        return nullptr;
    return static_cast<CPaperClientData*>(
        m_paper->GetClientObject(static_cast<unsigned int>(selection)));
}

int CFormatEditorSheetPanel::SelectedOrientation() const
{
    return m_portrait->GetValue() ? Orientation::Portrait : Orientation::Landscape;
}

void CFormatEditorSheetPanel::EnterDialogPage(CWizardDialog*)
{
    // While this is set UpdatePreview returns at once, so the events raised by filling the fields
    // cannot write a half-loaded page into the preview. One redraw follows at the end.
    m_updating = true;
    const tovu::P<CDocumentFormat> format = m_editor->GetFormat();
    // A format read without sheets shows a default one; leaving the page stores it.
    const tovu::P<CSheetFormat> sheet =
        format->GetSheetCount() > 0 ? format->GetSheet(0) : CSheetFormat::Create();

    // A paper the list does not know is shown and kept as a custom size.
    int paperEntry = 0;
    for (unsigned int i = 0; i < m_paper->GetCount(); ++i) {
        if (static_cast<CPaperClientData*>(m_paper->GetClientObject(i))->paperId
            == sheet->paperId) {
            paperEntry = static_cast<int>(i);
            break;
        }
    }
    m_paper->SetSelection(paperEntry);
    SetLengthControl(sheet->width, m_width, m_widthUnit);
    SetLengthControl(sheet->height, m_height, m_heightUnit);
    if (sheet->orientation == Orientation::Portrait)
        m_portrait->SetValue(true);
    else if (sheet->orientation == Orientation::Landscape)
        m_landscape->SetValue(true);

    // A disc format edited for another target keeps its media type.
    if (format->mediaType == MediaType::cd
        && m_mediaType->GetCount() <= static_cast<unsigned int>(MediaType::cd))
        m_mediaType->Append(MediaTypeToStr(MediaType::cd));
    // A media type outside the list is shown as paper, and leaving the page then stores paper.
    const bool known =
        format->mediaType >= 0 && format->mediaType < static_cast<int>(m_mediaType->GetCount());
    m_mediaType->SetSelection(known ? format->mediaType : MediaType::Paper);

    if (format->GetSheetCount() == 2)
        m_twoPages->SetValue(true);
    else
        m_onePage->SetValue(true);
    m_name->SetValue(format->name);
    m_updating = false;
    UpdatePreview();
}

// Derives which controls can be used from the chosen paper and media type. The size is open for
// editing with the custom paper alone. The cd media type allows a single page, so a choice of two
// pages is switched back to one before that button stays disabled.
void CFormatEditorSheetPanel::UpdateControls()
{
    const CPaperClientData* paper = SelectedPaper();
    const bool custom = paper && paper->paperId == 0;
    m_width->Enable(custom);
    m_height->Enable(custom);
    m_twoPages->Enable(m_mediaType->GetSelection() != MediaType::cd);
    if (!m_twoPages->IsEnabled() && m_twoPages->GetValue())
        m_onePage->SetValue(true);
}

void CFormatEditorSheetPanel::OnPaperSelected(wxCommandEvent&)
{
    RunReported("choose the paper", [this] {
        UpdateControls();
        const CPaperClientData* paper = SelectedPaper();
        // A listed paper puts its own size into the fields. Choosing the custom entry leaves the
        // last numbers there as a starting point for editing.
        if (!m_updating && paper && paper->paperId != 0) {
            SetLengthControl(paper->width, m_width, m_widthUnit);
            SetLengthControl(paper->height, m_height, m_heightUnit);
        }
        UpdatePreview();
    });
}

void CFormatEditorSheetPanel::OnValueChanged(wxCommandEvent&)
{
    RunReported("change the sheet", [this] { UpdatePreview(); });
}

// Shows the current choice without touching the real format. It does nothing while the page is
// loading, with no paper selected, before the editor is set, or when the preview format has no
// sheet to write to.
void CFormatEditorSheetPanel::UpdatePreview()
{
    const CPaperClientData* paper = SelectedPaper();
    if (m_updating || !paper || !m_editor || m_editor->GetPreviewFormat()->GetSheetCount() == 0)
        return;
    const tovu::P<CSheetFormat> sheet = m_editor->GetPreviewFormat()->GetSheet(0);
    sheet->paperId = paper->paperId;
    sheet->width = GetLengthControl(-1, kSheetMaximumDisplayLength, m_width);
    sheet->height = GetLengthControl(-1, kSheetMaximumDisplayLength, m_height);
    sheet->orientation = SelectedOrientation();
    m_editor->UpdatePreview(nullptr, 0, -1, true, nullptr, false);
}

// Going back is allowed with any input. Going forward needs a name and a size within the limits,
// and the size is read from the fields for listed papers too.
bool CFormatEditorSheetPanel::CanLeavePage(CProject*, int from, int to)
{
    if (to <= from)
        return true;
    bool result = true;
    if (m_name->GetValue().empty()) {
        ShowInformation(LocalText("slx.CFormatEditorWizard.NameNeeded",
                                  "Please enter the name of the format before you continue."));
        m_name->SetFocus();
        // The check goes on after a missing name so that a wrong size is reported in the same
        // attempt. If both are wrong, the focus ends on the paper list.
        result = false;
    }
    const double width = GetLengthControl(-1, kSheetMaximumDisplayLength, m_width);
    const double height = GetLengthControl(-1, kSheetMaximumDisplayLength, m_height);
    if (width < kSmallestSheet || width > kLargestSheet || height < kSmallestSheet
        || height > kLargestSheet) {
        ShowInformation(
            LocalText("slx.CFormatEditorWizard.InvalidPaper", "The sheet size is not valid."));
        m_paper->SetFocus();
        return false;
    }
    return result;
}

void CFormatEditorSheetPanel::LeaveDialogPage(CWizardDialog*)
{
    const tovu::P<CDocumentFormat> format = m_editor->GetFormat();
    // The number of sheets is set first, because the loop below gives paper, orientation and size
    // to every sheet the format then has.
    format->SetSheetCount(m_onePage->GetValue() ? 1 : 2);
    format->mediaType =
        m_mediaType->GetSelection() == wxNOT_FOUND ? MediaType::Paper : m_mediaType->GetSelection();
    const CPaperClientData* paper = SelectedPaper();
    for (int i = 0; i < format->GetSheetCount(); ++i) {
        const tovu::P<CSheetFormat> sheet = format->GetSheet(i);
        sheet->paperId = paper ? paper->paperId : 0;
        sheet->orientation = SelectedOrientation();
        // A custom size comes from the fields. For a listed paper the size comes from its list
        // entry, and the fields are not read.
        if (!paper || paper->paperId == 0) {
            sheet->width = GetLengthControl(-1, kSheetMaximumDisplayLength, m_width);
            sheet->height = GetLengthControl(-1, kSheetMaximumDisplayLength, m_height);
        } else {
            sheet->width = paper->width;
            sheet->height = paper->height;
        }
    }
    format->name = m_name->GetValue();
    // A format that already has an id keeps it through later edits; one without an id gets a new
    // one here.
    if (format->id.empty())
        format->id = CFormatsManager::GetInstance()->NewFormatId();
    // This must come last: the pages are rebuilt from the format, which now has its final number
    // of sheets.
    m_editor->RebuildPages();
}

void CFormatEditorSheetPanel::SetInitialFocus()
{
    m_name->SetFocus();
}

wxString CFormatEditorSheetPanel::GetHelpTopic()
{
    return "slx_format_editor_sheet";
}

} // namespace slx
