// Substrings, editing, tokens, strip and trim, replacing every match and case conversion of
// CString.
#include "framework/core/CString.h"

#include "framework/core/CLatin1String.h"
#include "framework/core/StringAlgorithms.h"
#include "framework/core/UnicodeTables.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace tovu {

using namespace stringcore;

namespace {

/// What strip and trim give when nothing remains: a new empty Latin-1 string, not the null one.
void emptyLatin1(P<IString>& result)
{
    // The buffer is static because the string is created in reference mode and may live long after
    // this function returns.
    static const char kEmpty[1] = {0};
    result = adopt<IString>(new CLatin1String(0, kEmpty, CString::StorageMode::reference));
}

// Gives the characters from `from` up to but not including `to`. Both ends are clamped first, so
// the order test below compares positions inside the string.
void substringOf(P<IString>& result, const CString& s, Position from, Position to)
{
    from = clampStart(s, from);
    to = clampStart(s, to);
    // A reversed range becomes an empty one at `from` instead of failing: from 5 to 2 is treated
    // as from 5 to 5. Index and byte offset are both tested, because a Position carries both and
    // neither may run backwards in the slice.
    if (to.index < from.index || to.byteOffset < from.byteOffset)
        to = from;
    makeSlice(result, s, from, to);
}

// Texts whose bytes are already right for the receiver are copied as they are: a string of
// the receiver's encoding whose bytes all form characters, and ASCII for UTF-8 and every
// 8-bit text for Latin-1.
void replaceText(P<IString>& result, const CString& s, Position pos, int count, const IString* text)
{
    const uint32_t id = s.getEncodingID();
    // The encodings are compared first, so the scan of all bytes in checkWellFormed runs only when
    // a direct copy is possible at all. Badly formed bytes take the decoding path instead of being
    // copied into the result.
    if (text->getEncodingID() == id
        && checkWellFormed(text->getData(), text->getByteLength(), s.getRawEncoding())) {
        // The byte length and the character count are passed separately, since they differ as soon
        // as a character takes more than one byte.
        replaceCoreBytes(result, s, pos, count, text->getData(), text->getByteLength(),
                         text->getLength());
        return;
    }
    // The false means that the text is not folded: inserted characters must keep their case.
    replaceCore(result, s, pos, count, decode(text, false));
}

void replaceText(P<IString>& result, const CString& s, Position pos, int count, const char* text)
{
    const uint32_t id = s.getEncodingID();
    // Only for these two encodings can the bytes of a plain char text be used as they stand; other
    // receivers need the text decoded and encoded again.
    if (id == kLatin1EncodingID || id == kUTF8EncodingID) {
        const size_t length = std::strlen(text);
        const auto* bytes = reinterpret_cast<const unsigned char*>(text);
        // In Latin-1 each byte is a character, so no scan is needed. In UTF-8 that holds only
        // below 0x80: a byte such as 0xE9 stands for é in Latin-1 but is no complete character in
        // UTF-8, so one such byte sends the whole text to decode.
        if (id == kLatin1EncodingID
            || std::all_of(bytes, bytes + length, [](unsigned char b) { return b < 0x80; })) {
            // The length is given twice, as bytes and as characters, because on this path each
            // byte is exactly one character.
            replaceCoreBytes(result, s, pos, count, bytes, static_cast<int>(length),
                             static_cast<int>(length));
            return;
        }
    }
    replaceCore(result, s, pos, count, decode(text, false));
}

void replaceText(P<IString>& result, const CString& s, Position pos, int count,
                 const char16_t* text)
{
    // UTF-16 text has no direct byte copy here and is decoded for each receiver.
    replaceCore(result, s, pos, count, decode(text, false));
}

/// The token from `pos` up to `found` (the end when nothing was found); `pos` moves to
/// `after`, or becomes invalid after the last token.
void takeToken(P<IString>& result, const CString& s, Position& pos, Position start, Position found,
               Position after)
{
    // Without a further separator the token reaches to the end of the string. The separator itself
    // is never part of the token.
    makeSlice(result, s, start, found.isValid() ? found : endOf(s));
    // Splitting "a,b" at the comma gives "a" and moves `pos` to 2, then gives "b" and makes `pos`
    // invalid; the next call gives null. For "a," the second token is empty, because `pos` is
    // still valid at the end of the string.
    pos = found.isValid() ? after : Position::invalid();
}

// An empty separator matches nothing, so the rest of the string is one token and a loop over
// the tokens ends.
template <class T>
void tokenByText(P<IString>& result, const CString& s, Position& pos, const T& separator, bool fold)
{
    // An invalid `pos` means that the last token was already handed out. The result is then null,
    // which a caller can tell from an empty token between two separators.
    if (!pos.isValid()) {
        result = nullptr;
        return;
    }
    const Position start = clampStart(s, pos);
    // The separator is folded once here; the searcher gets the same flag so that the characters of
    // the string are treated alike.
    CodePointBuffer text = decode(separator, fold);
    Position found = Position::invalid();
    Position after = Position::invalid();
    if (!text.empty()) {
        // The buffer is moved into the searcher, so `text` must not be used after this line.
        TextSearcher searcher(s, std::move(text), fold);
        found = searcher.find(start);
        // The end of the match comes from the searcher, as it depends on the characters matched.
        // After a failed search takeToken ignores this value.
        after = searcher.matchEnd();
    }
    takeToken(result, s, pos, start, found, after);
}

void tokenByChar(P<IString>& result, const CString& s, Position& pos, CodePoint separator,
                 bool fold)
{
    // As in tokenByText, null marks the end of the tokens.
    if (!pos.isValid()) {
        result = nullptr;
        return;
    }
    const Position start = clampStart(s, pos);
    const Position found = findCharCore(s, separator, start, fold);
    // The next token begins one character after the separator. `advance` is called only for a real
    // match, since there is no position to move on from otherwise.
    takeToken(result, s, pos, start, found, found.isValid() ? advance(s, found, 1) : found);
}

template <class T>
void tokenByAny(P<IString>& result, const CString& s, Position& pos,
                const TTerminatedArray<T>& list, int* which, bool fold)
{
    // Past the last token `which` is set to -1, so it does not keep the value of an earlier call.
    // It may be null when the caller does not care.
    if (!pos.isValid()) {
        result = nullptr;
        if (which)
            *which = -1;
        return;
    }
    const Position start = clampStart(s, pos);
    AnySearcher searcher(s, decodeList(list, fold), fold, true);
    Position after;
    // The separators in the list may have different lengths, so the search reports both which one
    // matched and where that match ends; moving on by one character, as for a single separator
    // character, would not be enough.
    const Position found = searcher.find(start, which, &after);
    takeToken(result, s, pos, start, found, after);
}

template <class T>
void tokenBySet(P<IString>& result, const CString& s, Position& pos, const TTerminatedArray<T>& set,
                int* which, bool fold)
{
    // Same end state as in tokenByAny: a null result, and -1 in `which` if it was given.
    if (!pos.isValid()) {
        result = nullptr;
        if (which)
            *which = -1;
        return;
    }
    const Position start = clampStart(s, pos);
    // Each member of the set is a single character, so the search only has to give the place of
    // the separator and, through `which`, the member found.
    const Position found = findFirstOfCore(s, SetMatcher(set, fold), start, which);
    takeToken(result, s, pos, start, found, found.isValid() ? advance(s, found, 1) : found);
}

/// Removes the characters that `skip` accepts at the start and/or the end. The result is a
/// slice, also when nothing was removed.
template <class Skip>
void stripCore(P<IString>& result, const CString& s, Skip skip, bool leading, bool trailing)
{
    // A default Position is the start of the string, which is the right value when the leading
    // side is left alone.
    Position first;
    if (leading) {
        first = skipForward(s, skip);
        // An invalid position means that `skip` accepted the whole string, so nothing is left and
        // the trailing side need not be looked at.
        if (!first.isValid()) {
            emptyLatin1(result);
            return;
        }
    }
    // The end is exclusive, and stays at the end of the string when the trailing side is left
    // alone.
    Position last = endOf(s);
    if (trailing) {
        const Position kept = skipBackward(s, skip);
        if (!kept.isValid()) {
            emptyLatin1(result);
            return;
        }
        // skipBackward gives the last character that stays, so the exclusive end is one further.
        // For two spaces, "ab" and a space, `first` is 2, `kept` is 3 and `last` is 4. Both scans
        // use the same `skip`, so the character at `first` also stops the backward scan and `last`
        // cannot fall before it.
        last = advance(s, kept, 1);
    }
    makeSlice(result, s, first, last);
}

void stripChar(P<IString>& result, const CString& s, CodePoint c, bool fold, bool leading,
               bool trailing)
{
    // The character is folded once, and the lambda folds each character of the string, so both
    // sides are compared in the same form.
    c = foldIf(c, fold);
    stripCore(
        result, s, [c, fold](CodePoint x) { return foldIf(x, fold) == c; }, leading, trailing);
}

template <class T>
void trimSet(P<IString>& result, const CString& s, const TTerminatedArray<T>& set, bool fold,
             bool leading, bool trailing)
{
    // One matcher serves both ends. The lambda holds it by reference, which is fine because
    // stripCore calls it only before returning. Folding is left to the matcher, so the lambda
    // passes characters unchanged.
    const SetMatcher matcher(set, fold);
    stripCore(
        result, s, [&matcher](CodePoint x) { return matcher.indexOf(x) >= 0; }, leading, trailing);
}

/// Every occurrence of `text`, without overlap; an empty text has none.
void findTextMatches(const CString& s, const CodePointBuffer& text, bool fold,
                     std::vector<Match>& matches)
{
    // Leaves `matches` as it is. An empty text would match without moving forward, and the loops
    // below would never end.
    if (text.empty())
        return;
    TextSearcher searcher(s, text, fold);
    // When the searcher can work on encoded bytes, each match has the same byte length and the
    // same number of characters, so both are known in advance and no Position has to be tracked.
    if (searcher.searchesBytes()) {
        const int bytes = searcher.encodedLength();
        // Each search resumes at the end of the previous match, which keeps matches apart and in
        // ascending order. In "aaaa" the text "aa" is found at bytes 0 and 2, not at 1.
        for (int at = searcher.findBytes(0); at >= 0; at = searcher.findBytes(at + bytes))
            matches.push_back({at, at + bytes, text.size()});
        return;
    }
    // The search by characters takes the end of each match from the searcher, because upper and
    // lower case forms of a character can differ in encoded length.
    for (Position pos = searcher.find({}); pos.isValid();
         pos = searcher.find(searcher.matchEnd())) {
        const Position end = searcher.matchEnd();
        // A Match holds the first byte, the byte after the last, and the number of characters
        // covered.
        matches.push_back({pos.byteOffset, end.byteOffset, end.index - pos.index});
    }
}

template <class T>
void replaceAllText(P<IString>& result, const CString& s, const T& from, const T& to, bool fold)
{
    // Only the text to look for is folded. The replacement is decoded without folding, so it
    // appears in the result with its own case.
    const CodePointBuffer text = decode(from, fold);
    // The finder works on the string it is handed, not on `s` directly, so the byte offsets it
    // records belong to the string that replaceMatches searches.
    replaceMatches(
        result, s,
        [&](const CString& str, std::vector<Match>& matches) {
            findTextMatches(str, text, fold, matches);
        },
        decode(to, false));
}

void replaceAllChar(P<IString>& result, const CString& s, CodePoint from, CodePoint to, bool fold)
{
    CodePointBuffer text;
    // findTextMatches expects a text that is already folded. Where replaceAllText gets that from
    // decode, here it has to be done by hand.
    text.push(foldIf(from, fold));
    CodePointBuffer replacement;
    // The replacement character is not folded, so its case survives.
    replacement.push(to);
    replaceMatches(
        result, s,
        [&](const CString& str, std::vector<Match>& matches) {
            findTextMatches(str, text, fold, matches);
        },
        replacement);
}

// Shared body of replaceAny and replaceAnyNoCase: each occurrence of any text in the list gives
// way to the same replacement.
template <class T, class R>
void replaceAnyText(P<IString>& result, const CString& s, const TTerminatedArray<T>& list,
                    const R& replacement, bool fold)
{
    // The list is decoded once, outside the finder. The finder refers to it, so it must live until
    // replaceMatches returns.
    const std::vector<CodePointBuffer> texts = decodeList(list, fold);
    auto finder = [&](const CString& str, std::vector<Match>& matches) {
        AnySearcher searcher(str, texts, fold, true);
        Position end;
        // Each search stores the end of its match in `end`, and the next one begins there, so
        // matches do not overlap. Which text matched is not needed, hence the nullptr.
        for (Position pos = searcher.find({}, nullptr, &end); pos.isValid();
             pos = searcher.find(end, nullptr, &end)) {
            // The match has to be recorded before the loop header searches again, because that
            // search overwrites `end`.
            matches.push_back({pos.byteOffset, end.byteOffset, end.index - pos.index});
        }
    };
    replaceMatches(result, s, finder, decode(replacement, false));
}

// Wraps a single character as a text, so that the CodePoint overloads of replaceAnyOf can share
// replaceAnyOfSet with those that take a string.
CodePointBuffer oneChar(CodePoint c)
{
    CodePointBuffer buffer;
    buffer.push(c);
    return buffer;
}

template <class T>
void replaceAnyOfSet(P<IString>& result, const CString& s, const TTerminatedArray<T>& set,
                     const CodePointBuffer& replacement, bool fold)
{
    // The matcher is built once and held by reference in the finder, so it has to outlive the call
    // to replaceMatches below.
    const SetMatcher matcher(set, fold);
    auto finder = [&matcher](const CString& str, std::vector<Match>& matches) {
        // Set members are single characters, so one pass with a reader is enough and no searcher
        // is needed.
        StringReader reader = readString(str);
        while (reader.next()) {
            if (matcher.indexOf(reader.current()) >= 0) {
                const Position pos = reader.currentPosition();
                // The character count is always 1, while the byte range depends on the encoding: é
                // in UTF-8 covers two bytes. Neighbouring matches stay separate, so replacing ";"
                // by "-" turns "a;;b" into "a--b".
                matches.push_back({pos.byteOffset, reader.positionAfterCurrent().byteOffset, 1});
            }
        }
    };
    replaceMatches(result, s, finder, replacement);
}

} // namespace

