// The platform side of the disc layer: an optical drive or a disc image opened through
// libcdio, with its table of contents, CD-Text, and the top folder and files of its
// ISO 9660 file system; or a folder (a mounted medium, a copied disc) read like a data disc.
#pragma once

#include "framework/platform/ISeekableInStream.h"
#include "framework/platform/IURI.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/string.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

namespace slx {

class CCueSheet;

/// A data disc is read through the mounted file system when it is mounted, otherwise through
/// libiso9660 straight from the drive or image. Bare ISO images are opened with libiso9660
/// alone; cue/bin, toc and nrg images and drives through libcdio. A cue sheet's image is the
/// one file its FILE line names; a bin image is read through the cue sheet of its folder that
/// names it, else as a bare ISO image. A folder is a data disc titled with the folder's name,
/// one MP3 file a data disc of that file alone, titled with the file's name without its
/// extension. Errors are CDiscAccessError.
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

    struct Entry
    {
        wxString name;
        int64_t size = 0;
        bool folder = false;
    };

    /// The optical drives of the machine, then the media mounted below /media and /run/media,
    /// then those of `images` that are files, in order.
    static std::vector<Drive> ListDrives(const std::vector<wxString>& images);
    /// The mount points below /media and /run/media in `mountinfo` (the form of
    /// /proc/self/mountinfo), named by their last component, in the file's order; mounts of
    /// `skippedDevices` are left out.
    static std::vector<Drive> ListMountedMedia(std::istream& mountinfo,
                                               const std::vector<wxString>& skippedDevices);
    /// `source` is a device node, an image file, an MP3 file or a folder. Throws
    /// CDiscAccessError: no such file, no permission (for a device naming the group that
    /// grants it), no disc in the drive, an empty image, a format libcdio does not read, a
    /// cue sheet whose image is missing, a sound file or one of several (naming that file),
    /// a bin image no cue sheet names that holds no ISO 9660 file system, an error of the
    /// disc library (with its message).
    static tovu::P<CDiscDevice> Open(const wxString& source);

    /// The mount point of a mounted disc, the folder, else the device node or image file.
    wxString GetPath() const { return m_path; }
    /// The files are read through the file system: a mounted disc or a folder.
    bool IsMounted() const { return m_mounted; }
    bool HasAudio() const { return m_audioTracks > 0; }
    bool HasData() const { return m_hasData; }
    /// A data disc with a "VIDEO_TS" folder at the top.
    bool HasVideo() const;

    /// CD-Text of the disc (track 0) or of audio segment `segment`; `field` 0 title,
    /// 1 performer, 2 songwriter, 3 composer, 4 arranger, 5 message. Empty when absent.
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

    /// False when `path` holds no ISO 9660 file system.
    bool openIso(const std::string& path);
    /// Opens the image `sheet` names through libcdio.
    void openSheet(const CCueSheet& sheet);
    /// `noTracks` is the error code of a table of contents without tracks.
    void readTableOfContents(int noTracks);
    void readFileSystem();
    /// CD-Text `field` of track `track` (0 for the disc); empty when absent.
    wxString cdText(int field, int track) const;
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
    wxString m_volumeId;
};

} // namespace slx
