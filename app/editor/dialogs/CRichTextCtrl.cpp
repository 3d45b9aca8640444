#include "app/editor/dialogs/CRichTextCtrl.h"

#include "app/document/CRichTextXMLHandler.h"
#include "app/document/RichTextCapitals.h"
#include "app/paint/CEffectDC.h"
#include "app/paint/DrawingUtilities.h"

#include <wx/caret.h>
#include <wx/dcclient.h>
#include <wx/mstream.h>

#include <algorithm>
#include <vector>

namespace slx {

namespace {

/// Text this far from its background reads well (WCAG's level for ordinary text).
constexpr double kReadableContrast = 4.5;

/// The colours a run of `buffer` is drawn in, and the colour new text is typed in; black
/// where no colour is set.
std::vector<wxColour> textColours(wxRichTextBuffer& buffer, const wxRichTextAttr& typing)
{
    const auto colourOf = [](const wxRichTextAttr& attr) {
        return attr.HasTextColour() && attr.GetTextColour().IsOk() ? attr.GetTextColour()
                                                                   : *wxBLACK;
    };
    wxRichTextAttr typed = buffer.GetBasicStyle();
    typed.Apply(typing);
    std::vector<wxColour> colours = {colourOf(typed)};
    for (wxRichTextObject* child : buffer.GetChildren()) {
        auto* paragraph = dynamic_cast<wxRichTextParagraph*>(child);
        if (!paragraph)
            continue;
        for (wxRichTextObject* run : paragraph->GetChildren())
            colours.push_back(colourOf(paragraph->GetCombinedAttributes(run->GetAttributes())));
    }
    return colours;
}

/// Shows the runs of a CRichTextCtrl that are set in capitals in capitals that keep their
/// accents (OneToOneUpperCase), whatever the process locale: the toolkit draws and measures
/// such a run upper-cased by the C library's locale, which in the "C" locale maps only ASCII.
/// The toolkit takes the text for drawing, measuring, wrapping and placing the caret alike
/// from here, and the stored text stays as typed.
class CCapitalsTextHandler : public wxRichTextDrawingHandler
{
public:
    static constexpr const char* kName = "slx capitals";

    CCapitalsTextHandler() : wxRichTextDrawingHandler(kName) {}

    bool HasVirtualAttributes(wxRichTextObject*) const override { return false; }
    bool GetVirtualAttributes(wxRichTextAttr&, wxRichTextObject*) const override { return false; }
    int GetVirtualSubobjectAttributesCount(wxRichTextObject*) const override { return 0; }
    int GetVirtualSubobjectAttributes(wxRichTextObject*, wxArrayInt&,
                                      wxRichTextAttrArray&) const override
    {
        return 0;
    }
    bool HasVirtualText(const wxRichTextPlainText* run) const override
    {
        const wxRichTextBuffer* buffer = run->GetBuffer();
        return buffer && dynamic_cast<CRichTextCtrl*>(buffer->GetRichTextCtrl())
            && IsSetInCapitals(*run);
    }
    bool GetVirtualText(const wxRichTextPlainText* run, wxString& text) const override
    {
        text = OneToOneUpperCase(run->GetText());
        return true;
    }
};

} // namespace

wxBEGIN_EVENT_TABLE(CRichTextCtrl, wxRichTextCtrl)
    EVT_PAINT(CRichTextCtrl::OnPaint)
wxEND_EVENT_TABLE()

CRichTextCtrl::CRichTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                             const wxPoint& position, const wxSize& size, long style,
                             const wxValidator& validator, const wxString& name)
    : wxRichTextCtrl(parent, id, value, position, size, style, validator, name)
{
    // The toolkit's list of drawing handlers is global and owns them.
    if (!wxRichTextBuffer::FindDrawingHandler(CCapitalsTextHandler::kName))
        wxRichTextBuffer::AddDrawingHandler(new CCapitalsTextHandler);
    EnableVirtualAttributes(true);
}

CRichTextCtrl::~CRichTextCtrl() = default;

