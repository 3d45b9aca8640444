/*
 * Opens a drive, a disc image, a sheet's disc or a folder and presents it as tracks, texts and a
 * top folder of files. Open checks the path, then sends a drive to openDrive and anything else to
 * the form DiscImageFormOf picks, which is handed the device to fill. Data is reached either
 * through a library handle, read block by block, or as a mounted folder that m_path names. Track
 * numbers index m_texts, where 0 is the disc, while segments count the audio tracks from 0.
 * OpenFile looks names up in the map ListTopFolder builds.
 */
#include "app/disc/CDiscDevice.h"

#include "app/disc/CDiscAccessError.h"
#include "app/disc/CDiscFileInStream.h"
#include "app/disc/DiscImageForms.h"
#include "app/disc/DiscLibraryCalls.h"
#include "app/disc/DiscSheet.h"
#include "app/disc/DiscText.h"

#include "framework/platform/posix/MountTable.h"

#include "framework/core/CException.h"
#include "framework/core/String.h"

#include <wx/filename.h>

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/iso9660.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

namespace slx {

using tovu::P;

namespace {

// Audio blocks per second of play, by which GetSegmentSeconds divides a track's length: 13500
// blocks last 180 seconds.
constexpr int kFramesPerSecond = 75;

/// Names of the file system and the drive: UTF-8 where they are, else Windows-1252.
wxString fromDisc(const char* text)
{
    return text ? DecodeDiscText(text) : wxString();
}

[[noreturn]] void fail(int code, const wxString& detail = wxString())
{
    // The buffer is a named local because its pointer is used in the next statement; a temporary
    // would already be gone by then.
    const wxScopedCharBuffer bytes = detail.utf8_str();
    throw CDiscAccessError(code, tovu::utf8StringN(bytes.data(), int(bytes.length())));
}

/// The canonical form of an existing path, else the path as it stands.
std::filesystem::path canonicalOrSame(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    // A source that does not resolve, such as the bare name of a virtual file system, is kept as
    // written, so that it can still be compared with other paths.
    return error ? std::filesystem::path(path) : real;
}

/// Where the device is mounted; empty when it is not or the mount table cannot be read.
std::string findMountPoint(const std::string& device)
{
    std::error_code error;
    // Both sides are compared in canonical form, so a link such as /dev/cdrom finds the mount
    // entry that names /dev/sr0.
    const std::filesystem::path real = std::filesystem::canonical(device, error);
    if (error)
        return std::string();
    std::vector<tovu::posix::MountEntry> mounts;
    try {
        mounts = tovu::posix::readMountTable();
    } catch (const tovu::CException&) {
        return std::string();
    }
    for (const tovu::posix::MountEntry& mount : mounts) {
        std::error_code ignored;
        const std::filesystem::path source = std::filesystem::canonical(mount.source, ignored);
        // Mount sources that do not resolve are passed over; the first entry whose device matches
        // gives the mount point.
        if (!ignored && source == real)
            return mount.mountPoint;
    }
    return std::string();
}

/// The group that may read a file it is not readable for us; empty when unknown.
wxString owningGroup(const std::string& path)
{
    struct stat info
    {};
    if (::stat(path.c_str(), &info) != 0)
        return wxString();
    // The name is copied into the wxString at once, as getgrgid returns storage that a later call
    // may overwrite. A group id without an entry is given as its number.
    if (const struct group* entry = ::getgrgid(info.st_gid))
        return wxString::FromUTF8(entry->gr_name);
    return wxString::Format("%u", unsigned(info.st_gid));
}

/// The entry name as a listing shows it: the Rock Ridge or Joliet name, else the ISO 9660
/// name without its version.
wxString entryName(const iso9660_stat_t* entry, int jolietLevel)
{
    // A Rock Ridge name is shown as recorded. Other names go through the library's translation,
    // which drops the version and, at Joliet level 0, turns capitals into small letters:
    // README.TXT;1 becomes readme.txt.
    if (entry->rr.b3_rock == yep)
        return fromDisc(entry->filename);
    // The translation does not lengthen a name, so the length of the original plus its closing NUL
    // is room enough.
    std::string translated(std::strlen(entry->filename) + 1, '\0');
    iso9660_name_translate_ext(entry->filename, translated.data(), uint8_t(jolietLevel));
    return fromDisc(translated.c_str());
}

/// Runs a call into the disc libraries (see RunLibraryCall); an error or assertion reported
/// during it throws kDiscLibraryError with the library's message. What the call opened must
/// already be in the device's handles, which close it.
template <class Call>
void libraryCall(Call&& call)
{
    // Callers for whom a failure is fatal use this wrapper; those that can go on without the
    // result call RunLibraryCall themselves and test what it returns.
    if (!RunLibraryCall(call))
        fail(kDiscLibraryError, LibraryCallError());
}

/// False when the file exists but is no regular file: the library would wait for ever
/// opening a FIFO.
bool isIrregular(const std::filesystem::path& file)
{
    struct stat info
    {};
    // stat follows links, so a link to a FIFO counts as irregular too. A missing file gives false
    // and is left for the opening call to report.
    return ::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

/// The texts of `track` (0 for the disc) in `texts`, in the disc layer's order of fields.
CDiscDevice::Texts libraryTexts(const cdtext_t* texts, int track)
{
    // The position in this array is the field number that GetDiscText and GetSegmentText take: 0
    // is the title, 5 the message. Reordering it would change what callers get.
    static const cdtext_field_t fields[CDiscDevice::kTextFields] = {
        CDTEXT_FIELD_TITLE,    CDTEXT_FIELD_PERFORMER, CDTEXT_FIELD_SONGWRITER,
        CDTEXT_FIELD_COMPOSER, CDTEXT_FIELD_ARRANGER,  CDTEXT_FIELD_MESSAGE};
    CDiscDevice::Texts result;
    for (int k = 0; k < CDiscDevice::kTextFields; ++k) {
        // Reset for each field, so that a field the library has no text for does not repeat the
        // one before.
        const char* text = nullptr;
        // A text the library fails on is no text; the failure is in the log.
        if (RunLibraryCall([&] { text = cdtext_get_const(texts, fields[k], track_t(track)); }))
            result[size_t(k)] = FromLibraryText(text);
    }
    return result;
}

} // namespace

// What the device holds open in the library, together with the listing made from it. A drive or
// NRG image sets cdio, an ISO 9660 file sets iso, and a mounted folder needs neither. The device
// owns it through a unique_ptr, so the const methods can still fill the listing.
struct CDiscDevice::Handles
{
    ~Handles()
    {
        // A failure to close is in the log; nothing more can be done about it.
        RunLibraryCall([this] {
            if (iso)
                iso9660_close(iso);
            if (cdio)
                cdio_destroy(cdio);
        });
    }

