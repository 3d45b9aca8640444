// The platform side of the disc layer: an optical drive, a disc image or a folder (a mounted
// medium, a copied disc) opened as a disc, with its table of contents, CD-Text, and the top
// folder and files of its ISO 9660 file system; the library handles that reading takes.
#pragma once

#include "framework/platform/ISeekableInStream.h"
#include "framework/platform/IURI.h"
#include "framework/platform/posix/MountTable.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace slx {

struct SheetDisc;

/// A data disc is read through the mounted file system when it is mounted, otherwise through
/// libiso9660 straight from the drive or image. A drive is read through libcdio; an image by the
/// opener of its form (DiscImageForms.h), which fills the disc through the members below Open.
/// Errors are CDiscAccessError.
class CDiscDevice : public tovu::CObject
{
public:
    struct Drive
    {
        /// Vendor and model of a drive; the file name of an image.
        wxString name;
        /// The device node or the image file.
        wxString source;
    };

    /// Texts of the disc or a track: title, performer, songwriter, composer, arranger,
    /// message.
    static constexpr int kTextFields = 6;
    using Texts = std::array<wxString, kTextFields>;

    struct Entry
    {
        wxString name;
        int64_t size = 0;
        bool folder = false;
    };

    /// The optical drives of the machine, then the media mounted below /media and /run/media,
    /// then those of `images` that are files, in order.
    static std::vector<Drive> ListDrives(const std::vector<wxString>& images);
    /// The mount points below /media and /run/media in `mounts`, named by their last
    /// component, in the table's order; mounts of `skippedDevices` are left out.
    static std::vector<Drive> ListMountedMedia(const std::vector<tovu::posix::MountEntry>& mounts,
                                               const std::vector<wxString>& skippedDevices);
    /// `source` is a device node, a folder or a file of a form of DiscImageForms.h (a file of
    /// another extension is read as an ISO image). Throws CDiscAccessError: no such file, no
    /// permission (for a device naming the group that grants it), neither a regular file nor a
    /// folder nor a device, no disc in the drive, what the form's opener throws, an error of the
    /// disc library (with its message).
    static tovu::P<CDiscDevice> Open(const wxString& source);

    // What the openers of DiscImageForms.h fill in while Open runs; an opened disc stays as it
    // was opened.

    /// A folder read like a mounted data disc titled `title`; with `onlyFile`, a disc of that file
    /// of the folder alone.
    void ReadFolder(const std::filesystem::path& folder, const wxString& title,
                    const wxString& onlyFile = wxString());
    /// The NRG image `image` read by libcdio: its table of contents, CD-Text and the file system
    /// of a data track first. Throws kDiscUnsupportedFormat when the library does not read it,
    /// kDiscEmpty for an image without tracks.
    void ReadNrgImage(const std::filesystem::path& image);
    /// False when `file` holds no ISO 9660 file system, the disc left as it was; `rawSectors`
    /// finds one in sectors of 2336 or 2352 bytes too.
    bool ReadIsoFile(const std::filesystem::path& file, bool rawSectors = false);
    /// The tracks and texts of the sheet (CCueSheet, CTocSheet), its CD-Text file's texts under
    /// its own, and the file system of a data track first. Throws kDiscSheetFault for a sheet of
    /// data tracks alone whose file system cannot be read, leaving the disc as it was.
    void ReadSheet(const SheetDisc& sheet);

    /// The mount point of a mounted disc, the folder, else the device node or image file.
    wxString GetPath() const { return m_path; }
    /// The files are read through the file system: a mounted disc or a folder.
    bool IsMounted() const { return m_mounted; }
    bool HasAudio() const { return m_audioTracks > 0; }
    bool HasData() const { return m_hasData; }
    /// A data disc with a "VIDEO_TS" folder at the top.
    bool HasVideo() const;

    /// The texts of the disc or of audio segment `segment` (CD-Text, a sheet's own);
    /// `field` as in Texts. Empty when absent.
    wxString GetDiscText(int field) const;
    wxString GetSegmentText(int segment, int field) const;
    int GetAudioSegmentCount() const { return m_audioTracks; }
    /// From the segment's block count.
    double GetSegmentSeconds(int segment) const;
    /// The index in the table of contents of audio segment `segment` (data tracks count
    /// too); -1 for no such segment.
    int GetSegmentTrackIndex(int segment) const;

    /// Every track of the table of contents, audio and data; blocks from the disc's start.
    int GetTrackCount() const { return int(m_tracks.size()); }
    int GetTrackStart(int index) const { return m_tracks.at(size_t(index)).start; }
    int GetTrackLength(int index) const { return m_tracks.at(size_t(index)).length; }

    /// The volume id of the file system; empty without one.
    wxString GetDataTitle() const { return m_volumeId; }
    /// The entries of the top folder, "." and ".." left out. Throws when it cannot be read.
    std::vector<Entry> ListTopFolder() const;
    /// A stream over the file at `relativePath` ("/"-separated) of an unmounted data disc;
    /// null when there is no such file.
    tovu::P<tovu::ISeekableInStream> OpenFile(const wxString& relativePath,
                                              const tovu::P<tovu::IURI>& uri);

    ~CDiscDevice() override;

private:
    struct Track
    {
        int start = 0;
        int length = 0;
        bool audio = false;
    };
    struct Handles;

    CDiscDevice();
    CDiscDevice(const CDiscDevice&) = delete;
    CDiscDevice& operator=(const CDiscDevice&) = delete;

    /// The drive at the device node `device`.
    void openDrive(const std::string& device);
    /// The texts of a CD-Text file (binary packs) for the disc and tracks 1 to `trackCount`;
    /// a file that cannot be read gives none.
    void readTextFile(const std::filesystem::path& file, int trackCount);
    /// `noTracks` is the error code of a table of contents without tracks.
    void readTableOfContents(int noTracks);
    void readFileSystem();
    /// Text `field` of track `track` (0 for the disc); empty when absent.
    wxString text(int track, int field) const;
    /// Reads `count` 2048-byte blocks of the file system.
    bool readBlocks(int64_t block, void* buffer, int count) const;

    std::unique_ptr<Handles> m_handles;
    wxString m_path;
    bool m_mounted = false;
    /// The one file of a disc made of a single music file, in the folder m_path.
    wxString m_onlyFile;
    bool m_hasData = false;
    int m_audioTracks = 0;
    /// Track number (from 1) of each audio segment.
    std::vector<int> m_segmentTracks;
    std::vector<Track> m_tracks;
    /// By track number; 0 for the disc.
    std::vector<Texts> m_texts;
    wxString m_volumeId;
};

} // namespace slx