// Paints through an effect context with every effect off, so the pixels are the toolkit's,
// on the paper of GetTextBackground. As the toolkit does on GTK, the text is clipped to the
// buffer's margins, paragraph guide lines are drawn unless the extra style turns them off,
// and the caret (the toolkit's own caret, which is drawn by the paint handler rather than by
// itself) is drawn last; it is not hidden, shown or moved here, since each of those asks for
// another paint.
void CRichTextCtrl::OnPaint(wxPaintEvent&)
{
    wxPaintDC paint(this);
    CEffectDC dc(paint);
    PrepareDC(dc);
    dc.SetFont(GetFont());

    wxRect drawingArea(GetUpdateRegion().GetBox());
    drawingArea.SetPosition(GetLogicalPoint(drawingArea.GetPosition()));
    const wxRect availableSpace(GetClientSize());

    wxRichTextBuffer& buffer = GetBuffer();
    wxRichTextDrawingContext context(&buffer);
    if (buffer.IsDirty()) {
        buffer.Defragment(context);
        buffer.UpdateRanges();
        DoLayoutBuffer(buffer, dc, context, availableSpace, availableSpace,
                       wxRICHTEXT_FIXED_WIDTH | wxRICHTEXT_VARIABLE_HEIGHT);
        buffer.Invalidate(wxRICHTEXT_NONE);
        SetupScrollbars(false, true);
    }

    // As the toolkit paints its background, in the paper's colour.
    const wxColour paper = GetTextBackground();
    dc.SetBrush(wxBrush(paper));
    dc.SetPen(*wxTRANSPARENT_PEN);
    wxRect whole(GetClientSize());
    whole.Inflate(2);
    whole.SetPosition(GetLogicalPoint(whole.GetPosition()));
    dc.DrawRectangle(whole);

    wxRect clip(availableSpace);
    clip.x += buffer.GetLeftMargin();
    clip.y += buffer.GetTopMargin();
    clip.width -= buffer.GetLeftMargin() + buffer.GetRightMargin();
    clip.height -= buffer.GetTopMargin() + buffer.GetBottomMargin();
    clip.SetPosition(GetLogicalPoint(clip.GetPosition()));
    dc.SetClippingRegion(clip);
    const int flags =
        (GetExtraStyle() & wxRICHTEXT_EX_NO_GUIDELINES) == 0 ? wxRICHTEXT_DRAW_GUIDELINES : 0;
    buffer.Draw(dc, context, buffer.GetOwnRange(), GetSelection(), drawingArea, 0, flags);
    dc.DestroyClippingRegion();

    PaintAboveContent(dc);
    DrawCaret(dc, paper);
}

wxColour CRichTextCtrl::GetTextBackground()
{
    const std::vector<wxColour> colours = textColours(GetBuffer(), GetDefaultStyleEx());
    const auto leastContrast = [&colours](const wxColour& paper) {
        double least = 21;
        for (const wxColour& colour : colours)
            least = std::min(least, ContrastRatio(colour, paper));
        return least;
    };
    // The toolkit's white paper while every colour reads on it; else a grey that suits the
    // colours best: light text, such as a theme's white, goes on dark grey.
    const wxColour candidates[] = {*wxWHITE, wxColour(128, 128, 128), wxColour(48, 48, 48)};
    if (leastContrast(candidates[0]) >= kReadableContrast)
        return candidates[0];
    const wxColour* best = &candidates[0];
    for (const wxColour& candidate : candidates) {
        if (leastContrast(candidate) > leastContrast(*best))
            best = &candidate;
    }
    return *best;
}

// The toolkit's caret is a bar in the text colour of the basic style (black without one, and
// white on a dark paper), hollow while the control has no focus. It is drawn steadily: the
// blink phase is the caret's own and not to be read.
void CRichTextCtrl::DrawCaret(wxDC& dc, const wxColour& paper)
{
    wxCaret* caret = GetCaret();
    if (!caret || !caret->IsVisible())
        return;
    wxColour colour = GetBasicStyle().HasTextColour() ? GetBasicStyle().GetTextColour() : *wxBLACK;
    if (ContrastRatio(colour, paper) < kReadableContrast)
        colour = RelativeLuminance(paper) < 0.2 ? *wxWHITE : *wxBLACK;
    dc.SetPen(wxPen(colour));
    dc.SetBrush(HasFocus() ? wxBrush(colour) : *wxTRANSPARENT_BRUSH);
    const wxPoint at = GetLogicalPoint(caret->GetPosition());
    const wxSize size = caret->GetSize();
    dc.DrawRectangle(at.x, at.y, size.x, size.y);
}

bool CRichTextCtrl::LoadBuffer(const wxRichTextBuffer& source)
{
    wxRichTextBuffer& buffer = GetBuffer();
    buffer.ResetAndClearCommands();
    buffer.wxRichTextParagraphLayoutBox::Copy(source);
    buffer.SetStyleSheet(source.GetStyleSheet());
    buffer.Modify(source.IsModified());
    buffer.Invalidate(wxRICHTEXT_ALL);

    DiscardEdits();
    SetInsertionPoint(0);
    LayoutContent();
    PositionCaret();
    SetupScrollbars(true);
    Refresh(false);
    wxTextEntryBase::SendTextUpdatedEvent(this);
    return true;
}

void CRichTextCtrl::SaveBuffer(wxRichTextParagraphLayoutBox& target)
{
    CRichTextXMLHandler handler;
    wxMemoryOutputStream out;
    handler.SaveFile(&GetBuffer(), out);
    wxMemoryInputStream in(out);
    if (auto* targetBuffer = dynamic_cast<wxRichTextBuffer*>(&target)) {
        handler.DoLoadFile(targetBuffer, in);
        return;
    }
    wxRichTextBuffer loaded;
    handler.DoLoadFile(&loaded, in);
    target.Copy(loaded);
}

} // namespace slx
