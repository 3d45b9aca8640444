#include "app/editor/CEditor.h"

#include "app/core/CNotifyEvent.h"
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

CEditor::~CEditor() = default;

void CEditor::Init()
{
    showHintBar = true;
    Refresh(false);
    showLabels = false;
    locked = true;
    handleControls = nullptr;
    paintMode = 1;
    SetToolTip(wxString());
    elementChangedHub = CCustomEventHub::Create();
    documentChangedHub = CCustomEventHub::Create();
    selectionChangedHub = CCustomEventHub::Create();
    elementListChangedHub = CCustomEventHub::Create();
    modifiedHub = CCustomEventHub::Create();
    elementAddedHub = CCustomEventHub::Create();
    controlCommandHub = CCustomEventHub::Create();
    history = COperationHistory::Create();
    BindDragEvents();
    BindCommands();
}

void CEditor::SetDocument(CGraphicContainer* newDocument)
{
    history->Clear();
    ClearSelection(true);
    CView::SetDocument(newDocument);
    // Flags left over from another editor of the same document.
    if (newDocument)
        newDocument->DeselectAll();
    NotifyDocumentChanged();
    NotifySelectionChanged();
}

bool CEditor::IsThemeEditor() const
{
    return false;
}

int CEditor::GetEditMode() const
{
    return kEditMode;
}

void CEditor::Fire(const tovu::P<CCustomEventHub>& hub, int id, void* object)
{
    CNotifyEvent event(id, 0, 0, object);
    hub->Fire(event);
}

void CEditor::NotifyElementChanged()
{
    Fire(elementChangedHub, 0, nullptr);
}

void CEditor::NotifyDocumentChanged()
{
    Fire(documentChangedHub, 0, nullptr);
}

void CEditor::NotifySelectionChanged()
{
    Fire(selectionChangedHub, 0, nullptr);
}

void CEditor::NotifyElementListChanged()
{
    Fire(elementListChangedHub, 0, nullptr);
}

void CEditor::NotifyModified()
{
    Fire(modifiedHub, 0, nullptr);
}

void CEditor::NotifyUnrecordedChange()
{
    unrecordedChange = true;
    NotifyModified();
}

void CEditor::MarkSaved()
{
    history->MarkSaved();
    unrecordedChange = false;
}

void CEditor::NotifyElementAdded(CGraphicElement* element)
{
    Fire(elementAddedHub, 0, element);
}

void CEditor::NotifyControlCommand(int commandId, CGraphicControl* control)
{
    Fire(controlCommandHub, commandId, control);
}

tovu::P<CGraphicElement> CEditor::GetSelectedElement(int index) const
{
    return selection.at(static_cast<size_t>(index));
}

void CEditor::Select(const tovu::P<CGraphicElement>& element, bool updateHandles)
{
    if (std::find(selection.begin(), selection.end(), element) == selection.end())
        selection.push_back(element);
    element->SetEditFlags(element->GetEditFlags() | CGraphicBase::kSelected);
    if (updateHandles)
        UpdateHandles();
    Refresh(false);
}

void CEditor::ClearSelection(bool updateHandles)
{
    for (const tovu::P<CGraphicElement>& element : selection)
        element->SetEditFlags(element->GetEditFlags() & ~CGraphicBase::kSelected);
    selection.clear();
    if (updateHandles)
        UpdateHandles();
    Refresh(false);
}

void CEditor::SelectAll()
{
    ClearSelection(false);
    if (document)
        for (int i = 0; i < document->GetCount(); ++i)
            Select(document->GetElement(i), false);
    UpdateHandles();
    NotifySelectionChanged();
}

ttm::CRect CEditor::GetSelectionBounds() const
{
    if (selection.empty())
        return ttm::CRect(0, 0, 0, 0);
    ttm::CRect bounds = selection.front()->GetBounds();
    for (size_t i = 1; i < selection.size(); ++i)
        bounds.unite(selection[i]->GetBounds());
    return bounds;
}

void CEditor::AddSelectionTo(const tovu::P<COperation>& operation) const
{
    for (const tovu::P<CGraphicElement>& element : selection)
        operation->AddElement(element);
}

void CEditor::UpdateHandles()
{
    if (!handleControls) {
        handleControls = CGraphicControls::Create();
        AddControlLayer(handleControls.get(), kHandleLayerZ);
    }
    handleControls->Clear();
    for (size_t k = 0; k < handles.size(); ++k) {
        if (selection.empty()) {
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
    if (selection.empty())
        return;
    const ttm::CAnchorPoints anchors = GetSelectionBounds().getAnchorPoints();
    for (size_t k = 0; k < handles.size(); ++k)
        if (handles[k])
            handles[k]->SetCenter(anchors.x[k], anchors.y[k]);
}

tovu::P<CGraphicHandle> CEditor::GetHandle(int position) const
{
    return handles.at(static_cast<size_t>(position));
}

void CEditor::SetRegionControls(const tovu::P<CGraphicControls>& controls)
{
    regionControls = controls;
}

bool CEditor::ApplyOperation(const tovu::P<COperation>& operation)
{
    NotifyModified();
    const bool kept = history->Add(operation);
    NotifyDocumentChanged();
    Refresh(false);
    return kept;
}

void CEditor::Undo()
{
    // An accelerator fires even while its menu item is disabled.
    if (!history->GetCurrent())
        return;
    history->Undo();
    AfterHistoryStep();
}

bool CEditor::Redo()
{
    if (!history->Redo())
        return false;
    AfterHistoryStep();
    return true;
}

void CEditor::AfterHistoryStep()
{
    Refresh(false);
    ClearSelection(true);
    NotifyDocumentChanged();
    NotifyElementListChanged();
    NotifySelectionChanged();
    // "Modified" follows the saved point: stepping away from it, or back, is a change too.
    NotifyModified();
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
