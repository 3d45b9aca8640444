#include "app/document/CGraphicText.h"

#include "app/document/CPictureTally.h"
#include "app/document/CZipCatalogue.h"
#include "app/document/CZipResources.h"
#include "app/document/GraphicType.h"
#include "app/document/RichTextLayout.h"

#include "app/core/CSkinManager.h"
#include "app/core/LocalText.h"
#include "app/core/NumberFormatting.h"
#include "app/paint/CEffectGCDC.h"
#include "app/paint/CPaintInfo.h"
#include "app/paint/CPaintToDC.h"
#include "app/paint/DevicePixels.h"
#include "app/paint/DrawingUtilities.h"

#include "framework/core/String.h"

#include <wx/dc.h>
#include <wx/richtext/richtextbuffer.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace slx {
namespace {

const char* const kAttachment = "attachment-richtextbuffer";

/// Smaller turns are not applied to the text.
constexpr double kTextLeastRotation = 0.001;
/// A print may cut this much (millimetres) below a text's frame and still count it whole.
constexpr double kTextFitTolerance = 0.05;

constexpr unsigned kTextFrameColour = 6;
constexpr unsigned kTextHighlightedFrameColour = 7;
/// The skin picture above the hint of an empty element.
const char* const kTextHintPicture = "22x22_ClickText.png";

bool isControlCharacter(wxUniChar c)
{
    const unsigned value = c.GetValue();
    return value < 0x20 || (value >= 0x7F && value <= 0x9F);
}

} // namespace

tovu::P<CGraphicText> CGraphicText::Create()
{
    return tovu::adopt(new CGraphicText());
}

CGraphicText::CGraphicText()
{
    m_editFlags |= kSelectable | kDoubleClickEdits;
}

CGraphicText::~CGraphicText() = default;

void CGraphicText::SetSize(double width, double height)
{
    // Marked first, so a listener that repaints at once sees the new layout.
    if (m_buffer)
        m_buffer->Invalidate(wxRICHTEXT_ALL);
    CGraphicElement::SetSize(width, height);
}

bool CGraphicText::IsEmpty() const
{
    return m_buffer == nullptr && !m_stored.HasXml();
}

wxRichTextBuffer* CGraphicText::GetRichTextBuffer() const
{
    if (!m_buffer && m_stored.HasXml())
        m_buffer = m_stored.MakeBuffer();
    return m_buffer.get();
}

bool CGraphicText::HasUnreadableText() const
{
    GetRichTextBuffer();
    return m_stored.IsUnreadable();
}

wxString CGraphicText::GetUnreadableTextReason() const
{
    return HasUnreadableText() ? m_stored.failure : wxString();
}

StoredRichText CGraphicText::GetUnreadableText() const
{
    return HasUnreadableText() ? m_stored : StoredRichText();
}

void CGraphicText::RestoreUnreadableText(const StoredRichText& text)
{
    if (text.IsUnreadable())
        m_stored = text;
}

wxString CGraphicText::GetHint() const
{
    if (!m_hint.empty())
        return m_hint;
    if ((GetEditFlags() & kDoubleClickEdits) != 0)
        return LocalText("slx.CGraphicText.ClickToEditText", "Double click to edit text");
    return wxString();
}

void CGraphicText::Assign(const CGraphicBase& source)
{
    CGraphicElement::Assign(source);
    const auto* text = dynamic_cast<const CGraphicText*>(&source);
    if (text == nullptr || text == this)
        return;
    if (text->m_stored.HasXml()) {
        // A text not read yet, or one that cannot be read in full, stays as it is stored.
        m_stored = text->m_stored;
        m_buffer.reset(text->m_buffer
                           ? CSkinManager::GetInstance()->CreateRichTextBuffer(text->m_buffer.get())
                           : nullptr);
        if (m_buffer)
            m_buffer->Invalidate(wxRICHTEXT_ALL);
    } else if (text->m_buffer) {
        SetRichTextBuffer(*text->m_buffer);
    }
}

