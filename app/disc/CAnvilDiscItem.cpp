/*
 * Stores the texts of discs and items behind an index check, and sorts items into MP3 files and
 * playlists by their extension alone.
 */
#include "app/disc/CAnvilDiscItem.h"

namespace slx {

using tovu::P;

wxString CAnvilDiscBase::GetText(int index) const
{
    return index >= 0 && index < kTextCount ? m_texts[size_t(index)] : wxString();
}

void CAnvilDiscBase::SetText(int index, const wxString& text)
{
    if (index >= 0 && index < kTextCount)
        m_texts[size_t(index)] = text;
}

P<CAnvilDiscItem> CAnvilDiscItem::Create()
{
    return tovu::adopt(new CAnvilDiscItem);
}

bool CAnvilDiscItem::IsMP3File() const
{
    // An audio track has an empty file name, which fails IsOk, so it counts neither as an MP3 file
    // nor as a playlist.
    return !folder && fileName.IsOk() && fileName.GetExt().CmpNoCase("mp3") == 0;
}

bool CAnvilDiscItem::IsPlaylistFile() const
{
    if (folder || !fileName.IsOk())
        return false;
    const wxString extension = fileName.GetExt();
    return extension.CmpNoCase("pls") == 0 || extension.CmpNoCase("m3u") == 0
        || extension.CmpNoCase("wpl") == 0;
}

} // namespace slx