    CdIo_t* cdio = nullptr;
    iso9660_t* iso = nullptr;
    // Stays 0 unless ReadIsoFile sets it; entryName passes it to the name translation.
    int jolietLevel = 0;
    /// Top-folder files by name: first block and size.
    std::map<wxString, std::pair<int64_t, int64_t>> files;
    // Set once a library listing has succeeded, so that OpenFile lists the folder itself when
    // nobody has done so yet. After a failed first listing it stays false and the next OpenFile
    // tries again.
    bool listed = false;
};

CDiscDevice::CDiscDevice() : m_handles(std::make_unique<Handles>()) {}

CDiscDevice::~CDiscDevice() = default;

std::vector<CDiscDevice::Drive> CDiscDevice::ListDrives(const std::vector<wxString>& images)
{
    // The result keeps a fixed order: optical drives, then mounted media, then the images that
    // exist.
    std::vector<Drive> drives;
    char** devices = nullptr;
    // Drives the library fails on are left out or listed by their device name.
    RunLibraryCall([&] { devices = cdio_get_devices(DRIVER_DEVICE); });
    if (devices) {
        for (char** device = devices; *device; ++device) {
            Drive drive;
            drive.source = wxString::FromUTF8(*device);
            cdio_hwinfo_t info{};
            bool known = false;
            // Each drive is opened in a library call of its own, so a failure on one costs just
            // that drive its vendor and model; it is still listed.
            const bool clean = RunLibraryCall([&] {
                if (CdIo_t* cdio = cdio_open(*device, DRIVER_DEVICE)) {
                    known = cdio_get_hwinfo(cdio, &info);
                    cdio_destroy(cdio);
                }
            });
            if (clean && known)
                drive.name =
                    (fromDisc(info.psz_vendor).Trim() + " " + fromDisc(info.psz_model).Trim())
                        .Trim();
            // A drive whose hardware did not tell its name is shown by the last part of its path:
            // /dev/sr0 becomes sr0.
            if (drive.name.empty())
                drive.name = wxFileName(drive.source).GetFullName();
            drives.push_back(drive);
        }
        // Freed after the loop, because the device strings read there belong to this list.
        RunLibraryCall([&] { cdio_free_device_list(devices); });
    }
    // The drives found above are handed over as devices to skip, so that a disc which is in a
    // drive and also mounted does not appear twice.
    std::vector<wxString> optical;
    for (const Drive& drive : drives)
        optical.push_back(drive.source);
    std::vector<tovu::posix::MountEntry> mounts;
    try {
        mounts = tovu::posix::readMountTable();
    } catch (const tovu::CException&) {
        // Without the mount table no mounted medium is listed; the drives and images are.
    }
    for (const Drive& medium : ListMountedMedia(mounts, optical))
        drives.push_back(medium);
    for (const wxString& image : images) {
        // Remembered images that are gone, or whose path is now a folder, drop out of the list.
        if (wxFileName::FileExists(image))
            drives.push_back({wxFileName(image).GetFullName(), image});
    }
    return drives;
}

std::vector<CDiscDevice::Drive> CDiscDevice::ListMountedMedia(
    const std::vector<tovu::posix::MountEntry>& mounts, const std::vector<wxString>& skippedDevices)
{
    std::vector<std::filesystem::path> skipped;
    for (const wxString& device : skippedDevices)
        skipped.push_back(canonicalOrSame(std::string(device.utf8_str())));
    std::vector<Drive> media;
    for (const tovu::posix::MountEntry& mount : mounts) {
        const std::string& point = mount.mountPoint;
        // rfind with position 0 tests for a prefix. The closing slash matters: /media/usb counts
        // as removable, while /media itself and /mediathek do not.
        const bool removable = point.rfind("/media/", 0) == 0 || point.rfind("/run/media/", 0) == 0;
        // An automounter's place holds no medium until it is used.
        if (!removable || mount.fsType == "autofs"
            || std::find(skipped.begin(), skipped.end(), canonicalOrSame(mount.source))
                != skipped.end())
            continue;
        Drive drive;
        drive.source = wxString::FromUTF8(point);
        drive.name = DecodeDiscText(std::filesystem::path(point).filename().native());
        // A place mounted over again is listed once, where it was first mounted.
        const auto listed = std::find_if(media.begin(), media.end(), [&](const Drive& other) {
            return other.source == drive.source;
        });
        // A mount point ending in a slash, such as /media/, has an empty last part and so no name
        // to show; it is left out.
        if (listed == media.end() && !drive.name.empty())
            media.push_back(drive);
    }
    return media;
}

P<CDiscDevice> CDiscDevice::Open(const wxString& source)
{
    const std::string path(source.utf8_str());
    struct stat info
    {};
    // stat follows links, so a link to a drive is treated as the drive. When it fails, info stays
    // zeroed, and folder and device are both false.
    const bool found = ::stat(path.c_str(), &info) == 0;
    const bool folder = found && S_ISDIR(info.st_mode);
    const bool device = found && (S_ISBLK(info.st_mode) || S_ISCHR(info.st_mode));
    // A folder needs the right to enter it as well as to read it. errno, tested next, comes from
    // whichever of stat and access failed, so no other call may come between.
    if (!found || ::access(path.c_str(), folder ? R_OK | X_OK : R_OK) != 0) {
        if (errno == EACCES || errno == EPERM) {
            if (device)
                fail(kDiscNoPermission, owningGroup(path));
            fail(kDiscAccessDenied, source);
        }
        fail(kDiscNotFound, source);
    }
    // A FIFO or socket would block the reader; only files, folders and devices are read.
    if (!folder && !device && !S_ISREG(info.st_mode))
        fail(kDiscUnsupportedFormat, source);
    // The device is owned before anything is opened on it, so that an exception from the steps
    // below releases it and its Handles close what was opened.
    P<CDiscDevice> disc(tovu::adopt(new CDiscDevice));
    disc->m_path = source;
    if (device)
        disc->openDrive(path);
    else
        DiscImageFormOf(path, folder).open(*disc, path);
    return disc;
}

void CDiscDevice::openDrive(const std::string& device)
{
    // The handle is stored inside the call, so that Handles closes it even when the library
    // reports an error after opening and libraryCall throws.
    libraryCall([&] { m_handles->cdio = cdio_open(device.c_str(), DRIVER_DEVICE); });
    if (!m_handles->cdio)
        fail(kDiscDevice, m_path);
    // The tracks must be read before the file system, since readFileSystem looks at the first
    // track to decide whether there is one to look for.
    readTableOfContents(kDiscNoDiscInDrive);
    readFileSystem();
}

void CDiscDevice::ReadNrgImage(const std::filesystem::path& image)
{
    Handles& handles = *m_handles;
    libraryCall([&] { handles.cdio = cdio_open(image.c_str(), DRIVER_NRG); });
    if (!handles.cdio)
        fail(kDiscUnsupportedFormat, m_path);
    // An image without tracks is reported as empty, where a drive without them is reported as
    // having no disc.
    readTableOfContents(kDiscEmpty);
    readFileSystem();
}

void CDiscDevice::ReadFolder(const std::filesystem::path& folder, const wxString& title,
                             const wxString& onlyFile)
{
    // From here on m_path is the folder, whatever source Open was given. No library handle is
    // opened: with m_mounted set, ListTopFolder reads the folder itself and OpenFile returns null.
    // A non-empty onlyFile narrows the listing to that one file.
    m_path = wxString::FromUTF8(folder.string());
    m_onlyFile = onlyFile;
    m_volumeId = title;
    m_hasData = true;
    m_mounted = true;
}

bool CDiscDevice::ReadIsoFile(const std::filesystem::path& file, bool rawSectors)
{
    // Raw sectors (2336 or 2352 bytes) are found by the file system's mark at its usual place.
    constexpr uint16_t kIsoFuzz = 20;
    iso9660_t* iso = nullptr;
    libraryCall([&] {
        iso = rawSectors ? iso9660_open_fuzzy_ext(file.c_str(), ISO_EXTENSION_ALL, kIsoFuzz)
                         : iso9660_open_ext(file.c_str(), ISO_EXTENSION_ALL);
    });
    // False tells the caller that no ISO 9660 file system was found, which it may accept, as
    // ReadSheet does for a sheet with audio tracks. Nothing in the device has changed at this
    // point.
    if (!iso)
        return false;
    char* volume = nullptr;
    int jolietLevel = 0;
    const bool clean = RunLibraryCall([&] {
        jolietLevel = iso9660_ifs_get_joliet_level(iso);
        if (!iso9660_ifs_get_volume_id(iso, &volume))
            volume = nullptr;
    });
    const wxString volumeId = clean && volume ? fromDisc(volume).Trim() : wxString();
    // The library allocates the volume name with malloc, so it is released with free once decoded;
    // free accepts null when there was no name.
    std::free(volume);
    if (!clean) {
        RunLibraryCall([&] { iso9660_close(iso); });
        fail(kDiscLibraryError, LibraryCallError());
    }
    m_handles->iso = iso;
    m_handles->jolietLevel = jolietLevel;
    m_volumeId = volumeId;
    m_hasData = true;
    return true;
}

void CDiscDevice::ReadSheet(const SheetDisc& sheet)
{
    const std::vector<SheetExtent>& extents = sheet.tracks;
    const bool anyAudio = std::any_of(extents.begin(), extents.end(),
                                      [](const SheetExtent& extent) { return extent.audio; });
    // The file system first, so that a sheet refused for want of one changes nothing.
    if (sheet.dataFirst) {
        // An empty fileSystem path counts as no file system without trying to open anything.
        const bool read =
            !sheet.fileSystem.empty() && ReadIsoFile(sheet.fileSystem, sheet.rawSectors);
        // With audio tracks the disc is still of use, so a first data track without a readable
        // file system is a fault just when there is no audio either.
        if (!read && !anyAudio)
            FailSheet({sheet.kind, sheet.sheet}, SheetFault::NoFileSystem);
    }
    // One slot for the disc and one for each track: three tracks give slots 0 to 3. It must be
    // sized before readTextFile, which writes into these slots.
    m_texts.assign(extents.size() + 1, Texts());
    if (!sheet.textFile.empty())
        readTextFile(sheet.textFile, int(extents.size()));
    // The sheet's own texts win over its CD-Text file.
    for (size_t t = 0; t < sheet.texts.size() && t < m_texts.size(); ++t)
        for (size_t k = 0; k < sheet.texts[t].size(); ++k)
            if (!sheet.texts[t][k].empty())
                m_texts[t][k] = wxString::FromUTF8(sheet.texts[t][k]);
    for (size_t i = 0; i < extents.size(); ++i) {
        m_tracks.push_back({extents[i].start, extents[i].length, extents[i].audio});
        if (extents[i].audio) {
            // Extents count from 0 and tracks from 1, so the extent at 0 is track 1 and finds its
            // texts in slot 1, as with a drive.
            m_segmentTracks.push_back(int(i) + 1);
            ++m_audioTracks;
        }
    }
}

void CDiscDevice::readTextFile(const std::filesystem::path& file, int trackCount)
{
    // CD-Text of a whole disc is a few kilobytes: 8 blocks of at most 256 packs of 18 bytes.
    constexpr std::uintmax_t kMaxTextFile = 8 * 256 * 18 + 4;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // A text file that cannot be read leaves the disc without those texts, as with libcdio.
    if (error || size > kMaxTextFile || isIrregular(file))
        return;
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes(size);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))
        return;
    // A file written by a drive starts with a 4-byte header before the packs.
    const size_t skip = size % 18 == 4 ? 4 : 0;
    cdtext_t* texts = nullptr;
    RunLibraryCall([&] {
        texts = cdtext_init();
        if (texts && cdtext_data_init(texts, bytes.data() + skip, bytes.size() - skip) != 0) {
            // When the data does not parse, the object is released here and the pointer set to
            // null, so that the test below leaves with the slots still empty.
            cdtext_destroy(texts);
            texts = nullptr;
        }
    });
    if (!texts)
        return;
    for (int track = 0; track <= trackCount; ++track)
        m_texts[size_t(track)] = libraryTexts(texts, track);
    // Only after the loop, since the library's strings live in this object; libraryTexts has
    // turned them into strings of our own by then.
    RunLibraryCall([&] { cdtext_destroy(texts); });
}