void CGraphicText::WriteXml(CXmlNode* node, CZipResources* attachments) const
{
    CGraphicElement::WriteXml(node, attachments);
    if (attachments == nullptr)
        return;
    // A text not used since it was read, or one that cannot be read in full, is written back
    // as it was read.
    if (m_stored.HasXml())
        attachments->WriteRichTextXml(node, kAttachment, *m_stored.xml);
    else if (m_buffer)
        attachments->WriteRichText(node, kAttachment, *m_buffer);
}

void CGraphicText::ReadXml(const CXmlNode* node, CZipCatalogue* attachments)
{
    CGraphicElement::ReadXml(node, attachments);
    m_buffer.reset();
    m_stored = StoredRichText();
    // The buffer is made when the text is first laid out, drawn or edited.
    if (attachments != nullptr)
        attachments->ReadRichTextXml(node, kAttachment, m_stored);
}

void CGraphicText::TallyPictures(CPictureTally& tally) const
{
    tally.AddPixels(m_stored.PicturePixels(m_buffer.get()));
}

int CGraphicText::GetType() const
{
    return GraphicType::Text;
}

void CGraphicText::Clear()
{
    if (IsEmpty())
        return;
    m_buffer.reset();
    m_stored = StoredRichText();
    m_name.clear();
}

void CGraphicText::SetRichTextBuffer(const wxRichTextBuffer& source)
{
    // Copied before the old buffer goes: the source may be this element's own.
    std::unique_ptr<wxRichTextBuffer> copy(
        CSkinManager::GetInstance()->CreateRichTextBuffer(&source));
    m_buffer = std::move(copy);
    m_stored = StoredRichText();
    m_name = OneLineText(m_buffer->GetTextForRange(m_buffer->GetOwnRange()));
    m_buffer->Invalidate(wxRICHTEXT_ALL);
}

wxString CGraphicText::OneLineText(const wxString& text)
{
    wxString line;
    line.reserve(text.length());
    for (const wxUniChar c : text)
        line += isControlCharacter(c) ? wxUniChar(' ') : c;
    return line;
}

bool CGraphicText::IsEditorMode(const CPaintInfo& info)
{
    return info.paintMode == PaintModeEditor || info.paintMode == PaintModeEditorAlternate;
}

wxRealPoint CGraphicText::GetPixelsPerMillimetre(const wxDC& dc)
{
    return PixelsPerMillimetre(dc);
}

wxAffineMatrix2D CGraphicText::GetLayoutMatrix(const CPaintInfo& info, const ttm::CRect& device,
                                               const wxRealPoint& k, double rotation, double width,
                                               double height) const
{
    const double sx = info.matrix(0, 0) / k.x;
    const double sy = info.matrix(1, 1) / k.y;
    return TextLayoutMatrix(device.x + device.width / 2, device.y + device.height / 2,
                            GetFlag(kMirrorY) ? -sx : sx, GetFlag(kMirrorX) ? -sy : sy, rotation,
                            width, height);
}

ttm::CRect CGraphicText::GetDeviceRect(const ttm::CMatrix& matrix) const
{
    return matrix.transformRect(GetBounds()).roundOut();
}

void CGraphicText::Paint(CPaintInfo& info)
{
    const ttm::CRect device = GetDeviceRect(info.matrix);
    if (GetRichTextBuffer())
        paintText(info, device);
    info.dc->SetBrush(*wxTRANSPARENT_BRUSH);
    if (!IsEditorMode(info))
        return;
    PaintEditorFrame(info, device, LocalText("slx.Text.ClickToEdit", "Double click to edit!"));
    if (m_textOverflow)
        paintOverflowMark(info);
}

