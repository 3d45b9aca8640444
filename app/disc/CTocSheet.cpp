/*
 * Reads a toc sheet, the text that describes a disc image, and works out where its tracks lie.
 * TocLexer cuts the text into tokens with one token of look-ahead, and TocParser turns them into
 * tracks made of pieces, checking form and order as it goes. File sizes play no part until Disc,
 * where MeasurePieces measures the files and LayOut combines the sizes with the parsed lengths
 * into extents in blocks. Lengths are counted in samples for sound and in bytes for data until
 * runBlocks converts them.
 */
#include "app/disc/CTocSheet.h"

#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"
#include "app/disc/CDiscAccessError.h"
#include "app/disc/DiscText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <map>
#include <utility>

namespace slx {

namespace {

// 44,100 samples a second over 75 blocks a second make 588 stereo samples a block, or 2,352 bytes
// at 4 bytes each, the size BlockSize gives for audio.
constexpr int64_t kTocSamplesPerBlock = 588;
constexpr size_t kTocMaxTracks = 99;
// The track's start is index 1, so 98 INDEX statements reach index 99, the last that two digits
// can number.
constexpr size_t kTocMaxIndexes = 98;
// Language blocks run from 0 to 7; Read also uses 8 itself as the mark for no language found.
constexpr int kTocLanguages = 8;
/// Numbers of more digits are refused: no length on a disc needs them, and sums of them stay
/// far from overflowing.
constexpr size_t kTocMaxDigits = 12;

struct TocToken
{
    enum class Kind { End, Word, Number, Text, Colon, Open, Close, Comma, Hash };
    Kind kind = Kind::End;
    /// A word or number as written; a quoted text's bytes, its escapes resolved.
    std::string text;
    int line = 0;
};

std::string upperWord(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

/// The tokens of a toc file one after the other. Lines end at LF, CR or CR LF.
class TocLexer
{
public:
    TocLexer(const std::filesystem::path& sheet, const std::string& text)
        : m_sheet(sheet), m_text(text)
    {
        // Fills the look-ahead, so Peek is valid from the start and the constructor itself can
        // throw at a bad first token.
        m_next = scan();
    }

    const TocToken& Peek() const { return m_next; }
    /// Throws at a character no toc file holds and at a quoted text that does not end on its
    /// line, as the token after the one taken is read.
    TocToken Take()
    {
        TocToken taken = std::move(m_next);
        m_next = scan();
        return taken;
    }

private:
    bool at(char c, size_t ahead = 0) const
    {
        return m_at + ahead < m_text.size() && m_text[m_at + ahead] == c;
    }

    /// Blanks, line ends and comments.
    void skipBlanks()
    {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '\n' || c == '\r') {
                m_at += c == '\r' && at('\n', 1) ? 2 : 1;
                ++m_line;
            } else if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
                ++m_at;
            } else if (c == '/' && at('/', 1)) {
                while (m_at < m_text.size() && !at('\n') && !at('\r'))
                    ++m_at;
            } else {
                return;
            }
        }
    }

    TocToken scan()
    {
        skipBlanks();
        TocToken token;
        token.line = m_line;
        // A token of kind End, which carries the last line number for messages. Further calls
        // return the same, since the cursor stays at the end.
        if (m_at == m_text.size())
            return token;
        const auto c = static_cast<unsigned char>(m_text[m_at]);
        // Takes bytes from the cursor as long as `belongs` accepts them and leaves the cursor on
        // the first it refuses. A number stops at a letter, so "12ab" becomes the number 12 and
        // the word ab.
        const auto run = [&](auto belongs) {
            const size_t start = m_at;
            while (m_at < m_text.size() && belongs(static_cast<unsigned char>(m_text[m_at])))
                ++m_at;
            return m_text.substr(start, m_at - start);
        };
        if (c == '"') {
            token.kind = TocToken::Kind::Text;
            token.text = quoted();
        } else if (std::isdigit(c)) {
            token.kind = TocToken::Kind::Number;
            token.text = run([](unsigned char d) { return std::isdigit(d) != 0; });
        } else if (std::isalpha(c) || c == '_') {
            token.kind = TocToken::Kind::Word;
            token.text = run([](unsigned char d) { return std::isalnum(d) || d == '_'; });
        } else if (const char* found = std::strchr(":{},#", c); found && c != '\0') {
            // In the order of the characters in ":{},#", since the position found there indexes
            // this array. The test for a zero byte above is needed because std::strchr also finds
            // the terminator, which would give index 5, past the end.
            static const TocToken::Kind kinds[] = {TocToken::Kind::Colon, TocToken::Kind::Open,
                                                   TocToken::Kind::Close, TocToken::Kind::Comma,
                                                   TocToken::Kind::Hash};
            token.kind = kinds[found - ":{},#"];
            token.text = std::string(1, char(c));
            ++m_at;
        } else {
            const std::string stray =
                run([](unsigned char d) { return !std::isspace(d) && d != '"'; });
            FailSheetLine(LocalText("slx.CTocSheet.StrayText",
                                    "Line %LINE% of the toc file \"%FILE%\" holds \"%TEXT%\", "
                                    "which is no word of a toc file."),
                          m_sheet, m_line, wxString::FromUTF8(ShownText(DiscTextUtf8(stray))));
        }
        return token;
    }

