// A small memory context that only measures text in one font.
#pragma once

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>

namespace slx {

class CTextMeasureDC
{
public:
    explicit CTextMeasureDC(const wxFont& font);
    ~CTextMeasureDC();

    CTextMeasureDC(const CTextMeasureDC&) = delete;
    CTextMeasureDC& operator=(const CTextMeasureDC&) = delete;

    wxDC& GetDC() { return m_dc; }

private:
    wxBitmap m_bitmap;
    wxMemoryDC m_dc;
};

} // namespace slx
