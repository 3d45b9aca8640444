// A folder (a mounted medium, a copied disc, a folder of MP3 files): a data disc titled with the
// folder's name.
#include "app/disc/CDiscDevice.h"
#include "app/disc/DiscImageForms.h"
#include "app/disc/DiscText.h"

namespace slx {

namespace {

void openFolder(CDiscDevice& disc, const std::filesystem::path& folder)
{
    std::filesystem::path normal = folder.lexically_normal();
    if (normal.has_relative_path() && !normal.has_filename())
        normal = normal.parent_path();
    disc.ReadFolder(normal, DecodeDiscText(normal.filename().native()));
}

} // namespace

extern const DiscImageForm kFolderForm{
    .extension = nullptr,
    .pattern = nullptr,
    .readsOtherFiles = false,
    .open = openFolder,
};

} // namespace slx