    /// The bytes of the quoted text at the cursor: \" is a quote, a backslash and three octal
    /// digits a byte, any other backslash itself.
    std::string quoted()
    {
        std::string text;
        // Starts past the opening quote. The other branches leave the cursor on the last byte they
        // used, and the loop's own step moves past it; the closing quote steps itself, because it
        // returns.
        for (++m_at;; ++m_at) {
            if (m_at == m_text.size() || at('\n') || at('\r'))
                FailSheetLine(LocalText("slx.CTocSheet.OpenText",
                                        "Line %LINE% of the toc file \"%FILE%\" opens a quoted "
                                        "text that does not end on that line."),
                              m_sheet, m_line);
            const char c = m_text[m_at];
            if (c == '"') {
                ++m_at;
                return text;
            }
            const auto octal = [&](size_t ahead) {
                return m_at + ahead < m_text.size() && m_text[m_at + ahead] >= '0'
                    && m_text[m_at + ahead] <= '7';
            };
            // Tested before the plain case, so a backslash directly before a quote does not let
            // that quote end the text. A text that is to end in a backslash has to give it as
            // \134, the octal form of 92.
            if (c == '\\' && at('"', 1)) {
                text += '"';
                ++m_at;
            } else if (c == '\\' && octal(1) && octal(2) && octal(3)) {
                // \101 is 1 * 64 + 0 * 8 + 1 = 65, the byte "A". Three octal digits reach 511, so
                // the mask keeps the low eight bits: \777 gives 255.
                text += char(std::stoi(m_text.substr(m_at + 1, 3), nullptr, 8) & 0xFF);
                m_at += 3;
            } else {
                text += c;
            }
        }
    }

    // Both are held by reference, so the path and the text have to outlive the lexer, as they do
    // for the temporary parser in CTocSheet's constructor.
    const std::filesystem::path& m_sheet;
    const std::string& m_text;
    size_t m_at = 0;
    // Lines count from 1; readMark takes 0 for a mark not given.
    int m_line = 1;
    TocToken m_next;
};

using Mode = CTocSheet::Mode;
using Piece = CTocSheet::Piece;
using Track = CTocSheet::Track;

bool parseTrackMode(const std::string& word, Mode& mode, bool zeroData)
{
    static const std::pair<const char*, Mode> modes[] = {
        {"AUDIO", Mode::Audio},
        {"MODE0", Mode::Mode0},
        {"MODE1", Mode::Mode1},
        {"MODE1_RAW", Mode::Mode1Raw},
        {"MODE2", Mode::Mode2},
        {"MODE2_RAW", Mode::Mode2Raw},
        {"MODE2_FORM1", Mode::Mode2Form1},
        {"MODE2_FORM2", Mode::Mode2Form2},
        {"MODE2_FORM_MIX", Mode::Mode2FormMix},
    };
    // MODE0 is known only where `zeroData` is set, that is for ZERO statements. `mode` is left
    // alone when no name matches, which lets ZERO keep the track's mode if none of its own
    // follows.
    for (const auto& [name, value] : modes) {
        if (word == name && (zeroData || value != Mode::Mode0)) {
            mode = value;
            return true;
        }
    }
    return false;
}

/// The CD-Text field of an item word in the disc layer's order; -1 for items that are no
/// text of ours (DISC_ID, GENRE, ...); -2 for a word that is no item.
int textItem(const std::string& word)
{
    // readTextItem uses the position in this array as the index into a Texts block, so reordering
    // the names would swap titles and performers.
    static const char* const fields[kSheetTextCount] = {"TITLE",    "PERFORMER", "SONGWRITER",
                                                        "COMPOSER", "ARRANGER",  "MESSAGE"};
    static const char* const others[] = {"DISC_ID",   "GENRE",     "TOC_INFO1", "TOC_INFO2",
                                         "RESERVED1", "RESERVED2", "RESERVED3", "RESERVED4",
                                         "UPC_EAN",   "ISRC",      "SIZE_INFO"};
    for (int i = 0; i < kSheetTextCount; ++i)
        if (word == fields[i])
            return i;
    return std::find(std::begin(others), std::end(others), word) != std::end(others) ? -1 : -2;
}

/// The texts of a CD_TEXT block by language.
using LanguageTexts = std::map<int, CTocSheet::Texts>;

/// Reads a toc file's statements into tracks, as cdrdao's grammar orders them.
class TocParser
{
public:
    TocParser(const std::filesystem::path& sheet, const std::string& text)
        : m_sheet(sheet), m_lexer(sheet, text)
    {}

