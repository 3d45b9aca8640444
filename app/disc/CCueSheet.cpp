/*
 * Reads a cue sheet into files, tracks, indexes, gaps and texts, and works out from the lengths of
 * the named files where each track lies on the disc. The constructor goes through the text line by
 * line; the functions it calls share a Reading, which holds the current line and file, and add to
 * the members. A broken rule ends in fail, so Disc can count on at least one track and on an INDEX
 * 01 in each. Disc measures the files, lays the tracks out in blocks and gathers the result.
 * ScanFiles is a separate, lenient pass that only lists the named files.
 */
#include "app/disc/CCueSheet.h"

#include "app/core/LocalText.h"
#include "app/disc/CDiscAccessError.h"
#include "app/disc/DiscText.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>

namespace slx {

namespace {

constexpr int kMaxTracks = 99;
// Bytes in a full CD block; SectorSize also returns it for the raw data modes, and MeasureFiles
// uses it for ".wav" files.
constexpr int kCdAudioBlock = 2352;

std::string upper(std::string text)
{
    // Taken as unsigned char because std::toupper is undefined for negative values, which bytes
    // above 127 can be in a plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

/// The next word of `line` from `at`, or the text up to the next quote when it starts with
/// one (the rest of the line when that quote is missing); `at` moves past it.
std::string nextField(const std::string& line, size_t& at)
{
    // For FILE "My Disc.bin" BINARY, successive calls return FILE, then My Disc.bin without its
    // quotes, then BINARY. At the end of the line the result is empty, which callers take as a
    // missing field.
    while (at < line.size() && isBlank(line[at]))
        ++at;
    if (at < line.size() && line[at] == '"') {
        const size_t end = line.find('"', at + 1);
        const size_t stop = end == std::string::npos ? line.size() : end;
        std::string field = line.substr(at + 1, stop - at - 1);
        at = end == std::string::npos ? line.size() : end + 1;
        return field;
    }
    const size_t start = at;
    while (at < line.size() && !isBlank(line[at]))
        ++at;
    return line.substr(start, at - start);
}

/// A quoted text, else the rest of the line without surrounding blanks.
std::string textField(const std::string& line, size_t at)
{
    // Unlike nextField this keeps inner blanks of an unquoted text: TITLE Two Words gives "Two
    // Words", not "Two".
    while (at < line.size() && isBlank(line[at]))
        ++at;
    if (at < line.size() && line[at] == '"')
        return nextField(line, at);
    size_t end = line.size();
    while (end > at && isBlank(line[end - 1]))
        --end;
    return line.substr(at, end - at);
}

/// One or two decimal digits, at most `max`; -1 for anything else.
int smallNumber(const std::string& text, int max)
{
    // The length limit also keeps std::stoi from overflowing. "7" and "07" both give 7; "100",
    // "-1" and an empty text give -1.
    if (text.empty() || text.size() > 2
        || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return -1;
    const int value = std::stoi(text);
    return value <= max ? value : -1;
}

/// Blocks of "mm:ss:ff" (seconds below 60, frames below 75); -1 when it is no such time.
int parseTime(const std::string& text)
{
    const size_t first = text.find(':');
    // The first two colons split the text; a third one ends up in the frames part, which
    // smallNumber then refuses.
    const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos)
        return -1;
    const int minutes = smallNumber(text.substr(0, first), 99);
    const int seconds = smallNumber(text.substr(first + 1, second - first - 1), 59);
    const int frames = smallNumber(text.substr(second + 1), kSheetBlocksPerSecond - 1);
    if (minutes < 0 || seconds < 0 || frames < 0)
        return -1;
    // 02:03:10 gives (2 * 60 + 3) * 75 + 10 = 9235 blocks. The largest time, 99:59:74, gives
    // 449999, well within an int.
    return (minutes * 60 + seconds) * kSheetBlocksPerSecond + frames;
}

// Upper and lower case are the same here. `mode` is left untouched when the word is unknown.
bool parseMode(const std::string& word, CCueSheet::Mode& mode)
{
    static const std::map<std::string, CCueSheet::Mode> modes = {
        {"AUDIO", CCueSheet::Mode::Audio},           {"MODE1/2048", CCueSheet::Mode::Mode1_2048},
        {"MODE1/2352", CCueSheet::Mode::Mode1_2352}, {"MODE2/2336", CCueSheet::Mode::Mode2_2336},
        {"MODE2/2352", CCueSheet::Mode::Mode2_2352},
    };
    const auto found = modes.find(upper(word));
    if (found == modes.end())
        return false;
    mode = found->second;
    return true;
}

/// The field of a CD-Text keyword in the disc layer's order; -1 for other keywords.
int textFieldOf(const std::string& keyword)
{
    // The position is the slot in the texts of the disc and of each track: PERFORMER gives 1. The
    // keyword must already be in upper case.
    static const char* const keywords[CCueSheet::kTextCount] = {
        "TITLE", "PERFORMER", "SONGWRITER", "COMPOSER", "ARRANGER", "MESSAGE"};
    for (int i = 0; i < CCueSheet::kTextCount; ++i)
        if (keyword == keywords[i])
            return i;
    return -1;
}

bool isIgnoredKeyword(const std::string& keyword)
{
    // Remarks, codes and flags say nothing about where the tracks lie.
    static const char* const ignored[] = {"REM",       "CATALOG",  "ISRC",    "FLAGS",
                                          "DISC_ID",   "GENRE",    "UPC_EAN", "TOC_INFO1",
                                          "TOC_INFO2", "SIZE_INFO"};
    return std::find_if(std::begin(ignored), std::end(ignored),
                        [&](const char* word) { return keyword == word; })
        != std::end(ignored);
}

} // namespace

// Needs at least one index. The constructor refuses tracks without an INDEX 01, so for a sheet
// that was read the fallback to the first index is not reached.
const CCueSheet::Index& CCueSheet::Track::Start() const
{
    for (const Index& index : indexes)
        if (index.number == 1)
            return index;
    return indexes.front();
}

// A sheet that cannot be read throws here, while ScanFiles turns that error into an empty list.
CCueSheet CCueSheet::Read(const std::filesystem::path& sheet)
{
    return CCueSheet(sheet, ReadSheetText(SheetKind::Cue, sheet));
}

// Commands other than FILE are passed over unchecked, so a sheet that the constructor would refuse
// can still list its files. A file named twice is listed twice.
std::vector<std::filesystem::path> CCueSheet::ScanFiles(const std::filesystem::path& sheet)
{
    std::vector<std::filesystem::path> files;
    std::string text;
    try {
        text = ReadSheetText(SheetKind::Cue, sheet);
    } catch (const CDiscAccessError&) {
        return files;
    }
    // Decided over the whole text, as the constructor does, since there is no CCueSheet object
    // here to ask.
    const bool utf8 = IsValidUtf8(text);
    for (const std::string& line : SheetLines(text)) {
        size_t at = 0;
        if (upper(nextField(line, at)) != "FILE")
            continue;
        const std::string name = nextField(line, at);
        files.push_back(LocateSheetName(sheet, name, utf8 ? name : Windows1252ToUtf8(name)));
    }
    return files;
}

// m_utf8 has to be known before the first line is read, because Display and the error messages
// depend on it.
CCueSheet::CCueSheet(const std::filesystem::path& sheet, std::string text)
    : m_path(sheet), m_utf8(IsValidUtf8(text))
{
    Reading reading;
    for (const std::string& line : SheetLines(text)) {
        // Counted before any line is skipped, so that messages name the right line after blank or
        // ignored ones.
        ++reading.line;
        size_t at = 0;
        const std::string word = nextField(line, at);
        const std::string keyword = upper(word);
        if (keyword.empty() || isIgnoredKeyword(keyword))
            continue;
        if (const int field = textFieldOf(keyword); field >= 0) {
            const std::string value = WithoutControls(Display(textField(line, at)));
            (m_tracks.empty() ? m_discTexts : m_tracks.back().texts)[size_t(field)] = value;
        } else if (keyword == "CDTEXTFILE") {
            m_textFile = nextField(line, at);
        } else if (keyword == "FILE") {
            readFile(reading, line, at);
        } else if (keyword == "TRACK") {
            readTrack(reading, line, at);
        } else if (keyword == "INDEX") {
            readIndex(reading, line, at);
        } else if (keyword == "PREGAP" || keyword == "POSTGAP") {
            readGap(reading, keyword, line, at);
        } else {
            fail(LocalText("slx.CCueSheet.UnknownCommand",
                           "Line %LINE% of the cue sheet \"%FILE%\" starts with \"%TEXT%\", "
                           "which is no command of a cue sheet."),
                 reading.line, shown(word));
        }
    }
    // Disc takes the first track without asking, so a sheet without tracks must not get through.
    if (m_tracks.empty())
        fail(LocalText("slx.CCueSheet.NoTracks", "The cue sheet \"%FILE%\" names no track."),
             reading.line);
    for (const Track& track : m_tracks) {
        // Checked only once all lines are read, because a track's indexes follow its TRACK line.
        // The test for no indexes comes first, as Start needs one.
        if (track.indexes.empty() || track.Start().number != 1)
            fail(LocalText("slx.CCueSheet.NoIndex01",
                           "Line %LINE% of the cue sheet \"%FILE%\" starts a track without an "
                           "INDEX 01 line."),
                 track.line);
    }
}

// Makes the named file the current one; tracks and indexes on later lines refer to it by its
// number in m_files.
void CCueSheet::readFile(Reading& reading, const std::string& line, size_t at)
{
    File named;
    named.name = nextField(line, at);
    const std::string type = nextField(line, at);
    named.type = upper(type);
    named.line = reading.line;
    if (named.name.empty())
        fail(LocalText("slx.CCueSheet.FileWithoutName",
                       "Line %LINE% of the cue sheet \"%FILE%\" names no file."),
             reading.line);
    // A missing type is accepted.
    if (!named.type.empty() && named.type != "BINARY" && named.type != "MOTOROLA"
        && named.type != "WAVE" && named.type != "MP3" && named.type != "AIFF")
        fail(LocalText("slx.CCueSheet.UnknownFileType",
                       "Line %LINE% of the cue sheet \"%FILE%\" gives the file type \"%TEXT%\", "
                       "which is none of BINARY, MOTOROLA, WAVE, AIFF and MP3."),
             reading.line, shown(type));
    // A name that came before gets its old number back, and the type and line of its first mention
    // stay. Names are compared as written, so a different case makes another entry.
    const auto [found, added] = reading.fileNumbers.try_emplace(named.name, int(m_files.size()));
    if (added)
        m_files.push_back(named);
    reading.file = found->second;
}

void CCueSheet::readTrack(const Reading& reading, const std::string& line, size_t at)
{
    const std::string numberText = nextField(line, at);
    const std::string modeText = nextField(line, at);
    Track added;
    added.line = reading.line;
    // A negative number means that no FILE line has come yet.
    if (reading.file < 0)
        fail(LocalText("slx.CCueSheet.TrackWithoutFile",
                       "Line %LINE% of the cue sheet \"%FILE%\" starts a track before any FILE "
                       "line names the file that holds it."),
             reading.line);
    // The number is only checked for its range and not stored: a track's place follows from the
    // order of the TRACK lines.
    if (smallNumber(numberText, kMaxTracks) < 1)
        fail(LocalText("slx.CCueSheet.BadTrackNumber",
                       "Line %LINE% of the cue sheet \"%FILE%\" gives \"%TEXT%\" as a track "
                       "number, which runs from 1 to 99."),
             reading.line, shown(numberText));
    if (!parseMode(modeText, added.mode))
        fail(LocalText("slx.CCueSheet.UnknownMode",
                       "Line %LINE% of the cue sheet \"%FILE%\" gives the track mode \"%TEXT%\", "
                       "which cannot be read: only AUDIO, MODE1/2048, MODE1/2352, MODE2/2336 and "
                       "MODE2/2352 can."),
             reading.line, shown(modeText));
    // Tested before the track is added, so 99 tracks pass and the next is refused.
    if (int(m_tracks.size()) == kMaxTracks)
        fail(LocalText("slx.CCueSheet.TooManyTracks",
                       "Line %LINE% of the cue sheet \"%FILE%\" starts a 100th track; a disc "
                       "holds 99 at most."),
             reading.line);
    m_tracks.push_back(added);
}

// The reference is good until another track is added to m_tracks.
CCueSheet::Track& CCueSheet::currentTrack(const Reading& reading, const std::string& keyword)
{
    if (m_tracks.empty())
        fail(LocalText("slx.CCueSheet.OutsideTrack",
                       "Line %LINE% of the cue sheet \"%FILE%\" gives %TEXT% before the first "
                       "TRACK line."),
             reading.line, wxString::FromUTF8(keyword));
    return m_tracks.back();
}

// Returns only valid times; callers need not test for -1.
int CCueSheet::readTime(const Reading& reading, const std::string& text) const
{
    const int frame = parseTime(text);
    if (frame < 0)
        fail(LocalText("slx.CCueSheet.BadTime",
                       "Line %LINE% of the cue sheet \"%FILE%\" gives the time \"%TEXT%\", which "
                       "is no time on a disc: minutes:seconds:frames, with at most 59 seconds and "
                       "74 frames."),
             reading.line, shown(text));
    return frame;
}

void CCueSheet::readIndex(const Reading& reading, const std::string& line, size_t at)
{
    Track& track = currentTrack(reading, "INDEX");
    const std::string numberText = nextField(line, at);
    const int frame = readTime(reading, nextField(line, at));
    const int number = smallNumber(numberText, 99);
    // -1 stands for no index yet, so the first one may be 00 or 01.
    const int previous = track.indexes.empty() ? -1 : track.indexes.back().number;
    // Tested before the order: -1 would also fail the order test and give the less fitting
    // message.
    if (number < 0)
        fail(LocalText("slx.CCueSheet.BadIndexNumber",
                       "Line %LINE% of the cue sheet \"%FILE%\" gives \"%TEXT%\" as an index "
                       "number, which runs from 00 to 99."),
             reading.line, shown(numberText));
    // 00, 01, 02 and 01, 03 pass. A first index of 02, a step from 00 to 02 and a repeated number
    // are refused.
    if (number <= previous || (previous < 0 && number > 1) || (previous == 0 && number != 1))
        fail(LocalText("slx.CCueSheet.IndexOrder",
                       "Line %LINE% of the cue sheet \"%FILE%\" gives INDEX %TEXT% out of order: "
                       "the indexes of a track count up from 00 or 01, without leaving out 01."),
             reading.line, shown(numberText));
    // Each index keeps its own file, because a FILE line can come between INDEX 00 and INDEX 01 of
    // one track.
    track.indexes.push_back({number, reading.file, frame, reading.line});
}

void CCueSheet::readGap(const Reading& reading, const std::string& keyword, const std::string& line,
                        size_t at)
{
    Track& track = currentTrack(reading, keyword);
    const int frame = readTime(reading, nextField(line, at));
    int& gap = keyword == "PREGAP" ? track.pregap : track.postgap;
    // A gap of 0 counts as none given.
    if (gap > 0)
        fail(LocalText("slx.CCueSheet.GapTwice",
                       "Line %LINE% of the cue sheet \"%FILE%\" gives a second %TEXT% for one "
                       "track."),
             reading.line, wxString::FromUTF8(keyword));
    gap = frame;
}

wxString CCueSheet::shown(const std::string& text) const
{
    return wxString::FromUTF8(ShownText(Display(text)));
}

// The callers go on as if the rule were kept, so this must not return: currentTrack, for one,
// would take the last of no tracks.
void CCueSheet::fail(const wxString& message, int line, const wxString& word,
                     const wxString& name) const
{
    FailSheetLine(message, m_path, line, word, name);
}

std::filesystem::path CCueSheet::Locate(const std::string& name) const
{
    return LocateSheetName(m_path, name, Display(name));
}

// A single byte sequence that is no valid UTF-8 makes the whole sheet count as Windows-1252, its
// file names included.
std::string CCueSheet::Display(const std::string& name) const
{
    return m_utf8 ? name : Windows1252ToUtf8(name);
}

std::string CCueSheet::DisplayPath(const std::string& name) const
{
    return SheetFilePathText(m_path, name, Display(name));
}

// The files are measured on each call, so this can fail for a sheet that was read without error.
SheetDisc CCueSheet::Disc() const
{
    SheetDisc disc;
    disc.kind = SheetKind::Cue;
    disc.sheet = m_path;
    disc.tracks = LayOut(MeasureFiles());
    // Entry 0 holds the disc's texts, so those of track n are entry n.
    disc.texts.push_back(m_discTexts);
    for (const Track& track : m_tracks)
        disc.texts.push_back(track.texts);
    if (!m_textFile.empty())
        disc.textFile = Locate(m_textFile);
    // A data track first holds the disc's file system, read from its file where the track
    // starts the file.
    const Track& first = m_tracks.front();
    disc.dataFirst = first.mode != Mode::Audio;
    // When the track starts further into its file, dataFirst is still set but no file is named for
    // the file system.
    if (disc.dataFirst && first.Start().frame == 0) {
        disc.fileSystem = Locate(m_files[size_t(first.Start().file)].name);
        disc.rawSectors = first.mode != Mode::Mode1_2048;
    }
    return disc;
}

// The default covers audio and both modes of 2352 bytes.
int CCueSheet::SectorSize(Mode mode)
{
    switch (mode) {
    case Mode::Mode1_2048:
        return 2048;
    case Mode::Mode2_2336:
        return 2336;
    default:
        return kCdAudioBlock;
    }
}

std::vector<int64_t> CCueSheet::MeasureFiles() const
{
    // 0 marks a file that no index refers to. Such a file is not looked for or measured, and it
    // counts 0 blocks.
    std::vector<int> sectorSizes(m_files.size(), 0);
    for (const Track& track : m_tracks)
        for (const Index& index : track.indexes)
            sectorSizes[size_t(index.file)] = SectorSize(track.mode);
    std::vector<int64_t> blocks(m_files.size(), 0);
    for (size_t i = 0; i < m_files.size(); ++i) {
        if (sectorSizes[i] == 0)
            continue;
        const File& file = m_files[i];
        const std::filesystem::path path = Locate(file.name);
        // As cdrdao does, a file named ".wav" is read as WAVE whatever its type says, and a
        // file of another name as raw data.
        const int64_t bytes = MeasureSheetFile({SheetKind::Cue, m_path, file.line}, path,
                                               DisplayPath(file.name), file.type);
        const int sectorSize =
            lower(path.extension().string()) == ".wav" ? kCdAudioBlock : sectorSizes[i];
        // Rounded up, so a partly filled last block counts: 2353 bytes at 2352 per block give
        // (2353 + 2351) / 2352 = 2.
        blocks[i] = (bytes + sectorSize - 1) / sectorSize;
    }
    return blocks;
}

// Takes one length per entry of m_files, in blocks, and returns one extent per track: its first
// block, its length and whether it is audio.
std::vector<CCueSheet::Extent> CCueSheet::LayOut(const std::vector<int64_t>& fileBlocks) const
{
    // The files follow one another on the disc, each from its first index on.
    const size_t files = m_files.size();
    // -1 marks a file without an index; it takes no room on the disc.
    std::vector<int64_t> firstFrame(files, -1);
    for (const Track& track : m_tracks)
        for (const Index& index : track.indexes)
            if (firstFrame[size_t(index.file)] < 0)
                firstFrame[size_t(index.file)] = index.frame;
    std::vector<int64_t> segmentStart(files, 0);
    int64_t total = 0;
    for (size_t i = 0; i < files; ++i) {
        segmentStart[i] = total;
        // With files of 1000 and 500 blocks, both used from frame 0, the segments start at 0 and
        // 1000 and the total is 1500. If the first index of the second file is at 150, only 350 of
        // its blocks count.
        if (firstFrame[i] >= 0)
            total += std::max<int64_t>(0, fileBlocks.at(i) - firstFrame[i]);
    }
    // Turns an index into a block on the disc, still without the silent gaps. An index exactly at
    // the file's end passes.
    const auto place = [&](const Index& index) {
        const size_t file = size_t(index.file);
        if (index.frame > fileBlocks.at(file)) {
            const wxString time = SheetTime(index.frame);
            fail(LocalText("slx.CCueSheet.PastEnd",
                           "Line %LINE% of the cue sheet \"%FILE%\" places an index at %TEXT%, "
                           "past the end of \"%NAME%\"."),
                 index.line, time, wxString::FromUTF8(Display(m_files[file].name)));
        }
        return segmentStart[file] + index.frame - firstFrame[file];
    };

    // Visits all indexes, including those the extents do not use, so each is also checked against
    // its file's end. A first index at 500 followed by one at 300 in the same file gives 0 and
    // then -200, which is refused.
    int64_t previous = 0;
    for (const Track& track : m_tracks) {
        for (const Index& index : track.indexes) {
            const int64_t at = place(index);
            if (at < previous)
                fail(LocalText("slx.CCueSheet.Backwards",
                               "Line %LINE% of the cue sheet \"%FILE%\" places an index before "
                               "the one above it."),
                     index.line);
            previous = at;
        }
    }
    std::vector<Extent> extents;
    // Gaps are in no file, so their sum shifts all that follows. Take a first track of 1000 file
    // blocks with a pregap of 150 and a postgap of 75: it runs from 150 to 1000 + 150 + 75 = 1225,
    // and a next track without a pregap starts at 1225.
    int64_t silence = 0;
    for (size_t t = 0; t < m_tracks.size(); ++t) {
        const Track& track = m_tracks[t];
        silence += track.pregap;
        const int64_t start = place(track.Start()) + silence;
        // The track ends where the next one's first index lies, not its INDEX 01. If the next
        // track has INDEX 00 at 1000 and INDEX 01 at 1150, this one ends at 1000 and the 150
        // blocks between belong to neither extent.
        const int64_t next =
            t + 1 < m_tracks.size() ? place(m_tracks[t + 1].indexes.front()) : total;
        const int64_t end = next + silence + track.postgap;
        // Added after `end`, which already counts this postgap itself; only later tracks are
        // shifted by it.
        silence += track.postgap;
        // Tested before the positions are narrowed to int below.
        if (end > kMaxBlocks)
            FailSheet({SheetKind::Cue, m_path, track.line}, SheetFault::OverHours);
        // Catches, for example, a last track whose INDEX 01 lies exactly at the end of its file
        // and which has no postgap.
        if (end <= start)
            fail(LocalText("slx.CCueSheet.EmptyTrack",
                           "Line %LINE% of the cue sheet \"%FILE%\" starts a track that holds "
                           "no audio or data."),
                 track.line);
        extents.push_back({int(start), int(end - start), track.mode == Mode::Audio});
    }
    return extents;
}

} // namespace slx
