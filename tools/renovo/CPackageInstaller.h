// Puts the downloaded package of one index entry in place, every check made before the installed file changes.
#pragma once

#include "tools/renovo/CUpdateIndex.h"

#include <string>

namespace renovo {

/// Works with the program folder (where the index's File values point) and the update folder
/// (where packages are downloaded and extracted). The index must have been verified.
class CPackageInstaller
{
public:
    CPackageInstaller(std::wstring programFolder, std::wstring updateFolder);

    /// Where the entry's file is installed. Throws CUnsafePathError when File leaves the program folder.
    std::wstring installedPath(const CUpdateIndex::Entry& entry) const;
    /// Where the entry's package is downloaded: the update folder and packageName(File).
    /// Throws CUnsafePathError.
    std::wstring packagePath(const CUpdateIndex::Entry& entry) const;
    /// Whether the installed file's checksum text differs from the entry's CRC (a missing file
    /// counts as "00000000"). Throws CUnsafePathError, CWin32Error when the file cannot be read.
    bool needsUpdate(const CUpdateIndex::Entry& entry) const;

    /// In this order: File resolves inside the program folder; the package starts with "PK"; its
    /// SHA-256 equals the entry's SHA256; it extracts into the update folder (extractAll); the
    /// extracted file named like File has the entry's CRC; it replaces the installed file through
    /// a temporary file beside it. Any failure throws and leaves the installed file as it was:
    /// CUnsafePathError, CFormatError (no zip, damaged), CChecksumError (SHA-256, CRC),
    /// CWin32Error (files).
    void install(const CUpdateIndex::Entry& entry) const;

private:
    std::wstring m_programFolder;
    std::wstring m_updateFolder;
};

} // namespace renovo
