// One printable item slot of a sheet: its kind, place, size, folds and background overlap,
// with its XML attributes.
#pragma once

#include "app/document/CRect.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/string.h>

class wxXmlNode;

namespace slx {

/// Whether a length of the model counts as zero (its absolute value below 0.0001 mm).
bool IsZeroLength(double millimetres);

/// Lengths are millimetres in the item's own coordinates: origin at its top-left corner.
class CSheetItemFormat : public tovu::CObject
{
public:
    /// A new item of the kind with its defaults. Throws wxutil::CWXError for a value that is
    /// no ItemType.
    static tovu::P<CSheetItemFormat> NewInstance(int type);

    /// An ItemType value.
    virtual int GetType() const = 0;
    /// The kind's display name, with ",Folded" (translated) when folded.
    wxString GetDisplayName() const;

    /// Absent attributes keep their values. The "type" attribute belongs to the caller.
    void ReadXml(const wxXmlNode* node);
    void WriteXml(wxXmlNode* node) const;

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
};

} // namespace slx
