/*
 * Picks the reader of a disc image by looking through one table of rows, and builds the chooser's
 * list of patterns from the same table. The rows are defined elsewhere and only their addresses
 * are stored here, so the table is complete before any code runs, whatever the order in which the
 * rows are set up.
 */
#include "app/disc/DiscImageForms.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <string>

namespace slx {

// Each in the opener's own file.
extern const DiscImageForm kCueForm;
extern const DiscImageForm kBinForm;
extern const DiscImageForm kIsoForm;
extern const DiscImageForm kTocForm;
extern const DiscImageForm kNrgForm;
extern const DiscImageForm kMusicFileForm;
extern const DiscImageForm kFolderForm;

namespace {

const DiscImageForm* const kForms[] = {&kCueForm, &kBinForm,       &kIsoForm,   &kTocForm,
                                       &kNrgForm, &kMusicFileForm, &kFolderForm};

} // namespace

std::span<const DiscImageForm* const> DiscImageForms()
{
    return kForms;
}

const DiscImageForm& DiscImageFormOf(const std::filesystem::path& file, bool folder)
{
    std::string extension = file.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const DiscImageForm* others = nullptr;
    for (const DiscImageForm* form : kForms) {
        // A null extension marks the row of folders, so a folder matches that row alone and a file
        // skips it. "Disc.CUE" arrives here as "cue" and matches the first row.
        if (folder ? !form->extension : form->extension && extension == form->extension)
            return *form;
        if (form->readsOtherFiles)
            others = form;
    }
    assert(others && "one row reads the files of other extensions");
    return *others;
}

wxString DiscImagePatterns()
{
    wxString patterns;
    for (const DiscImageForm* form : kForms) {
        if (!form->pattern)
            continue;
        if (!patterns.empty())
            patterns += ";";
        patterns += form->pattern;
    }
    return patterns;
}

} // namespace slx
