// One printable item slot of a sheet: its kind, place, size, folds and background overlap,
// with its XML attributes and the shapes that picture, mask, outline and mark it.
#pragma once

#include "app/document/CRect.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/brush.h>
#include <wx/pen.h>
#include <wx/string.h>

namespace slx {

class CXmlNode;
class CGraphicContainer;

/// Whether a length of the model counts as zero (its absolute value below 0.0001 mm).
bool IsZeroLength(double millimetres);

/// Lengths are millimetres in the item's own coordinates: origin at its top-left corner.
class CSheetItemFormat : public tovu::CObject
{
public:
    /// A new item of the kind with its defaults. Throws wxutil::CWXError for a value that is
    /// no ItemType.
    static tovu::P<CSheetItemFormat> NewInstance(int type);
    /// A new item of the same kind with all of this item's values.
    tovu::P<CSheetItemFormat> Clone() const;

    /// An ItemType value.
    virtual int GetType() const = 0;

    // The shape operations add new elements in the item's own coordinates; the caller moves
    // them to the item's place on the sheet.

    /// The grey picture of format lists; mode 1 gives the editor's lighter colours.
    virtual bool CreatePreviewShape(CGraphicContainer& target, int mode) const = 0;
    /// The white area the design may cover, overlap included. As a mask, white shows the
    /// design and black cuts it away.
    virtual bool CreateBackgroundShape(CGraphicContainer& target, int mode) const;
    /// The outline and fold lines; false when nothing was added.
    virtual bool CreateOutlineShape(CGraphicContainer& target, int mode) const;
    /// The cut and fold marks of a printout.
    virtual bool AddCropMarks(CGraphicContainer& target) const;
    /// One hot spot per named region, named and tagged with the region key and labelled with
    /// its display name; sets the container's content box to the item with its overlap.
    virtual bool AddRegions(CGraphicContainer& controls) const;
    /// An invisible shape over what is printed for the item: the item with its overlap.
    virtual bool CreatePrintableAreaShape(CGraphicContainer& target) const;

    /// The kind's display name, with ",Folded" (translated) when folded.
    wxString GetDisplayName() const;

    /// Absent attributes keep their values. The "type" attribute belongs to the caller.
    void ReadXml(const CXmlNode* node);
    void WriteXml(CXmlNode* node) const;

    /// The number of fold strips: 0, 1 or 2.
    virtual int GetFoldCount() const;
    virtual ttm::CRect GetFoldRect(int index) const;

    double topDistance = 0;
    double leftDistance = 0;
    double innerDiameter = 0;
    double width = 0;
    double height = 0;
    /// The spine of a case, each side fold of a jewel case back, or the fold line's x
    /// position of another folded item.
    double widthFold = 0;
    double backgroundOverlap = 0;
    bool folded = false;

protected:
    CSheetItemFormat() = default;
    ~CSheetItemFormat() override = default;

    /// The spine strip, centred on the item: (W/2 - F/2, 0, F, H).
    ttm::CRect SpineRect() const;

    /// Directions of the 5 mm lines of a crop mark, from its point.
    enum MarkDirection : int {
        kLeft = 1,
        kUp = 2,
        kRight = 4,
        kDown = 8,
    };

    static wxPen DottedGreyPen();
    static wxPen MarkPen();
    /// (200, 200, 200); white in mode 1.
    static wxBrush LightFill(int mode);
    /// (170, 170, 170); (230, 230, 230) in mode 1.
    static wxBrush DarkFill(int mode);

    /// The item rectangle in `fill`, the fold line when folded and the overlap frame: the
    /// preview of booklets and case inlays.
    bool AddFoldablePreview(CGraphicContainer& target, const wxBrush& fill) const;
    /// The frame, and the fold line when folded.
    bool AddFoldableOutline(CGraphicContainer& target) const;
    /// Preview, outline, spine marks and regions of the wraps with a centred spine.
    bool AddCaseWrapPreview(CGraphicContainer& target, int mode) const;
    bool AddCaseWrapOutline(CGraphicContainer& target) const;
    void AddCaseWrapCropMarks(CGraphicContainer& target) const;
    /// `keyPrefix` begins the translation keys of the labels, such as "slx.CSheetItemFormatDVDCase.".
    void AddCaseWrapRegions(CGraphicContainer& controls, const char* keyPrefix) const;

    /// Marks above and below the top and bottom edges at x = `left` and x = `right`.
    void AddFoldMarks(CGraphicContainer& target, double left, double right) const;
    /// The dotted line from (x, 1) to (x, H - 1).
    void AddFoldLine(CGraphicContainer& target, double x) const;
    /// The dotted rectangle around the item at the overlap's distance; nothing without overlap.
    void AddOverlapFrame(CGraphicContainer& target) const;
    /// `directions` is a combination of MarkDirection bits.
    static void AddMark(CGraphicContainer& target, double x, double y, int directions);
    /// A hot spot over (x1, y1)-(x2, y2) labelled with the translation of `translationKey`.
    static void AddRegion(CGraphicContainer& controls, const char* key, const char* translationKey,
                          const char* englishLabel, double x1, double y1, double x2, double y2);
};

} // namespace slx
