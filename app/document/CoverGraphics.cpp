#include "app/document/CoverGraphics.h"

#include "app/document/CZipCatalogue.h"

#include "app/core/Enumerations.h"

#include <algorithm>

namespace slx {

namespace {

constexpr int kTargetCount = 6;

/// The item kinds each target holds, ascending.
std::vector<int> ItemTypesOfTarget(int target)
{
    switch (target) {
    case TargetType::DVDCase:
        return {ItemType::DVDCase};
    case TargetType::Booklet:
        return {ItemType::Booklet};
    case TargetType::SlimCase:
        return {ItemType::SlimCase};
    case TargetType::JewelCase:
        return {ItemType::JewelCaseFront, ItemType::JewelCaseBack};
    case TargetType::BluRay:
        return {ItemType::BluRayCase};
    case TargetType::Disc:
        return {ItemType::Disc};
    default:
        return {};
    }
}

} // namespace

wxString CoverEntryName(int itemType, bool folded)
{
    return ItemTypeToXml(itemType) + (folded ? ",folded.jpg" : ".jpg");
}

std::vector<CoverPicture> ReadCoverPictures(CZipCatalogue& catalogue)
{
    std::vector<CoverPicture> pictures;
    for (int target = 0; target < kTargetCount; ++target) {
        for (const int itemType : ItemTypesOfTarget(target)) {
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
    const double scale = std::max(area.width / pixels.GetWidth(), area.height / pixels.GetHeight());
    const double width = pixels.GetWidth() * scale;
    const double height = pixels.GetHeight() * scale;
    return ttm::CRect(area.x + 0.5 * (area.width - width), area.y + 0.5 * (area.height - height),
                      width, height);
}

} // namespace slx