void CDiscDevice::readTableOfContents(int noTracks)
{
    CdIo_t* cdio = m_handles->cdio;
    track_t first = CDIO_INVALID_TRACK;
    track_t count = CDIO_INVALID_TRACK;
    lsn_t leadOut = CDIO_INVALID_LSN;
    libraryCall([&] {
        first = cdio_get_first_track_num(cdio);
        count = cdio_get_num_tracks(cdio);
        leadOut = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
    });
    // The code for a disc without tracks comes from the caller, as the same state means different
    // things for a drive and for an image.
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
        fail(noTracks);
    for (int i = 0; i < count; ++i) {
        const track_t number = track_t(first + i);
        lsn_t start = CDIO_INVALID_LSN;
        // A track ends where the next one starts, and the last at the lead-out. With starts 0 and
        // 15000 and a lead-out at 40000, the lengths are 15000 and 25000.
        lsn_t end = leadOut;
        bool audio = false;
        libraryCall([&] {
            start = cdio_get_track_lsn(cdio, number);
            if (i + 1 < count)
                end = cdio_get_track_lsn(cdio, track_t(number + 1));
            audio = cdio_get_track_format(cdio, number) == TRACK_FORMAT_AUDIO;
        });
        // Every track kept from here has a start of at least 0 and a length above 0, on which the
        // times and block ranges rest. One bad track refuses the whole disc.
        if (start == CDIO_INVALID_LSN || end == CDIO_INVALID_LSN || end <= start || start < 0)
            fail(kDiscReadInput);
        Track track;
        track.start = start;
        track.length = end - start;
        track.audio = audio;
        if (track.audio) {
            m_segmentTracks.push_back(number);
            ++m_audioTracks;
        }
        m_tracks.push_back(track);
    }
    const cdtext_t* texts = nullptr;
    // CD-Text the library fails on is no text; the failure is in the log.
    if (!RunLibraryCall([&] { texts = cdio_get_cdtext(cdio); }))
        texts = nullptr;
    // Slots are indexed by track number, which need not start at 1: first 3 with 2 tracks gives 5
    // slots, so that 3 and 4 are valid. This runs even without CD-Text.
    m_texts.assign(size_t(first) + size_t(count), Texts());
    if (!texts)
        return;
    m_texts[0] = libraryTexts(texts, 0);
    // Texts are fetched for the disc and the audio tracks; the slots of data tracks stay empty.
    for (const int number : m_segmentTracks)
        m_texts[size_t(number)] = libraryTexts(texts, number);
}

