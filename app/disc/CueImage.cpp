// Cue sheets, read by CCueSheet.
#include "app/disc/CCueSheet.h"
#include "app/disc/CDiscDevice.h"
#include "app/disc/DiscImageForms.h"

namespace slx {

namespace {

void openCue(CDiscDevice& disc, const std::filesystem::path& file)
{
    disc.ReadSheet(CCueSheet::Read(file).Disc());
}

} // namespace

// `extern` gives this constant external linkage, which a const at namespace scope lacks by
// default; without it the table in DiscImageForms.cpp could not link.
extern const DiscImageForm kCueForm{
    .extension = "cue",
    .pattern = "*.cue",
    .readsOtherFiles = false,
    .open = openCue,
};

} // namespace slx
