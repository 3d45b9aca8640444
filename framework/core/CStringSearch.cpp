// Search and counting operations of CString.
#include "framework/core/CString.h"

#include "framework/core/StringAlgorithms.h"

#include <type_traits>

namespace tovu {

using namespace stringcore;

namespace {

// Shared by the text overloads of find and findNoCase. The start is clamped once at the top, so
// the length test and the search work from the same position, and callers can pass theirs as it
// came.
template <class T>
Position findText(const CString& s, const T& text, Position start, bool fold)
{
    start = clampStart(s, start);
    // Only the IString and char texts take this shortcut. A char16_t text goes straight to
    // decoding, and a text that is too long is then left to the searcher to miss.
    if constexpr (std::is_same_v<T, const IString*> || std::is_same_v<T, const char*>) {
        // A text longer than the rest of the string is rejected without reading it.
        StringReader reader = readerOf(text);
        // With 10 characters and a start of 7 there are 3 left, so a text of length 5 is rejected.
        // From start 5 the lengths are equal and the search runs.
        if (reader.totalLength() > s.getLength() - start.index)
            return Position::invalid();
    }
    // The fold flag goes both to the decoding of the text and to the searcher. The two must agree,
    // or a folded text would be compared with an unfolded string.
    TextSearcher searcher(s, decode(text, fold), fold);
    return searcher.find(start);
}

// Looks for all entries in one search, unlike findLastAnyText, which searches once per entry. The
// result and `which` both come from the searcher.
template <class T>
Position findAnyText(const CString& s, const TTerminatedArray<T>& list, Position start, int* which,
                     bool fold)
{
    AnySearcher searcher(s, decodeList(list, fold), fold, false);
    return searcher.find(clampStart(s, start), which);
}

// The entries are single characters, not texts, so any one of them is a match by itself. The
// matcher is built anew for each call and is given the fold flag, so the search core needs no flag
// of its own.
template <class T>
Position findFirstOfSet(const CString& s, const TTerminatedArray<T>& set, Position start,
                        int* which, bool fold)
{
    return findFirstOfCore(s, SetMatcher(set, fold), clampStart(s, start), which);
}

// The limit is handed on as it is: unlike the forward searches, nothing is clamped here and no
// length is compared first.
template <class T>
Position findLastText(const CString& s, const T& text, Position limit, bool fold)
{
    return findLastCore(s, decode(text, fold), limit, fold);
}

/// The latest of the entries' last occurrences; on a tie the earlier entry wins.
template <class T>
Position findLastAnyText(const CString& s, const TTerminatedArray<T>& list, Position limit,
                         int* which, bool fold)
{
    // Stays invalid until some entry is found, and is the return value if none is. The separate
    // valid test below is needed because the index of an invalid position should not take part in
    // the comparison.
    Position best = Position::invalid();
    int bestEntry = -1;
    // Each entry is decoded and searched for on its own, so the cost grows with the number of
    // entries.
    for (int i = 0; i < list.getCount(); ++i) {
        const Position found = findLastCore(s, decode(list[i], fold), limit, fold);
        // The strict comparison is what keeps the earlier entry on a tie. With "ab" and "abc" in
        // "xabc" both are found at 1, and entry 0 stays.
        if (found.isValid() && (!best.isValid() || found.index > best.index)) {
            best = found;
            bestEntry = i;
        }
    }
    // The caller may pass null. Otherwise the variable is written in every case, with -1 when
    // nothing was found.
    if (which)
        *which = bestEntry;
    return best;
}

// Mirror of findFirstOfSet, with the same matcher but the limit passed on unclamped.
template <class T>
Position findLastOfSet(const CString& s, const TTerminatedArray<T>& set, Position limit, int* which,
                       bool fold)
{
    return findLastOfCore(s, SetMatcher(set, fold), limit, which);
}

/// Occurrences that do not overlap; an empty text has none.
template <class T>
int countText(const CString& s, const T& text, bool fold)
{
    CodePointBuffer decoded = decode(text, fold);
    // Tested before the move below, while the buffer still holds the decoded text.
    if (decoded.empty())
        return 0;
    TextSearcher searcher(s, std::move(decoded), fold);
    int n = 0;
    // Each search resumes at the end of the last match, not one character after its start, so "aa"
    // occurs twice in "aaaa" and once in "aaa".
    for (Position pos = searcher.find({}); pos.isValid(); pos = searcher.find(searcher.matchEnd()))
        ++n;
    return n;
}

// Walks the string once, with no searcher. The wanted character goes through foldIf before the
// loop and each character of the string inside it, so both sides are compared in the same form.
int countChar(const CString& s, CodePoint c, bool fold)
{
    c = foldIf(c, fold);
    int n = 0;
    StringReader reader = readString(s);
    // The reader stands before the first character at the start, so next must succeed before
    // current is read. An empty string gives 0.
    while (reader.next()) {
        if (foldIf(reader.current(), fold) == c)
            ++n;
    }
    return n;
}

// Counts matches of all entries together, without overlap. For "ab" and "b" in "abb" the result is
// 2, as the "b" inside "ab" is not counted a second time.
template <class T>
int countAnyText(const CString& s, const TTerminatedArray<T>& list, bool fold)
{
    AnySearcher searcher(s, decodeList(list, fold), fold, true);
    int n = 0;
    Position end;
    // Entries can differ in length, so the searcher reports through `end` where the match stopped,
    // and the next search begins there. The end is passed by value as the start and by pointer as
    // the output, so reusing one variable is fine.
    for (Position pos = searcher.find({}, nullptr, &end); pos.isValid();
         pos = searcher.find(end, nullptr, &end)) {
        ++n;
    }
    return n;
}

// Counts characters, each at most once, even if the set lists the same one twice. The matcher is
// built before the loop and reused for each character.
template <class T>
int countOfSet(const CString& s, const TTerminatedArray<T>& set, bool fold)
{
    const SetMatcher matcher(set, fold);
    int n = 0;
    StringReader reader = readString(s);
    while (reader.next()) {
        if (matcher.indexOf(reader.current()) >= 0)
            ++n;
    }
    return n;
}

} // namespace

// The check runs on first demand and its answer is kept: negative means not yet known, 1 well
// formed, 0 not. The kept answer holds only while the bytes and the encoding stay the same.
bool CString::isWellFormed() const
{
    // Relaxed order is enough because the flag stands for itself and publishes no other data. Two
    // threads may both run the check at first, but on the same bytes they store the same answer.
    int8_t known = m_wellFormed.load(std::memory_order_relaxed);
    if (known < 0) {
        known = checkWellFormed(m_data, m_byteLength, m_encoding.get()) ? 1 : 0;
        m_wellFormed.store(known, std::memory_order_relaxed);
    }
    return known == 1;
}

// Single characters bypass findText, so the start has to be clamped here, while the text overloads
// leave that to the helper.
IString::Position CString::find(CodePoint c, Position start) const
{
    return findCharCore(*this, c, clampStart(*this, start), false);
}

// The index is first turned into a Position, then clamped. Keep this order, as clampStart is given
// a Position throughout.
IString::Position CString::find(CodePoint c, int startIndex) const
{
    return findCharCore(*this, c, clampStart(*this, positionOfIndex(*this, startIndex)), false);
}

// The last argument selects case folding; this and the following find overloads pass false, the
// findNoCase ones true.
IString::Position CString::find(const char16_t* text, Position start) const
{
    return findText(*this, text, start, false);
}

// A Position carries a second value beside the index, so a bare index cannot be used as one and
// goes through positionOfIndex first. The int overloads of the text searches below do the same.
IString::Position CString::find(const char16_t* text, int startIndex) const
{
    return findText(*this, text, positionOfIndex(*this, startIndex), false);
}

// Takes the early length test in findText, which the char16_t overloads do not.
IString::Position CString::find(const char* text, Position start) const
{
    return findText(*this, text, start, false);
}

IString::Position CString::find(const char* text, int startIndex) const
{
    return findText(*this, text, positionOfIndex(*this, startIndex), false);
}

// The pointer itself is the template argument, so the text is not copied on the way to findText.
// This overload also gets the early length test.
IString::Position CString::find(const IString* text, Position start) const
{
    return findText(*this, text, start, false);
}

IString::Position CString::find(const IString* text, int startIndex) const
{
    return findText(*this, text, positionOfIndex(*this, startIndex), false);
}

// Differs from find only in the flag, which makes findCharCore ignore case; the start is clamped
// here for the same reason.
IString::Position CString::findNoCase(CodePoint c, Position start) const
{
    return findCharCore(*this, c, clampStart(*this, start), true);
}

IString::Position CString::findNoCase(CodePoint c, int startIndex) const
{
    return findCharCore(*this, c, clampStart(*this, positionOfIndex(*this, startIndex)), true);
}

// The text is folded while it is decoded, once per call, so callers need not prepare it.
IString::Position CString::findNoCase(const char16_t* text, Position start) const
{
    return findText(*this, text, start, true);
}

IString::Position CString::findNoCase(const char16_t* text, int startIndex) const
{
    return findText(*this, text, positionOfIndex(*this, startIndex), true);
}

IString::Position CString::findNoCase(const char* text, Position start) const
{
    return findText(*this, text, start, true);
}

IString::Position CString::findNoCase(const char* text, int startIndex) const
{
    return findText(*this, text, positionOfIndex(*this, startIndex), true);
}

// A text with more characters than are left after the start is rejected before any folding takes
// place.
IString::Position CString::findNoCase(const IString* text, Position start) const
{
    return findText(*this, text, start, true);
}

IString::Position CString::findNoCase(const IString* text, int startIndex) const
{
    return findText(*this, text, positionOfIndex(*this, startIndex), true);
}

// `which` tells the caller which entry matched, since the position alone does not. The three list
// types differ in the text type of their entries and share one template.
IString::Position CString::findAny(const WList& list, Position start, int* which) const
{
    return findAnyText(*this, list, start, which, false);
}

// The range of startIndex is not checked here; the conversion and the clamp in findAnyText deal
// with it.
IString::Position CString::findAny(const WList& list, int startIndex, int* which) const
{
    return findAnyText(*this, list, positionOfIndex(*this, startIndex), which, false);
}

IString::Position CString::findAny(const CList& list, Position start, int* which) const
{
    return findAnyText(*this, list, start, which, false);
}

IString::Position CString::findAny(const CList& list, int startIndex, int* which) const
{
    return findAnyText(*this, list, positionOfIndex(*this, startIndex), which, false);
}

IString::Position CString::findAny(const SList& list, Position start, int* which) const
{
    return findAnyText(*this, list, start, which, false);
}

IString::Position CString::findAny(const SList& list, int startIndex, int* which) const
{
    return findAnyText(*this, list, positionOfIndex(*this, startIndex), which, false);
}

// Matches one character out of the set, while findAny matches whole texts. `which` reports the
// entry in the set that matched.
IString::Position CString::findFirstOf(const WSet& set, Position start, int* which) const
{
    return findFirstOfSet(*this, set, start, which, false);
}

IString::Position CString::findFirstOf(const WSet& set, int startIndex, int* which) const
{
    return findFirstOfSet(*this, set, positionOfIndex(*this, startIndex), which, false);
}

IString::Position CString::findFirstOf(const CSet& set, Position start, int* which) const
{
    return findFirstOfSet(*this, set, start, which, false);
}

IString::Position CString::findFirstOf(const CSet& set, int startIndex, int* which) const
{
    return findFirstOfSet(*this, set, positionOfIndex(*this, startIndex), which, false);
}

// USet goes through the same template as the other two sets, so the results differ only by what
// the set can hold.
IString::Position CString::findFirstOf(const USet& set, Position start, int* which) const
{
    return findFirstOfSet(*this, set, start, which, false);
}

IString::Position CString::findFirstOf(const USet& set, int startIndex, int* which) const
{
    return findFirstOfSet(*this, set, positionOfIndex(*this, startIndex), which, false);
}

// One flag folds both the list entries and the string, so an entry's own case makes no difference.
IString::Position CString::findAnyNoCase(const WList& list, Position start, int* which) const
{
    return findAnyText(*this, list, start, which, true);
}

IString::Position CString::findAnyNoCase(const WList& list, int startIndex, int* which) const
{
    return findAnyText(*this, list, positionOfIndex(*this, startIndex), which, true);
}

IString::Position CString::findAnyNoCase(const CList& list, Position start, int* which) const
{
    return findAnyText(*this, list, start, which, true);
}

IString::Position CString::findAnyNoCase(const CList& list, int startIndex, int* which) const
{
    return findAnyText(*this, list, positionOfIndex(*this, startIndex), which, true);
}

IString::Position CString::findAnyNoCase(const SList& list, Position start, int* which) const
{
    return findAnyText(*this, list, start, which, true);
}

IString::Position CString::findAnyNoCase(const SList& list, int startIndex, int* which) const
{
    return findAnyText(*this, list, positionOfIndex(*this, startIndex), which, true);
}

// Folding is done inside the matcher here, not by the search core as in findAnyNoCase.
IString::Position CString::findFirstOfNoCase(const WSet& set, Position start, int* which) const
{
    return findFirstOfSet(*this, set, start, which, true);
}

IString::Position CString::findFirstOfNoCase(const WSet& set, int startIndex, int* which) const
{
    return findFirstOfSet(*this, set, positionOfIndex(*this, startIndex), which, true);
}

IString::Position CString::findFirstOfNoCase(const CSet& set, Position start, int* which) const
{
    return findFirstOfSet(*this, set, start, which, true);
}

IString::Position CString::findFirstOfNoCase(const CSet& set, int startIndex, int* which) const
{
    return findFirstOfSet(*this, set, positionOfIndex(*this, startIndex), which, true);
}

IString::Position CString::findFirstOfNoCase(const USet& set, Position start, int* which) const
{
    return findFirstOfSet(*this, set, start, which, true);
}

IString::Position CString::findFirstOfNoCase(const USet& set, int startIndex, int* which) const
{
    return findFirstOfSet(*this, set, positionOfIndex(*this, startIndex), which, true);
}

// The limit bounds the search from the other side than a start does, and it reaches findLastCore
// unclamped.
IString::Position CString::findLast(const char16_t* text, Position limit) const
{
    return findLastText(*this, text, limit, false);
}

// limitIndex is converted just like a start index, but no clamp follows.
IString::Position CString::findLast(const char16_t* text, int limitIndex) const
{
    return findLastText(*this, text, positionOfIndex(*this, limitIndex), false);
}

IString::Position CString::findLast(const char* text, Position limit) const
{
    return findLastText(*this, text, limit, false);
}

IString::Position CString::findLast(const char* text, int limitIndex) const
{
    return findLastText(*this, text, positionOfIndex(*this, limitIndex), false);
}

IString::Position CString::findLast(const IString* text, Position limit) const
{
    return findLastText(*this, text, limit, false);
}

IString::Position CString::findLast(const IString* text, int limitIndex) const
{
    return findLastText(*this, text, positionOfIndex(*this, limitIndex), false);
}

// Calls the character core directly, as find does for a character, but without the clamp.
IString::Position CString::findLast(CodePoint c, Position limit) const
{
    return findLastCharCore(*this, c, limit, false);
}

IString::Position CString::findLast(CodePoint c, int limitIndex) const
{
    return findLastCharCore(*this, c, positionOfIndex(*this, limitIndex), false);
}

// The flag is passed to the decoding and to the core alike, so both sides are folded.
IString::Position CString::findLastNoCase(const char16_t* text, Position limit) const
{
    return findLastText(*this, text, limit, true);
}

IString::Position CString::findLastNoCase(const char16_t* text, int limitIndex) const
{
    return findLastText(*this, text, positionOfIndex(*this, limitIndex), true);
}

IString::Position CString::findLastNoCase(const char* text, Position limit) const
{
    return findLastText(*this, text, limit, true);
}

IString::Position CString::findLastNoCase(const char* text, int limitIndex) const
{
    return findLastText(*this, text, positionOfIndex(*this, limitIndex), true);
}

IString::Position CString::findLastNoCase(const IString* text, Position limit) const
{
    return findLastText(*this, text, limit, true);
}

IString::Position CString::findLastNoCase(const IString* text, int limitIndex) const
{
    return findLastText(*this, text, positionOfIndex(*this, limitIndex), true);
}

// The character is passed on unfolded; the core gets the flag and does the folding.
IString::Position CString::findLastNoCase(CodePoint c, Position limit) const
{
    return findLastCharCore(*this, c, limit, true);
}

IString::Position CString::findLastNoCase(CodePoint c, int limitIndex) const
{
    return findLastCharCore(*this, c, positionOfIndex(*this, limitIndex), true);
}

// The latest start wins, whatever the length or order of the entries. For "b" and "abc" in "abcab"
// the result is index 4 with entry 0, although "abc" is longer.
IString::Position CString::findLastAny(const WList& list, Position limit, int* which) const
{
    return findLastAnyText(*this, list, limit, which, false);
}

// The index is converted once, before the loop over the entries, so all of them share the same
// limit.
IString::Position CString::findLastAny(const WList& list, int limitIndex, int* which) const
{
    return findLastAnyText(*this, list, positionOfIndex(*this, limitIndex), which, false);
}

IString::Position CString::findLastAny(const CList& list, Position limit, int* which) const
{
    return findLastAnyText(*this, list, limit, which, false);
}

IString::Position CString::findLastAny(const CList& list, int limitIndex, int* which) const
{
    return findLastAnyText(*this, list, positionOfIndex(*this, limitIndex), which, false);
}

IString::Position CString::findLastAny(const SList& list, Position limit, int* which) const
{
    return findLastAnyText(*this, list, limit, which, false);
}

IString::Position CString::findLastAny(const SList& list, int limitIndex, int* which) const
{
    return findLastAnyText(*this, list, positionOfIndex(*this, limitIndex), which, false);
}

// One backward pass serves the whole set, whereas findLastAny repeats its search for each entry.
// For single characters this is the cheaper call.
IString::Position CString::findLastOf(const WSet& set, Position limit, int* which) const
{
    return findLastOfSet(*this, set, limit, which, false);
}

IString::Position CString::findLastOf(const WSet& set, int limitIndex, int* which) const
{
    return findLastOfSet(*this, set, positionOfIndex(*this, limitIndex), which, false);
}

IString::Position CString::findLastOf(const CSet& set, Position limit, int* which) const
{
    return findLastOfSet(*this, set, limit, which, false);
}

IString::Position CString::findLastOf(const CSet& set, int limitIndex, int* which) const
{
    return findLastOfSet(*this, set, positionOfIndex(*this, limitIndex), which, false);
}

IString::Position CString::findLastOf(const USet& set, Position limit, int* which) const
{
    return findLastOfSet(*this, set, limit, which, false);
}

IString::Position CString::findLastOf(const USet& set, int limitIndex, int* which) const
{
    return findLastOfSet(*this, set, positionOfIndex(*this, limitIndex), which, false);
}

// Folding can turn entries that differ only in case into equal ones; they then tie, and `which`
// names the first.
IString::Position CString::findLastAnyNoCase(const WList& list, Position limit, int* which) const
{
    return findLastAnyText(*this, list, limit, which, true);
}

IString::Position CString::findLastAnyNoCase(const WList& list, int limitIndex, int* which) const
{
    return findLastAnyText(*this, list, positionOfIndex(*this, limitIndex), which, true);
}

IString::Position CString::findLastAnyNoCase(const CList& list, Position limit, int* which) const
{
    return findLastAnyText(*this, list, limit, which, true);
}

IString::Position CString::findLastAnyNoCase(const CList& list, int limitIndex, int* which) const
{
    return findLastAnyText(*this, list, positionOfIndex(*this, limitIndex), which, true);
}

IString::Position CString::findLastAnyNoCase(const SList& list, Position limit, int* which) const
{
    return findLastAnyText(*this, list, limit, which, true);
}

IString::Position CString::findLastAnyNoCase(const SList& list, int limitIndex, int* which) const
{
    return findLastAnyText(*this, list, positionOfIndex(*this, limitIndex), which, true);
}

// The flag goes into the matcher alone, as findLastOfCore takes none.
IString::Position CString::findLastOfNoCase(const WSet& set, Position limit, int* which) const
{
    return findLastOfSet(*this, set, limit, which, true);
}

IString::Position CString::findLastOfNoCase(const WSet& set, int limitIndex, int* which) const
{
    return findLastOfSet(*this, set, positionOfIndex(*this, limitIndex), which, true);
}

IString::Position CString::findLastOfNoCase(const CSet& set, Position limit, int* which) const
{
    return findLastOfSet(*this, set, limit, which, true);
}

IString::Position CString::findLastOfNoCase(const CSet& set, int limitIndex, int* which) const
{
    return findLastOfSet(*this, set, positionOfIndex(*this, limitIndex), which, true);
}

IString::Position CString::findLastOfNoCase(const USet& set, Position limit, int* which) const
{
    return findLastOfSet(*this, set, limit, which, true);
}

IString::Position CString::findLastOfNoCase(const USet& set, int limitIndex, int* which) const
{
    return findLastOfSet(*this, set, positionOfIndex(*this, limitIndex), which, true);
}

// Counts whole texts without overlap, over the entire string, as no count method takes a start or
// limit. An empty text gives 0.
int CString::count(const char16_t* text) const
{
    return countText(*this, text, false);
}

int CString::count(const char* text) const
{
    return countText(*this, text, false);
}

int CString::count(const IString* text) const
{
    return countText(*this, text, false);
}

// A character cannot overlap itself, so a plain walk replaces the searcher used for texts.
int CString::count(CodePoint c) const
{
    return countChar(*this, c, false);
}

// Matches in different case add to the same total: "ab" occurs twice in "abAB".
int CString::countNoCase(const char16_t* text) const
{
    return countText(*this, text, true);
}

int CString::countNoCase(const char* text) const
{
    return countText(*this, text, true);
}

int CString::countNoCase(const IString* text) const
{
    return countText(*this, text, true);
}

int CString::countNoCase(CodePoint c) const
{
    return countChar(*this, c, true);
}

// Not the sum of the single counts: for "ab" and "b" in "ab" this gives 1, while count gives 1 for
// each of them.
int CString::countAny(const WList& list) const
{
    return countAnyText(*this, list, false);
}

int CString::countAny(const CList& list) const
{
    return countAnyText(*this, list, false);
}

int CString::countAny(const SList& list) const
{
    return countAnyText(*this, list, false);
}

// Gives the number of characters that belong to the set, repeats included: a set of "a" and "b"
// scores 3 in "abca".
int CString::countOf(const WSet& set) const
{
    return countOfSet(*this, set, false);
}

int CString::countOf(const CSet& set) const
{
    return countOfSet(*this, set, false);
}

int CString::countOf(const USet& set) const
{
    return countOfSet(*this, set, false);
}

// The non-overlap rule works on the folded forms, so "AB" and "b" in "ab" still give 1.
int CString::countAnyNoCase(const WList& list) const
{
    return countAnyText(*this, list, true);
}

int CString::countAnyNoCase(const CList& list) const
{
    return countAnyText(*this, list, true);
}

int CString::countAnyNoCase(const SList& list) const
{
    return countAnyText(*this, list, true);
}

// A character listed in both cases is not counted twice, because the matcher is asked once per
// character of the string.
int CString::countOfNoCase(const WSet& set) const
{
    return countOfSet(*this, set, true);
}

int CString::countOfNoCase(const CSet& set) const
{
    return countOfSet(*this, set, true);
}

// Like the other set counts, it reads the string to the end in one pass, with the folding left to
// the matcher.
int CString::countOfNoCase(const USet& set) const
{
    return countOfSet(*this, set, true);
}

} // namespace tovu