void CString::substring(P<IString>& result, Position from, Position to) const
{
    substringOf(result, *this, from, to);
}

// `toIndex` is exclusive: 1 and 3 select "bc" from "abcd". Both indexes become positions first and
// are clamped in substringOf.
void CString::substring(P<IString>& result, int fromIndex, int toIndex) const
{
    substringOf(result, *this, positionOfIndex(*this, fromIndex), positionOfIndex(*this, toIndex));
}

// Appending is a replacement of zero characters at the end, so it shares the choice between
// copying bytes and decoding with replace.
void CString::append(P<IString>& result, const char16_t* text) const
{
    replaceText(result, *this, endOf(*this), 0, text);
}

void CString::append(P<IString>& result, const char* text) const
{
    replaceText(result, *this, endOf(*this), 0, text);
}

void CString::append(P<IString>& result, const IString* text) const
{
    replaceText(result, *this, endOf(*this), 0, text);
}

// Prepending replaces zero characters at the default Position, the start of the string.
void CString::prepend(P<IString>& result, const char16_t* text) const
{
    replaceText(result, *this, Position(), 0, text);
}

void CString::prepend(P<IString>& result, const char* text) const
{
    replaceText(result, *this, Position(), 0, text);
}

void CString::prepend(P<IString>& result, const IString* text) const
{
    replaceText(result, *this, Position(), 0, text);
}