void CDiscDevice::readFileSystem()
{
    // A file system is looked for just when the disc begins with a data track. One that begins
    // with audio keeps m_hasData false, even if a data track follows.
    if (m_tracks.empty() || m_tracks.front().audio)
        return;
    iso9660_pvd_t pvd{};
    bool found = false;
    char* volume = nullptr;
    const bool clean = RunLibraryCall([&] {
        found = iso9660_fs_read_pvd(m_handles->cdio, &pvd);
        if (found)
            volume = iso9660_get_volume_id(&pvd);
    });
    if (clean && volume)
        m_volumeId = fromDisc(volume).Trim();
    // Released before the failure is thrown, so that the name is not lost on that path.
    std::free(volume);
    if (!clean)
        fail(kDiscLibraryError, LibraryCallError());
    // A data track without an ISO 9660 volume is no error here: the tracks stay, and ListTopFolder
    // reports that there is no data.
    if (!found)
        return;
    m_hasData = true;
    const std::string mountPoint = findMountPoint(std::string(m_path.utf8_str()));
    if (!mountPoint.empty()) {
        m_mounted = true;
        // For a mounted disc the path changes from the device to the mount point. ListTopFolder
        // then reads the mounted folder in place of the library, and OpenFile returns null.
        m_path = wxString::FromUTF8(mountPoint);
    }
}

