/*
 * Shows the edited format as a read-only list of labels and values. CreateControls must run first:
 * it puts the rich text control into the panel loaded from the resource and keeps the heading
 * wrapped to the page width. Each EnterDialogPage then writes the whole summary anew through
 * AddHeading and AddLine. AddLine also records the widest label in m_widestLabel, from which
 * EnterDialogPage sets one common tab stop for all paragraphs once the text is complete, before it
 * lays the text out and updates the preview.
 */
#include "app/printing/CFormatEditorFinishedPanel.h"

#include "app/printing/CFormatEditorWizard.h"

#include "app/core/CSkinManager.h"
#include "app/core/ProgramPapers.h"
#include "app/core/Enumerations.h"
#include "app/core/LocalText.h"
#include "app/core/NumberFormatting.h"
#include "app/core/TextPlaceholders.h"
#include "app/document/CDocumentFormat.h"

#include <wx/dcclient.h>
#include <wx/paper.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>

namespace slx {

namespace {

constexpr int kPointSize = 10;
/// The tab stop between label and value, in tenths of a millimetre, unless a label is wider.
constexpr int kValueTab = 400;
/// The least room between the widest label and the values, in tenths of a millimetre.
constexpr int kValueGap = 30;

wxString Length(double millimetres)
{
    return FormatLength(millimetres, 2, true);
}

/// Stops the control from recording undo steps while it exists.
class SuppressUndo
{
public:
    // Begin and end must stay paired, which the destructor ensures even when filling the control
    // throws.
    explicit SuppressUndo(wxRichTextCtrl& control) : m_control(control)
    {
        m_control.BeginSuppressUndo();
    }
    ~SuppressUndo() { m_control.EndSuppressUndo(); }
    // A copy would end the suppression a second time.
    SuppressUndo(const SuppressUndo&) = delete;
    SuppressUndo& operator=(const SuppressUndo&) = delete;

private:
    wxRichTextCtrl& m_control;
};

} // namespace

void CFormatEditorFinishedPanel::CreateControls(CFormatEditorWizard* wizard)
{
    LoadResource(wizard, "FormatEditorFinishedPanel");
    // The resource only has an empty panel for the summary. The control becomes its child and the
    // sizer belongs to it, so neither is deleted here.
    auto* holder = Control<wxWindow>("RichtextCtrlPanel");
    m_summary =
        new wxRichTextCtrl(holder, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxRE_READONLY | wxVSCROLL, wxDefaultValidator, "text");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_summary, 1, wxEXPAND);
    holder->SetSizer(sizer);
    CSkinManager* skin = CSkinManager::GetInstance();
    if (skin->GetStyleSheet())
        m_summary->SetStyleSheet(skin->GetStyleSheet());
    m_summary->SetDefaultStyle(skin->GetNormalTextStyle());
    // The heading breaks into lines where the page is narrower than it (longer languages).
    m_heading = Control<wxStaticText>("FinishedHeaderLabel");
    // Wrap writes its line breaks into the label itself. Starting from this unbroken text at every
    // size lets lines join again when the page gets wider.
    m_headingText = m_heading->GetLabel();
    // It takes the width the page has and sets none: the dialog keeps its size.
    m_heading->SetMinSize(wxSize(1, -1));
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Lets the default size handling go on as well.
        event.Skip();
        const int width = event.GetSize().x;
        if (width <= 0)
            return;
        m_heading->SetLabel(m_headingText);
        m_heading->Wrap(width);
        m_heading->InvalidateBestSize();
        // The wrapped heading may have a new height, so the page needs another layout; it is put
        // off until the current size event has been dealt with.
        CallAfter([this] { Layout(); });
    });
}

// The styles are closed in the reverse order of opening, as the control keeps them on a stack. The
// line break comes after both, so it carries neither.
void CFormatEditorFinishedPanel::AddHeading(const wxString& text)
{
    m_summary->BeginFontSize(kPointSize);
    m_summary->BeginUnderline();
    m_summary->WriteText(text);
    m_summary->EndUnderline();
    m_summary->EndFontSize();
    m_summary->Newline();
}