// The start is clamped here because replaceText passes its position on as it is; append and
// prepend need no clamping, since they use the two ends of the string.
void CString::replace(P<IString>& result, Position start, int count, const char16_t* text) const
{
    replaceText(result, *this, clampStart(*this, start), count, text);
}

// The index is turned into a Position before clamping, as clampStart works on positions.
void CString::replace(P<IString>& result, int startIndex, int count, const char16_t* text) const
{
    replaceText(result, *this, clampStart(*this, positionOfIndex(*this, startIndex)), count, text);
}

void CString::replace(P<IString>& result, Position start, int count, const char* text) const
{
    replaceText(result, *this, clampStart(*this, start), count, text);
}

void CString::replace(P<IString>& result, int startIndex, int count, const char* text) const
{
    replaceText(result, *this, clampStart(*this, positionOfIndex(*this, startIndex)), count, text);
}

void CString::replace(P<IString>& result, Position start, int count, const IString* text) const
{
    replaceText(result, *this, clampStart(*this, start), count, text);
}

void CString::replace(P<IString>& result, int startIndex, int count, const IString* text) const
{
    replaceText(result, *this, clampStart(*this, positionOfIndex(*this, startIndex)), count, text);
}

// `pos` carries the state between calls. Start with a default Position and call until the result
// is null; nothing else is remembered, so the string can be split by several callers at once, each
// with its own `pos`.
void CString::nextToken(P<IString>& result, Position& pos, const char16_t* separator) const
{
    tokenByText(result, *this, pos, separator, false);
}

