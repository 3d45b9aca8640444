#include "app/disc/CDiscDevice.h"

#include "app/disc/CDiscAccessError.h"
#include "app/disc/CDiscFileInStream.h"

#include "framework/core/String.h"

#include <wx/filename.h>

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/iso9660.h>
#include <cdio/logging.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>

#include <filesystem>

namespace slx {

using tovu::P;

namespace {

constexpr int kFramesPerSecond = 75;

/// Disc texts are UTF-8 from libcdio; anything else is taken as Latin-1.
wxString fromDisc(const char* text)
{
    if (!text)
        return wxString();
    wxString result = wxString::FromUTF8(text);
    if (result.empty() && *text)
        result = wxString(text, wxConvISO8859_1);
    return result;
}

[[noreturn]] void fail(int code, const wxString& detail = wxString())
{
    const wxScopedCharBuffer bytes = detail.utf8_str();
    throw CDiscAccessError(code, tovu::utf8StringN(bytes.data(), int(bytes.length())));
}

/// Mount points of /proc/self/mountinfo are written with octal escapes for blanks.
std::string unescapeMountField(const std::string& field)
{
    std::string result;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(),
                            [](char c) { return c >= '0' && c <= '7'; })) {
                result += char(std::strtol(digits.c_str(), nullptr, 8));
                i += 3;
                continue;
            }
        }
        result += field[i];
    }
    return result;
}

struct Mount
{
    std::string source;
    std::string mountPoint;
    std::string type;
};

/// The mounts of a text in the form of /proc/self/mountinfo; malformed lines are skipped.
std::vector<Mount> readMounts(std::istream& in)
{
    std::vector<Mount> mounts;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::vector<std::string> parts;
        for (std::string part; fields >> part;)
            parts.push_back(part);
        const auto separator = std::find(parts.begin(), parts.end(), "-");
        if (parts.size() < 5 || separator == parts.end() || parts.end() - separator < 3
            || separator - parts.begin() < 5)
            continue;
        mounts.push_back(
            {unescapeMountField(*(separator + 2)), unescapeMountField(parts[4]), *(separator + 1)});
    }
    return mounts;
}

/// The canonical form of an existing path, else the path as it stands.
std::filesystem::path canonicalOrSame(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    return error ? std::filesystem::path(path) : real;
}