void CGraphicText::paintText(CPaintInfo& info, const ttm::CRect& device)
{
    const wxRealPoint k = GetPixelsPerMillimetre(*info.dc);
    const int width = ToIntSaturated(m_size.x * k.x);
    const int height = ToIntSaturated(m_size.y * k.y);
    // Nothing to wrap the text in; the last layout stays.
    if (width < 1)
        return;

    // No font tracking: it keeps the first font of a face, so bold and plain runs of one
    // face would draw alike.
    CEffectGCDC effects(*info.dc);
    if (!IsColoured())
        effects.SetGreyscale(true);
    UseAntialiasedText(effects);
    const double rotation = std::abs(m_rotation) > kTextLeastRotation ? m_rotation : 0;
    effects.SetTransformMatrix(GetLayoutMatrix(info, device, k, rotation, width, height));
    effects.SetClippingRegion(0, 0, width, std::max(height, 0));
    if (m_shown.NeedsLayout(*m_buffer, width, height))
        layoutText(effects, k, width, height);
    m_shown.Draw(*m_buffer, effects, width, height);
    effects.SetUserScale(1, 1);
}

bool CGraphicText::MeasureTextOverflow(wxDC& dc)
{
    if (!GetRichTextBuffer())
        return false;
    const wxRealPoint k = GetPixelsPerMillimetre(dc);
    const int width = ToIntSaturated(m_size.x * k.x);
    const int height = ToIntSaturated(m_size.y * k.y);
    if (width < 1 || !m_shown.NeedsLayout(*m_buffer, width, height))
        return m_textOverflow;
    CEffectGCDC effects(dc);
    UseAntialiasedText(effects);
    layoutText(effects, k, width, height);
    return m_textOverflow;
}

bool CGraphicText::InksBelowFrame(wxDC& dc)
{
    MeasureTextOverflow(dc);
    if (!m_buffer)
        return false;
    const wxRealPoint k = GetPixelsPerMillimetre(dc);
    // The paint clips at whole layout pixels of the frame.
    const double limit = ToIntSaturated(m_size.y * k.y) + kTextFitTolerance * k.y;
    return m_laidOutHeight > limit
        && m_shown.InksBelow(*m_buffer, ToIntSaturated(m_size.x * k.x), m_laidOutHeight, limit,
                             kPrintDotsPerMillimetre / k.y);
}

void CGraphicText::layoutText(wxDC& dc, const wxRealPoint& k, int width, int height)
{
    const wxSize laidOut = m_shown.Layout(*m_buffer, dc, width, height);
    m_laidOutHeight = laidOut.y;
    m_textOverflow = std::trunc(laidOut.y / k.y) > m_size.y;
}

void CGraphicText::paintOverflowMark(CPaintInfo& info) const
{
    const ttm::CRect frame =
        info.matrix
            .transformRect(ttm::CRect(m_center.x - m_size.x / 2, m_center.y - m_size.y / 2,
                                      m_size.x, m_size.y))
            .roundOut();
    // The text is turned before it is mirrored, the painter after: with one mirror flag the
    // painter's turn is the opposite one, or the mark would leave the text's lower edge.
    const double rotation = GetFlag(kMirrorX) != GetFlag(kMirrorY) ? -m_rotation : m_rotation;
    CPaintToDC painter(info.dc, rotation, GetFlag(kMirrorY), GetFlag(kMirrorX), ttm::CMatrix(),
                       frame, frame);
    info.dc->SetPen(wxPen(*wxRED, 2, wxPENSTYLE_SOLID));
    painter.DrawLine(frame.x, frame.bottom(), frame.right(), frame.bottom());
}

void CGraphicText::PaintEditorFrame(CPaintInfo& info, const ttm::CRect& device,
                                    const wxString& hint) const
{
    const bool highlighted = (GetEditFlags() & kHovered) != 0;
    CSkinManager* skin = CSkinManager::GetInstance();
    info.dc->SetPen(
        wxPen(skin->GetColour(highlighted ? kTextHighlightedFrameColour : kTextFrameColour), 1,
              wxPENSTYLE_SOLID));
    if (highlighted || IsEmpty()) {
        const std::optional<int> x = ToDevicePixel(device.x);
        const std::optional<int> y = ToDevicePixel(device.y);
        const std::optional<int> w = ToDevicePixel(device.width);
        const std::optional<int> h = ToDevicePixel(device.height);
        if (x && y && w && h)
            info.dc->DrawRectangle(*x, *y, *w, *h);
    }
    if (IsEmpty())
        DrawElementHint(device, *info.dc, hint, highlighted, skin->GetBitmap(kTextHintPicture));
}

} // namespace slx