    void Read(std::vector<Track>& tracks, CTocSheet::Texts& discTexts)
    {
        LanguageTexts disc;
        std::vector<LanguageTexts> trackTexts;
        // These may come in any number and order. Their content is dropped: the disc type changes
        // nothing here, and a CATALOG number is read only to step over it.
        while (isWord("CATALOG") || isWord("CD_DA") || isWord("CD_ROM") || isWord("CD_ROM_XA")
               || isWord("CD_I")) {
            if (upperWord(m_lexer.Take().text) == "CATALOG")
                takeText();
        }
        if (isWord("CD_TEXT"))
            readCdText(disc, true);
        while (isWord("TRACK")) {
            if (tracks.size() == kTocMaxTracks)
                fail("slx.CTocSheet.TooManyTracks",
                     "Line %LINE% of the toc file \"%FILE%\" starts a 100th track; a disc holds "
                     "99 at most.",
                     m_lexer.Peek().line);
            // Added in step with `tracks`, so that index i means the same track in both. The
            // reference handed to readTrack stays good because the vector does not grow until the
            // next track.
            trackTexts.emplace_back();
            tracks.push_back(readTrack(trackTexts.back()));
        }
        // Tested before the empty list, so that a misspelt word before the first track is named
        // itself instead of being reported as a toc file with no track.
        if (m_lexer.Peek().kind != TocToken::Kind::End)
            misplaced(tracks.empty());
        if (tracks.empty())
            FailSheetLine(
                LocalText("slx.CTocSheet.NoTracks", "The toc file \"%FILE%\" names no track."),
                m_sheet, m_lexer.Peek().line);
        // The texts of the lowest language given anywhere.
        int language = kTocLanguages;
        // One language is chosen for the whole disc. If the disc gives blocks 0 and 1 and a track
        // only block 1, 0 is chosen and that track has no texts. The map is ordered, so its first
        // key is the lowest; with no blocks at all, 8 stays and matches nothing.
        const auto lowest = [&language](const LanguageTexts& texts) {
            if (!texts.empty())
                language = std::min(language, texts.begin()->first);
        };
        lowest(disc);
        std::for_each(trackTexts.begin(), trackTexts.end(), lowest);
        const auto pick = [language](const LanguageTexts& texts) {
            const auto found = texts.find(language);
            return found == texts.end() ? CTocSheet::Texts() : found->second;
        };
        discTexts = pick(disc);
        for (size_t i = 0; i < tracks.size(); ++i)
            tracks[i].texts = pick(trackTexts[i]);
    }

private:
    bool isWord(const char* word) const
    {
        return m_lexer.Peek().kind == TocToken::Kind::Word
            && upperWord(m_lexer.Peek().text) == word;
    }
    bool is(TocToken::Kind kind) const { return m_lexer.Peek().kind == kind; }

    [[noreturn]] void fail(const char* key, const char* text, int line,
                           const wxString& word = wxString()) const
    {
        FailSheetLine(LocalText(key, text), m_sheet, line, word);
    }

    /// The token at the cursor as a message shows it.
    wxString shownToken() const
    {
        const TocToken& token = m_lexer.Peek();
        const std::string text =
            token.kind == TocToken::Kind::Text ? "\"" + token.text + "\"" : token.text;
        return wxString::FromUTF8(ShownText(DiscTextUtf8(text)));
    }

    /// Throws for the token at the cursor where `wanted` (a phrase of the user's language)
    /// belongs, or for the end of the file there.
    [[noreturn]] void unexpected(const wxString& wanted) const
    {
        const TocToken& token = m_lexer.Peek();
        const wxString message = token.kind == TocToken::Kind::End
            ? LocalText("slx.CTocSheet.EndsEarly",
                        "The toc file \"%FILE%\" ends at line %LINE%, where %WANTED% belongs.")
            : LocalText("slx.CTocSheet.Unexpected",
                        "Line %LINE% of the toc file \"%FILE%\" gives \"%TEXT%\" where "
                        "%WANTED% belongs.");
        FailSheetLine(FormatPlaceholder(message, "WANTED", wanted), m_sheet, token.line,
                      shownToken());
    }

    /// Throws for a statement at the cursor that has no place there: before the first track
    /// where `beforeTracks`.
    [[noreturn]] void misplaced(bool beforeTracks) const
    {
        const TocToken& token = m_lexer.Peek();
        if (beforeTracks)
            fail("slx.CTocSheet.BeforeTracks",
                 "Line %LINE% of the toc file \"%FILE%\" gives \"%TEXT%\" before the first "
                 "TRACK, where only CATALOG, CD_DA, CD_ROM, CD_ROM_XA and the disc's CD_TEXT "
                 "belong.",
                 token.line, shownToken());
        fail("slx.CTocSheet.Misplaced",
             "Line %LINE% of the toc file \"%FILE%\" gives \"%TEXT%\", which has no place there: "
             "a track's statements follow its TRACK line in the order flags, CD_TEXT, PREGAP, "
             "its data, INDEX.",
             token.line, shownToken());
    }

    void expect(TocToken::Kind kind, const char* text)
    {
        if (!is(kind))
            unexpected("\"" + wxString(text) + "\"");
        m_lexer.Take();
    }

    std::string takeText()
    {
        if (!is(TocToken::Kind::Text))
            unexpected(LocalText("slx.CTocSheet.WantText", "a quoted text"));
        return m_lexer.Take().text;
    }

    /// A number of at most kTocMaxDigits digits.
    TocToken takeNumberToken(const wxString& wanted)
    {
        if (!is(TocToken::Kind::Number))
            unexpected(wanted);
        TocToken token = m_lexer.Take();
        // Twelve digits fit int64_t with room to spare, so callers can hand the text to std::stoll
        // without an overflow. Leading zeros count towards the limit.
        if (token.text.size() > kTocMaxDigits)
            fail("slx.CTocSheet.LargeNumber",
                 "Line %LINE% of the toc file \"%FILE%\" gives the number \"%TEXT%\", which is "
                 "larger than any on a disc.",
                 token.line, wxString::FromUTF8(token.text));
        return token;
    }

    int64_t takeNumber(const wxString& wanted) { return std::stoll(takeNumberToken(wanted).text); }

    wxString wantedTime() const
    {
        return LocalText("slx.CTocSheet.WantTime",
                         "a time (minutes:seconds:frames, with at most 59 seconds and 74 frames)");
    }

