// What the readers of cue sheets (CCueSheet) and toc files (CTocSheet) share: the disc a sheet
// lays out, the caps on a sheet and its disc, the sheet's text, the files it names measured as
// cdrdao measures them, and the messages of their faults, which name the sheet and the line.
#pragma once

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace slx {

/// Larger sheets are refused: real ones hold a few kilobytes.
constexpr std::uintmax_t kMaxSheetSize = 1024 * 1024;
/// Blocks (frames) of a disc a second, as its times count them: minutes:seconds:frames.
constexpr int kSheetBlocksPerSecond = 75;
/// A disc laid out over more blocks than this (about 100 hours) is refused.
constexpr int64_t kMaxSheetBlocks = 100LL * 60 * 60 * kSheetBlocksPerSecond;

/// CD-Text fields in the disc layer's order: title, performer, songwriter, composer, arranger,
/// message; UTF-8 without control characters (WithoutControls), empty when the sheet gives
/// none.
constexpr int kSheetTextCount = 6;
using SheetTexts = std::array<std::string, kSheetTextCount>;

/// A track on the disc, in blocks from the disc's start (the lead-in not counted): from its
/// INDEX 01 to the first block of the next track's pregap, or to the end.
struct SheetExtent
{
    int start = 0;
    int length = 0;
    bool audio = true;
};

enum class SheetKind { Cue, Toc };

/// A disc as a sheet lays it out, which CDiscDevice::ReadSheet reads.
struct SheetDisc
{
    SheetKind kind = SheetKind::Cue;
    std::filesystem::path sheet;
    std::vector<SheetExtent> tracks;
    /// The disc's texts, then each track's.
    std::vector<SheetTexts> texts;
    /// A file of CD-Text packs whose texts the sheet's own fill in; empty for none.
    std::filesystem::path textFile;
    /// The first track holds data.
    bool dataFirst = false;
    /// The file whose first byte starts the data of the first track, which holds the disc's
    /// file system; empty when the first track is audio or its data starts elsewhere.
    std::filesystem::path fileSystem;
    /// Its sectors are not of 2048 bytes.
    bool rawSectors = false;
};

/// The faults that both kinds of sheets word alike.
enum class SheetFault {
    /// The sheet is larger than kMaxSheetSize.
    TooLarge,
    /// A sheet of data tracks alone whose file system cannot be read.
    NoFileSystem,
    /// A file the sheet names: missing, no regular file, not readable, a sound file of another
    /// kind (MP3, FLAC, ...), a WAVE file of other sound than CD audio.
    Missing,
    NotAFile,
    NotAllowed,
    OtherSound,
    NoCdAudio,
    /// A track ends past kMaxSheetBlocks.
    OverHours,
};

/// Where a fault lies: the sheet and its line (0 for none).
struct SheetPlace
{
    SheetKind kind;
    const std::filesystem::path& sheet;
    int line = 0;
};

/// Throws CDiscAccessError kDiscSheetFault with `fault`'s message in the user's language,
/// naming the sheet, the line and, where the fault is a file's, `name`.
[[noreturn]] void FailSheet(const SheetPlace& at, SheetFault fault,
                            const std::string& name = std::string());
/// Throws CDiscAccessError kDiscSheetFault with `message`: its %FILE% is the sheet, %LINE% the
/// line, %TEXT% the word at fault and %NAME% a file the sheet names.
[[noreturn]] void FailSheetLine(const wxString& message, const std::filesystem::path& sheet,
                                int line, const wxString& text = wxString(),
                                const wxString& name = wxString());

/// The sheet's text: its bytes without a UTF-8 byte-order mark, or in UTF-8 where a byte-order
/// mark shows it in UTF-16 (either byte order); without the Ctrl-Z and zero bytes that pad its
/// end. Throws CDiscAccessError: no such file, not readable, larger than kMaxSheetSize
/// (SheetFault::TooLarge).
std::string ReadSheetText(SheetKind kind, const std::filesystem::path& sheet);

/// The bytes of sound or data that the file `file` holds from byte `offset`: of a WAVE file
/// (`wave`, and a name ending in ".wav", as cdrdao reads it) its sound data, from a header at
/// `offset`; of another the rest of the file; -1 when `offset` lies past its end. `shown` is
/// how messages name it, `type` the type a cue sheet gives it (MP3, AIFF) or empty. Throws
/// FailSheet at `at`: missing, no regular file (a FIFO would keep the reader waiting for ever),
/// not readable, a sound file of another kind, a WAVE file of other sound.
int64_t MeasureSheetFile(const SheetPlace& at, const std::filesystem::path& file,
                         const std::string& shown, const std::string& type = std::string(),
                         bool wave = true, int64_t offset = 0);

/// Where the file a sheet names as `name` lies: below the sheet's folder unless it is absolute.
/// Where no file has the name's bytes but one has `shownName` (the name as the sheet's encoding
/// shows it, in UTF-8), that one: a sheet written in Windows-1252 beside files whose names were
/// made UTF-8 when they were copied.
std::filesystem::path LocateSheetName(const std::filesystem::path& sheet, const std::string& name,
                                      const std::string& shownName);

/// The full path of the file a sheet names as `name`, as text for messages: `shownName` (the
/// name as the sheet's encoding shows it) below the sheet's folder, or alone where it is
/// absolute.
std::string SheetFilePathText(const std::filesystem::path& sheet, const std::string& name,
                              const std::string& shownName);

/// "mm:ss:ff" of `blocks`.
wxString SheetTime(int64_t blocks);

} // namespace slx