void CString::nextToken(P<IString>& result, Position& pos, const char* separator) const
{
    tokenByText(result, *this, pos, separator, false);
}

void CString::nextToken(P<IString>& result, Position& pos, const IString* separator) const
{
    tokenByText(result, *this, pos, separator, false);
}

// A single character as separator needs no decoding and no searcher.
void CString::nextToken(P<IString>& result, Position& pos, CodePoint separator) const
{
    tokenByChar(result, *this, pos, separator, false);
}

void CString::nextTokenNoCase(P<IString>& result, Position& pos, const char16_t* separator) const
{
    tokenByText(result, *this, pos, separator, true);
}

void CString::nextTokenNoCase(P<IString>& result, Position& pos, const char* separator) const
{
    tokenByText(result, *this, pos, separator, true);
}

void CString::nextTokenNoCase(P<IString>& result, Position& pos, const IString* separator) const
{
    tokenByText(result, *this, pos, separator, true);
}

void CString::nextTokenNoCase(P<IString>& result, Position& pos, CodePoint separator) const
{
    tokenByChar(result, *this, pos, separator, true);
}

// The separators are whole texts here, whereas nextTokenOf takes a set of single characters.
void CString::nextTokenAny(P<IString>& result, Position& pos, const WList& separators,
                           int* which) const
{
    tokenByAny(result, *this, pos, separators, which, false);
}

