/*
 * Draws a shared container of graphics as a button and tells whether a device point hits one of
 * its elements. Both jobs go through GetButtonMatrix: Paint sends the document through that matrix
 * and HitTest sends the point back through its inverse, so what is seen and what is hit stay
 * aligned. Without a document set by SetDocument, Paint draws nothing and HitTest finds nothing.
 * The skin supplies the outline colour and the caption bitmap, both chosen by the hovered flag.
 */
#include "app/document/CGraphicButtonDocument.h"

#include "app/document/CMatrixStack.h"

#include "app/paint/CPaintInfo.h"
#include "app/paint/DevicePixels.h"
#include "app/paint/IEffectDC.h"

#include "app/core/CSkinManager.h"

#include <wx/dc.h>

#include <limits>
#include <optional>

namespace slx {
namespace {

constexpr unsigned kOutlineColour = 6;
constexpr unsigned kHighlightedOutlineColour = 7;

/// Fixes pen and brush of an effect context for the document's elements and releases them
/// again, also when painting throws.
class FixedDrawingTools
{
public:
    FixedDrawingTools(wxDC& dc, const wxPen& pen, const wxBrush& brush)
        : m_effect(dynamic_cast<IEffectDC*>(&dc))
    {
        // A context that is no IEffectDC gets no fixed tools, so elements then paint with whatever
        // pens and brushes they set themselves.
        if (m_effect == nullptr)
            return;
        m_effect->SetFixedPen(&pen);
        m_effect->SetFixedBrush(&brush);
    }
    ~FixedDrawingTools()
    {
        if (m_effect == nullptr)
            return;
        m_effect->SetFixedBrush(nullptr);
        m_effect->SetFixedPen(nullptr);
    }
    FixedDrawingTools(const FixedDrawingTools&) = delete;
    FixedDrawingTools& operator=(const FixedDrawingTools&) = delete;

private:
    IEffectDC* m_effect;
};

} // namespace

CGraphicButtonDocument::CGraphicButtonDocument()
{
    // Drops the selectable bit, adds the two command bits and leaves the remaining flags as the
    // base class set them.
    SetEditFlags((GetEditFlags() & ~kSelectable) | kClickRunsCommand | kContextMenuCommand);
}

CGraphicButtonDocument::~CGraphicButtonDocument() = default;

tovu::P<CGraphicButtonDocument> CGraphicButtonDocument::Create()
{
    return tovu::adopt(new CGraphicButtonDocument());
}

// Needs a document; both callers test for one first. A box at (10, 20) sized 40 x 20 on a button
// centred at (100, 50) takes its middle (30, 30) to (20, 10), then (0, 0), then (100, 50), before
// the view matrix applies.
ttm::CMatrix CGraphicButtonDocument::GetButtonMatrix(const ttm::CMatrix& viewMatrix) const
{
    const ttm::CRect box = m_document->GetBoundingBox();
    ttm::CMatrixStack stack;
    stack.push(viewMatrix);
    stack.push(ttm::CMatrix::translation(m_center.x, m_center.y));
    stack.push(ttm::CMatrix::translation(-box.width / 2, -box.height / 2));
    stack.push(ttm::CMatrix::translation(-box.x, -box.y));
    return stack.current();
}

void CGraphicButtonDocument::Paint(CPaintInfo& info)
{
    if (!m_document)
        return;
    wxDC& dc = *info.dc;
    CSkinManager* skin = m_skin != nullptr ? m_skin : CSkinManager::GetInstance();
    const bool highlighted = (GetEditFlags() & kHovered) != 0;
    const wxPen pen(skin->GetColour(highlighted ? kHighlightedOutlineColour : kOutlineColour), 1,
                    wxPENSTYLE_SOLID);
    const wxBrush brush(*wxTRANSPARENT_BRUSH);
    // A copy, so the caller's matrix stays as it was and still places the caption below.
    CPaintInfo documentInfo(info);
    documentInfo.matrix = GetButtonMatrix(info.matrix);
    dc.SetPen(pen);
    dc.SetBrush(brush);
    // Declared after pen and brush so that it is destroyed before them: the context holds pointers
    // to both.
    FixedDrawingTools fixed(dc, pen, brush);
    m_document->Paint(documentInfo);
    if (m_caption.empty())
        return;
    // The caption as a hint bitmap, wrapped to the button's width and centred on it.
    const std::optional<int> width = ToDevicePixel(info.matrix.transformRect(GetBounds()).width);
    // The largest int is refused because the + 1 below would overflow.
    if (!width || *width == std::numeric_limits<int>::max())
        return;
    const wxBitmap* caption = skin->GetStyledText(m_caption, highlighted ? 2 : 1, *width + 1);
    const ttm::CPoint middle = info.matrix.transformPoint(GetCenter());
    const std::optional<int> x =
        ToDevicePixel(middle.x - caption->GetWidth() / 2, PixelRounding::TowardZero);
    const std::optional<int> y =
        ToDevicePixel(middle.y - caption->GetHeight() / 2, PixelRounding::TowardZero);
    if (x && y)
        dc.DrawBitmap(*caption, *x, *y, true);
}

int CGraphicButtonDocument::GetCursor() const
{
    return wxCURSOR_HAND;
}

bool CGraphicButtonDocument::HitTest(int x, int y, CPaintInfo& info) const
{
    if (!m_document)
        return false;
    ttm::CPoint point;
    try {
        // A view matrix without an inverse, such as one of scale 0, counts as a miss.
        point = GetButtonMatrix(info.matrix).inverted().transformPoint(ttm::CPoint(x, y));
    } catch (const ttm::CNotInvertable&) {
        return false;
    }
    const std::optional<int> px = ToDevicePixel(point.x);
    const std::optional<int> py = ToDevicePixel(point.y);
    if (!px || !py)
        return false;
    for (int i = 0; i < m_document->GetCount(); ++i) {
        if (m_document->GetElement(i)->HitTest(*px, *py))
            return true;
    }
    return false;
}

void CGraphicButtonDocument::SetDocument(const tovu::P<CGraphicContainer>& document)
{
    m_document = document;
    if (!m_document)
        return;
    // The size is taken once, here, while GetButtonMatrix asks for the bounding box at every call.
    const ttm::CRect box = m_document->GetBoundingBox();
    SetSize(box.width, box.height);
}

} // namespace slx
