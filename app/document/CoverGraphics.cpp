/*
 * Looks up cover pictures by asking the catalogue for each possible entry name, target by target,
 * and works out where a picture lies on its item. The nesting of the loops fixes the order of the
 * result.
 */
#include "app/document/CoverGraphics.h"

#include "app/document/CDocument.h"
#include "app/document/CProject.h"
#include "app/document/CZipCatalogue.h"

#include "app/core/Enumerations.h"

#include <algorithm>

namespace slx {

wxString CoverEntryName(int itemType, bool folded)
{
    return ItemTypeToXml(itemType) + (folded ? ",folded.jpg" : ".jpg");
}

std::vector<CoverPicture> ReadCoverPictures(CZipCatalogue& catalogue)
{
    std::vector<CoverPicture> pictures;
    for (int target = 0; target < CProject::kTargetCount; ++target) {
        for (const int itemType : TargetItemTypes(target)) {
            for (const bool folded : {false, true}) {
                // Every entry is taken as JPEG, whatever its content says.
                const auto bitmap =
                    catalogue.LoadBitmap(CoverEntryName(itemType, folded), wxBITMAP_TYPE_JPEG);
                if (bitmap && bitmap->IsOk())
                    pictures.push_back({target, itemType, folded, *bitmap});
            }
        }
    }
    return pictures;
}

ttm::CRect CoverPictureRect(const ttm::CRect& area, const wxSize& pixels)
{
    // The larger ratio is the one that leaves no gap in either direction. A 100 by 100 picture on
    // a 200 by 100 area gets scale 2 and becomes 200 by 200, its y shifted by -50. Both pixel
    // sizes must be nonzero.
    const double scale = std::max(area.width / pixels.GetWidth(), area.height / pixels.GetHeight());
    const double width = pixels.GetWidth() * scale;
    const double height = pixels.GetHeight() * scale;
    return ttm::CRect(area.x + 0.5 * (area.width - width), area.y + 0.5 * (area.height - height),
                      width, height);
}

} // namespace slx
