// The forms of disc images the program reads, one row each in one table: the extension of their
// files, the pattern the image chooser offers them by, and the opener that reads a file of the
// form as a disc. Each form's opener lives in a file of its own with its row at its foot
// (CueImage.cpp, BinImage.cpp, IsoImage.cpp, TocImage.cpp, NrgImage.cpp, MusicFileImage.cpp,
// FolderImage.cpp); adding a form is adding a row and a file. CDiscDevice::Open is the one way in
// for callers.
#pragma once

#include <wx/string.h>

#include <filesystem>
#include <span>

namespace slx {

class CDiscDevice;

struct DiscImageForm
{
    /// The extension of its files in lower case, without the dot; null for the row of folders,
    /// which reads every folder.
    const char* extension;
    /// The pattern the image chooser offers its files by ("*.cue"); null where the chooser offers
    /// none (a folder is chosen by its own button).
    const char* pattern;
    /// Whether a file whose extension no row names is read as this form; one row does.
    bool readsOtherFiles;
    /// Reads `file` (a regular file of the form, or a folder) into `disc`, which CDiscDevice::Open
    /// made for it. Throws CDiscAccessError: what the file holds cannot be read as a disc.
    void (*open)(CDiscDevice& disc, const std::filesystem::path& file);
};

/// Every form, in the order the chooser lists them, folders last.
std::span<const DiscImageForm* const> DiscImageForms();
/// The form of a regular file by its extension (in any case), else the row that reads other
/// files; of a folder, the row of folders.
const DiscImageForm& DiscImageFormOf(const std::filesystem::path& file, bool folder);
/// The patterns of the forms the chooser offers, in the table's order, joined by ";".
wxString DiscImagePatterns();

} // namespace slx
