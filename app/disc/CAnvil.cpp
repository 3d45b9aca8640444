/*
 * Keeps the list of drives and disc images a process can open, together with the last error met on
 * the way. The list is built late: the first request for a count or a drive lists the devices and
 * wraps each in a CAnvilDrive, whose place in m_drives is also its index. The drives hold a plain
 * pointer back to the session and report failures through SetLastError. Just the code and its
 * detail are stored there; ErrorText words the message each time one is asked for.
 */
#include "app/disc/CAnvil.h"

#include "app/core/LocalText.h"
#include "app/disc/CAnvilDrive.h"
#include "app/disc/CDiscAccessError.h"
#include "app/disc/CDiscDevice.h"

#include "app/core/ErrorReporting.h"
#include "app/core/ProgramSettings.h"
#include "app/core/ToolkitText.h"
#include "app/core/TextPlaceholders.h"

#include "framework/core/String.h"

#include <wx/confbase.h>

#include <mutex>

namespace slx {

using tovu::P;

namespace {

// One numbered error: `name` completes the text key that starts with "slx.OdixError.", and `text`
// goes to LocalText beside that key.
struct ErrorEntry
{
    const char* name;
    const char* text;
};

// The position in this table is the error code, so entries must not be moved, removed or inserted
// between others: code 0 is "NoError", code 18 "NoDiscInDrive". ErrorText takes its upper bound
// from the table's size, so an entry added at the end is found without further change there.
const ErrorEntry kErrors[] = {
    {"NoError", "No error occurred."},
    {"Internal", "Internal error."},
    {"UnsupportedApiVersiom", "The requested API version is not supported by the ODIX component."},
    {"OutOfMemory", "Not enough memory."},
    {"InvalidParam", "An invalid parameter was passed to the function."},
    {"NoSuchObject", "The specified object does not exist."},
    {"NotFound", "The specified object was not found."},
    {"NotSupported", "The operation is not supported."},
    {"Aborted", "The operation has been aborted."},
    {"AlreadyExists", "The specified object already exists."},
    {"NotAFile", "The object is not a file."},
    {"NotAFolder", "The object is not a folder."},
    {"UnsupportedFormat", "Unsupported file or stream format."},
    {"NotPrepared", "The object has not been prepared for the operation yet."},
    {"IncompatibleFileFormat", "The file format is not compatible with the requested operation."},
    {"Device", "Error accessing the device."},
    {"CanNotWrite", "The device cannot be used for writing."},
    {"BufferUnderrun", "A buffer underrun has occurred."},
    {"NoDiscInDrive", "There is no disc in the drive."},
    {"DiscNotVirtual", "The disc is not virtual. Only virtual discs can be changed."},
    {"DiscNotWritable", "The disc cannot be written to."},
    {"DiscNotErasable", "The disc is not erasable."},
    {"DiscLost", "The disc is lost, i.e. it is not in the drive any more."},
    {"DiscContentsInUse", "The contents of the disc are in use."},
    {"DiscEmpty", "The disc is empty."},
    {"DiscNotEmpty", "The disc is not empty."},
    {"NoDataComponent", "The disc has no data component."},
    {"NoAudioComponent", "The disc has no audio component."},
    {"NoVideoComponent", "The disc has no video component."},
    {"UnsupportedDiscType", "The disc has an unsupported type."},
    {"NoDestDisc", "No destination disc has been set."},
    {"NoResourceDisc", "No source disc has been set."},
    {"NotEnoughSpaceOnDestDisc", "There is not enough free space on the destination disc."},
    {"ProjectNotWritten",
     "The operation cannot be performed because the project has not been written yet."},
    {"ReadInput", "Error reading input data."},
    {"StreamAlreadyOpen", "The stream is already open."},
    {"StreamNotOpen", "The stream has not been opened yet."},
    {"IncompatibleFileSystem", "The filesystem is not compatible with the operation."},
    {"BrokenFileSystem", "The filesystem on the disc is broken."},
    {"DestDiscLost", "The destination disc is lost."},
    {"SourceDiscLost", "The source disc is lost."},
};

/// The disc layer's own codes, each with the placeholder its detail fills (null: none).
struct OwnError
{
    int code;
    const char* key;
    const char* text;
    const char* placeholder;
};

// Matched by code and not by position, so the order is free here. The text for kDiscAccessDenied
// has no placeholder and therefore ignores the detail.
const OwnError kOwnErrors[] = {
    {kDiscNoPermission, "slx.OdixError.NoPermission",
     "You are not allowed to read the drive. Members of the group \"%GROUP%\" may; ask for "
     "your account to be added to it.",
     "GROUP"},
    {kDiscAccessDenied, "slx.OdixError.AccessDenied", "You are not allowed to read it.", nullptr},
    {kDiscLibraryError, "slx.OdixError.LibraryError", "The disc library reports: %MESSAGE%",
     "MESSAGE"},
    {kDiscNoCueSheet, "slx.OdixError.NoCueSheet",
     "No cue sheet or toc file in the folder of \"%FILE%\" names it, and it holds no ISO 9660 "
     "file system.",
     "FILE"},
};

} // namespace

P<CAnvil> CAnvil::GetInstance()
{
    // Concurrent first callers wait until one of them has built the session. An exception leaves
    // the flag unset, and the next caller tries again. The image setting is read in this one run,
    // so a later change to it does not reach this session.
    static std::once_flag once;
    static P<CAnvil> instance;
    std::call_once(once, [] {
        std::vector<wxString> images;
        if (wxConfigBase* config = CurrentProgramSettings())
            images = ReadImageSetting(*config);
        instance = Create(images);
    });
    return instance;
}

P<CAnvil> CAnvil::Create(const std::vector<wxString>& images)
{
    return tovu::adopt(new CAnvil(images));
}

CAnvil::CAnvil(const std::vector<wxString>& images) : m_images(images) {}

std::vector<wxString> CAnvil::ReadImageSetting(wxConfigBase& config)
{
    std::vector<wxString> images;
    const wxString oldPath = config.GetPath();
    // GetFirstEntry and GetNextEntry walk the current group, hence the change of path. The
    // caller's path is put back after the loop, as its relative keys would otherwise be looked up
    // in this group.
    config.SetPath("/DiscImages");
    wxString name;
    long cookie = 0;
    for (bool more = config.GetFirstEntry(name, cookie); more;
         more = config.GetNextEntry(name, cookie)) {
        // The entry's name serves to look up the value and is then dropped; an empty value adds no
        // image.
        const wxString file = config.Read(name, wxString());
        if (!file.empty())
            images.push_back(file);
    }
    config.SetPath(oldPath);
    return images;
}

bool CAnvil::EnumerateDrives()
{
    // Listed into a local first: when ListDrives throws, m_enumerated and m_drives stay as they
    // were, so after a failed first attempt the next GetDriveCount or GetDrive tries again.
    std::vector<CDiscDevice::Drive> found;
    try {
        found = CDiscDevice::ListDrives(m_images);
    } catch (const CDiscAccessError& error) {
        SetLastError(error.getCode(), wxString());
        return false;
    }
    m_enumerated = true;
    // The list's size before the push is the new drive's index: 0 for the first, 1 for the second.
    for (const CDiscDevice::Drive& drive : found)
        m_drives.push_back(
            CAnvilDrive::Create(this, int(m_drives.size()), drive.name, drive.source));
    return true;
}

int CAnvil::GetDriveCount()
{
    if (!m_enumerated)
        EnumerateDrives();
    // This is 0 after a failed first enumeration; the last error then holds the reason.
    return int(m_drives.size());
}

P<CAnvilDrive> CAnvil::GetDrive(int index)
{
    if (!m_enumerated)
        EnumerateDrives();
    // A negative index becomes a huge size_t, so at() throws std::out_of_range for it just as for
    // one past the end.
    return m_drives.at(size_t(index));
}

void CAnvil::CloseDiscs()
{
    // The drive objects stay in the list, so indices and pointers that callers hold remain good
    // and nothing is enumerated again.
    for (const P<CAnvilDrive>& drive : m_drives)
        drive->Close();
}

void CAnvil::SetLastError(int code, const wxString& detail)
{
    m_lastError = code;
    m_lastErrorDetail = detail;
}

wxString CAnvil::GetLastErrorText() const
{
    return ErrorText(m_lastError, m_lastErrorDetail);
}

wxString CAnvil::ErrorText(int code, const wxString& detail)
{
    // The sheet reader words its own message.
    if (code == kDiscSheetFault)
        return detail;
    // The own codes are looked up before the range check below, so they need not fit the range of
    // kErrors.
    for (const OwnError& own : kOwnErrors) {
        if (own.code != code)
            continue;
        const wxString text = LocalText(own.key, own.text);
        if (!own.placeholder)
            return text;
        // Without a group named, the one that usually grants access to drives.
        const wxString value =
            detail.empty() && code == kDiscNoPermission ? wxString("cdrom") : detail;
        return FormatPlaceholder(text, own.placeholder, value);
    }
    // kErrors has 41 entries, so of the codes that get here 0 to 40 pass, while -1 or 41 is worded
    // as unknown with its number filled in.
    if (code < 0 || code >= int(std::size(kErrors)))
        return FormatPlaceholder(LocalText("slx.OdixError.Unknown", "Unknown error %CODE%."),
                                 "CODE", code);
    const ErrorEntry& entry = kErrors[code];
    // Code 24, for instance, gives the key "slx.OdixError.DiscEmpty". The joined string is a
    // temporary that lives until LocalText has returned.
    return LocalText((std::string("slx.OdixError.") + entry.name).c_str(), entry.text);
}

void CAnvil::ShowLastError() const
{
    ReportError(tovu::latin1Literal("Disc access"), GetLastErrorText());
}

} // namespace slx
