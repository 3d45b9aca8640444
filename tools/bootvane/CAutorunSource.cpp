/*
 * Supplies what the sources share: describeProgram() fills in a record's program file, whether it
 * exists and its icon index, working from the command if no file is given. The default
 * afterRemove() does nothing, which suits sources whose entries hold no positions that shift.
 */
#include "tools/bootvane/CAutorunSource.h"

#include "tools/common/CommandFileName.h"
#include "tools/common/ModulePaths.h"

#include <shellapi.h>

namespace bootvane {

void CAutorunSource::afterRemove(const AutorunEntry&, AutorunEntries&) {}

void CAutorunSource::describeProgram(qv::AutorunRecord& record, const std::wstring& programFile)
{
    const std::wstring file =
        programFile.empty() ? qv::commandFileName(record.command.view()) : programFile;
    record.detail3 = file;
    record.fileExists = !file.empty() && qv::fileExists(file);
    // A missing file shows the icon of its kind.
    const std::wstring extension = qv::extensionOf(file);
    const std::wstring shown = record.fileExists ? file : extension.empty() ? L".exe" : extension;
    // With SHGFI_USEFILEATTRIBUTES the shell goes by the name alone, so a bare ".exe" is enough.
    const UINT flags =
        SHGFI_SYSICONINDEX | SHGFI_SMALLICON | (record.fileExists ? 0 : SHGFI_USEFILEATTRIBUTES);
    SHFILEINFOW info{};
    if (SHGetFileInfoW(shown.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info), flags) != 0)
        record.imageIndex = info.iIcon;
    else
        record.imageIndex = -1;
}

} // namespace bootvane
