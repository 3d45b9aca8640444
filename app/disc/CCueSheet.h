// A cue sheet read as cdrdao reads it: the files it names, its tracks with their indexes, gaps
// and texts, and the table of contents they lay out on a disc.
#pragma once

#include "app/disc/DiscSheet.h"

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace slx {

/// Keywords match in any case; a value is quoted or one word (a text without quotes runs to the
/// end of its line). The sheet is UTF-8 when its bytes are valid UTF-8, else Windows-1252; it
/// is read as ReadSheetText reads it (byte-order marks, UTF-16, trailing padding), its lines
/// end at LF, CR LF or CR. Track numbers are not checked: tracks count from 1 in the order
/// of the sheet. Every fault throws CDiscAccessError kDiscSheetFault, whose detail is the
/// message in the user's language naming the sheet and, where there is one, the line.
class CCueSheet
{
public:
    static constexpr int kTextCount = kSheetTextCount;
    using Texts = SheetTexts;

    enum class Mode { Audio, Mode1_2048, Mode1_2352, Mode2_2336, Mode2_2352 };

    struct File
    {
        /// The bytes the sheet writes, which are opened.
        std::string name;
        /// The type word in capitals ("BINARY", "WAVE", ...) of the first line naming the file;
        /// empty when it has none.
        std::string type;
        /// The first line naming the file.
        int line = 0;
    };
    struct Index
    {
        int number = 0;
        /// Into GetFiles().
        int file = 0;
        /// Blocks from the start of the file.
        int frame = 0;
        int line = 0;
    };
    struct Track
    {
        int line = 0;
        Mode mode = Mode::Audio;
        /// Blocks of silence that PREGAP puts before the track and POSTGAP after it.
        int pregap = 0;
        int postgap = 0;
        /// INDEX 00 (when given), 01 and later ones, in order.
        std::vector<Index> indexes;
        Texts texts;

        /// Its INDEX 01.
        const Index& Start() const;
    };
    using Extent = SheetExtent;

    static constexpr std::uintmax_t kMaxSize = kMaxSheetSize;
    static constexpr int64_t kMaxBlocks = kMaxSheetBlocks;

    /// Throws CDiscAccessError: no such file, not readable, larger than kMaxSize, a fault.
    static CCueSheet Read(const std::filesystem::path& sheet);
    /// Where the files the FILE lines of the sheet at `sheet` name lie (Locate), whatever else
    /// is wrong with it; none when it cannot be read.
    static std::vector<std::filesystem::path> ScanFiles(const std::filesystem::path& sheet);
    /// The sheet of `text` lying at `sheet`. Throws on a fault: a line no cue sheet holds, a
    /// time or number out of range, a track mode or file type that cannot be read, a track
    /// before any FILE, an index or gap outside a track, a gap given twice, indexes out of
    /// order, a track without INDEX 01, more than 99 tracks, no track at all.
    CCueSheet(const std::filesystem::path& sheet, std::string text);

    const std::filesystem::path& GetPath() const { return m_path; }
    /// Each file once, in the order the sheet first names it: lines naming a file the sheet
    /// named before go on in that file.
    const std::vector<File>& GetFiles() const { return m_files; }
    const std::vector<Track>& GetTracks() const { return m_tracks; }
    const Texts& GetDiscTexts() const { return m_discTexts; }
    /// The name the CDTEXTFILE line gives as written; empty without one.
    const std::string& GetTextFile() const { return m_textFile; }

    /// Where a name of the sheet lies: relative to the sheet's folder (LocateSheetName).
    std::filesystem::path Locate(const std::string& name) const;
    /// A name of the sheet as the sheet writes it, in UTF-8, for messages.
    std::string Display(const std::string& name) const;
    /// The full path of a name of the sheet as text, for messages.
    std::string DisplayPath(const std::string& name) const;

    /// The length of each file in blocks: a WAVE file's sound data (44.1 kHz, 16-bit stereo),
    /// other files whole, in blocks of the sector size of their last track, the last block
    /// counted when it is cut short. Files no index lies in count 0 and are not opened. Throws
    /// as MeasureSheetFile, at the file's first line.
    std::vector<int64_t> MeasureFiles() const;
    /// The tracks on a disc with files of `fileBlocks` (MeasureFiles): the files follow one
    /// another, each from its first index on (what lies before it is not on the disc), with
    /// PREGAP and POSTGAP silence around their tracks. Throws on a fault: an index past the end
    /// of its file or before the one above it, a track of no length, a disc over kMaxBlocks.
    std::vector<Extent> LayOut(const std::vector<int64_t>& fileBlocks) const;
    /// The disc the sheet lays out with its files measured. Throws as MeasureFiles and LayOut.
    SheetDisc Disc() const;

    /// Bytes per block of a track of `mode`.
    static int SectorSize(Mode mode);

private:
    /// Where reading the lines stands: the line, the file the lines go on in, the files by name.
    struct Reading
    {
        int line = 0;
        int file = -1;
        std::map<std::string, int> fileNumbers;
    };

    /// The line of each keyword, read on from `at` after its keyword; each throws on the line's
    /// fault as the constructor says.
    void readFile(Reading& reading, const std::string& line, size_t at);
    void readTrack(const Reading& reading, const std::string& line, size_t at);
    void readIndex(const Reading& reading, const std::string& line, size_t at);
    void readGap(const Reading& reading, const std::string& keyword, const std::string& line,
                 size_t at);
    /// The track the line `keyword` is in; throws before the first track.
    Track& currentTrack(const Reading& reading, const std::string& keyword);
    /// Blocks of the time `text`; throws when it is no time on a disc.
    int readTime(const Reading& reading, const std::string& text) const;
    /// A text of the sheet as the sheet's encoding gives it, for messages.
    wxString shown(const std::string& text) const;
    /// Throws kDiscSheetFault with `message` (see fault in CCueSheet.cpp).
    [[noreturn]] void fail(const wxString& message, int line, const wxString& word = wxString(),
                           const wxString& name = wxString()) const;

    std::filesystem::path m_path;
    bool m_utf8 = true;
    std::vector<File> m_files;
    std::vector<Track> m_tracks;
    Texts m_discTexts;
    std::string m_textFile;
};

} // namespace slx
