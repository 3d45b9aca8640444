/*
 * Keeps a bitmap selected in a memory context for measuring text.
 */
#include "app/paint/CTextMeasureDC.h"

namespace slx {

CTextMeasureDC::CTextMeasureDC(const wxFont& font) : m_bitmap(200, 200, 24), m_dc(m_bitmap)
{
    m_dc.SetFont(font);
}

CTextMeasureDC::~CTextMeasureDC()
{
    // The bitmap is released from the context before either member is destroyed.
    m_dc.SelectObject(wxNullBitmap);
}

} // namespace slx