    /// Blocks of a time "m:s:f" whose first number has been taken as `minutes`.
    int64_t takeTimeAfter(const TocToken& minutes)
    {
        expect(TocToken::Kind::Colon, ":");
        const TocToken seconds = takeNumberToken(wantedTime());
        expect(TocToken::Kind::Colon, ":");
        const TocToken frames = takeNumberToken(wantedTime());
        const int64_t secondCount = std::stoll(seconds.text);
        const int64_t frameCount = std::stoll(frames.text);
        // The minutes may come from takeTime, which does not check their length, so the limit of
        // six digits is tested before std::stoll reads them below. It also bounds the result:
        // 999999 minutes are about 4.5 thousand million blocks, which times a block size still
        // fits int64_t.
        if (minutes.text.size() > 6 || secondCount > 59 || frameCount >= kSheetBlocksPerSecond)
            fail("slx.CTocSheet.BadTime",
                 "Line %LINE% of the toc file \"%FILE%\" gives the time \"%TEXT%\", which is no "
                 "time on a disc: minutes:seconds:frames, with at most 59 seconds and 74 "
                 "frames.",
                 minutes.line,
                 wxString::FromUTF8(minutes.text + ":" + seconds.text + ":" + frames.text));
        // At 75 blocks a second, 2:30:10 gives (2 * 60 + 30) * 75 + 10 = 11,260 blocks.
        return (std::stoll(minutes.text) * 60 + secondCount) * kSheetBlocksPerSecond + frameCount;
    }

    int64_t takeTime()
    {
        if (!is(TocToken::Kind::Number))
            unexpected(wantedTime());
        return takeTimeAfter(m_lexer.Take());
    }

    /// A time in units of `blockUnits` each block, or a number of units.
    int64_t takeLength(int64_t blockUnits, const wxString& wanted)
    {
        if (!is(TocToken::Kind::Number))
            unexpected(wanted);
        // Copied, because takeNumber moves the lexer on and the number turns out to be minutes
        // only if a colon follows. With 588 units a block, "1:0:0" gives 4,500 * 588 = 2,646,000
        // samples, while "1000" gives 1,000.
        const TocToken first = m_lexer.Peek();
        const int64_t number = takeNumber(wanted);
        return is(TocToken::Kind::Colon) ? takeTimeAfter(first) * blockUnits : number;
    }

    int64_t takeSamples()
    {
        return takeLength(kTocSamplesPerBlock,
                          LocalText("slx.CTocSheet.WantSamples", "a time or a number of samples"));
    }

    int64_t takeBytes(Mode mode, bool subChannel)
    {
        // The unit depends on the mode, so a time means more bytes in a raw track: 0:1:0 is 75 *
        // 2,048 = 153,600 bytes in MODE1 and 75 * 2,352 = 176,400 in MODE1_RAW.
        return takeLength(CTocSheet::BlockSize(mode, subChannel),
                          LocalText("slx.CTocSheet.WantBytes", "a time or a number of bytes"));
    }

    /// CD_TEXT { [LANGUAGE_MAP { n : code ... }] LANGUAGE n { item value ... } ... }; the map
    /// only where `disc`.
    void readCdText(LanguageTexts& texts, bool disc)
    {
        m_lexer.Take();
        expect(TocToken::Kind::Open, "{");
        if (disc && isWord("LANGUAGE_MAP")) {
            m_lexer.Take();
            expect(TocToken::Kind::Open, "{");
            // The map is read only for its form and then dropped. At least one entry is needed,
            // since the loop tests for the closing brace after the first.
            do {
                takeNumber(LocalText("slx.CTocSheet.WantNumber", "a number"));
                expect(TocToken::Kind::Colon, ":");
                if (!is(TocToken::Kind::Number) && !is(TocToken::Kind::Word))
                    unexpected(LocalText("slx.CTocSheet.WantLanguage", "a language code"));
                m_lexer.Take();
            } while (!is(TocToken::Kind::Close));
            m_lexer.Take();
        }
        while (isWord("LANGUAGE")) {
            m_lexer.Take();
            const int line = m_lexer.Peek().line;
            const int64_t language = takeNumber(LocalText("slx.CTocSheet.WantNumber", "a number"));
            if (language >= kTocLanguages)
                fail("slx.CTocSheet.BadLanguage",
                     "Line %LINE% of the toc file \"%FILE%\" gives the language block \"%TEXT%\", "
                     "which runs from 0 to 7.",
                     line, wxString::Format("%lld", (long long)language));
            // Creates the entry even for an empty block, so LANGUAGE 0 { } counts when Read looks
            // for the lowest language. A second block of the same number goes on filling the same
            // entry.
            CTocSheet::Texts& block = texts[int(language)];
            expect(TocToken::Kind::Open, "{");
            // A missing brace cannot keep this loop going: at the end of the file readTextItem
            // finds no word and throws.
            while (!is(TocToken::Kind::Close))
                readTextItem(block);
            m_lexer.Take();
        }
        expect(TocToken::Kind::Close, "}");
    }

