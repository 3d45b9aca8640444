/*
 * Turns an opened device into a disc with texts and a list of items. The constructor asks the
 * device for its components and texts; the items are read later, by ReadContents or by the first
 * GetItemCount or GetItem. An audio component decides what the list holds: the tracks if there is
 * one, else the top folder of a data disc. A data disc that is not mounted is also registered with
 * CDiscStreamFactory for as long as this object lives.
 */
#include "app/disc/CAnvilDisc.h"

#include "app/disc/CDiscDevice.h"
#include "app/core/LocalText.h"
#include "app/disc/CDiscStreamFactory.h"
#include "app/disc/CFreeDBDiscInfo.h"
#include "app/disc/IProgress.h"

#include "app/core/TextPlaceholders.h"

#include "framework/core/String.h"

namespace slx {

using tovu::P;

P<CAnvilDisc> CAnvilDisc::Create(const P<CDiscDevice>& device)
{
    return tovu::adopt(new CAnvilDisc(device));
}

CAnvilDisc::CAnvilDisc(const P<CDiscDevice>& device)
    : m_device(device),
      m_audio(device->HasAudio()),
      m_video(device->HasVideo()),
      m_data(device->HasData()),
      m_drivePath(device->GetPath())
{
    // The audio texts must come first: on a disc with both components the data title then replaces
    // text 0, while texts 1 to 5 stay.
    if (m_audio)
        for (int k = 0; k < kTextCount; ++k)
            SetText(k, m_device->GetDiscText(k).Trim().Trim(false));
    if (m_data) {
        SetText(0, m_device->GetDataTitle());
        if (!m_device->IsMounted()) {
            CDiscStreamFactory::AddDevice(m_device.get());
            m_served = true;
        }
    }
}

CAnvilDisc::~CAnvilDisc()
{
    // The factory was given a plain pointer. Members are destroyed after this body, so the pointer
    // is withdrawn while m_device still holds the device.
    if (m_served)
        CDiscStreamFactory::RemoveDevice(m_device.get());
}

void CAnvilDisc::ReadContents(IProgress* progress)
{
    m_contentsRead = true;
    m_ownTitles = false;
    m_allMP3 = false;
    m_items.clear();
    if (progress)
        progress->SetText(LocalText("slx.CContentPanel.ReadingDisc", "Reading Disc"));
    if (m_audio) {
        const int count = m_device->GetAudioSegmentCount();
        for (int i = 0; i < count; ++i) {
            if (progress)
                progress->SetProgress(i, count);
            P<CAnvilDiscItem> item = CAnvilDiscItem::Create();
            item->length = m_device->GetSegmentSeconds(i);
            item->track = m_device->GetSegmentTrackIndex(i);
            wxString title = m_device->GetSegmentText(i, 0);
            title.Trim().Trim(false);
            // One title found on the disc is enough to set m_ownTitles. A blank one is replaced by
            // a numbered title, "Track 1" for i = 0.
            if (!title.empty()) {
                item->SetText(0, title);
                m_ownTitles = true;
            } else {
                title = FormatPlaceholder(LocalText("slx.CAnvilDisc.TrackX", "Track %NUM%"), "NUM",
                                          i + 1);
                item->SetText(0, title);
            }
            for (int k = 1; k < kTextCount; ++k)
                item->SetText(k, m_device->GetSegmentText(i, k));
            AddItem(item);
        }
    } else if (m_data) {
        // Gathered before any is added, so that the progress has its total from the first step on.
        std::vector<P<CAnvilDiscItem>> collected;
        for (const CDiscDevice::Entry& entry : m_device->ListTopFolder()) {
            P<CAnvilDiscItem> item = CAnvilDiscItem::Create();
            item->SetText(0, entry.name);
            item->size = entry.size;
            item->folder = entry.folder;
            item->fileName = wxFileName(m_drivePath, entry.name);
            collected.push_back(item);
        }
        const int count = int(collected.size());
        for (int i = 0; i < count; ++i) {
            if (progress)
                progress->SetProgress(i, count);
            AddItem(collected[size_t(i)]);
        }
    }
    if (progress)
        progress->SetProgress(0, 0);
}

void CAnvilDisc::AddItem(const P<CAnvilDiscItem>& item)
{
    if (!item->IsPlaylistFile()) {
        if (m_items.empty())
            m_allMP3 = item->IsMP3File();
        else if (!item->IsMP3File())
            m_allMP3 = false;
    }
    m_items.push_back(item);
}

int CAnvilDisc::GetItemCount()
{
    if (!m_contentsRead)
        ReadContents();
    return int(m_items.size());
}

P<CAnvilDiscItem> CAnvilDisc::GetItem(int index)
{
    if (!m_contentsRead)
        ReadContents();
    return m_items.at(size_t(index));
}

P<freedb::CFreeDBDiscInfo> CAnvilDisc::GetDiscInfo() const
{
    if (!m_audio || !m_device)
        return nullptr;
    P<freedb::CFreeDBDiscInfo> info = freedb::CFreeDBDiscInfo::create();
    // Goes over the device's whole track list and not over the audio segments that ReadContents
    // uses. A CDDB id is derived from all track starts and the total length, so computeDiscId has
    // to follow the loop.
    for (int i = 0; i < m_device->GetTrackCount(); ++i)
        info->addTrack(m_device->GetTrackStart(i), m_device->GetTrackLength(i));
    info->computeDiscId();
    return info;
}

} // namespace slx
