// Toc files as cdrdao writes them, read by CTocSheet.
#include "app/disc/CDiscDevice.h"
#include "app/disc/CTocSheet.h"
#include "app/disc/DiscImageForms.h"

namespace slx {

namespace {

void openToc(CDiscDevice& disc, const std::filesystem::path& file)
{
    disc.ReadSheet(CTocSheet::Read(file).Disc());
}

} // namespace

extern const DiscImageForm kTocForm{
    .extension = "toc",
    .pattern = "*.toc",
    .readsOtherFiles = false,
    .open = openToc,
};

} // namespace slx