    /// An item and its quoted text or binary data ({ n, n, ... }), which is no text.
    void readTextItem(CTocSheet::Texts& block)
    {
        const int field = is(TocToken::Kind::Word) ? textItem(upperWord(m_lexer.Peek().text)) : -2;
        if (field == -2)
            unexpected(LocalText("slx.CTocSheet.WantItem",
                                 "a CD-Text item (TITLE, PERFORMER, SONGWRITER, COMPOSER, "
                                 "ARRANGER, MESSAGE, ...)"));
        m_lexer.Take();
        if (is(TocToken::Kind::Open)) {
            m_lexer.Take();
            // Binary data is checked for its form and dropped, whatever the item. The brace is
            // tested again after each comma, so a comma before the closing brace is accepted, as
            // in { 1, 2, }.
            while (!is(TocToken::Kind::Close)) {
                takeNumber(LocalText("slx.CTocSheet.WantNumber", "a number"));
                if (!is(TocToken::Kind::Close))
                    expect(TocToken::Kind::Comma, ",");
            }
            m_lexer.Take();
            return;
        }
        const std::string text = takeText();
        // Items that are known but not kept have -1 here; their text had to be taken all the same
        // so that the cursor reaches the next item. A repeated item overwrites the earlier text.
        if (field >= 0)
            block[size_t(field)] = WithoutControls(DiscTextUtf8(text));
    }

    Track readTrack(LanguageTexts& texts)
    {
        Track track;
        track.line = m_lexer.Take().line;
        if (!is(TocToken::Kind::Word)
            || !parseTrackMode(upperWord(m_lexer.Peek().text), track.mode, false))
            unexpected(LocalText("slx.CTocSheet.WantMode",
                                 "a track mode (AUDIO, MODE1, MODE1_RAW, MODE2, MODE2_FORM1, "
                                 "MODE2_FORM2, MODE2_FORM_MIX or MODE2_RAW)"));
        m_lexer.Take();
        if (isWord("RW") || isWord("RW_RAW")) {
            m_lexer.Take();
            track.subChannel = true;
        }
        // Flags and codes say nothing about where the track lies.
        for (;;) {
            if (isWord("ISRC")) {
                m_lexer.Take();
                takeText();
            } else if (isWord("NO")) {
                m_lexer.Take();
                if (!isWord("COPY") && !isWord("PRE_EMPHASIS"))
                    unexpected("\"COPY\", \"PRE_EMPHASIS\"");
                m_lexer.Take();
            } else if (isWord("COPY") || isWord("PRE_EMPHASIS") || isWord("TWO_CHANNEL_AUDIO")
                       || isWord("FOUR_CHANNEL_AUDIO")) {
                m_lexer.Take();
            } else {
                break;
            }
        }
        // The steps from here on fix the order of the statements. One that comes too late, such as
        // a CD_TEXT after a FILE, is consumed by no step and ends in misplaced at the end of this
        // method.
        if (isWord("CD_TEXT"))
            readCdText(texts, false);
        if (isWord("PREGAP")) {
            const int line = m_lexer.Take().line;
            const int64_t blocks = takeTime();
            Piece gap = zeroPiece(track, line);
            // PREGAP becomes an ordinary first piece of silence or zeros. 0:2:0 is 150 blocks: 150
            // * 588 = 88,200 samples in an AUDIO track, 150 * 2,048 = 307,200 bytes in a MODE1
            // track.
            gap.length = blocks
                * (gap.samples ? kTocSamplesPerBlock
                               : CTocSheet::BlockSize(track.mode, track.subChannel));
            addPiece(track, gap, "PREGAP");
            // Places the start after the first piece, the pregap. The line set with it makes
            // readMark refuse a later START.
            track.startAfter = 1;
            track.startLine = line;
        }
        bool data = false;
        // START and END count as data here, so a track of marks alone passes; checkMarks refuses
        // it later because it has no blocks.
        while (readPieceOrMark(track))
            data = true;
        if (!data)
            unexpected(LocalText("slx.CTocSheet.WantData",
                                 "the track's data (FILE, AUDIOFILE, DATAFILE, FIFO, SILENCE, "
                                 "ZERO, START or END)"));
        while (isWord("INDEX")) {
            const int line = m_lexer.Take().line;
            if (track.indexes.size() == kTocMaxIndexes)
                fail("slx.CTocSheet.TooManyIndexes",
                     "Line %LINE% of the toc file \"%FILE%\" gives a 99th INDEX for one track; a "
                     "track holds 98 at most.",
                     line);
            track.indexes.emplace_back(takeTime(), line);
        }
        if (!is(TocToken::Kind::End) && !isWord("TRACK"))
            misplaced(false);
        return track;
    }

    /// Silence in an audio track, zero data of the track's mode in another.
    static Piece zeroPiece(const Track& track, int line)
    {
        Piece piece;
        piece.source = Piece::Source::Zero;
        piece.line = line;
        piece.mode = track.mode;
        piece.subChannel = track.subChannel;
        // Sound is counted in samples only in a plain audio track; with sub-channel data each
        // block holds 96 bytes more than the sound, and the length is counted in bytes.
        piece.samples = track.mode == Mode::Audio && !track.subChannel;
        return piece;
    }

