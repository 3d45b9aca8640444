#include "app/document/CShownRichText.h"

#include "app/document/RichTextCapitals.h"
#include "app/document/RichTextLayout.h"

#include <wx/richtext/richtextbuffer.h>

namespace slx {

CShownRichText::CShownRichText() = default;
CShownRichText::~CShownRichText() = default;

wxSize CShownRichText::Layout(wxRichTextBuffer& buffer, wxDC& dc, int width, int height)
{
    // The buffer itself is laid out as well: only a layout marks it clean, so that a later
    // change shows as a dirty buffer again.
    const wxSize size = LayoutRichText(buffer, dc, width, height);
    m_spelledOut = SpellOutCapitals(buffer);
    return m_spelledOut ? LayoutRichText(*m_spelledOut, dc, width, height) : size;
}

void CShownRichText::Draw(wxRichTextBuffer& buffer, wxDC& dc, int width, int height) const
{
    DrawRichText(m_spelledOut ? *m_spelledOut : buffer, dc, width, height);
}

} // namespace slx
