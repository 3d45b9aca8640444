// A disc opened in a drive: its components, texts, items and table of contents.
#pragma once

#include "app/disc/CAnvilDiscItem.h"

#include "framework/core/P.h"

#include <wx/string.h>

#include <vector>

namespace freedb {
class CFreeDBDiscInfo;
}

namespace slx {

class CDiscDevice;
class IProgress;

class CAnvilDisc : public CAnvilDiscBase
{
public:
    /// Reads the components and the disc's texts; the data title wins over the audio title.
    static tovu::P<CAnvilDisc> Create(const tovu::P<CDiscDevice>& device);
    ~CAnvilDisc() override;

    /// Lists the audio tracks, else the top folder's entries (no descent into folders),
    /// anew on every call. `progress` may be null. Throws CDiscAccessError when the folder
    /// cannot be read.
    void ReadContents(IProgress* progress = nullptr);
    /// Reads the contents first when needed.
    int GetItemCount();
    /// `index` lies in 0 .. count-1; reads the contents first when needed.
    tovu::P<CAnvilDiscItem> GetItem(int index);
    /// The table of contents with its CDDB disc id; null without an audio component.
    tovu::P<freedb::CFreeDBDiscInfo> GetDiscInfo() const;

    bool AreContentsRead() const { return m_contentsRead; }
    bool HasOwnTitles() const { return m_ownTitles; }
    /// The first item that is no playlist is an MP3 file, and so is every later one.
    bool IsAllMP3() const { return m_allMP3; }
    bool HasAudio() const { return m_audio; }
    bool HasVideo() const { return m_video; }
    bool HasData() const { return m_data; }
    /// The mount point of a mounted disc or the folder, else the device node or image file.
    wxString GetDrivePath() const { return m_drivePath; }

private:
    explicit CAnvilDisc(const tovu::P<CDiscDevice>& device);

    void AddItem(const tovu::P<CAnvilDiscItem>& item);

    tovu::P<CDiscDevice> m_device;
    bool m_contentsRead = false;
    bool m_ownTitles = false;
    bool m_allMP3 = false;
    bool m_audio = false;
    bool m_video = false;
    bool m_data = false;
    bool m_served = false;
    wxString m_drivePath;
    std::vector<tovu::P<CAnvilDiscItem>> m_items;
};

} // namespace slx