    /// One piece, START or END at the cursor; false for none.
    bool readPieceOrMark(Track& track)
    {
        if (!is(TocToken::Kind::Word))
            return false;
        const std::string word = upperWord(m_lexer.Peek().text);
        const int line = m_lexer.Peek().line;
        Piece piece;
        piece.line = line;
        piece.mode = track.mode;
        piece.subChannel = track.subChannel;
        if (word == "FILE" || word == "AUDIOFILE") {
            m_lexer.Take();
            piece.name = takeText();
            piece.samples = true;
            piece.wave = true;
            if (isWord("SWAP"))
                m_lexer.Take();
            // The order of the calls is the order in the file: an optional "#" with a byte offset,
            // the start, which is required, and an optional length. In FILE "a.wav" 0 1:0:0 the 0
            // is the start and the time is the length.
            piece.offset = takeOffset();
            piece.start = takeSamples();
            if (is(TocToken::Kind::Number))
                piece.length = takeSamples();
            requireSoundTrack(track, word, line);
        } else if (word == "DATAFILE") {
            m_lexer.Take();
            piece.name = takeText();
            piece.wave = track.mode == Mode::Audio;
            piece.offset = takeOffset();
            if (is(TocToken::Kind::Number))
                piece.length = takeBytes(track.mode, track.subChannel);
        } else if (word == "FIFO") {
            m_lexer.Take();
            piece.source = Piece::Source::Stream;
            piece.name = takeText();
            piece.length = takeBytes(track.mode, track.subChannel);
        } else if (word == "SILENCE") {
            m_lexer.Take();
            piece = zeroPiece(track, line);
            piece.samples = true;
            piece.length = takeSamples();
            requireSoundTrack(track, word, line);
        } else if (word == "ZERO") {
            m_lexer.Take();
            piece = zeroPiece(track, line);
            // ZERO counts as data even in an audio track, so one track cannot hold both ZERO and
            // SILENCE. Its mode may differ from the track's, and its length is measured in blocks
            // of its own mode.
            piece.samples = false;
            if (is(TocToken::Kind::Word)
                && parseTrackMode(upperWord(m_lexer.Peek().text), piece.mode, true))
                m_lexer.Take();
            if (isWord("RW") || isWord("RW_RAW")) {
                m_lexer.Take();
                piece.subChannel = true;
            }
            piece.length = takeBytes(piece.mode, piece.subChannel);
        } else if (word == "START" || word == "END") {
            m_lexer.Take();
            readMark(track, word == "START", line);
            return true;
        } else {
            return false;
        }
        // The name "-" stands for a stream, whose size cannot be measured. This comes before the
        // next test, so a length of 0 given for it stays 0 and is refused by addPiece, whereas for
        // a file 0 becomes -1, the rest of the file.
        if (piece.source == Piece::Source::File && piece.name == "-")
            piece.source = Piece::Source::Stream;
        if (piece.length == 0 && piece.source == Piece::Source::File)
            piece.length = -1;
        addPiece(track, piece, word);
        return true;
    }

    /// Throws where `track` cannot hold the sound the statement `word` gives.
    void requireSoundTrack(const Track& track, const std::string& word, int line) const
    {
        if (track.mode != Mode::Audio || track.subChannel)
            fail("slx.CTocSheet.SoundInDataTrack",
                 "Line %LINE% of the toc file \"%FILE%\" gives %TEXT% in a track of data or of "
                 "sub-channel data; it belongs in an AUDIO track.",
                 line, wxString::FromUTF8(word));
    }

    int64_t takeOffset()
    {
        if (!is(TocToken::Kind::Hash))
            return 0;
        m_lexer.Take();
        return takeNumber(LocalText("slx.CTocSheet.WantNumber", "a number"));
    }

    void readMark(Track& track, bool start, int line)
    {
        int64_t& at = start ? track.start : track.end;
        int& after = start ? track.startAfter : track.endAfter;
        int& markLine = start ? track.startLine : track.endLine;
        if (markLine != 0)
            fail("slx.CTocSheet.MarkTwice",
                 "Line %LINE% of the toc file \"%FILE%\" gives a second %TEXT% for one track "
                 "(PREGAP sets its START).",
                 line, start ? "START" : "END");
        markLine = line;
        // With a time, `at` holds the blocks from the track's beginning and `after` is -1; without
        // one, `after` holds how many pieces come before the mark. The blocks of the second form
        // are known only once the files are measured, so LayOut works them out.
        if (is(TocToken::Kind::Number)) {
            at = takeTime();
            after = -1;
        } else {
            at = -1;
            after = int(track.pieces.size());
        }
    }

    /// Adds `piece` given by the statement `word`, refusing pieces of no length and sound mixed
    /// with data in one track.
    void addPiece(Track& track, const Piece& piece, const std::string& word)
    {
        if (piece.length == 0)
            fail("slx.CTocSheet.NoLength",
                 "Line %LINE% of the toc file \"%FILE%\" gives %TEXT% a length of 0.", piece.line,
                 wxString::FromUTF8(word));
        // Comparing with the first piece is enough, as each piece added since passed the same
        // test. runBlocks relies on it: it takes the unit of a whole run from the run's first
        // piece.
        if (!track.pieces.empty() && track.pieces.front().samples != piece.samples)
            fail("slx.CTocSheet.Mixed",
                 "Line %LINE% of the toc file \"%FILE%\" gives %TEXT% in a track whose other "
                 "pieces are of the other kind: FILE, AUDIOFILE, SILENCE and an audio track's "
                 "PREGAP give sound, DATAFILE and ZERO data, and one track holds one kind.",
                 piece.line, wxString::FromUTF8(word));
        track.pieces.push_back(piece);
    }

    const std::filesystem::path& m_sheet;
    TocLexer m_lexer;
};

