// The pictures of a cover-graphics file ("*.slxcovers"): JPEG entries named by item kind and
// fold, and where a picture goes to cover its item.
#pragma once

#include "app/document/CRect.h"

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

namespace slx {

class CZipCatalogue;

struct CoverPicture
{
    /// A TargetType value: the target that holds the item kind.
    int target = 0;
    /// An ItemType value.
    int itemType = 0;
    bool folded = false;
    wxBitmap picture;
};

/// "<item kind key>.jpg", or "<item kind key>,folded.jpg" for the folded item.
wxString CoverEntryName(int itemType, bool folded);

/// The pictures of the archive in target order, each target's item kinds ascending, the flat
/// picture before the folded one. Entries that are missing or do not decode as JPEG are left
/// out; other entries are ignored. Throws what the catalogue throws for a damaged archive.
std::vector<CoverPicture> ReadCoverPictures(CZipCatalogue& catalogue);

/// The rectangle a picture of `pixels` takes to cover `area` completely: its aspect ratio
/// kept, centred on the area, overhanging equally on both sides in the longer direction.
ttm::CRect CoverPictureRect(const ttm::CRect& area, const wxSize& pixels);

} // namespace slx
