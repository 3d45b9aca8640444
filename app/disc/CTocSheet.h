// A toc file read as cdrdao reads it: its tracks, each made of pieces of files, silence and zero
// data, with their starts, indexes and CD-Text, and the table of contents they lay out on a disc.
#pragma once

#include "app/disc/DiscSheet.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace slx {

/// Statements are read as cdrdao's grammar orders them (a header of CATALOG and disc types, the
/// disc's CD_TEXT, then tracks: TRACK with its mode, flags and ISRC, its CD_TEXT, PREGAP, its
/// pieces with START and END among them, its INDEX lines), across lines as they come; keywords
/// match in any case, "//" starts a comment. A quoted text takes \" and three octal digits as
/// escapes, and is UTF-8 when its bytes are, else Windows-1252; the file is read as
/// ReadSheetText reads it. The texts are those of the lowest
/// CD-Text language the file gives. File names are taken relative to the file's folder; a FIFO
/// or standard input ("-") is never opened: its length is the one given. Every fault throws
/// CDiscAccessError kDiscSheetFault, whose detail is the message in the user's language naming
/// the file and, where there is one, the line.
class CTocSheet
{
public:
    using Texts = SheetTexts;

    /// Track and data modes by their words; MODE0 is a data mode of ZERO alone.
    enum class Mode {
        Audio,
        Mode0,
        Mode1,
        Mode1Raw,
        Mode2,
        Mode2Raw,
        Mode2Form1,
        Mode2Form2,
        Mode2FormMix
    };

    /// A piece of a track's data, in the order the track gives them.
    struct Piece
    {
        enum class Source {
            /// FILE, AUDIOFILE or DATAFILE.
            File,
            /// A FIFO, or standard input: never opened.
            Stream,
            /// SILENCE, ZERO or PREGAP.
            Zero
        };
        Source source = Source::File;
        /// The file's name as the toc writes it; empty for zero data.
        std::string name;
        int line = 0;
        /// The mode its data is in, and whether each block carries 96 bytes of sub-channel data.
        Mode mode = Mode::Audio;
        bool subChannel = false;
        /// Counted in samples of 4 bytes (FILE, AUDIOFILE, SILENCE, the PREGAP of an audio track),
        /// else in bytes.
        bool samples = false;
        /// Read as WAVE where its name ends in ".wav" (the pieces of an audio track's files).
        bool wave = false;
        /// Bytes of the file before its data or WAVE header ("#").
        int64_t offset = 0;
        /// Samples of the file's data before the piece (FILE).
        int64_t start = 0;
        /// Samples or bytes; -1 for the rest of the file.
        int64_t length = -1;
    };

    struct Track
    {
        int line = 0;
        Mode mode = Mode::Audio;
        bool subChannel = false;
        std::vector<Piece> pieces;
        /// The track's start (the end of its pregap) in blocks from its first block, where START
        /// gives a time; -1 where it gives none.
        int64_t start = 0;
        /// START without a time, or PREGAP: the start follows the first `startAfter` pieces; -1
        /// otherwise.
        int startAfter = -1;
        /// The line of START or PREGAP; 0 without.
        int startLine = 0;
        /// END: the start of the postgap in blocks from the track's first block, or after
        /// `endAfter` pieces; -1 and 0 line without.
        int64_t end = -1;
        int endAfter = -1;
        int endLine = 0;
        /// INDEX positions in blocks after the start, with their lines.
        std::vector<std::pair<int64_t, int>> indexes;
        Texts texts;
    };

    /// Throws CDiscAccessError: no such file, not readable, larger than kMaxSheetSize, a fault.
    static CTocSheet Read(const std::filesystem::path& sheet);
    /// Where the files the FILE, AUDIOFILE and DATAFILE statements of the toc file at `sheet`
    /// name lie (Locate); none when it cannot be read.
    static std::vector<std::filesystem::path> ScanFiles(const std::filesystem::path& sheet);
    /// The toc file of `text` lying at `sheet`. Throws on a fault: a character or word no toc
    /// file holds, a statement out of its place, a number or time out of range, a quoted text
    /// that does not end on its line, a piece of a kind its track cannot hold (FILE or SILENCE
    /// in a data track or with sub-channel data, sound and data pieces mixed), SILENCE, ZERO or
    /// PREGAP of no length, a second START or PREGAP, more than 98 INDEX lines, a language
    /// block outside 0 to 7, more than 99 tracks, no track at all.
    CTocSheet(const std::filesystem::path& sheet, const std::string& text);

    const std::filesystem::path& GetPath() const { return m_path; }
    const std::vector<Track>& GetTracks() const { return m_tracks; }
    const Texts& GetDiscTexts() const { return m_discTexts; }

    /// Where a name of the file lies: relative to the file's folder (LocateSheetName).
    std::filesystem::path Locate(const std::string& name) const;
    /// The full path of a name of the file as text, for messages.
    std::string DisplayPath(const std::string& name) const;

    /// The bytes each piece's file holds from its offset (MeasureSheetFile), every track's pieces
    /// in order; 0 for pieces of no file, -1 where the offset lies past the file's end. Throws as
    /// MeasureSheetFile, at the piece's line.
    std::vector<int64_t> MeasurePieces() const;
    /// The tracks on a disc whose pieces' files hold `pieceBytes` (MeasurePieces): each piece as
    /// long as it says or as its file holds from its start; each run of pieces of one mode
    /// padded to whole blocks; the tracks one after another, each from its start. Throws on a
    /// fault: an offset or start past a file's end, a piece longer than its file holds, a
    /// stream of no length, a track of no length, START, INDEX or END at or past the track's end
    /// (INDEX at its start, END within its pregap), a disc over kMaxSheetBlocks.
    std::vector<SheetExtent> LayOut(const std::vector<int64_t>& pieceBytes) const;
    /// The disc the file lays out with its files measured. Throws as MeasurePieces and LayOut.
    SheetDisc Disc() const;

    /// Bytes a block of `mode`, with sub-channel data where `subChannel`.
    static int BlockSize(Mode mode, bool subChannel);

private:
    /// The length of `piece` of `track` in its units, its file holding `bytes`; throws as LayOut.
    int64_t pieceLength(const Track& track, const Piece& piece, int64_t bytes) const;
    /// Throws for a track of no length or a START, INDEX or END outside it: the track is
    /// `blocks` long, its start and the start of its postgap at `start` and `end`.
    void checkMarks(const Track& track, int64_t blocks, int64_t start, int64_t end) const;

    std::filesystem::path m_path;
    std::vector<Track> m_tracks;
    Texts m_discTexts;
};

} // namespace slx