bool CDiscDevice::HasVideo() const
{
    // Asked first because ListTopFolder throws on a disc without data, where the answer here is
    // simply no.
    if (!m_hasData)
        return false;
    for (const Entry& entry : ListTopFolder())
        if (entry.folder && entry.name.CmpNoCase("VIDEO_TS") == 0)
            return true;
    return false;
}

wxString CDiscDevice::GetDiscText(int field) const
{
    return text(0, field);
}

wxString CDiscDevice::GetSegmentText(int segment, int field) const
{
    // Segments count from 0 and are turned into track numbers here: on a disc with data in track 1
    // and audio in tracks 2 and 3, segment 0 is track 2.
    if (segment < 0 || segment >= int(m_segmentTracks.size()))
        return wxString();
    return text(m_segmentTracks[size_t(segment)], field);
}

wxString CDiscDevice::text(int track, int field) const
{
    // The size of m_texts is part of the test, so a disc for which no texts were ever set up
    // answers with an empty text.
    if (field < 0 || field >= kTextFields || track < 0 || track >= int(m_texts.size()))
        return wxString();
    return m_texts[size_t(track)][size_t(field)];
}

double CDiscDevice::GetSegmentSeconds(int segment) const
{
    const int index = GetSegmentTrackIndex(segment);
    // A segment that does not exist gives -1, which no real track can have.
    return index < 0 ? -1.0 : double(m_tracks[size_t(index)].length) / kFramesPerSecond;
}

