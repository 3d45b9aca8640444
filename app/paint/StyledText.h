// Word wrap and measuring of multi-line texts for the skin's styled-text bitmaps.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;

namespace slx {

class CTextMeasureDC;

/// `text` with line feeds inserted after the last of " ,-.:?" that keeps a line within
/// `maximumWidth` pixels; a line without one is cut after the character that makes it too
/// wide. Line feeds already in the text count as ordinary characters.
wxString WrapText(CTextMeasureDC& measure, const wxString& text, int maximumWidth);

/// Width of the widest line and the sum of the lines' heights; empty lines are skipped.
wxSize MeasureMultilineText(const wxString& text, wxDC& dc);

} // namespace slx
