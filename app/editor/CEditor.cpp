// The editor window: construction, the handles around the selection, its background and the
// labels of the regions.
#include "app/editor/CEditor.h"

#include "app/core/CSkinManager.h"
#include "app/paint/CPaintInfo.h"
#include "app/paint/DevicePixels.h"

#include <wx/dc.h>
#include <wx/font.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace slx {

namespace {

/// Window coordinates beyond any screen; sums of such values stay inside int.
constexpr int kMaxLabelRegion = 1 << 24;

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CEditor, CView);

CEditor::CEditor() = default;

CEditor::CEditor(wxWindow* parent) : CView(parent, wxID_ANY, wxDefaultSize)
{
    Init();
}

CEditor::~CEditor()
{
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
    if (!handleControls) {
        handleControls = CGraphicControls::Create();
        AddControlLayer(handleControls.get(), kHandleLayerZ);
    }
    handleControls->Clear();
    const bool selected = model->GetSelectionCount() > 0;
    for (size_t k = 0; k < handles.size(); ++k) {
        if (!selected) {
            handles[k] = nullptr;
            continue;
        }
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
    for (size_t k = 0; k < handles.size(); ++k)
        if (handles[k])
            handles[k]->SetCenter(anchors.x[k], anchors.y[k]);
}

tovu::P<CGraphicHandle> CEditor::GetHandle(int position) const
{
    return handles.at(static_cast<size_t>(position));
}

CPaintInfo& CEditor::InitPaintInfo(CPaintInfo& info)
{
    CView::InitPaintInfo(info);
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
    dc.SetFont(
        wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Arial"));
    dc.SetTextForeground(wxColour(128, 128, 128));
    for (int i = 0; i < regionControls->GetCount(); ++i) {
        const tovu::P<CGraphicControl> control = regionControls->GetControl(i);
        if (control->HasTag("background"))
            continue;
        const ttm::CRect r = info.matrix.transformRect(control->GetBounds());
        const std::optional<int> x = ToDevicePixel(r.x);
        const std::optional<int> y = ToDevicePixel(r.y);
        const std::optional<int> w = ToDevicePixel(r.width);
        const std::optional<int> h = ToDevicePixel(r.height);
        // A region beyond the pixel range gets no label.
        if (!x || !y || !w || !h || std::abs(*x) >= kMaxLabelRegion
            || std::abs(*y) >= kMaxLabelRegion || *w >= kMaxLabelRegion || *h >= kMaxLabelRegion)
            continue;
        const int width = *w + 1;
        const int height = *h + 1;
        const wxString label = control->GetLabel();
        const wxSize text = dc.GetTextExtent(label);
        if (width > text.x + 4 && height > text.y + 4)
            dc.DrawText(label, width / 2 + *x - text.x / 2, *y + height - text.y - 2);
        else if (height > text.x + 4 && width > text.y)
            dc.DrawRotatedText(label, width / 2 + *x - text.y / 2, *y + height - 2, 90);
    }
}

} // namespace slx