/// The blocks of pieces `[begin, end)` of a track: each run of pieces of one mode padded to
/// whole blocks. `units` gives each piece's length.
int64_t runBlocks(const Track& track, const std::vector<int64_t>& units, size_t begin, size_t end)
{
    int64_t blocks = 0;
    for (size_t at = begin; at < end;) {
        const Piece& first = track.pieces[at];
        const int64_t block = first.samples ? kTocSamplesPerBlock
                                            : CTocSheet::BlockSize(first.mode, first.subChannel);
        int64_t sum = 0;
        for (; at < end && track.pieces[at].mode == first.mode
             && track.pieces[at].subChannel == first.subChannel;
             ++at)
            sum += units[at - begin];
        // Rounds up the run, not each piece: 300 and 200 samples make 500, so (500 + 587) / 588 =
        // 1 block, where padding each alone would give 2. A change of mode starts a new run and so
        // a new block.
        blocks += (sum + block - 1) / block;
    }
    return blocks;
}

} // namespace

CTocSheet CTocSheet::Read(const std::filesystem::path& sheet)
{
    return CTocSheet(sheet, ReadSheetText(SheetKind::Toc, sheet));
}

std::vector<std::filesystem::path> CTocSheet::ScanFiles(const std::filesystem::path& sheet)
{
    std::vector<std::filesystem::path> files;
    try {
        // Each file piece adds an entry, so a file read by two pieces is listed twice. A toc file
        // that Read refuses with CDiscAccessError gives an empty list instead of an error; other
        // exceptions pass through.
        const CTocSheet toc = Read(sheet);
        for (const Track& track : toc.GetTracks())
            for (const Piece& piece : track.pieces)
                if (piece.source == Piece::Source::File)
                    files.push_back(toc.Locate(piece.name));
    } catch (const CDiscAccessError&) {
    }
    return files;
}

CTocSheet::CTocSheet(const std::filesystem::path& sheet, const std::string& text) : m_path(sheet)
{
    // The parser keeps a reference to the path it is given. Its Read throws when the text names no
    // track, so a finished object has at least one, on which Disc relies.
    TocParser(m_path, text).Read(m_tracks, m_discTexts);
}

std::filesystem::path CTocSheet::Locate(const std::string& name) const
{
    return LocateSheetName(m_path, name, DiscTextUtf8(name));
}

std::string CTocSheet::DisplayPath(const std::string& name) const
{
    return SheetFilePathText(m_path, name, DiscTextUtf8(name));
}

int CTocSheet::BlockSize(Mode mode, bool subChannel)
{
    // Audio and the raw modes keep the full 2,352 bytes through the default case. The other modes
    // hold only a part of the sector, and sub-channel data adds 96 bytes to any of them, which
    // makes 2,448 at most.
    int size = 2352;
    switch (mode) {
    case Mode::Mode0:
    case Mode::Mode2:
    case Mode::Mode2FormMix:
        size = 2336;
        break;
    case Mode::Mode1:
    case Mode::Mode2Form1:
        size = 2048;
        break;
    case Mode::Mode2Form2:
        size = 2324;
        break;
    default:
        break;
    }
    return size + (subChannel ? 96 : 0);
}

std::vector<int64_t> CTocSheet::MeasurePieces() const
{
    std::vector<int64_t> bytes;
    for (const Track& track : m_tracks) {
        for (const Piece& piece : track.pieces) {
            // Pieces without a file get 0, so that the list has one entry for each piece, in the
            // order in which LayOut counts through it.
            bytes.push_back(piece.source == Piece::Source::File ? MeasureSheetFile(
                                {SheetKind::Toc, m_path, piece.line}, Locate(piece.name),
                                DisplayPath(piece.name), std::string(), piece.wave, piece.offset)
                                                                : 0);
        }
    }
    return bytes;
}

int64_t CTocSheet::pieceLength(const Track& track, const Piece& piece, int64_t bytes) const
{
    // A sample takes 4 bytes, two channels of 16 bits; 1 to 3 bytes left over at the end of a
    // sound file are not counted.
    const int64_t held = piece.samples ? bytes / 4 : bytes;
    const wxString name = wxString::FromUTF8(DisplayPath(piece.name));
    if (piece.source == Piece::Source::File && bytes < 0)
        FailSheetLine(LocalText("slx.CTocSheet.OffsetPastEnd",
                                "Line %LINE% of the toc file \"%FILE%\" reads \"%NAME%\" from byte "
                                "%TEXT%, past its end."),
                      m_path, piece.line, wxString::Format("%lld", (long long)piece.offset), name);
    if (piece.source == Piece::Source::Stream && piece.length < 0)
        FailSheetLine(LocalText("slx.CTocSheet.StreamLength",
                                "Line %LINE% of the toc file \"%FILE%\" reads \"%NAME%\" without "
                                "giving its length, which cannot be known before it is read."),
                      m_path, piece.line, wxString(), name);
    int64_t length = piece.length;
    if (piece.source == Piece::Source::File) {
        // A start exactly at the end fails here only if no length is given. With a length, the
        // test below for more than the file holds refuses it, since addPiece let no length of 0
        // through.
        if (piece.start >= held && (piece.length < 0 || piece.start > held))
            FailSheetLine(LocalText("slx.CTocSheet.StartPastEnd",
                                    "Line %LINE% of the toc file \"%FILE%\" reads \"%NAME%\" from "
                                    "sample %TEXT%, past the end of its sound."),
                          m_path, piece.line, wxString::Format("%lld", (long long)piece.start),
                          name);
        // A piece without a length reads to the end: 588,000 samples from a start of 88,200 leave
        // 499,800, or 850 blocks.
        if (length < 0)
            length = held - piece.start;
        if (length > held - piece.start)
            FailSheetLine(LocalText("slx.CTocSheet.LongerThanFile",
                                    "Line %LINE% of the toc file \"%FILE%\" reads more of "
                                    "\"%NAME%\" than it holds."),
                          m_path, piece.line, wxString(), name);
    }
    // A piece this long ends past every disc: refused before sums could overflow.
    const int64_t block =
        piece.samples ? kTocSamplesPerBlock : BlockSize(piece.mode, piece.subChannel);
    if (length / block > kMaxSheetBlocks)
        FailSheet({SheetKind::Toc, m_path, track.line}, SheetFault::OverHours);
    return length;
}