int CDiscDevice::GetSegmentTrackIndex(int segment) const
{
    int audio = 0;
    // The counter moves on audio tracks alone, as the second half of the condition is not reached
    // for data. With data, audio, audio, segment 1 gives index 2.
    for (size_t index = 0; index < m_tracks.size(); ++index)
        if (m_tracks[index].audio && audio++ == segment)
            return int(index);
    return -1;
}

std::vector<CDiscDevice::Entry> CDiscDevice::ListTopFolder() const
{
    std::vector<Entry> entries;
    if (!m_hasData)
        fail(kDiscNoDataComponent);
    if (m_mounted && !m_onlyFile.empty()) {
        Entry entry;
        entry.name = m_onlyFile;
        std::error_code ignored;
        const auto size =
            std::filesystem::file_size(std::filesystem::path(std::string(m_path.utf8_str()))
                                           / std::string(m_onlyFile.utf8_str()),
                                       ignored);
        // A file whose size cannot be read is still listed, with size 0.
        entry.size = ignored ? 0 : int64_t(size);
        entries.push_back(entry);
        return entries;
    }
    if (m_mounted) {
        std::error_code error;
        for (const auto& file : std::filesystem::directory_iterator(
                 std::filesystem::path(std::string(m_path.utf8_str())), error)) {
            Entry entry;
            entry.name = DecodeDiscText(file.path().filename().native());
            std::error_code ignored;
            entry.folder = file.is_directory(ignored);
            entry.size = entry.folder ? 0 : int64_t(file.file_size(ignored));
            // On failure file_size returns the largest unsigned value, which the cast would turn
            // into -1; the size is set to 0 instead.
            if (ignored)
                entry.size = 0;
            entries.push_back(entry);
        }
        if (error)
            fail(kDiscReadInput, m_path);
        // A directory is read in no defined order, so the entries are sorted by name. The
        // library's listing further down keeps the order the library gives.
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
        return entries;
    }
    Handles& handles = *m_handles;
    CdioList_t* list = nullptr;
    if (!RunLibraryCall([&] {
            // The iso handle is preferred when there is one; otherwise the disc is read through
            // cdio.
            list = handles.iso ? iso9660_ifs_readdir(handles.iso, "/")
                               : iso9660_fs_readdir(handles.cdio, "/");
        })) {
        if (list)
            iso9660_filelist_free(list);
        fail(kDiscBrokenFileSystem, m_path);
    }
    if (!list)
        fail(kDiscBrokenFileSystem, m_path);
    // Cleared after the failure checks above, so that a listing that fails leaves the earlier map
    // as it was.
    handles.files.clear();
    for (CdioListNode_t* node = _cdio_list_begin(list); node; node = _cdio_list_node_next(node)) {
        const auto* stat = static_cast<const iso9660_stat_t*>(_cdio_list_node_data(node));
        const std::string raw = stat->filename;
        if (raw == "." || raw == ".." || raw == std::string(1, '\0') || raw == "\1")
            continue;
        Entry entry;
        entry.name = entryName(stat, handles.jolietLevel);
        if (entry.name.empty() || entry.name == "." || entry.name == "..")
            continue;
        entry.folder = stat->type == iso9660_stat_s::_STAT_DIR;
        entry.size = entry.folder ? 0 : int64_t(stat->size);
        // The key is the name as shown in the entry, not as recorded on the disc, since that is
        // what callers pass to OpenFile. Folders are not entered, so they cannot be opened as
        // files.
        if (!entry.folder)
            handles.files[entry.name] = {int64_t(stat->lsn), int64_t(stat->size)};
        entries.push_back(entry);
    }
    iso9660_filelist_free(list);
    handles.listed = true;
    return entries;
}

