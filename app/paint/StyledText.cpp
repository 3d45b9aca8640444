/*
 * Turns short texts into outlined bitmaps with transparent surroundings and keeps them in the skin
 * manager's m_bitmaps. GetStyledText picks font and halo, then RenderStyledText looks the request
 * up, shrinks the font until the text fits, wraps it if shrinking is not enough, and draws it
 * twice, once for the colours and once for the coverage. The cache key follows the font as it
 * shrinks, so a shrunk text is stored under the size it was drawn with. The map owns the bitmaps;
 * callers get plain pointers and must not delete them.
 */
#include "app/paint/StyledText.h"

#include "app/paint/CTextMeasureDC.h"
#include "app/paint/DrawingUtilities.h"
#include "app/paint/TEffectDC.h"

#include "app/core/CSkinManager.h"
#include "app/core/CWXError.h"

#include <wx/arrstr.h>
#include <wx/dc.h>

#include <algorithm>
#include <memory>

namespace slx {

namespace {

constexpr int kSmallestPointSize = 6;
/// Room for the one-pixel outline on each side.
constexpr int kOutlineRoom = 4;

const wxColour kStyledTextColour(50, 50, 50);
const wxColour kStyledHalo(230, 230, 230);
const wxColour kStyledHaloHighlighted(200, 200, 200);

wxString colourText(const wxColour& colour)
{
    return colour.GetAsString(wxC2S_NAME | wxC2S_CSS_SYNTAX);
}

// Holds each input that changes the picture; leaving one out would hand a caller the bitmap of a
// different request.
wxString styledTextKey(const wxString& text, const wxFont& font, const wxColour& textColour,
                       const wxColour& background, int maximumWidth)
{
    return wxString::Format("%s/%s/%s/%s/%d", text, font.GetNativeFontInfoDesc(),
                            colourText(textColour), colourText(background), maximumWidth);
}

bool isBreakCharacter(wxUniChar ch)
{
    return ch == ' ' || ch == ',' || ch == '-' || ch == '.' || ch == ':' || ch == '?';
}

/// The outlined text on a bitmap of `size`; `ground` fills it first.
wxBitmap drawOutlined(const wxSize& size, const wxFont& font, const wxString& text,
                      const wxColour& ground, const wxColour& textColour,
                      const wxColour& background, bool maskMode)
{
    wxBitmap bitmap(size, 24);
    TEffectDC<wxMemoryDC, wxBitmap&> dc(bitmap);
    dc.SetBackground(wxBrush(ground));
    dc.Clear();
    dc.SetMaskMode(maskMode);
    SelectNonAntialiasedFont(dc, font);
    dc.DrawOutlinedText(text, 0, 0, textColour, background);
    return bitmap;
}

} // namespace

wxString WrapText(CTextMeasureDC& measure, const wxString& text, int maximumWidth)
{
    wxString result;
    wxString line;
    size_t breakAt = wxString::npos;
    // With room for five equally wide characters, "one two" overflows at "one tw": breakAt is 3,
    // "one " goes out with its space, "tw" starts the next line, and the result is "one \ntwo".
    for (const wxUniChar ch : text) {
        if (isBreakCharacter(ch))
            breakAt = line.length();
        line += ch;
        if (measure.GetDC().GetTextExtent(line).GetWidth() <= maximumWidth)
            continue;
        // Without a break character the whole line goes out, the overflowing character included.
        // At least one character leaves each time, so even a width of zero cannot stall the loop.
        if (breakAt == wxString::npos)
            breakAt = line.length() - 1;
        result += line.Left(breakAt + 1) + "\n";
        line = line.Mid(breakAt + 1);
        // The old index pointed into the line just cut, and the remainder holds no break
        // character, since the cut was at the last one.
        breakAt = wxString::npos;
    }
    return result + line;
}

wxSize MeasureMultilineText(const wxString& text, wxDC& dc)
{
    wxSize size(0, 0);
    // The '\0' turns off wxSplit's escape character, so a backslash in the text stays as it is.
    for (const wxString& line : wxSplit(text, '\n', '\0')) {
        if (line.empty())
            continue;
        const wxSize extent = dc.GetTextExtent(line);
        size.SetWidth(std::max(size.GetWidth(), extent.GetWidth()));
        size.SetHeight(size.GetHeight() + extent.GetHeight());
    }
    return size;
}

wxBitmap* CSkinManager::GetStyledText(const wxString& text, int style, int maximumWidth)
{
    if (style != 1 && style != 2)
        throw wxutil::CWXError("CSkinManager.GetStyledText: Unknown style");
    const wxFont font(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                      "Arial");
    return RenderStyledText(font, style == 1 ? kStyledHalo : kStyledHaloHighlighted, text,
                            kStyledTextColour, maximumWidth);
}

wxBitmap* CSkinManager::RenderStyledText(const wxFont& font, const wxColour& background,
                                         const wxString& text, const wxColour& textColour,
                                         int maximumWidth)
{
    wxString key = styledTextKey(text, font, textColour, background, maximumWidth);
    // operator[] leaves an empty entry behind when the key is new, so a found key does not prove
    // that a bitmap exists.
    if (const std::unique_ptr<wxBitmap>& entry = m_bitmaps[key])
        return entry.get();

    wxFont work = CopyNonAntialiasedFont(font);
    wxBitmap measureBitmap(100, 100, 24);
    TEffectDC<wxMemoryDC, wxBitmap&> measure(measureBitmap);
    SelectNonAntialiasedFont(measure, work);
    wxSize size = measure.GetTextExtent(text);
    // Shrink before wrapping: a hint reads better smaller than broken up.
    while (size.GetWidth() + kOutlineRoom > maximumWidth
           && work.GetPointSize() > kSmallestPointSize) {
        // From 8 points this takes at most two steps, to 7 and 6. The context keeps its old font
        // until the changed one is selected again, so that must happen before measuring.
        work.SetPointSize(work.GetPointSize() - 1);
        key = styledTextKey(text, work, textColour, background, maximumWidth);
        SelectNonAntialiasedFont(measure, work);
        size = MeasureMultilineText(text, measure);
    }
    // A text that had to shrink is found here on later requests, because its bitmap is not under
    // the key first asked for. The second test skips the empty entry made above.
    const auto cached = m_bitmaps.find(key);
    if (cached != m_bitmaps.end() && cached->second)
        return cached->second.get();

    wxString lines = text;
    if (size.GetWidth() + kOutlineRoom > maximumWidth) {
        CTextMeasureDC wrapMeasure(work);
        SelectNonAntialiasedFont(wrapMeasure.GetDC(), work);
        lines = WrapText(wrapMeasure, text, maximumWidth - kOutlineRoom);
        size = MeasureMultilineText(lines, measure);
    }

    // The bitmap grows by one pixel per side, less than the fit test reserves: for a maximum of
    // 100, an unwrapped text may be 96 wide and its bitmap 98.
    const wxSize bitmapSize(size.GetWidth() + 2, size.GetHeight() + 2);
    // The colour picture is laid on the halo colour so that the anti-aliased edges of the
    // outline blend towards it rather than towards whatever the new bitmap held; the alpha
    // of the mask pass makes everything outside the outline transparent.
    const wxBitmap colours =
        drawOutlined(bitmapSize, work, lines, background, textColour, background, false);
    // Size, font and lines must equal those of the colour pass, or the alpha would not lie over
    // the same pixels.
    const wxBitmap coverage =
        drawOutlined(bitmapSize, work, lines, *wxBLACK, textColour, background, true);
    std::unique_ptr<wxBitmap>& entry = m_bitmaps[key];
    entry = std::make_unique<wxBitmap>(ApplyAlphaMask(colours, coverage, 255));
    return entry.get();
}

} // namespace slx
