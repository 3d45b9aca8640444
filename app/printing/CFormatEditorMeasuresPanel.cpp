/*
 * Lets the user type one item's place and size on a sheet and shows the effect as marks in the
 * preview. Entering the page copies the item's values from the editor's format into the text
 * fields. Each edit or change of focus then writes all fields into the separate preview format and
 * redraws, so the real format stays untouched until the page is left. Going forward first checks
 * the fields against the sheet and the earlier items. CreateControls must run before Setup, and
 * Setup before the page is entered, because the visibility Setup gives the fields later decides
 * which of them are read.
 */
#include "app/printing/CFormatEditorMeasuresPanel.h"

#include "app/printing/CFormatEditorWizard.h"

#include "app/core/Enumerations.h"
#include "app/core/ErrorReporting.h"
#include "app/core/LocalText.h"
#include "app/core/NumberControls.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/Questions.h"
#include "app/document/CDocumentFormat.h"
#include "app/document/CGraphicDimension.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CMatrix.h"
#include "app/editor/view/CView.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>

namespace slx {

namespace {

constexpr double kMaximumDisplayLength = 9999;
/// The distance of width and height marks from the item's edge, in millimetres.
constexpr double kMarkDistance = 5;
/// The room around the marks the detail view zooms to, in millimetres.
constexpr double kDetailMargin = 10;

/// Field, label (null where none) and unit label per Dimension, index 0 unused.
struct MeasureNames
{
    const char* field;
    const char* label;
    const char* unit;
};

// The rows must stand in the order of the Dimension values and match the size of m_measures,
// because both arrays are indexed by the same number. Row 0 holds null names, so loops over the
// measures start at 1. A row without a label leaves the label pointer in m_measures null.
constexpr MeasureNames kMeasureNames[9] = {
    {nullptr, nullptr, nullptr},
    {"OuterDiameterTextCtrl", "OuterDiameterLabel1", "OuterDiameterExtLabel"},
    {"InnerDiameterTextCtrl", "InnerDiameterLabel1", "InnerDiameterExtLabel"},
    {"TopDistance1TextCtrl", nullptr, "TopDistance1ExtLabel"},
    {"LeftDistance1TextCtrl", nullptr, "LeftDistance1ExtLabel"},
    {"WidthTextCtrl", "WidthLabel", "WidthExtLabel"},
    {"HeightTextCtrl", "HeightLabel", "HeightExtLabel"},
    {"WidthFoldTextCtrl", "WidthFoldLabel", "WidthFoldExtLabel"},
    {"BackgroundOverlapTextCtrl", nullptr, "BackgroundOverlapExtLabel"},
};

/// Zero or negative, as a size must not be.
bool IsInvalidSize(double millimetres)
{
    return IsZeroLength(millimetres) || millimetres < 0;
}

// The shape is built relative to the item's own corner and then moved to the given place on the
// sheet, so shapes of different items can be compared or drawn in the same coordinates. Each call
// returns a new document that the caller may recolour without touching the item.
tovu::P<CGraphicDocument> PlacedPrintableArea(const CSheetItemFormat& item, double left, double top)
{
    const tovu::P<CGraphicDocument> shape = CGraphicDocument::Create();
    item.CreatePrintableAreaShape(*shape);
    shape->TransformAll(ttm::CMatrix::translation(left, top));
    return shape;
}

} // namespace

CFormatEditorMeasuresPanel::CFormatEditorMeasuresPanel()
    : m_collisionMarks(CGraphicDocument::Create())
{}

CFormatEditorMeasuresPanel::~CFormatEditorMeasuresPanel()
{
    m_collisionMarks = nullptr;
}

// Looks up the controls by the names in kMeasureNames and keeps plain pointers to them; the
// panel's window tree owns the controls. A missing control throws, so the pointers to fields and
// units are set once this has returned.
void CFormatEditorMeasuresPanel::CreateControls(CFormatEditorWizard* wizard)
{
    LoadResource(wizard, "FormatEditorMeasuresPanel");
    for (int measure = 1; measure < static_cast<int>(m_measures.size()); ++measure) {
        const MeasureNames& names = kMeasureNames[measure];
        Measure& entry = m_measures[static_cast<size_t>(measure)];
        entry.field = Control<wxTextCtrl>(names.field);
        entry.unit = Control<wxStaticText>(names.unit);
        if (names.label)
            entry.label = Control<wxStaticText>(names.label);
        entry.field->Bind(wxEVT_TEXT, &CFormatEditorMeasuresPanel::OnValueChanged, this);
    }
    m_header = Control<wxStaticText>("HeaderLabel");
    m_hint = Control<wxStaticText>("HintLabel");
    m_detailView = Control<CView>("DetailView");
    m_detailView->statusPlacement = 1;
    m_detailView->Refresh();
    // Child focus events travel up from the text fields to the panel, so this one binding serves
    // all of them and no field needs a focus handler of its own.
    Bind(wxEVT_CHILD_FOCUS, &CFormatEditorMeasuresPanel::OnChildFocus, this);
}

// Field, unit and label change together. Besides the look this sets state: StoreValues and
// CanLeavePage ask the outer diameter and fold fields whether they are shown to learn what kind of
// item they deal with.
void CFormatEditorMeasuresPanel::ShowMeasure(int measure, bool show)
{
    const Measure& entry = m_measures[static_cast<size_t>(measure)];
    entry.field->Show(show);
    entry.unit->Show(show);
    if (entry.label)
        entry.label->Show(show);
}

// Prepares the page for an item but fills in no numbers; that is left to EnterDialogPage. The item
// is read here for its folded flag alone.
void CFormatEditorMeasuresPanel::Setup(int sheetIndex, int itemType, const CSheetItemFormat& item,
                                       int itemIndex, int itemNumber)
{
    m_sheetIndex = sheetIndex;
    m_itemType = itemType;
    m_itemIndex = itemIndex;
    m_itemNumber = itemNumber;

    // The placeholder names in the list must be spelled exactly as in the text, ITEMIMDEX
    // included, or they are not replaced. Indexes count from 0 and are shown from 1, so sheet
    // index 0 appears as sheet #1.
    m_header->SetLabel(FormatPlaceholders(
        LocalText("CFormatEditorMeasuresPanel.DefineMeasures",
                  "Define the measures for %ITEMTYPE% #%ITEMIMDEX% on sheet #%SHEETINDEX%"),
        {{"ITEMIMDEX", wxString::Format("%d", itemNumber + 1)},
         {"SHEETINDEX", wxString::Format("%d", sheetIndex + 1)},
         {"ITEMTYPE", ItemTypeToStr(itemType)}}));

    // A disc is described by its two diameters and everything else by width and height, so exactly
    // one of the two pairs is visible.
    const bool disc = itemType == ItemType::Disc;
    ShowMeasure(Dimension::OuterDiameter, disc);
    ShowMeasure(Dimension::InnerDiameter, disc);
    ShowMeasure(Dimension::Width, !disc);
    ShowMeasure(Dimension::Height, !disc);
    // Three case types have a fold in any event, three others only when the item itself is marked
    // as folded, and the remaining types have none. A booklet with folded set to false therefore
    // shows no fold field.
    bool fold = false;
    switch (itemType) {
    case ItemType::DVDCase:
    case ItemType::JewelCaseBack:
    case ItemType::BluRayCase:
        fold = true;
        break;
    case ItemType::Booklet:
    case ItemType::SlimCase:
    case ItemType::JewelCaseFront:
        fold = item.folded;
        break;
    default:
        break;
    }
    ShowMeasure(Dimension::WidthFold, fold);
    ShowMeasure(Dimension::DistanceFromTop, true);
    ShowMeasure(Dimension::DistanceFromLeft, true);
    ShowMeasure(Dimension::BackgroundOverlap, true);
    Layout();
}

// Fills every field, hidden ones included, from the stored item. If the format no longer has the
// sheet or the item, the page keeps its fields as they are.
void CFormatEditorMeasuresPanel::EnterDialogPage(CWizardDialog*)
{
    const tovu::P<CDocumentFormat> format = m_editor->GetFormat();
    if (m_sheetIndex >= format->GetSheetCount()
        || m_itemIndex >= format->GetSheet(m_sheetIndex)->GetItemCount())
        return;
    // Setting a field's text can raise a text event. Without this flag OnValueChanged would store
    // a half-filled page into the preview format, mixing new values with those still left from the
    // previous visit.
    m_updating = true;
    const tovu::P<CSheetItemFormat> item = format->GetSheet(m_sheetIndex)->GetItem(m_itemIndex);
    auto show = [this](int measure, double millimetres) {
        const Measure& entry = m_measures[static_cast<size_t>(measure)];
        SetLengthControl(millimetres, entry.field, entry.unit);
    };
    show(Dimension::InnerDiameter, item->innerDiameter);
    // A disc has no field of its own for the diameter in the item: it is kept as the width, and
    // StoreValues copies it to the height as well.
    show(Dimension::OuterDiameter, item->width);
    show(Dimension::Width, item->width);
    show(Dimension::BackgroundOverlap, item->backgroundOverlap);
    show(Dimension::Height, item->height);
    show(Dimension::WidthFold, item->widthFold);
    show(Dimension::DistanceFromTop, item->topDistance);
    show(Dimension::DistanceFromLeft, item->leftDistance);
    m_updating = false;
    UpdatePreview(0);
}

void CFormatEditorMeasuresPanel::SetInitialFocus()
{
    const Measure& outer = m_measures[Dimension::OuterDiameter];
    if (outer.field->IsShown())
        outer.field->SetFocus();
    else
        m_measures[Dimension::DistanceFromTop].field->SetFocus();
    UpdateHint();
}

// Compares the focused window with the measure fields. Focus on any other control, or in no window
// at all, gives 0, which the callers treat as no hint and no dimension marks.
int CFormatEditorMeasuresPanel::GetFocusedDimension() const
{
    const wxWindow* focus = wxWindow::FindFocus();
    for (int measure = 1; measure < static_cast<int>(m_measures.size()); ++measure) {
        if (focus && m_measures[static_cast<size_t>(measure)].field == focus)
            return measure;
    }
    return 0;
}

void CFormatEditorMeasuresPanel::OnChildFocus(wxChildFocusEvent& event)
{
    // Skipping lets the default focus handling go on after this handler. It comes first so that it
    // holds even when the work below fails.
    event.Skip();
    RunReported("focus a measure", [this] {
        UpdateHint();
        UpdatePreview(GetFocusedDimension());
    });
}

// Redraws after typing, with the marks of the field being edited. Changes made by EnterDialogPage
// are ignored here, since it redraws once itself when all fields are filled.
void CFormatEditorMeasuresPanel::OnValueChanged(wxCommandEvent&)
{
    if (!m_updating)
        RunReported("change a measure", [this] { UpdatePreview(GetFocusedDimension()); });
}

void CFormatEditorMeasuresPanel::UpdateHint()
{
    m_hint->SetLabel(GetDimensionHint(GetFocusedDimension()));
    // Wrap puts line breaks into the current label, so it has to follow SetLabel. Setting the full
    // text again each time also drops the breaks of an earlier width.
    m_hint->Wrap(m_hint->GetParent()->GetClientSize().x);
}

wxString CFormatEditorMeasuresPanel::GetDimensionHint(int measure)
{
    switch (measure) {
    case Dimension::OuterDiameter:
        return LocalText("slx.CFormatEditorMeasuresPanel.OuterDiameter",
                         "The outer diameter is the distance between the outer left and right "
                         "edges of the disc");
    case Dimension::InnerDiameter:
        return LocalText("slx.CFormatEditorMeasuresPanel.InnerDiameter",
                         "The inner diameter is the size of the hole in the middle of the "
                         "printable area.");
    case Dimension::DistanceFromTop:
        return LocalText(
            "slx.CFormatEditorMeasuresPanel.FromTop",
            "The distance from the top edge of the sheet to the beginning of the item");
    case Dimension::DistanceFromLeft:
        return LocalText(
            "slx.CFormatEditorMeasuresPanel.FromLeft",
            "The distance from the left edge of the sheet to the beginning of the item");
    case Dimension::Width:
        return LocalText("slx.CFormatEditorMeasuresPanel.Width", "The width of the item");
    case Dimension::Height:
        return LocalText("slx.CFormatEditorMeasuresPanel.Height", "The height of the item");
    case Dimension::WidthFold:
        return LocalText("slx.CFormatEditorMeasuresPanel.WidthFold",
                         "The width of the item's fold");
    case Dimension::BackgroundOverlap:
        return LocalText("slx.CFormatEditorMeasuresPanel.BackgroundOverlap",
                         "The item will be increased by this size to print over the edges. "
                         "This ensures that the whole printable area is filled even if the "
                         "printer does not print accurately.");
    // Reached with 0 when no measure has the focus, which blanks the hint label.
    default:
        return wxString();
    }
}

// The one way the fields are read. CanLeavePage and StoreValues both use it with the same limits,
// so the numbers that were checked are the numbers that get stored.
double CFormatEditorMeasuresPanel::Read(int measure) const
{
    return GetLengthControl(-1, kMaximumDisplayLength,
                            m_measures[static_cast<size_t>(measure)].field);
}

// Visibility decides the source of the size. With a visible outer diameter of 120 the item becomes
// 120 wide and 120 high, and the hidden width and height fields are ignored.
void CFormatEditorMeasuresPanel::StoreValues(CSheetItemFormat& item)
{
    item.innerDiameter = Read(Dimension::InnerDiameter);
    if (m_measures[Dimension::OuterDiameter].field->IsShown()) {
        item.width = Read(Dimension::OuterDiameter);
        item.height = item.width;
    } else {
        item.width = Read(Dimension::Width);
        item.height = Read(Dimension::Height);
    }
    // A hidden fold field still holds the number put there on entering, so it is replaced by 0 and
    // cannot give a fold to an item without one.
    item.widthFold =
        m_measures[Dimension::WidthFold].field->IsShown() ? Read(Dimension::WidthFold) : 0;
    item.backgroundOverlap = Read(Dimension::BackgroundOverlap);
    item.topDistance = Read(Dimension::DistanceFromTop);
    item.leftDistance = Read(Dimension::DistanceFromLeft);
}

// Serves both the real format, on leaving the page, and the preview format, on each redraw. A
// sheet or item index beyond the end is passed over without a message, since a format may have
// become shorter than when Setup ran.
void CFormatEditorMeasuresPanel::StoreIntoFormat(CDocumentFormat& format)
{
    if (m_sheetIndex >= format.GetSheetCount())
        return;
    const tovu::P<CSheetFormat> sheet = format.GetSheet(m_sheetIndex);
    if (m_itemIndex < sheet->GetItemCount())
        StoreValues(*sheet->GetItem(m_itemIndex));
}

void CFormatEditorMeasuresPanel::LeaveDialogPage(CWizardDialog*)
{
    StoreIntoFormat(*m_editor->GetFormat());
}

// All positions are millimetres from the sheet's top left corner, and the numbers come from the
// given item rather than from the fields, so callers store the fields first. A measure of 0 adds
// nothing.
void CFormatEditorMeasuresPanel::AddDimensionMarks(int measure, const CSheetItemFormat& item,
                                                   CGraphicContainer& target)
{
    const wxPen pen(wxColour(0, 0, 255), 1, wxPENSTYLE_SOLID);
    const double left = item.leftDistance;
    const double top = item.topDistance;
    const double right = left + item.width;
    const double bottom = top + item.height;
    const double cx = (left + right) / 2;
    const double cy = (top + bottom) / 2;
    auto line = [&](double x1, double y1, double x2, double y2) {
        const tovu::P<CGraphicDimension> dimension = CGraphicDimension::Create();
        dimension->SetPoints(x1, y1, x2, y2);
        dimension->SetPen(pen);
        target.AddElement(dimension);
    };
    switch (measure) {
    case Dimension::OuterDiameter:
        line(left, cy, right, cy);
        break;
    case Dimension::InnerDiameter:
        // The line is centred on the disc. With left 10, width 120 and inner diameter 40 the
        // centre is at 70 and the line runs from 50 to 90.
        line(cx - item.innerDiameter / 2, cy, cx + item.innerDiameter / 2, cy);
        break;
    case Dimension::DistanceFromTop:
        // Distances start at 0, the edge of the sheet, and end at the item, unlike the other
        // lines, which span the item or a part of it.
        line(cx, 0, cx, top);
        break;
    case Dimension::DistanceFromLeft:
        line(0, cy, left, cy);
        break;
    case Dimension::Width:
        line(left, bottom + kMarkDistance, right, bottom + kMarkDistance);
        break;
    case Dimension::Height:
        line(right + kMarkDistance, top, right + kMarkDistance, bottom);
        break;
    case Dimension::WidthFold:
        // Each fold gets its own line. The strips are given relative to the item, hence the added
        // left distance, and the lines lie below the item at the height of the width mark.
        for (int fold = 0; fold < item.GetFoldCount(); ++fold) {
            const ttm::CRect strip = item.GetFoldRect(fold);
            line(left + strip.x, bottom + kMarkDistance, left + strip.x + strip.width,
                 bottom + kMarkDistance);
        }
        break;
    case Dimension::BackgroundOverlap:
        // An overlap has no single length to draw, so the outline of the printable area is shown
        // instead, and nothing at all when the overlap is practically zero. The pen is set before
        // copying so that elements already in the target keep their colours.
        if (std::fabs(item.backgroundOverlap) >= 0.0001) {
            const tovu::P<CGraphicDocument> outline = PlacedPrintableArea(item, left, top);
            outline->SetShapePen(pen);
            target.CopyElementsFrom(*outline);
        }
        break;
    default:
        break;
    }
}

// Stores the fields into the preview format first, because the marks are computed from the item
// there. It then updates two views: the sheet as a whole, with any collision marks, and the detail
// view, with the marks of the focused measure alone.
void CFormatEditorMeasuresPanel::UpdatePreview(int focused)
{
    // The editor is null until the wizard lists the page, and events from the controls may come
    // before that.
    if (!m_editor)
        return;
    const tovu::P<CDocumentFormat> preview = m_editor->GetPreviewFormat();
    StoreIntoFormat(*preview);
    if (m_sheetIndex >= preview->GetSheetCount()
        || m_itemIndex >= preview->GetSheet(m_sheetIndex)->GetItemCount())
        return;
    const tovu::P<CSheetItemFormat> item = preview->GetSheet(m_sheetIndex)->GetItem(m_itemIndex);

    const tovu::P<CGraphicDocument> overview = CGraphicDocument::Create();
    overview->AppendElements(*m_collisionMarks);
    AddDimensionMarks(focused, *item, *overview);
    m_editor->UpdatePreview(overview.get(), m_sheetIndex, m_itemIndex, true, nullptr,
                            m_collisionMarks->GetCount() > 0);

    const tovu::P<CGraphicDocument> detail = CGraphicDocument::Create();
    AddDimensionMarks(focused, *item, *detail);
    m_editor->UpdatePreview(detail.get(), m_sheetIndex, m_itemIndex, false, m_detailView, true);
    // Without marks there are no bounds to zoom to, so the detail view gets no new zoom. Otherwise
    // the margin is added on both sides: bounds 40 wide starting at 50 give a zoom area 60 wide
    // starting at 40. This also gives a flat line some height.
    if (detail->GetCount() > 0) {
        const ttm::CRect bounds = detail->GetBounds();
        m_detailView->SetZoomRect(bounds.x - kDetailMargin, bounds.y - kDetailMargin,
                                  bounds.width + 2 * kDetailMargin,
                                  bounds.height + 2 * kDetailMargin);
    }
    m_detailView->showHintBar = true;
    m_detailView->SetHintText(focused > 0 ? DimensionToStr(focused) : wxString());
    m_detailView->Refresh();
    // Collision marks last for one redraw. The next edit or change of focus shows the sheet
    // without them, as the overlap may be gone by then.
    m_collisionMarks->RemoveAll();
}

// Checks the fields before they reach the format. Going back, or staying on the same page number,
// needs no valid values. Size and position errors are gathered and block the page, while an
// overlap with an earlier item is a question the user may answer with yes.
bool CFormatEditorMeasuresPanel::CanLeavePage(CProject*, int from, int to)
{
    m_collisionMarks->RemoveAll();
    const UpdateBracket marksUpdate(*m_collisionMarks);
    if (to <= from)
        return true;
    const tovu::P<CDocumentFormat> format = m_editor->GetFormat();
    if (m_sheetIndex >= format->GetSheetCount())
        return true;
    const tovu::P<CSheetFormat> sheet = format->GetSheet(m_sheetIndex);
    if (m_itemIndex >= sheet->GetItemCount())
        return true;
    const tovu::P<CSheetItemFormat> stored = sheet->GetItem(m_itemIndex);

    const bool disc = m_measures[Dimension::OuterDiameter].field->IsShown();
    const double d = Read(Dimension::InnerDiameter);
    const double outer = Read(Dimension::OuterDiameter);
    const double w = disc ? outer : Read(Dimension::Width);
    const double h = disc ? outer : Read(Dimension::Height);
    const double fw =
        m_measures[Dimension::WidthFold].field->IsShown() ? Read(Dimension::WidthFold) : 0;
    const double ov = Read(Dimension::BackgroundOverlap);
    const double t = Read(Dimension::DistanceFromTop);
    const double l = Read(Dimension::DistanceFromLeft);

    // The sheet keeps its portrait measures, so landscape swaps them: 210 x 297 is then checked as
    // 297 wide and 210 high.
    const bool landscape = sheet->orientation == Orientation::Landscape;
    const double sheetWidth = landscape ? sheet->height : sheet->width;
    const double sheetHeight = landscape ? sheet->width : sheet->height;
    // The left and top edges count as inside, the right and bottom edges do not. On a sheet 210
    // wide, an item at 90 with width 120 ends at 210 and is reported as too large.
    auto inside = [&](double x, double y) {
        return x >= 0 && y >= 0 && x < sheetWidth && y < sheetHeight;
    };

    wxString errors;
    auto fail = [&errors](const char* key, const char* text) {
        errors += "\n" + LocalText(key, text);
    };
    if (!disc && IsInvalidSize(w))
        fail("slx.CFormatEditorMeasuresPanel.WidthIsInvalid", "The item width is invalid");
    if (!disc && IsInvalidSize(h))
        fail("slx.CFormatEditorMeasuresPanel.HeightIsInvalid", "The item height is invalid");
    if (disc && IsInvalidSize(outer))
        fail("slx.CFormatEditorMeasuresPanel.OuterDiameterInvalid",
             "The outer diameter is invalid");
    // The hole may take up to 80 percent of the disc: with an outer diameter of 120 an inner one
    // of 96 passes and 97 fails. A value above the outer diameter also gets the more precise
    // message below.
    if (disc && (IsInvalidSize(d) || d > 0.8 * outer))
        fail("slx.CFormatEditorMeasuresPanel.InnerDiameterInvalid",
             "The inner diameter is invalid");
    if (disc && d > outer)
        fail("slx.CFormatEditorMeasuresPanel.InnerDiameterLargerOuterDiameter",
             "The inner diameter is invalid (larger than outer diameter)");
    if (!inside(l, t))
        fail("slx.CFormatEditorMeasuresPanel.ItemOutsideSheet", "The item lies outside the sheet");
    if (!inside(l + w, t + h))
        fail("slx.CFormatEditorMeasuresPanel.ItemTooLarge",
             "The item size is too large for the sheet");
    // All folds together must leave some width over. Two folds of 6 take 12, so a width of 12 is
    // refused and 13 passes.
    if (stored->GetFoldCount() * fw >= w)
        fail("slx.CFormatEditorMeasuresPanel.WidthFoldInvalid", "The fold width is invalid");
    if (ov < 0 && !IsZeroLength(ov))
        fail("slx.CFormatEditorMeasuresPanel.BackgroundOverlapInvalid",
             "The background overlap is invalid");
    // The overlap widens the item on every side, so both corners are tested again, moved outwards.
    // With left 3 and overlap 5 the corner falls at -2, outside the sheet, although the item
    // itself fits.
    if (ov > 0 && !inside(l - ov, t - ov))
        fail("slx.CFormatEditorMeasuresPanel.ItemBGOutsideSheet",
             "The item including background overlap lies (partially) outside the sheet");
    if (ov > 0 && !inside(l + w + ov, t + h + ov))
        fail("slx.CFormatEditorMeasuresPanel.ItemBGTooLarge",
             "The item size including background overlap is too large for the sheet");

    if (!errors.empty()) {
        ShowInformation(FormatPlaceholder(
            LocalText("slx.CFormatEditorMeasuresPanel.ErrorsFound",
                      "The following errors were found:\n%ERRORS%\n\nPlease check your inputs."),
            "ERRORS", errors));
        return false;
    }
    // The first item has no earlier one to collide with.
    if (m_itemIndex == 0)
        return true;

    // The new values go into a clone, so answering no leaves the stored item as it was. The real
    // item is written in LeaveDialogPage.
    const tovu::P<CSheetItemFormat> candidate = stored->Clone();
    StoreValues(*candidate);
    const tovu::P<CGraphicDocument> mine = PlacedPrintableArea(*candidate, l, t);
    // Comparing with earlier items alone meets each pair once, on the page of the later item.
    // Every overlap asks its own question, and a yes moves on to the next earlier item.
    for (int j = 0; j < m_itemIndex; ++j) {
        const tovu::P<CSheetItemFormat> earlier = sheet->GetItem(j);
        const tovu::P<CGraphicDocument> theirs =
            PlacedPrintableArea(*earlier, earlier->leftDistance, earlier->topDistance);
        if (!mine->Overlaps(*theirs))
            continue;
        m_collisionMarks->AppendElements(*mine);
        m_collisionMarks->AppendElements(*theirs);
        m_collisionMarks->SetShapePen(wxPen(*wxRED, 2, wxPENSTYLE_SOLID));
        // The redraw has to come before the question so that the user sees the two red outlines
        // while answering. It also empties the marks, which leaves them ready for the next pair.
        UpdatePreview(GetFocusedDimension());
        // The first "No" keeps the user on the page.
        if (!AskYesNo(
                {.text = LocalText("slx.CFormatEditorMeasuresPanel.Collision.Text",
                                   "There is an overlap between these items. Continue "
                                   "anyway?"),
                 .title = LocalText("slx.CFormatEditorMeasuresPanel.Collision.Title", "Collision")},
                wxGetTopLevelParent(this)))
            return false;
    }
    return true;
}

wxString CFormatEditorMeasuresPanel::GetHelpTopic()
{
    return "slx_format_editor_measures";
}

} // namespace slx
