// The install steps of one entry: path, package identity, extraction, file checksum, atomic replace.
#include "tools/renovo/CPackageInstaller.h"

#include "tools/common/CAtomicFile.h"
#include "tools/renovo/CSha256.h"
#include "tools/renovo/CZipArchive.h"
#include "tools/renovo/Crc32.h"
#include "tools/renovo/FileAccess.h"
#include "tools/renovo/RenovoErrors.h"
#include "tools/renovo/SafePath.h"

#include <vector>

namespace renovo {

CPackageInstaller::CPackageInstaller(std::wstring programFolder, std::wstring updateFolder)
    : m_programFolder(std::move(programFolder)), m_updateFolder(std::move(updateFolder))
{}

std::wstring CPackageInstaller::installedPath(const CUpdateIndex::Entry& entry) const
{
    return resolveInside(m_programFolder, entry.file);
}

std::wstring CPackageInstaller::packagePath(const CUpdateIndex::Entry& entry) const
{
    // Checks File itself before a package name is derived from it, so a bad path is refused here
    // and not hidden by the derived name.
    checkRelativePath(entry.file);
    return resolveInside(m_updateFolder, CUpdateIndex::packageName(entry.file));
}

bool CPackageInstaller::needsUpdate(const CUpdateIndex::Entry& entry) const
{
    // Compares checksum texts, not numbers, so the index has to write its CRC in the form crcText
    // produces.
    return crcText(fileCrc(installedPath(entry))) != entry.crc;
}

void CPackageInstaller::install(const CUpdateIndex::Entry& entry) const
{
    const std::wstring target = installedPath(entry);
    const std::wstring package = packagePath(entry);
    if (!CZipArchive::isZipFile(package))
        throw CFormatError(L"The package \"" + package + L"\" is no zip archive");
    // An entry without a hash is refused, not installed unchecked.
    if (entry.sha256.empty())
        throw CChecksumError(L"The update index gives no SHA-256 for \"" + entry.file + L"\"");
    // Held open, writers and renames denied, from the hash to the end of the extraction.
    const qv::CFileHandle packageLock = openForReading(package);
    // Must come before the extraction, so that nothing from a package that differs from the index
    // is unpacked.
    if (!CSha256::matches(entry.sha256, CSha256::ofFile(package)))
        throw CChecksumError(L"The SHA-256 of the package \"" + package
                             + L"\" differs from the update index");

    // Unpacks into the update folder only; the program folder is not touched until the copy below.
    CZipArchive(package).extractAll(m_updateFolder);
    // The checksum is taken over the very bytes copied, so what is checked is what gets installed.
    const std::wstring extracted = resolveInside(m_updateFolder, fileNamePart(target));
    const qv::CFileHandle source = openForReading(extracted);
    createFolders(parentFolder(target));
    // The new content goes to a temporary file beside the target, so a throw before commit leaves
    // the installed file as it was.
    qv::CAtomicFile file(target);
    uint32_t checksum = 0;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const size_t read = readSome(source.get(), buffer.data(), buffer.size(), extracted);
        checksum = updateCrc32(checksum, buffer.data(), read);
        file.write(buffer.data(), read);
        // A short read marks the end. A file of exactly 65536 bytes takes a second pass that reads
        // 0 bytes and changes neither checksum nor output.
        if (read < buffer.size())
            break;
    }
    // Has to stand between the last write and commit, the step that replaces the installed file.
    if (crcText(checksum) != entry.crc)
        throw CChecksumError(L"The checksum of \"" + extracted + L"\" is " + crcText(checksum)
                             + L", not " + entry.crc + L" as the update index says");
    file.commit();
}

} // namespace renovo