void CString::nextTokenAny(P<IString>& result, Position& pos, const CList& separators,
                           int* which) const
{
    tokenByAny(result, *this, pos, separators, which, false);
}

void CString::nextTokenAny(P<IString>& result, Position& pos, const SList& separators,
                           int* which) const
{
    tokenByAny(result, *this, pos, separators, which, false);
}

// Each character of the set separates on its own, so two in a row give an empty token between
// them.
void CString::nextTokenOf(P<IString>& result, Position& pos, const WSet& separators,
                          int* which) const
{
    tokenBySet(result, *this, pos, separators, which, false);
}

void CString::nextTokenOf(P<IString>& result, Position& pos, const CSet& separators,
                          int* which) const
{
    tokenBySet(result, *this, pos, separators, which, false);
}

void CString::nextTokenOf(P<IString>& result, Position& pos, const USet& separators,
                          int* which) const
{
    tokenBySet(result, *this, pos, separators, which, false);
}

// Folding affects only how separators are recognised; the token is cut from the original string
// and keeps its case.
void CString::nextTokenAnyNoCase(P<IString>& result, Position& pos, const WList& separators,
                                 int* which) const
{
    tokenByAny(result, *this, pos, separators, which, true);
}

void CString::nextTokenAnyNoCase(P<IString>& result, Position& pos, const CList& separators,
                                 int* which) const
{
    tokenByAny(result, *this, pos, separators, which, true);
}

void CString::nextTokenAnyNoCase(P<IString>& result, Position& pos, const SList& separators,
                                 int* which) const
{
    tokenByAny(result, *this, pos, separators, which, true);
}

void CString::nextTokenOfNoCase(P<IString>& result, Position& pos, const WSet& separators,
                                int* which) const
{
    tokenBySet(result, *this, pos, separators, which, true);
}

void CString::nextTokenOfNoCase(P<IString>& result, Position& pos, const CSet& separators,
                                int* which) const
{
    tokenBySet(result, *this, pos, separators, which, true);
}

void CString::nextTokenOfNoCase(P<IString>& result, Position& pos, const USet& separators,
                                int* which) const
{
    tokenBySet(result, *this, pos, separators, which, true);
}

// The three flags of stripChar are fold, leading and trailing, in that order. The strip variants
// differ in nothing else.
void CString::strip(P<IString>& result, CodePoint c) const
{
    stripChar(result, *this, c, false, true, true);
}

void CString::stripNoCase(P<IString>& result, CodePoint c) const
{
    stripChar(result, *this, c, true, true, true);
}

