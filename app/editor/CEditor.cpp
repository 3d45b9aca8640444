// The editor window: construction, the handles around the selection, its background and the
// labels of the regions.
#include "app/editor/CEditor.h"

#include "app/core/CSkinManager.h"
#include "app/document/GraphicType.h"
#include "app/paint/CPaintInfo.h"
#include "app/paint/DevicePixels.h"

#include <wx/dc.h>
#include <wx/font.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace slx {

namespace {

/// Window coordinates beyond any screen; sums of such values stay inside int.
constexpr int kMaxLabelRegion = 1 << 24;

/// The rectangle in window pixels; none beyond the pixel range.
std::optional<wxRect> devicePixels(const ttm::CRect& r)
{
    // Each of the four values is tested before it is dereferenced, since ToDevicePixel can give no
    // value. The limit of 1 << 24 (16777216) then keeps sums such as x plus width below 1 << 25,
    // well inside int, in the label placement.
    const std::optional<int> x = ToDevicePixel(r.x);
    const std::optional<int> y = ToDevicePixel(r.y);
    const std::optional<int> w = ToDevicePixel(r.width);
    const std::optional<int> h = ToDevicePixel(r.height);
    if (!x || !y || !w || !h || std::abs(*x) >= kMaxLabelRegion || std::abs(*y) >= kMaxLabelRegion
        || *w >= kMaxLabelRegion || *h >= kMaxLabelRegion)
        return std::nullopt;
    // The extra 1 makes the rectangle include the pixel of its far edge, as GetBottom() is y +
    // height - 1: y 10 and height 20 give a wxRect of height 21 whose GetBottom() is 30.
    return wxRect(*x, *y, *w + 1, *h + 1);
}

/// Where the design's texts and tables lie in window pixels: a region's label keeps clear of
/// them.
std::vector<wxRect> textAreas(const CGraphicContainer* design, const ttm::CMatrix& matrix)
{
    std::vector<wxRect> areas;
    // A null design gives an empty list, which lets labels go anywhere in their regions.
    for (int i = 0; design && i < design->GetCount(); ++i) {
        const tovu::P<CGraphicElement> element = design->GetElement(i);
        const int type = element->GetType();
        if (type != GraphicType::Text && type != GraphicType::TextCircle
            && type != GraphicType::Table && type != GraphicType::TableContent)
            continue;
        // A text beyond the pixel range is left out and so blocks no label.
        if (const std::optional<wxRect> area =
                devicePixels(matrix.transformRect(element->GetBounds())))
            areas.push_back(*area);
    }
    return areas;
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CEditor, CView);

CEditor::CEditor() = default;

CEditor::CEditor(wxWindow* parent) : CView(parent, wxID_ANY, wxDefaultSize)
{
    Init();
}

CEditor::~CEditor()
{
    // The model is still null when the default constructor ran without Init. Otherwise it is
    // shared through GetModel and may outlive the window, so its pointer back to the view is
    // cleared.
    if (model)
        model->SetView(nullptr);
}

void CEditor::Init()
{
    showHintBar = true;
    Refresh(false);
    showLabels = false;
    locked = true;
    handleControls = nullptr;
    paintMode = 1;
    SetToolTip(wxString());
    model = CEditorModel::Create();
    model->SetView(this);
    BindDragEvents();
    BindCommands();
}

void CEditor::SetDocument(CGraphicContainer* newDocument)
{
    // Label drawing reads the view's document while the selection comes from the model, so both
    // must be given the same one.
    CView::SetDocument(newDocument);
    model->SetDocument(newDocument);
}

bool CEditor::IsThemeEditor() const
{
    return false;
}

int CEditor::GetEditMode() const
{
    return kEditMode;
}

void CEditor::UpdateHandles()
{
    // The layer is added once; later calls empty and refill the same container.
    if (!handleControls) {
        handleControls = CGraphicControls::Create();
        AddControlLayer(handleControls.get(), kHandleLayerZ);
    }
    handleControls->Clear();
    const bool selected = model->GetSelectionCount() > 0;
    for (size_t k = 0; k < handles.size(); ++k) {
        // Without a selection all slots become null, so GetHandle gives null and no handle of the
        // former selection stays reachable here.
        if (!selected) {
            handles[k] = nullptr;
            continue;
        }
        // The index is both the handle's position and its place among the anchor points, which
        // RepositionHandles relies on.
        handles[k] = CGraphicHandle::Create(static_cast<int>(k));
        handleControls->AddElement(handles[k]);
    }
    RepositionHandles();
}

void CEditor::RepositionHandles()
{
    if (model->GetSelectionCount() == 0)
        return;
    const ttm::CAnchorPoints anchors = model->GetSelectionBounds().getAnchorPoints();
    // Slots are null until UpdateHandles has run with a selection, which may be later than the
    // selection itself.
    for (size_t k = 0; k < handles.size(); ++k)
        if (handles[k])
            handles[k]->SetCenter(anchors.x[k], anchors.y[k]);
}

tovu::P<CGraphicHandle> CEditor::GetHandle(int position) const
{
    // A position outside 0 to 8 throws std::out_of_range; a negative one does too, as the cast
    // turns it into a huge index.
    return handles.at(static_cast<size_t>(position));
}

CPaintInfo& CEditor::InitPaintInfo(CPaintInfo& info)
{
    CView::InitPaintInfo(info);
    // Written after the base class has filled the info, so that the editor's mode is the one that
    // stays.
    info.paintMode = paintMode;
    return info;
}

void CEditor::DrawBackground(CPaintInfo& info, int width, int height)
{
    // The drag snapshot covers the window.
    if (dragImageReady)
        return;
    CSkinManager* skin = CSkinManager::GetInstance();
    info.dc->GradientFillLinear(wxRect(0, 0, width, height), skin->GetColour(0), skin->GetColour(1),
                                wxDOWN);
}

void CEditor::DrawMousePosition(CPaintInfo& info)
{
    CView::DrawMousePosition(info);
    DrawRegionLabels(info);
}

void CEditor::DrawRegionLabels(CPaintInfo& info)
{
    const tovu::P<CGraphicControls> regionControls = model->GetRegionControls();
    if (!regionControls || regionControls->GetCount() == 0)
        return;
    wxDC& dc = *info.dc;
    // The font must be set before the labels are measured, because GetTextExtent uses the font
    // current in the device context.
    dc.SetFont(
        wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Arial"));
    dc.SetTextForeground(wxColour(128, 128, 128));
    const std::vector<wxRect> texts = textAreas(document.get(), info.matrix);
    const auto clear = [&texts](const wxRect& place) {
        return std::none_of(texts.begin(), texts.end(),
                            [&place](const wxRect& text) { return text.Intersects(place); });
    };
    for (int i = 0; i < regionControls->GetCount(); ++i) {
        const tovu::P<CGraphicControl> control = regionControls->GetControl(i);
        if (control->HasTag("background"))
            continue;
        // A region beyond the pixel range gets no label.
        const std::optional<wxRect> region =
            devicePixels(info.matrix.transformRect(control->GetBounds()));
        if (!region)
            continue;
        const wxString label = control->GetLabel();
        const wxSize text = dc.GetTextExtent(label);
        const int middle = region->x + region->width / 2;
        // Along the bottom edge, else along the top, of a region wide enough, upright in a
        // narrow one; where the design's texts cover both places, none.
        if (region->width > text.x + 4 && region->height > text.y + 4) {
            // With GetBottom() 150 and a text 14 high, the lower place starts at 135 and ends at
            // 148, two rows short of the region's end; the upper place likewise leaves two rows
            // free. The first clear place wins.
            for (const int y : {region->GetBottom() - text.y - 1, region->y + 2}) {
                const wxRect place(middle - text.x / 2, y, text.x, text.y);
                if (clear(place)) {
                    dc.DrawText(label, place.GetTopLeft());
                    break;
                }
            }
        } else if (region->height > text.x + 4 && region->width > text.y) {
            // The text's width and height swap roles here: with GetBottom() 150 and a text 40
            // long, the place runs from 109 to 148. A region that fits the label across never gets
            // here, even when both its places are covered.
            for (const int top : {region->GetBottom() - 1 - text.x, region->y + 2}) {
                const wxRect place(middle - text.y / 2, top, text.y, text.x);
                if (clear(place)) {
                    // Text rotated by 90 degrees runs upwards from its starting point, so it
                    // starts just below the place: at 149 for a place from 109 to 148.
                    dc.DrawRotatedText(label, place.x, place.GetBottom() + 1, 90);
                    break;
                }
            }
        }
    }
}

} // namespace slx
