// ISO 9660 images, read by libiso9660; so is every file of an extension no other form names.
#include "app/disc/CDiscAccessError.h"
#include "app/disc/CDiscDevice.h"
#include "app/disc/DiscImageForms.h"
#include "app/disc/DiscText.h"

namespace slx {

namespace {

void openIso(CDiscDevice& disc, const std::filesystem::path& file)
{
    if (!disc.ReadIsoFile(file))
        ThrowDiscError(kDiscUnsupportedFormat, PathText(file));
}

} // namespace

extern const DiscImageForm kIsoForm{
    .extension = "iso",
    .pattern = "*.iso",
    .readsOtherFiles = true,
    .open = openIso,
};

} // namespace slx