void CString::stripLeading(P<IString>& result, CodePoint c) const
{
    stripChar(result, *this, c, false, true, false);
}

void CString::stripLeadingNoCase(P<IString>& result, CodePoint c) const
{
    stripChar(result, *this, c, true, true, false);
}

// With the leading flag off, the slice begins at the start of the string, whatever characters
// stand there.
void CString::stripTrailing(P<IString>& result, CodePoint c) const
{
    stripChar(result, *this, c, false, false, true);
}

void CString::stripTrailingNoCase(P<IString>& result, CodePoint c) const
{
    stripChar(result, *this, c, true, false, true);
}

// Works like strip, but accepts a set of characters instead of one. The flags of trimSet have the
// same order: fold, leading, trailing.
void CString::trim(P<IString>& result, const WSet& set) const
{
    trimSet(result, *this, set, false, true, true);
}

void CString::trim(P<IString>& result, const CSet& set) const
{
    trimSet(result, *this, set, false, true, true);
}

void CString::trim(P<IString>& result, const USet& set) const
{
    trimSet(result, *this, set, false, true, true);
}

void CString::trimNoCase(P<IString>& result, const WSet& set) const
{
    trimSet(result, *this, set, true, true, true);
}

void CString::trimNoCase(P<IString>& result, const CSet& set) const
{
    trimSet(result, *this, set, true, true, true);
}

void CString::trimNoCase(P<IString>& result, const USet& set) const
{
    trimSet(result, *this, set, true, true, true);
}

// Only the leading side is scanned; the slice runs to the end of the string.
void CString::trimLeading(P<IString>& result, const WSet& set) const
{
    trimSet(result, *this, set, false, true, false);
}

void CString::trimLeading(P<IString>& result, const CSet& set) const
{
    trimSet(result, *this, set, false, true, false);
}

void CString::trimLeading(P<IString>& result, const USet& set) const
{
    trimSet(result, *this, set, false, true, false);
}

void CString::trimLeadingNoCase(P<IString>& result, const WSet& set) const
{
    trimSet(result, *this, set, true, true, false);
}

void CString::trimLeadingNoCase(P<IString>& result, const CSet& set) const
{
    trimSet(result, *this, set, true, true, false);
}

void CString::trimLeadingNoCase(P<IString>& result, const USet& set) const
{
    trimSet(result, *this, set, true, true, false);
}

// Only the trailing side is scanned. If each character belongs to the set, the result is the empty
// Latin-1 string, as with the other trim variants.
void CString::trimTrailing(P<IString>& result, const WSet& set) const
{
    trimSet(result, *this, set, false, false, true);
}

void CString::trimTrailing(P<IString>& result, const CSet& set) const
{
    trimSet(result, *this, set, false, false, true);
}

void CString::trimTrailing(P<IString>& result, const USet& set) const
{
    trimSet(result, *this, set, false, false, true);
}

void CString::trimTrailingNoCase(P<IString>& result, const WSet& set) const
{
    trimSet(result, *this, set, true, false, true);
}

void CString::trimTrailingNoCase(P<IString>& result, const CSet& set) const
{
    trimSet(result, *this, set, true, false, true);
}

void CString::trimTrailingNoCase(P<IString>& result, const USet& set) const
{
    trimSet(result, *this, set, true, false, true);
}

// An empty `from` has no occurrences, so nothing is replaced.
void CString::replaceAll(P<IString>& result, const char16_t* from, const char16_t* to) const
{
    replaceAllText(result, *this, from, to, false);
}

void CString::replaceAll(P<IString>& result, const char* from, const char* to) const
{
    replaceAllText(result, *this, from, to, false);
}

void CString::replaceAll(P<IString>& result, const IString* from, const IString* to) const
{
    replaceAllText(result, *this, from, to, false);
}

// Searches for the character as a text of length one, through the same code as the overloads for
// strings.
void CString::replaceAll(P<IString>& result, CodePoint from, CodePoint to) const
{
    replaceAllChar(result, *this, from, to, false);
}

// Matches in either case are replaced by `to` exactly as given; the case of the matched text is
// not carried over.
void CString::replaceAllNoCase(P<IString>& result, const char16_t* from, const char16_t* to) const
{
    replaceAllText(result, *this, from, to, true);
}

void CString::replaceAllNoCase(P<IString>& result, const char* from, const char* to) const
{
    replaceAllText(result, *this, from, to, true);
}

