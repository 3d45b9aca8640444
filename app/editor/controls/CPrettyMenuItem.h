// One entry of the owner-drawn menu list: a picture, a bold title and a one-line
// description, sending a command id when clicked.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;

namespace slx {

class CPrettyMenuItem : public tovu::CObject
{
public:
    /// State bits of Paint.
    enum State : int {
        Hovered = 1,
        Pressed = 2,
    };

    static tovu::P<CPrettyMenuItem> Create(const wxString& title, const wxString& description,
                                           const wxBitmap& bitmap, int commandId);

    /// Keeps a copy that shares the picture.
    void SetBitmap(const wxBitmap& bitmap);

    /// The entry's (width, height) in a list of `width`: at least `minimumHeight` high, half
    /// of it for a spacer.
    wxSize Measure(wxDC& dc, int width, int minimumHeight) const;
    /// Draws the entry in its rectangle; `style` is the menu's, `state` a set of State bits.
    void Paint(wxDC& dc, int style, int state) const;

    bool IsSpacer() const { return title == "-"; }

    int commandId;
    /// "-" makes the entry a spacer, which draws nothing.
    wxString title;
    wxString description;
    wxBitmap bitmap;
    /// Window pixels, assigned by the menu's layout.
    wxRect rectangle;

protected:
    CPrettyMenuItem(const wxString& title, const wxString& description, const wxBitmap& bitmap,
                    int commandId);
    ~CPrettyMenuItem() override = default;
};

} // namespace slx
