// One MP3 file: a data disc of that file alone, titled with its name without the extension.
#include "app/disc/CDiscDevice.h"
#include "app/disc/DiscImageForms.h"
#include "app/disc/DiscText.h"

namespace slx {

namespace {

void openMusicFile(CDiscDevice& disc, const std::filesystem::path& file)
{
    disc.ReadFolder(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."),
                    DecodeDiscText(file.stem().native()),
                    wxString::FromUTF8(file.filename().string()));
}

} // namespace

extern const DiscImageForm kMusicFileForm{
    .extension = "mp3",
    .pattern = "*.mp3",
    .readsOtherFiles = false,
    .open = openMusicFile,
};

} // namespace slx