void CString::replaceAllNoCase(P<IString>& result, const IString* from, const IString* to) const
{
    replaceAllText(result, *this, from, to, true);
}

void CString::replaceAllNoCase(P<IString>& result, CodePoint from, CodePoint to) const
{
    replaceAllChar(result, *this, from, to, true);
}

// The list holds whole texts, each of which is replaced as a unit; replaceAnyOf replaces single
// characters instead.
void CString::replaceAny(P<IString>& result, const WList& list, const char16_t* replacement) const
{
    replaceAnyText(result, *this, list, replacement, false);
}

void CString::replaceAny(P<IString>& result, const CList& list, const char* replacement) const
{
    replaceAnyText(result, *this, list, replacement, false);
}

void CString::replaceAny(P<IString>& result, const SList& list, const IString* replacement) const
{
    replaceAnyText(result, *this, list, replacement, false);
}

// The replacement is decoded here, before the shared code, so that replaceAnyOfSet handles strings
// and single characters alike.
void CString::replaceAnyOf(P<IString>& result, const WSet& set, const IString* replacement) const
{
    replaceAnyOfSet(result, *this, set, decode(replacement, false), false);
}

void CString::replaceAnyOf(P<IString>& result, const CSet& set, const IString* replacement) const
{
    replaceAnyOfSet(result, *this, set, decode(replacement, false), false);
}

void CString::replaceAnyOf(P<IString>& result, const USet& set, const IString* replacement) const
{
    replaceAnyOfSet(result, *this, set, decode(replacement, false), false);
}

void CString::replaceAnyOf(P<IString>& result, const WSet& set, CodePoint replacement) const
{
    replaceAnyOfSet(result, *this, set, oneChar(replacement), false);
}

void CString::replaceAnyOf(P<IString>& result, const CSet& set, CodePoint replacement) const
{
    replaceAnyOfSet(result, *this, set, oneChar(replacement), false);
}

void CString::replaceAnyOf(P<IString>& result, const USet& set, CodePoint replacement) const
{
    replaceAnyOfSet(result, *this, set, oneChar(replacement), false);
}

void CString::replaceAnyNoCase(P<IString>& result, const WList& list,
                               const char16_t* replacement) const
{
    replaceAnyText(result, *this, list, replacement, true);
}

void CString::replaceAnyNoCase(P<IString>& result, const CList& list, const char* replacement) const
{
    replaceAnyText(result, *this, list, replacement, true);
}

void CString::replaceAnyNoCase(P<IString>& result, const SList& list,
                               const IString* replacement) const
{
    replaceAnyText(result, *this, list, replacement, true);
}

// The false in decode and the true after it belong to different things: the replacement keeps its
// case, while the set matches without regard to case.
void CString::replaceAnyOfNoCase(P<IString>& result, const WSet& set,
                                 const IString* replacement) const
{
    replaceAnyOfSet(result, *this, set, decode(replacement, false), true);
}

void CString::replaceAnyOfNoCase(P<IString>& result, const CSet& set,
                                 const IString* replacement) const
{
    replaceAnyOfSet(result, *this, set, decode(replacement, false), true);
}

void CString::replaceAnyOfNoCase(P<IString>& result, const USet& set,
                                 const IString* replacement) const
{
    replaceAnyOfSet(result, *this, set, decode(replacement, false), true);
}

void CString::replaceAnyOfNoCase(P<IString>& result, const WSet& set, CodePoint replacement) const
{
    replaceAnyOfSet(result, *this, set, oneChar(replacement), true);
}

void CString::replaceAnyOfNoCase(P<IString>& result, const CSet& set, CodePoint replacement) const
{
    replaceAnyOfSet(result, *this, set, oneChar(replacement), true);
}

void CString::replaceAnyOfNoCase(P<IString>& result, const USet& set, CodePoint replacement) const
{
    replaceAnyOfSet(result, *this, set, oneChar(replacement), true);
}

// Both conversions share convertCaseCore and differ only in the character function they hand to
// it.
void CString::toLowerCase(P<IString>& result) const
{
    convertCaseCore(result, *this, &toLowerCaseChar);
}

void CString::toUpperCase(P<IString>& result) const
{
    convertCaseCore(result, *this, &toUpperCaseChar);
}

} // namespace tovu
