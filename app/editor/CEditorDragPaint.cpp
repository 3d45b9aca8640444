// How the editor paints: during a drag from a snapshot taken once, with the dragged elements
// as a semi-transparent image that follows them; element and region labels.
#include "app/editor/CEditor.h"

#include "app/document/CGraphicDocument.h"
#include "app/paint/CPaintInfo.h"
#include "app/paint/DevicePixels.h"
#include "app/paint/DrawingUtilities.h"
#include "app/paint/TEffectDC.h"

#include <wx/dcmemory.h>

#include <memory>
#include <optional>
#include <vector>

namespace slx {

namespace {

/// The drag image's greatest opacity.
constexpr unsigned char kDragImageAlpha = 200;

/// The floored window position of a document rectangle; none beyond the pixel range.
std::optional<wxPoint> WindowTopLeft(const ttm::CMatrix& matrix, const ttm::CRect& rect)
{
    const ttm::CRect r = matrix.transformRect(rect);
    const std::optional<int> x = ToDevicePixel(r.x);
    const std::optional<int> y = ToDevicePixel(r.y);
    if (!x || !y)
        return std::nullopt;
    return wxPoint(*x, *y);
}

/// The element's rotated box around its centre, document coordinates.
ttm::CRect LabelRect(const CGraphicElement& element)
{
    const ttm::CPoint size = element.GetRotatedSize();
    const ttm::CPoint center = element.GetCenter();
    return ttm::CRect(center.x - size.x / 2, center.y - size.y / 2, size.x, size.y);
}

/// A new bitmap filled with `colour`.
std::unique_ptr<wxBitmap> ClearedBitmap(int width, int height, const wxColour& colour)
{
    auto bitmap = std::make_unique<wxBitmap>(width, height, 24);
    wxMemoryDC dc(*bitmap);
    dc.SetBackground(wxBrush(colour));
    dc.Clear();
    return bitmap;
}

} // namespace

wxString CEditor::ElementLabelText(const CGraphicElement& element)
{
    wxString text = element.GetContentId();
    const wxString tags = element.GetTagsText();
    if (!tags.empty())
        text += " @ [" + tags + "]";
    return text;
}

void CEditor::PaintContent(CPaintInfo& info)
{
    if (!dragController) {
        CView::PaintContent(info);
    } else {
        if (!dragSnapshot)
            PrepareDragImage(info);
        if (dragSnapshot)
            info.dc->DrawBitmap(*dragSnapshot, 0, 0, false);
        dragController->Paint(info);
        if (dragDocument && !dragImage) {
            CLayer layer;
            layer.container = layer.worldContainer = dragDocument;
            layer.mask = mask;
            PaintLayer(info, layer);
        } else if (dragDocument) {
            if (const auto at = WindowTopLeft(info.matrix, dragDocument->GetBoundingBox()))
                info.dc->DrawBitmap(*dragImage, at->x - 1, at->y - 1, true);
        }
        PaintForegroundLayers(info);
    }
    DrawRegionLabels(info);
}

void CEditor::PrepareDragImage(CPaintInfo& info)
{
    dragSnapshot.reset();
    dragImage.reset();
    dragDocument = nullptr;
    dragImageReady = false;

    const std::optional<int> width =
        ToDevicePixel(info.deviceRect.width, PixelRounding::TowardZero);
    const std::optional<int> height =
        ToDevicePixel(info.deviceRect.height, PixelRounding::TowardZero);
    if (!width || !height || *width <= 0 || *height <= 0)
        return;

    const std::vector<tovu::P<CGraphicElement>>& selection = model->GetSelection();
    dragDocument = CGraphicDocument::Create();
    for (const tovu::P<CGraphicElement>& element : selection)
        dragDocument->AddElement(element);

    std::unique_ptr<wxBitmap> snapshot = ClearedBitmap(*width, *height, *wxWHITE);
    {
        wxMemoryDC dc(*snapshot);
        CPaintInfo snapshotInfo(&dc, info, this);
        // Hidden for the snapshot only: each element gets its own visibility back.
        std::vector<bool> visible;
        for (const tovu::P<CGraphicElement>& element : selection)
            visible.push_back(element->GetFlag(CGraphicBase::kVisible));
        struct Restore
        {
            const std::vector<tovu::P<CGraphicElement>>& elements;
            const std::vector<bool>& visible;
            ~Restore()
            {
                for (size_t i = 0; i < visible.size(); ++i)
                    elements[i]->SetFlag(CGraphicBase::kVisible, visible[i]);
            }
        } restore{selection, visible};
        dragDocument->ShowAll(false);
        DrawBackground(snapshotInfo, *width, *height);
        PaintBackgroundLayers(snapshotInfo);
        PaintDocument(snapshotInfo);
    }
    dragSnapshot = std::move(snapshot);

    if (dragController->UsesDragImage()) {
        const ttm::CRect r = info.matrix.transformRect(dragDocument->GetBoundingBox());
        const std::optional<int> x = ToDevicePixel(r.x);
        const std::optional<int> y = ToDevicePixel(r.y);
        const std::optional<int> w = ToDevicePixel(r.width);
        const std::optional<int> h = ToDevicePixel(r.height);
        const wxSize client = GetClientSize();
        // An image far larger than the window (a huge element, a high zoom) is not made:
        // the elements are then painted live at every step.
        if (x && y && w && h && *w >= 0 && *h >= 0 && *w + 2 <= 2 * client.x
            && *h + 2 <= 2 * client.y) {
            const int imageWidth = *w + 2;
            const int imageHeight = *h + 2;
            const ttm::CMatrix matrix =
                ttm::CMatrix::translation(1, 1) * ttm::CMatrix::translation(-*x, -*y) * info.matrix;
            std::unique_ptr<wxBitmap> picture = ClearedBitmap(imageWidth, imageHeight, *wxWHITE);
            {
                wxMemoryDC dc(*picture);
                CPaintInfo pictureInfo(&dc, info, this);
                pictureInfo.matrix = matrix;
                dragDocument->Paint(pictureInfo);
                if (showLabels)
                    DrawElementLabels(pictureInfo, *dragDocument);
            }
            std::unique_ptr<wxBitmap> maskBitmap = ClearedBitmap(imageWidth, imageHeight, *wxBLACK);
            {
                TEffectDC<wxMemoryDC, wxBitmap&> dc(*maskBitmap);
                dc.SetMaskMode(true);
                CPaintInfo maskInfo(&dc, info, this);
                maskInfo.matrix = matrix;
                dragDocument->Paint(maskInfo);
                if (showLabels)
                    DrawElementLabels(maskInfo, *dragDocument);
            }
            dragImage =
                std::make_unique<wxBitmap>(ApplyAlphaMask(*picture, *maskBitmap, kDragImageAlpha));
        }
    }
    dragImageReady = true;
}

void CEditor::PaintLayer(CPaintInfo& info, const CLayer& layer)
{
    CView::PaintLayer(info, layer);
    if (layer.z == 0 && showLabels && document)
        DrawElementLabels(info, *document);
}

void CEditor::DrawElementLabels(CPaintInfo& info, CGraphicContainer& container)
{
    for (int i = 0; i < container.GetCount(); ++i) {
        const tovu::P<CGraphicElement> element = container.GetElement(i);
        if (element->GetFlag(CGraphicBase::kVisible))
            DrawElementLabel(info, element.get());
        ElementWindowRect(info, element.get());
    }
}

void CEditor::DrawElementLabel(CPaintInfo& info, CGraphicElement* element)
{
    const wxString text = ElementLabelText(*element);
    if (text.empty())
        return;
    if (const auto at = WindowTopLeft(info.matrix, LabelRect(*element)))
        DrawContentIdLabel(text, element->IsModified(), at->x, at->y, *info.dc);
}

void CEditor::ElementWindowRect(CPaintInfo& info, CGraphicElement* element)
{
    WindowTopLeft(info.matrix, LabelRect(*element));
}

} // namespace slx