void CTocSheet::checkMarks(const Track& track, int64_t blocks, int64_t start, int64_t end) const
{
    // Comes first, since with no blocks the test of the start would fail as well and name the line
    // of a mark that may not have been given.
    if (blocks == 0)
        FailSheetLine(LocalText("slx.CTocSheet.EmptyTrack",
                                "Line %LINE% of the toc file \"%FILE%\" starts a track that holds "
                                "no audio or data."),
                      m_path, track.line);
    if (start >= blocks)
        FailSheetLine(LocalText("slx.CTocSheet.StartPastTrack",
                                "Line %LINE% of the toc file \"%FILE%\" places the track's start "
                                "at %TEXT%, at or past the end of the track."),
                      m_path, track.startLine, SheetTime(start));
    // Index times count from the track's start, not from its pregap. With 1,000 blocks and a start
    // of 150, an index may lie at 1 to 849.
    for (const auto& [index, line] : track.indexes) {
        if (index == 0 || index >= blocks - start)
            FailSheetLine(LocalText("slx.CTocSheet.IndexOutside",
                                    "Line %LINE% of the toc file \"%FILE%\" places an index at "
                                    "%TEXT%, at the start of its track or past its end."),
                          m_path, line, SheetTime(index));
    }
    // In a track of 1,000 blocks with its start at 150, END may be 0 or 151 to 999. It is only
    // checked: LayOut still ends the track at its last block.
    if (track.endLine && (end >= blocks || (end != 0 && end <= start)))
        FailSheetLine(LocalText("slx.CTocSheet.EndOutside",
                                "Line %LINE% of the toc file \"%FILE%\" places the track's END at "
                                "%TEXT%, within its pregap or past its end."),
                      m_path, track.endLine, SheetTime(end));
}

std::vector<SheetExtent> CTocSheet::LayOut(const std::vector<int64_t>& pieceBytes) const
{
    std::vector<SheetExtent> extents;
    int64_t disc = 0;
    size_t measured = 0;
    for (const Track& track : m_tracks) {
        std::vector<int64_t> units;
        // The sizes have to come from MeasurePieces of the same sheet, as they are matched by
        // position alone; `at` throws if the list is too short. pieceLength refuses overlong
        // pieces before runBlocks adds them up.
        for (const Piece& piece : track.pieces)
            units.push_back(pieceLength(track, piece, pieceBytes.at(measured++)));
        const int64_t blocks = runBlocks(track, units, 0, units.size());
        // A mark without a time lies at the end of the pieces before it, padded to whole blocks:
        // after one piece of 300 samples it is at block 1.
        const auto startOf = [&](int64_t at, int after) {
            return after < 0 ? at : runBlocks(track, units, 0, size_t(after));
        };
        const int64_t start = track.startLine ? startOf(track.start, track.startAfter) : 0;
        checkMarks(track, blocks, start, track.endLine ? startOf(track.end, track.endAfter) : 0);
        if (disc + blocks > kMaxSheetBlocks)
            FailSheet({SheetKind::Toc, m_path, track.line}, SheetFault::OverHours);
        // The extent leaves the pregap out, but `disc` counts it. After a first track of 1,000
        // blocks without a pregap, a second of 1,000 with 150 of pregap starts at 1,150 and is 850
        // long, and the third track's blocks begin at 2,000.
        extents.push_back({int(disc + start), int(blocks - start), track.mode == Mode::Audio});
        disc += blocks;
    }
    return extents;
}

SheetDisc CTocSheet::Disc() const
{
    SheetDisc disc;
    disc.kind = SheetKind::Toc;
    disc.sheet = m_path;
    // Has to come before the pieces are looked at below: LayOut throws for a track without blocks,
    // so the first track has a first piece by then.
    disc.tracks = LayOut(MeasurePieces());
    // The disc's own texts come first, so those at index i belong to track i, counted from 1.
    disc.texts.push_back(m_discTexts);
    for (const Track& track : m_tracks)
        disc.texts.push_back(track.texts);
    // A data track first holds the disc's file system, read from its file where the track's
    // data starts the file.
    const Track& first = m_tracks.front();
    const Piece& piece = first.pieces.front();
    disc.dataFirst = first.mode != Mode::Audio;
    // With a pregap or an offset, the track's data would not begin at the head of the file, and no
    // file system is named. A block size other than 2,048 means that the sectors hold more than
    // the file system's own data: MODE1 gives false here, MODE1_RAW true.
    if (disc.dataFirst && disc.tracks.front().start == 0 && piece.source == Piece::Source::File
        && piece.offset == 0) {
        disc.fileSystem = Locate(piece.name);
        disc.rawSectors = BlockSize(piece.mode, piece.subChannel) != 2048;
    }
    return disc;
}

} // namespace slx
