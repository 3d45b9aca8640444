// One audio track or one top-folder entry of a disc, with six texts (text 0 is the title).
#pragma once

#include "app/disc/CAnvil.h"

#include "framework/core/P.h"

#include <wx/filename.h>
#include <wx/string.h>

#include <array>
#include <cstdint>

namespace slx {

/// Texts 0 title, 1 performer, 2 songwriter, 3 composer, 4 arranger, 5 message.
class CAnvilDiscBase : public CAnvilBase
{
public:
    static constexpr int kTextCount = 6;

    /// Empty for an index outside 0 .. 5.
    wxString GetText(int index) const;
    /// Ignored for an index outside 0 .. 5.
    void SetText(int index, const wxString& text);

private:
    std::array<wxString, kTextCount> m_texts;
};

class CAnvilDiscItem : public CAnvilDiscBase
{
public:
    /// Six empty texts, size -1, length -1.0, no folder, no file name.
    static tovu::P<CAnvilDiscItem> Create();

    wxFileName GetFileName() const { return fileName; }
    /// A file (no folder, whatever its name) whose extension is "mp3" in any case.
    bool IsMP3File() const;
    /// A file (no folder) whose extension is "pls", "m3u" or "wpl" in any case.
    bool IsPlaylistFile() const;

    /// Bytes; -1 for audio tracks.
    int64_t size = -1;
    /// Seconds; -1.0 for data entries and tracks of unknown length.
    double length = -1.0;
    /// The audio track's index in the disc's table of contents, where data tracks count too
    /// (the numbering of looked-up titles); -1 for data entries.
    int track = -1;
    bool folder = false;
    /// The drive's path joined with the entry name; empty for audio tracks.
    wxFileName fileName;

private:
    CAnvilDiscItem() = default;
};

} // namespace slx