bool CDiscDevice::readBlocks(int64_t block, void* buffer, int count) const
{
    // The library takes block numbers as 32-bit integers, so a larger one is refused before the
    // cast could change it.
    if (block < 0 || block > INT_MAX || count <= 0)
        return false;
    bool read = false;
    const bool clean = RunLibraryCall([&] {
        // The two calls report success differently: the iso call returns the bytes read, which
        // must be the full amount, 8192 for 4 blocks, while the cdio call returns a status code. A
        // short read counts as failure.
        if (m_handles->iso)
            read = iso9660_iso_seek_read(m_handles->iso, buffer, lsn_t(block), count)
                == long(count) * ISO_BLOCKSIZE;
        else
            read = cdio_read_data_sectors(m_handles->cdio, buffer, lsn_t(block), ISO_BLOCKSIZE,
                                          uint32_t(count))
                == DRIVER_OP_SUCCESS;
    });
    return clean && read;
}

P<tovu::ISeekableInStream> CDiscDevice::OpenFile(const wxString& relativePath,
                                                 const P<tovu::IURI>& uri)
{
    // Null means there is no stream to be had from here: files of a mounted folder are reached by
    // their path, and a disc without data has none.
    if (m_mounted || !m_hasData)
        return nullptr;
    // The map is filled by listing, so a file can be opened without the caller listing first; an
    // error in that listing is thrown from here.
    if (!m_handles->listed)
        ListTopFolder();
    // The name must match exactly, case included, the one ListTopFolder gave. An unknown name or a
    // folder yields null.
    const auto found = m_handles->files.find(relativePath);
    if (found == m_handles->files.end())
        return nullptr;
    // The stream holds the device, so that the handles outlive it.
    P<CDiscDevice> self(this);
    return CDiscFileInStream::create(
        uri,
        [self](int64_t block, void* buffer, int count) {
            return self->readBlocks(block, buffer, count);
        },
        found->second.first, found->second.second);
}

} // namespace slx