// Writes one paragraph and widens m_widestLabel if needed. The tab stop given here is provisional:
// a caller that adds lines after EnterDialogPage has set the common stop gets only kValueTab for
// them.
void CFormatEditorFinishedPanel::AddLine(const wxString& label, const wxString& value)
{
    wxFont font = m_summary->GetDefaultStyleEx().HasFont()
        ? m_summary->GetDefaultStyleEx().GetFont()
        : m_summary->GetFont();
    // The label is measured at the size it is written with; another size would give a wrong width
    // for the tab stop.
    font.SetPointSize(kPointSize);
    int labelWidth = 0;
    m_summary->GetTextExtent(label, &labelWidth, nullptr, nullptr, nullptr, &font);
    m_widestLabel = std::max(m_widestLabel, labelWidth);
    wxArrayInt tabs;
    tabs.Add(kValueTab);
    wxRichTextAttr style;
    style.SetTabs(tabs);
    style.SetFontSize(kPointSize);
    m_summary->BeginStyle(style);
    m_summary->WriteText(label + "\t" + value);
    m_summary->EndStyle();
    m_summary->Newline();
}

void CFormatEditorFinishedPanel::EnterDialogPage(CWizardDialog*)
{
    const tovu::P<CDocumentFormat> format = m_editor->GetFormat();
    {
        // The guard lasts to the end of this block, so clearing and refilling leave no undo steps,
        // and the layout below runs after it is gone.
        const SuppressUndo quiet(*m_summary);
        m_summary->Clear();
        // Starts over with each visit, or a long label from an earlier summary would keep pushing
        // the values to the right.
        m_widestLabel = 0;
        // Paper and orientation are read from the first sheet alone and stand for the whole
        // format, which therefore needs at least one sheet.
        const tovu::P<CSheetFormat> first = format->GetSheet(0);
        wxString paper;
        // A paperId of 0 means a custom size, shown by its measures. For an id that the paper
        // database does not know, the name stays empty and the line shows its label only.
        if (first->paperId != 0) {
            const wxPrintPaperType* type =
                CurrentPaperDatabase().FindPaperType(static_cast<wxPaperSize>(first->paperId));
            if (type)
                paper = type->GetName();
        } else {
            paper =
                FormatPlaceholders(LocalText("slx.CFormatEditorFinishedPanel.CustomPaperSize",
                                             "Custom (%WIDTH% x %HEIGHT%)"),
                                   "WIDTH", Length(first->width), "HEIGHT", Length(first->height));
        }
        AddLine(LocalText("slx.CFormatEditorFinishedPanel.Paperformat", "Paper format:"), paper);
        AddLine(LocalText("slx.CFormatEditorFinishedPanel.MediaType", "Media type:"),
                MediaTypeToStr(format->mediaType));
        AddLine(LocalText("slx.CFormatEditorFinishedPanel.Orientation", "Orientation:"),
                OrientationToStr(first->orientation));
        AddLine(LocalText("slx.CFormatEditorFinishedPanel.CountPages", "Number of Sheets:"),
                wxString::Format("%d", format->GetSheetCount()));
        m_summary->Newline();

        // Stands in as the label of an item's further lines, so that their values line up under
        // the first one at the tab stop.
        const wxString blank = " ";
        for (int sheetIndex = 0; sheetIndex < format->GetSheetCount(); ++sheetIndex) {
            if (sheetIndex > 0)
                m_summary->Newline();
            // Sheets count from 0 inside and from 1 on screen: index 0 reads "Sheet #1".
            AddHeading(FormatNumberMark(
                LocalText("slx.CFormatEditorFinishedPanel.SheetX", "Sheet #%d"), sheetIndex + 1));
            const tovu::P<CSheetFormat> sheet = format->GetSheet(sheetIndex);
            for (int i = 0; i < sheet->GetItemCount(); ++i) {
                if (i > 0)
                    m_summary->Newline();
                const tovu::P<CSheetItemFormat> item = sheet->GetItem(i);
                AddLine(
                    item->GetDisplayName(),
                    FormatPlaceholders(LocalText("slx.CFormatEditorFinishedPanel.ItemFromTopLeft",
                                                 "From left: %LEFTDIST% From top: %TOPDIST%"),
                                       "LEFTDIST", Length(item->leftDistance), "TOPDIST",
                                       Length(item->topDistance)));
                // Values this close to zero count as none, which absorbs rounding left in the
                // doubles. Taking the absolute value keeps negative overlaps in the list.
                if (std::fabs(item->backgroundOverlap) >= 0.0001)
                    AddLine(blank,
                            FormatPlaceholder(
                                LocalText("slx.CFormatEditorFinishedPanel.BackgroundOverlap",
                                          "Background overlap: %BACKGROUNDOVERLAP%"),
                                "BACKGROUNDOVERLAP", Length(item->backgroundOverlap)));
                // A disc keeps its outer diameter in width and has no height or fold line; the
                // other kinds show width by height, and the fold only if there is one.
                if (item->GetType() == ItemType::Disc) {
                    AddLine(
                        blank,
                        FormatPlaceholder(LocalText("slx.CFormatEditorFinishedPanel.OuterDiameter",
                                                    "Outer diameter: %OUTERDIAMETER%"),
                                          "OUTERDIAMETER", Length(item->width)));
                    AddLine(
                        blank,
                        FormatPlaceholder(LocalText("slx.CFormatEditorFinishedPanel.InnerDiameter",
                                                    "Inner diameter: %INNERDIAMETER%"),
                                          "INNERDIAMETER", Length(item->innerDiameter)));
                } else {
                    AddLine(blank,
                            FormatPlaceholders(LocalText("slx.CFormatEditorFinishedPanel.Size",
                                                         "Size: %WIDTH% x %HEIGHT%"),
                                               "WIDTH", Length(item->width), "HEIGHT",
                                               Length(item->height)));
                    if (std::fabs(item->widthFold) >= 0.0001)
                        AddLine(
                            blank,
                            FormatPlaceholder(LocalText("slx.CFormatEditorFinishedPanel.WidthFold",
                                                        "Width fold: %WIDTHFOLD%"),
                                              "WIDTHFOLD", Length(item->widthFold)));
                }
            }
        }
    }
    // The skin's styles give every paragraph an empty tab list that outweighs the lines'
    // own stop: the paragraphs get it directly. A label wider than the stop (longer
    // languages) moves it, so that no value touches its label.
    const int labelTenths =
        wxRichTextObject::ConvertPixelsToTenthsMM(wxClientDC(m_summary).GetPPI().x, m_widestLabel);
    wxArrayInt tabs;
    // At 96 pixels per inch a label of 100 pixels is about 265 tenths of a millimetre; with the
    // gap that makes 295, so the stop stays at 400. One of 200 pixels is about 529 and moves the
    // stop to 559.
    tabs.Add(std::max(kValueTab, labelTenths + kValueGap));
    // The buffer's children are general rich text objects; only paragraphs take the tab list.
    for (wxRichTextObject* child : m_summary->GetBuffer().GetChildren()) {
        if (auto* paragraph = dynamic_cast<wxRichTextParagraph*>(child))
            paragraph->GetAttributes().SetTabs(tabs);
    }
    // The attributes were changed behind the control's back, so the stored layout must be declared
    // out of date before laying out, and the repaint comes last.
    m_summary->GetBuffer().Invalidate(wxRICHTEXT_ALL);
    m_summary->LayoutContent();
    m_summary->Refresh();
    m_editor->UpdatePreview(nullptr, -1, -1, true, nullptr, false);
}

void CFormatEditorFinishedPanel::SetInitialFocus()
{
    m_summary->SetFocus();
    Layout();
}

wxString CFormatEditorFinishedPanel::GetHelpTopic()
{
    return "slx_format_editor_finished";
}

} // namespace slx