/// Where the device is mounted; empty when it is not.
std::string findMountPoint(const std::string& device)
{
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(device, error);
    if (error)
        return std::string();
    std::ifstream in("/proc/self/mountinfo");
    for (const Mount& mount : readMounts(in)) {
        std::error_code ignored;
        const std::filesystem::path source = std::filesystem::canonical(mount.source, ignored);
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
    if (const struct group* entry = ::getgrgid(info.st_gid))
        return wxString::FromUTF8(entry->gr_name);
    return wxString::Format("%u", unsigned(info.st_gid));
}

/// The entry name as a listing shows it: the Rock Ridge or Joliet name, else the ISO 9660
/// name without its version.
wxString entryName(const iso9660_stat_t* entry, int jolietLevel)
{
    if (entry->rr.b3_rock == yep)
        return fromDisc(entry->filename);
    std::string translated(std::strlen(entry->filename) + 1, '\0');
    iso9660_name_translate_ext(entry->filename, translated.data(), uint8_t(jolietLevel));
    return fromDisc(translated.c_str());
}

/// libcdio's warnings about what it probes go nowhere; failures are our exceptions.
void quietLibrary()
{
    cdio_loglevel_default = CDIO_LOG_ERROR;
}

bool isImageFile(const wxString& source)
{
    const wxString extension = wxFileName(source).GetExt().Lower();
    return extension == "cue" || extension == "toc" || extension == "nrg" || extension == "bin";
}

/// False when the file exists but is no regular file: the library would wait for ever
/// opening a FIFO.
bool isIrregular(const std::filesystem::path& file)
{
    struct stat info
    {};
    return ::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

/// False when a cue or toc sheet, or a data file it names, exists but is no regular file.
/// Names are taken as the sheets write them: after FILE, DATAFILE or AUDIOFILE, quoted or as
/// one word, relative to the sheet's folder.
bool sheetNamesOnlyRegularFiles(const std::string& sheet)
{
    if (isIrregular(sheet))
        return false;
    std::ifstream in(sheet);
    const std::filesystem::path folder = std::filesystem::path(sheet).parent_path();
    std::string line;
    for (int lines = 0; lines < 100000 && std::getline(in, line); ++lines) {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        std::transform(keyword.begin(), keyword.end(), keyword.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
        if (keyword != "FILE" && keyword != "DATAFILE" && keyword != "AUDIOFILE")
            continue;
        std::string name;
        words >> std::ws;
        if (words.peek() == '"')
            std::getline(words.ignore(), name, '"');
        else
            words >> name;
        if (name.empty())
            continue;
        if (isIrregular(folder / name))
            return false;
    }
    return true;
}

} // namespace

struct CDiscDevice::Handles
{
    ~Handles()
    {
        if (iso)
            iso9660_close(iso);
        if (cdio)
            cdio_destroy(cdio);
    }

    CdIo_t* cdio = nullptr;
    iso9660_t* iso = nullptr;
    int jolietLevel = 0;
    /// Top-folder files by name: first block and size.
    std::map<wxString, std::pair<int64_t, int64_t>> files;
    bool listed = false;
};

CDiscDevice::CDiscDevice() : m_handles(std::make_unique<Handles>()) {}

CDiscDevice::~CDiscDevice() = default;

std::vector<CDiscDevice::Drive> CDiscDevice::ListDrives(const std::vector<wxString>& images)
{
    quietLibrary();
    std::vector<Drive> drives;
    if (char** devices = cdio_get_devices(DRIVER_DEVICE)) {
        for (char** device = devices; *device; ++device) {
            Drive drive;
            drive.source = wxString::FromUTF8(*device);
            cdio_hwinfo_t info{};
            if (CdIo_t* cdio = cdio_open(*device, DRIVER_DEVICE)) {
                if (cdio_get_hwinfo(cdio, &info))
                    drive.name =
                        (fromDisc(info.psz_vendor).Trim() + " " + fromDisc(info.psz_model).Trim())
                            .Trim();
                cdio_destroy(cdio);
            }
            if (drive.name.empty())
                drive.name = wxFileName(drive.source).GetFullName();
            drives.push_back(drive);
        }
        cdio_free_device_list(devices);
    }
    std::vector<wxString> optical;
    for (const Drive& drive : drives)
        optical.push_back(drive.source);
    std::ifstream mountinfo("/proc/self/mountinfo");
    for (const Drive& medium : ListMountedMedia(mountinfo, optical))
        drives.push_back(medium);
    for (const wxString& image : images) {
        if (wxFileName::FileExists(image))
            drives.push_back({wxFileName(image).GetFullName(), image});
    }
    return drives;
}

std::vector<CDiscDevice::Drive> CDiscDevice::ListMountedMedia(
    std::istream& mountinfo, const std::vector<wxString>& skippedDevices)
{
    std::vector<std::filesystem::path> skipped;
    for (const wxString& device : skippedDevices)
        skipped.push_back(canonicalOrSame(std::string(device.utf8_str())));
    std::vector<Drive> media;
    for (const Mount& mount : readMounts(mountinfo)) {
        const std::string& point = mount.mountPoint;
        const bool removable = point.rfind("/media/", 0) == 0 || point.rfind("/run/media/", 0) == 0;
        // An automounter's place holds no medium until it is used.
        if (!removable || mount.type == "autofs"
            || std::find(skipped.begin(), skipped.end(), canonicalOrSame(mount.source))
                != skipped.end())
            continue;
        Drive drive;
        drive.source = wxString::FromUTF8(point);
        drive.name = wxString::FromUTF8(std::filesystem::path(point).filename().string());
        // A place mounted over again is listed once, where it was first mounted.
        const auto listed = std::find_if(media.begin(), media.end(), [&](const Drive& other) {
            return other.source == drive.source;
        });
        if (listed == media.end() && !drive.name.empty())
            media.push_back(drive);
    }
    return media;
}

P<CDiscDevice> CDiscDevice::Open(const wxString& source)
{
    quietLibrary();
    const std::string path(source.utf8_str());
    struct stat info
    {};
    const bool found = ::stat(path.c_str(), &info) == 0;
    const bool folder = found && S_ISDIR(info.st_mode);
    const bool device = found && (S_ISBLK(info.st_mode) || S_ISCHR(info.st_mode));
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
    P<CDiscDevice> disc(tovu::adopt(new CDiscDevice));
    disc->m_path = source;
    if (folder) {
        // Read like a mounted data disc whose volume is named like the folder.
        std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
        if (normal.has_relative_path() && !normal.has_filename())
            normal = normal.parent_path();
        disc->m_path = wxString::FromUTF8(normal.string());
        disc->m_volumeId = wxString::FromUTF8(normal.filename().string());
        disc->m_hasData = true;
        disc->m_mounted = true;
        return disc;
    }
    Handles& handles = *disc->m_handles;
    const bool plainFile = S_ISREG(info.st_mode);
    if (plainFile && !isImageFile(source)) {
        // A bare ISO image: a file system without table of contents.
        handles.iso = iso9660_open_ext(path.c_str(), ISO_EXTENSION_ALL);
        if (!handles.iso)
            fail(kDiscUnsupportedFormat, source);
        handles.jolietLevel = iso9660_ifs_get_joliet_level(handles.iso);
        disc->m_hasData = true;
        char* volume = nullptr;
        if (iso9660_ifs_get_volume_id(handles.iso, &volume) && volume)
            disc->m_volumeId = fromDisc(volume).Trim();
        std::free(volume);
        return disc;
    }
    // A bin image is read through the cue sheet of the same name.
    const wxString extension = wxFileName(source).GetExt().Lower();
    const std::string sheet =
        extension == "bin" ? std::filesystem::path(path).replace_extension(".cue").string() : path;
    if (plainFile && (extension == "cue" || extension == "toc" || extension == "bin")
        && !sheetNamesOnlyRegularFiles(sheet))
        fail(kDiscUnsupportedFormat, source);
    handles.cdio = cdio_open(path.c_str(), plainFile ? DRIVER_UNKNOWN : DRIVER_DEVICE);
    if (!handles.cdio)
        fail(plainFile ? kDiscUnsupportedFormat : kDiscDevice, source);
    disc->readTableOfContents(plainFile ? kDiscEmpty : kDiscNoDiscInDrive);
    disc->readFileSystem();
    return disc;
}

void CDiscDevice::readTableOfContents(int noTracks)
{
    CdIo_t* cdio = m_handles->cdio;
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
        fail(noTracks);
    const lsn_t leadOut = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
    for (int i = 0; i < count; ++i) {
        const track_t number = track_t(first + i);
        const lsn_t start = cdio_get_track_lsn(cdio, number);
        const lsn_t end = i + 1 < count ? cdio_get_track_lsn(cdio, track_t(number + 1)) : leadOut;
        if (start == CDIO_INVALID_LSN || end == CDIO_INVALID_LSN || end <= start || start < 0)
            fail(kDiscReadInput);
        Track track;
        track.start = start;
        track.length = end - start;
        track.audio = cdio_get_track_format(cdio, number) == TRACK_FORMAT_AUDIO;
        if (track.audio) {
            m_segmentTracks.push_back(number);
            ++m_audioTracks;
        }
        m_tracks.push_back(track);
    }
}

void CDiscDevice::readFileSystem()
{
    if (m_tracks.empty() || m_tracks.front().audio)
        return;
    iso9660_pvd_t pvd{};
    if (!iso9660_fs_read_pvd(m_handles->cdio, &pvd))
        return;
    m_hasData = true;
    if (char* volume = iso9660_get_volume_id(&pvd)) {
        m_volumeId = fromDisc(volume).Trim();
        std::free(volume);
    }
    const std::string mountPoint = findMountPoint(std::string(m_path.utf8_str()));
    if (!mountPoint.empty()) {
        m_mounted = true;
        m_path = wxString::FromUTF8(mountPoint);
    }
}

bool CDiscDevice::HasVideo() const
{
    if (!m_hasData)
        return false;
    for (const Entry& entry : ListTopFolder())
        if (entry.folder && entry.name.CmpNoCase("VIDEO_TS") == 0)
            return true;
    return false;
}

wxString CDiscDevice::GetDiscText(int field) const
{
    if (!m_handles->cdio || field < 0 || field > 5)
        return wxString();
    const cdtext_t* text = cdio_get_cdtext(m_handles->cdio);
    return text ? fromDisc(cdtext_get_const(text, cdtext_field_t(field), 0)) : wxString();
}

wxString CDiscDevice::GetSegmentText(int segment, int field) const
{
    if (!m_handles->cdio || field < 0 || field > 5 || segment < 0
        || segment >= int(m_segmentTracks.size()))
        return wxString();
    const cdtext_t* text = cdio_get_cdtext(m_handles->cdio);
    return text ? fromDisc(cdtext_get_const(text, cdtext_field_t(field),
                                            track_t(m_segmentTracks[size_t(segment)])))
                : wxString();
}

double CDiscDevice::GetSegmentSeconds(int segment) const
{
    const int index = GetSegmentTrackIndex(segment);
    return index < 0 ? -1.0 : double(m_tracks[size_t(index)].length) / kFramesPerSecond;
}

int CDiscDevice::GetSegmentTrackIndex(int segment) const
{
    int audio = 0;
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
    if (m_mounted) {
        std::error_code error;
        for (const auto& file : std::filesystem::directory_iterator(
                 std::filesystem::path(std::string(m_path.utf8_str())), error)) {
            Entry entry;
            entry.name = wxString::FromUTF8(file.path().filename().string());
            std::error_code ignored;
            entry.folder = file.is_directory(ignored);
            entry.size = entry.folder ? 0 : int64_t(file.file_size(ignored));
            if (ignored)
                entry.size = 0;
            entries.push_back(entry);
        }
        if (error)
            fail(kDiscReadInput, m_path);
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
        return entries;
    }
    Handles& handles = *m_handles;
    CdioList_t* list =
        handles.iso ? iso9660_ifs_readdir(handles.iso, "/") : iso9660_fs_readdir(handles.cdio, "/");
    if (!list)
        fail(kDiscBrokenFileSystem, m_path);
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
    if (block < 0 || block > INT_MAX || count <= 0)
        return false;
    if (m_handles->iso)
        return iso9660_iso_seek_read(m_handles->iso, buffer, lsn_t(block), count)
            == long(count) * ISO_BLOCKSIZE;
    return cdio_read_data_sectors(m_handles->cdio, buffer, lsn_t(block), ISO_BLOCKSIZE,
                                  uint32_t(count))
        == DRIVER_OP_SUCCESS;
}

P<tovu::ISeekableInStream> CDiscDevice::OpenFile(const wxString& relativePath,
                                                 const P<tovu::IURI>& uri)
{
    if (m_mounted || !m_hasData)
        return nullptr;
    if (!m_handles->listed)
        ListTopFolder();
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
