/*
 * Measures and draws a single entry: a picture at the left, the title beside it and the
 * description under the title. The menu calls Measure first and stores the result in the entry's
 * rectangle, which Paint then relies on. Both take their text sizes from the same font helpers, so
 * the height reserved and the text drawn agree; a change to spacing or fonts has to suit both.
 */
#include "app/editor/controls/CPrettyMenuItem.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/pen.h>

#include <algorithm>

namespace slx {

namespace {

wxFont TitleFont()
{
    return wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, "Tahoma");
}

wxFont DescriptionFont()
{
    return wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                  "Tahoma");
}

/// The size of `text` in `font`; 0 x 0 for an empty text.
wxSize TextSize(wxDC& dc, const wxFont& font, const wxString& text)
{
    if (text.empty())
        return wxSize(0, 0);
    dc.SetFont(font);
    return dc.GetTextExtent(text);
}

} // namespace

tovu::P<CPrettyMenuItem> CPrettyMenuItem::Create(const wxString& title, const wxString& description,
                                                 const wxBitmap& bitmap, int commandId)
{
    return tovu::adopt(new CPrettyMenuItem(title, description, bitmap, commandId));
}

// The rectangle stays empty, and so contains no point, until the menu lays the entry out.
CPrettyMenuItem::CPrettyMenuItem(const wxString& title, const wxString& description,
                                 const wxBitmap& bitmap, int commandId)
    : commandId(commandId), title(title), description(description), rectangle(0, 0, 0, 0)
{
    SetBitmap(bitmap);
}

// The entry does not tell its menu: a picture of another height needs a Relayout before the
// rectangle fits it.
void CPrettyMenuItem::SetBitmap(const wxBitmap& bitmap)
{
    this->bitmap = bitmap;
}

wxSize CPrettyMenuItem::Measure(wxDC& dc, int width, int minimumHeight) const
{
    if (IsSpacer())
        return wxSize(width, minimumHeight / 2);
    const int pictureWidth = bitmap.IsOk() ? bitmap.GetWidth() : 0;
    const int pictureHeight = bitmap.IsOk() ? bitmap.GetHeight() : 0;
    const int textX = pictureWidth + 4;
    // Only the height of this box is used; long text does not widen the entry. A picture 48 high
    // gives 50, which beats two text lines of 13 and a minimum of 35; a picture 16 high gives 18,
    // the text 26, and the minimum wins.
    wxRect box(2, 0, pictureWidth + 4, pictureHeight + 2);
    const wxSize titleSize = TextSize(dc, TitleFont(), title);
    if (!title.empty())
        box.Union(wxRect(textX, 0, titleSize.x, titleSize.y));
    if (!description.empty()) {
        const wxSize descriptionSize = TextSize(dc, DescriptionFont(), description);
        box.Union(wxRect(textX, titleSize.y, descriptionSize.x, descriptionSize.y));
    }
    return wxSize(width, std::max(box.height, minimumHeight));
}

void CPrettyMenuItem::Paint(wxDC& dc, int style, int state) const
{
    if (IsSpacer())
        return;
    const wxRect& r = rectangle;
    // Pressed shows only together with Hovered, and only outside style 1: an entry held down while
    // the mouse is elsewhere is drawn plain.
    if (state & Hovered) {
        if (style == 1) {
            const wxColour colour(170, 194, 200);
            dc.SetBrush(wxBrush(colour));
            dc.SetPen(wxPen(colour, 1));
        } else {
            dc.SetBrush(
                wxBrush((state & Pressed) ? wxColour(152, 181, 226) : wxColour(193, 210, 238)));
            dc.SetPen(wxPen(wxColour(49, 106, 197), 1));
        }
        dc.DrawRectangle(r);
    }
    const int pictureWidth = bitmap.IsOk() ? bitmap.GetWidth() : 0;
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, r.x + 2, r.y + (r.height - bitmap.GetHeight()) / 2, true);
    const int textX = r.x + pictureWidth + 4;
    const wxSize titleSize = TextSize(dc, TitleFont(), title);
    const wxSize descriptionSize = TextSize(dc, DescriptionFont(), description);
    // Centres the lines as one block. In a height of 35 with two lines of 13, the title starts 4
    // below the top and the description 17; without a description its size is 0 and the title
    // starts at 11.
    int textY = r.y + (r.height - titleSize.y - descriptionSize.y) / 2;
    if (!title.empty()) {
        // Measuring the description left its font selected, so the title's is set again.
        dc.SetFont(TitleFont());
        dc.DrawText(title, textX, textY);
        textY += titleSize.y;
    }
    if (!description.empty()) {
        dc.SetFont(DescriptionFont());
        dc.DrawText(description, textX, textY);
    }
}

} // namespace slx
