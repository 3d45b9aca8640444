// Places the elements of one theme item: its faces (front, back, spines, disc ring) in the
// item's millimetres, and pictures, texts and track lists on them, each tagged with the
// region it belongs to so that applying the theme fits it to that region of the user's item.
#pragma once

#include "app/document/CRect.h"
#include "app/document/CThemeItem.h"

#include "framework/core/P.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/string.h>
#include <wx/textctrl.h>

#include <optional>
#include <vector>

namespace slx {
class CGraphicElement;
}

namespace slx::themes {

struct CTextStyle
{
    wxString face = "Liberation Sans";
    double points = 12;
    bool bold = false;
    bool italic = false;
    /// Drawn in capitals whatever the user types.
    bool capitals = false;
    wxColour colour = *wxBLACK;
    wxTextAttrAlignment alignment = wxTEXT_ALIGNMENT_CENTRE;
    /// Tenths of a line: 10 is single spacing.
    int lineSpacing = 10;
    /// Tenths of a millimetre before the text's left edge.
    int leftIndent = 0;

    CTextStyle With(double newPoints) const;
    CTextStyle Aligned(wxTextAttrAlignment newAlignment) const;
    CTextStyle Coloured(const wxColour& newColour) const;
};

/// The list of tracks or files: a table of contents whose columns show what the content
/// offers (number, title and duration of tracks; name and size of files).
struct CTrackListStyle
{
    CTextStyle text;
    /// Number, duration and size; their alignment is set by the list.
    CTextStyle figures;
    /// Column titles above the list; none when not set.
    std::optional<CTextStyle> header;
    /// The total duration or size below the list; none when not set.
    std::optional<CTextStyle> total;
    /// Millimetres of a row: rows grow when their text needs more.
    double rowHeight = 4.6;
};

/// A face of an item: where it lies, the region key its elements are fitted to (empty on
/// items without regions) and the turn of texts that run along it.
struct CFace
{
    ttm::CRect rect;
    wxString region;
    double rotation = 0;
};

class CThemeDesigner
{
public:
    explicit CThemeDesigner(const tovu::P<CThemeItem>& item);

    int GetKind() const;
    bool IsFolded() const;
    double GetWidth() const;
    double GetHeight() const;
    ttm::CRect GetItemRect() const;
    /// The cover: the whole item unless it is folded or wraps a case.
    CFace GetFront() const;
    /// The back of a folded item or a case wrap, the body of a jewel case back; none for
    /// items with one face and for discs.
    std::optional<CFace> GetBack() const;
    /// Spines of case wraps and the side folds of a jewel case back, with their texts
    /// turned to run along them.
    std::vector<CFace> GetSpines() const;
    double GetInnerDiameter() const;

    /// A picture over the whole item, bleeding into the user's background overlap.
    void AddBackground(const wxImage& picture);
    /// A picture over `rect`, fitted to `region` when it is not empty.
    void AddPicture(const wxImage& picture, const ttm::CRect& rect, const wxString& region);
    /// A text over `rect` (its extent on the item, after turning by `rotation`): a content
    /// id such as "$title" shows the content, words written "_(Title)" are translated.
    void AddText(const wxString& text, const CTextStyle& style, const ttm::CRect& rect,
                 const wxString& region, double rotation = 0);
    /// A text written along the circle inscribed in the square around (cx, cy), starting
    /// at the top turned by `rotation` degrees.
    void AddCircleText(const wxString& text, const CTextStyle& style, double cx, double cy,
                       double diameter, double rotation);
    void AddTrackList(const CTrackListStyle& style, const ttm::CRect& rect, const wxString& region);

private:
    void add(const tovu::P<CGraphicElement>& element, const wxString& region);

    tovu::P<CThemeItem> m_item;
};

/// `rect` shrunk by `dx` on the left and right and `dy` at the top and bottom.
ttm::CRect Inset(const ttm::CRect& rect, double dx, double dy);
/// The part of `rect` from the fractions (x, y) of its size, `width` and `height` fractions
/// of it large.
ttm::CRect Part(const ttm::CRect& rect, double x, double y, double width, double height);

/// A picture whose bitmap is stored as JPEG of high quality when opaque, PNG otherwise.
wxBitmap StoredPicture(const wxImage& picture);

} // namespace slx::themes
