// The one implementation of IString: encoded bytes together with their encoding.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/ICharEncoding.h"
#include "framework/core/IString.h"
#include "framework/core/P.h"

#include <atomic>
#include <cstdint>

namespace tovu {

/// Immutable after construction. The character count is computed once, so getLength and
/// isEmpty are constant-time. Every operation treats bytes that do not form a character as
/// absent (tolerant decoding).
class CString : public CObject, public virtual IString
{
public:
    /// How a constructor treats the caller's bytes.
    enum class StorageMode : int {
        /// Copies the bytes and writes the encoded terminator (always terminated and owned).
        copy = 0,
        /// Takes over a buffer from allocateBuffer (or std::malloc); freed with the string.
        adopt = 1,
        /// Points at bytes that outlive the string (literals, another string's bytes).
        reference = 2,
    };

    /// A byte length of -1 measures up to the encoded terminator and marks the string
    /// terminated; a character count of -1 counts the characters now. Copy mode always
    /// gives a terminated string. `encoding` is retained.
    CString(const void* data, int byteLength, int charCount, bool terminated,
            ICharEncoding* encoding, StorageMode mode);
    /// A terminated copy in the source's encoding (a plain CString whatever the source's class).
    CString(const CString& source);
    /// Every code point of `source` that `encoding` can hold, re-encoded; terminated.
    CString(ICharEncoding* encoding, const IString* source);

    /// A buffer for StorageMode::adopt; throws std::bad_alloc.
    static unsigned char* allocateBuffer(int byteSize);
    // Pairs with allocateBuffer for a buffer that no string has adopted. Once a StorageMode::adopt
    // constructor has taken the buffer, the string frees it, so a call here as well would free the
    // same memory twice.
    static void freeBuffer(void* buffer) noexcept;

    /// The encoding without a new reference; lives as long as this string.
    ICharEncoding* getRawEncoding() const noexcept { return m_encoding.get(); }
    /// Bytes of the encoded zero character.
    int getTerminatorSize() const;
    /// Whether every byte belongs to a well-formed character (computed once, then kept).
    bool isWellFormed() const;

    // The argument is typed as IBase, so the signature does not promise that it is a string, let
    // alone one in the same encoding.
    int compareTo(const IBase* other) const override;

    // A character index and a byte offset part ways as soon as a character takes more than one
    // byte: in UTF-8 "aéb" is 61 C3 A9 62, so index 2 stands at byte offset 3. When several calls
    // work on the same place, get its Position once and use the Position overloads, rather than
    // have the index converted in each call.
    Position getPosition(int index) const override;
    // n counts characters, not bytes. In UTF-8 "aéb", one character on from offset 1 is offset 3;
    // adding n to the byte offset would land inside é.
    Position movePosition(Position pos, int n) const override;
    // The answer depends on the encoding. UTF-8 continuation bytes lie in 80 to BF, so the start
    // of the previous character can be recognised. In Shift-JIS, 5C may stand alone or be the
    // second byte of 95 5C, so the byte before an offset does not settle where a character begins.
    bool canIterateBackwards() const override;
    // pos is a non-const reference: the caller's variable carries the iteration and the string
    // keeps no cursor, so nested loops over one string each need their own Position.
    CodePoint nextChar(Position& pos) const override;
    // Depends on stepping back through the bytes, so ask canIterateBackwards before building a
    // loop on it.
    CodePoint previousChar(Position& pos) const override;
    // For a place already known to hold a character, such as an index in a loop bounded by
    // getLength. getChar is the form for a place that has not been checked.
    CodePoint getCharUnchecked(int index) const override;
    CodePoint getCharUnchecked(Position pos) const override;
    CodePoint getChar(int index) const override;
    CodePoint getChar(Position pos) const override;
    // The text cannot change after construction, so the value holds for the object's whole life.
    // Strings that count as equal need equal hashes, and equal text can have different bytes: é is
    // C3 A9 in UTF-8 but E9 in Latin-1. A change to what counts as equal therefore concerns the
    // hash as well.
    int hashCode() const override;
    // Default arguments of virtual functions come from the static type of the call, not from the
    // override that runs. The -1 here must therefore stay the same as in IString, or a call
    // through CString and one through IString would pass different counts.
    int compare(const char16_t* text, Position start, int count = -1) const override;
    // The second argument is a start, not a length: compare(text, 3) begins at character 3 and
    // leaves count at -1. A literal 0 selects this overload, since int is an exact match.
    int compare(const char16_t* text, int startIndex, int count = -1) const override;
    // A char pointer brings neither a length nor an encoding with it, whereas an IString brings
    // both. A bare nullptr fits the char16_t, char and IString overloads equally well, so such a
    // call does not compile.
    int compare(const char* text, Position start, int count = -1) const override;
    int compare(const char* text, int startIndex, int count = -1) const override;
    // The other string may use another encoding, so different bytes do not prove different text.
    // IString is a virtual base, so a static_cast from it down to CString does not compile; only a
    // dynamic_cast can get there.
    int compare(const IString* text, Position start, int count = -1) const override;
    int compare(const IString* text, int startIndex, int count = -1) const override;
    int compareNoCase(const char16_t* text, Position start, int count = -1) const override;
    int compareNoCase(const char16_t* text, int startIndex, int count = -1) const override;
    int compareNoCase(const char* text, Position start, int count = -1) const override;
    int compareNoCase(const char* text, int startIndex, int count = -1) const override;
    int compareNoCase(const IString* text, Position start, int count = -1) const override;
    int compareNoCase(const IString* text, int startIndex, int count = -1) const override;
    // There is no start or count, so collation concerns the whole string; to collate a part, cut
    // it out with substring first.
    int collate(const char16_t* text) const override;
    int collate(const char* text) const override;
    int collate(const IString* text) const override;
    int collateNoCase(const char16_t* text) const override;
    int collateNoCase(const char* text) const override;
    int collateNoCase(const IString* text) const override;
    // Byte lengths alone cannot rule out equality, even within one encoding. In UTF-8, 61 FF 62
    // holds just the characters a and b, because FF forms no character and is treated as absent,
    // so its text is the same as that of 61 62.
    bool equals(const char16_t* text, Position start, int count = -1) const override;
    bool equals(const char16_t* text, int startIndex, int count = -1) const override;
    bool equals(const char* text, Position start, int count = -1) const override;
    bool equals(const char* text, int startIndex, int count = -1) const override;
    bool equals(const IString* text, Position start, int count = -1) const override;
    bool equals(const IString* text, int startIndex, int count = -1) const override;
    bool equalsNoCase(const char16_t* text, Position start, int count = -1) const override;
    bool equalsNoCase(const char16_t* text, int startIndex, int count = -1) const override;
    bool equalsNoCase(const char* text, Position start, int count = -1) const override;
    bool equalsNoCase(const char* text, int startIndex, int count = -1) const override;
    bool equalsNoCase(const IString* text, Position start, int count = -1) const override;
    bool equalsNoCase(const IString* text, int startIndex, int count = -1) const override;
    // Has no count, unlike equals: the length of text decides how much of this string is looked
    // at.
    bool startsWith(const char16_t* text, Position start) const override;
    bool startsWith(const char16_t* text, int startIndex) const override;
    bool startsWith(const char* text, Position start) const override;
    bool startsWith(const char* text, int startIndex) const override;
    bool startsWith(const IString* text, Position start) const override;
    bool startsWith(const IString* text, int startIndex) const override;
    bool startsWithNoCase(const char16_t* text, Position start) const override;
    bool startsWithNoCase(const char16_t* text, int startIndex) const override;
    bool startsWithNoCase(const char* text, Position start) const override;
    bool startsWithNoCase(const char* text, int startIndex) const override;
    bool startsWithNoCase(const IString* text, Position start) const override;
    bool startsWithNoCase(const IString* text, int startIndex) const override;
    // Matching the last bytes is not enough in every encoding. The single Shift-JIS character 95
    // 5C ends in the byte 5C, which on its own is another character, so the start of the match
    // must also be a character boundary.
    bool endsWith(const char16_t* text) const override;
    bool endsWith(const char* text) const override;
    bool endsWith(const IString* text) const override;
    bool endsWithNoCase(const char16_t* text) const override;
    bool endsWithNoCase(const char* text) const override;
    bool endsWithNoCase(const IString* text) const override;
    // The result is a Position, so it can go straight into substring, replace or movePosition. To
    // look for the next match, move it past this one first, or the search meets the same match
    // again.
    Position find(CodePoint c, Position start) const override;
    Position find(CodePoint c, int startIndex) const override;
    Position find(const char16_t* text, Position start) const override;
    Position find(const char16_t* text, int startIndex) const override;
    Position find(const char* text, Position start) const override;
    Position find(const char* text, int startIndex) const override;
    Position find(const IString* text, Position start) const override;
    Position find(const IString* text, int startIndex) const override;
    Position findNoCase(CodePoint c, Position start) const override;
    Position findNoCase(CodePoint c, int startIndex) const override;
    // The result tells where the match starts, not how long it is. Letters that differ in case can
    // differ in size: in UTF-8, U+023A takes two bytes and its lower case U+2C65 three. The end of
    // the match therefore cannot be worked out from the byte length of text.
    Position findNoCase(const char16_t* text, Position start) const override;
    Position findNoCase(const char16_t* text, int startIndex) const override;
    Position findNoCase(const char* text, Position start) const override;
    Position findNoCase(const char* text, int startIndex) const override;
    Position findNoCase(const IString* text, Position start) const override;
    Position findNoCase(const IString* text, int startIndex) const override;
    // List entries can differ in length, and several can match at one place, as "a" and "ab" both
    // do at the start of "abc". The Position alone does not tell them apart; that is what which is
    // for. Callers that don't need it leave it null, so it must be tested before it is written.
    Position findAny(const WList& list, Position start, int* which = nullptr) const override;
    Position findAny(const WList& list, int startIndex, int* which = nullptr) const override;
    Position findAny(const CList& list, Position start, int* which = nullptr) const override;
    Position findAny(const CList& list, int startIndex, int* which = nullptr) const override;
    Position findAny(const SList& list, Position start, int* which = nullptr) const override;
    Position findAny(const SList& list, int startIndex, int* which = nullptr) const override;
    // A match here is a single character, so movePosition(pos, 1) steps over it, which is not so
    // for the lists of findAny.
    Position findFirstOf(const WSet& set, Position start, int* which = nullptr) const override;
    Position findFirstOf(const WSet& set, int startIndex, int* which = nullptr) const override;
    Position findFirstOf(const CSet& set, Position start, int* which = nullptr) const override;
    Position findFirstOf(const CSet& set, int startIndex, int* which = nullptr) const override;
    Position findFirstOf(const USet& set, Position start, int* which = nullptr) const override;
    Position findFirstOf(const USet& set, int startIndex, int* which = nullptr) const override;
    Position findAnyNoCase(const WList& list, Position start, int* which = nullptr) const override;
    Position findAnyNoCase(const WList& list, int startIndex, int* which = nullptr) const override;
    Position findAnyNoCase(const CList& list, Position start, int* which = nullptr) const override;
    Position findAnyNoCase(const CList& list, int startIndex, int* which = nullptr) const override;
    Position findAnyNoCase(const SList& list, Position start, int* which = nullptr) const override;
    Position findAnyNoCase(const SList& list, int startIndex, int* which = nullptr) const override;
    Position findFirstOfNoCase(const WSet& set, Position start,
                               int* which = nullptr) const override;
    Position findFirstOfNoCase(const WSet& set, int startIndex,
                               int* which = nullptr) const override;
    Position findFirstOfNoCase(const CSet& set, Position start,
                               int* which = nullptr) const override;
    Position findFirstOfNoCase(const CSet& set, int startIndex,
                               int* which = nullptr) const override;
    Position findFirstOfNoCase(const USet& set, Position start,
                               int* which = nullptr) const override;
    Position findFirstOfNoCase(const USet& set, int startIndex,
                               int* which = nullptr) const override;
    // The second argument bounds the search instead of beginning it. The 0 that lets find cover
    // the whole text does not do so here; the index past the last character is getLength().
    Position findLast(const char16_t* text, Position limit) const override;
    Position findLast(const char16_t* text, int limitIndex) const override;
    Position findLast(const char* text, Position limit) const override;
    Position findLast(const char* text, int limitIndex) const override;
    Position findLast(const IString* text, Position limit) const override;
    Position findLast(const IString* text, int limitIndex) const override;
    // Where the encoding cannot be walked backwards, the last match is the one still remembered
    // when a forward walk reaches the limit, which costs a pass over the text before it.
    Position findLast(CodePoint c, Position limit) const override;
    Position findLast(CodePoint c, int limitIndex) const override;
    Position findLastNoCase(const char16_t* text, Position limit) const override;
    Position findLastNoCase(const char16_t* text, int limitIndex) const override;
    Position findLastNoCase(const char* text, Position limit) const override;
    Position findLastNoCase(const char* text, int limitIndex) const override;
    Position findLastNoCase(const IString* text, Position limit) const override;
    Position findLastNoCase(const IString* text, int limitIndex) const override;
    Position findLastNoCase(CodePoint c, Position limit) const override;
    Position findLastNoCase(CodePoint c, int limitIndex) const override;
    Position findLastAny(const WList& list, Position limit, int* which = nullptr) const override;
    Position findLastAny(const WList& list, int limitIndex, int* which = nullptr) const override;
    Position findLastAny(const CList& list, Position limit, int* which = nullptr) const override;
    Position findLastAny(const CList& list, int limitIndex, int* which = nullptr) const override;
    Position findLastAny(const SList& list, Position limit, int* which = nullptr) const override;
    Position findLastAny(const SList& list, int limitIndex, int* which = nullptr) const override;
    Position findLastOf(const WSet& set, Position limit, int* which = nullptr) const override;
    Position findLastOf(const WSet& set, int limitIndex, int* which = nullptr) const override;
    Position findLastOf(const CSet& set, Position limit, int* which = nullptr) const override;
    Position findLastOf(const CSet& set, int limitIndex, int* which = nullptr) const override;
    Position findLastOf(const USet& set, Position limit, int* which = nullptr) const override;
    Position findLastOf(const USet& set, int limitIndex, int* which = nullptr) const override;
    Position findLastAnyNoCase(const WList& list, Position limit,
                               int* which = nullptr) const override;
    Position findLastAnyNoCase(const WList& list, int limitIndex,
                               int* which = nullptr) const override;
    Position findLastAnyNoCase(const CList& list, Position limit,
                               int* which = nullptr) const override;
    Position findLastAnyNoCase(const CList& list, int limitIndex,
                               int* which = nullptr) const override;
    Position findLastAnyNoCase(const SList& list, Position limit,
                               int* which = nullptr) const override;
    Position findLastAnyNoCase(const SList& list, int limitIndex,
                               int* which = nullptr) const override;
    Position findLastOfNoCase(const WSet& set, Position limit, int* which = nullptr) const override;
    Position findLastOfNoCase(const WSet& set, int limitIndex, int* which = nullptr) const override;
    Position findLastOfNoCase(const CSet& set, Position limit, int* which = nullptr) const override;
    Position findLastOfNoCase(const CSet& set, int limitIndex, int* which = nullptr) const override;
    Position findLastOfNoCase(const USet& set, Position limit, int* which = nullptr) const override;
    Position findLastOfNoCase(const USet& set, int limitIndex, int* which = nullptr) const override;
    // The string itself stays as it is and the new one goes to result. result may be the very
    // variable this string was reached through, as in s->substring(s, from, to). A body should
    // therefore store into it last, after the final use of members and arguments, because this
    // object may not survive the assignment.
    void substring(P<IString>& result, Position from, Position to) const override;
    // Takes an end, where replace takes a count, so the same pair of numbers does not name the
    // same range in both.
    void substring(P<IString>& result, int fromIndex, int toIndex) const override;
    void append(P<IString>& result, const char16_t* text) const override;
    void append(P<IString>& result, const char* text) const override;
    // Joining the raw bytes is right only when both encodings agree. The Latin-1 byte E9 put
    // behind UTF-8 text forms no character there, so é would be lost from the result.
    void append(P<IString>& result, const IString* text) const override;
    // Positions taken from this string do not fit the result, since everything moves: putting é in
    // front of UTF-8 text shifts each byte offset by 2.
    void prepend(P<IString>& result, const char16_t* text) const override;
    void prepend(P<IString>& result, const char* text) const override;
    void prepend(P<IString>& result, const IString* text) const override;
    // count has no default because text follows it, so the length of the replaced part must be
    // spelled out. A Position behind that part is not valid for the result when the sizes differ:
    // three bytes in place of one move it by 2.
    void replace(P<IString>& result, Position start, int count,
                 const char16_t* text) const override;
    void replace(P<IString>& result, int startIndex, int count,
                 const char16_t* text) const override;
    void replace(P<IString>& result, Position start, int count, const char* text) const override;
    void replace(P<IString>& result, int startIndex, int count, const char* text) const override;
    void replace(P<IString>& result, Position start, int count, const IString* text) const override;
    void replace(P<IString>& result, int startIndex, int count, const IString* text) const override;
    // pos is both input and output and holds all the state between calls. Start from
    // getPosition(0) and pass the same variable each time; a fresh Position begins the split
    // again.
    void nextToken(P<IString>& result, Position& pos, const char16_t* separator) const override;
    void nextToken(P<IString>& result, Position& pos, const char* separator) const override;
    void nextToken(P<IString>& result, Position& pos, const IString* separator) const override;
    void nextToken(P<IString>& result, Position& pos, CodePoint separator) const override;
    void nextTokenNoCase(P<IString>& result, Position& pos,
                         const char16_t* separator) const override;
    void nextTokenNoCase(P<IString>& result, Position& pos, const char* separator) const override;
    void nextTokenNoCase(P<IString>& result, Position& pos,
                         const IString* separator) const override;
    void nextTokenNoCase(P<IString>& result, Position& pos, CodePoint separator) const override;
    // which lets the caller see the separator that ended the token, since the token and pos do not
    // name it.
    void nextTokenAny(P<IString>& result, Position& pos, const WList& separators,
                      int* which = nullptr) const override;
    void nextTokenAny(P<IString>& result, Position& pos, const CList& separators,
                      int* which = nullptr) const override;
    void nextTokenAny(P<IString>& result, Position& pos, const SList& separators,
                      int* which = nullptr) const override;
    void nextTokenOf(P<IString>& result, Position& pos, const WSet& separators,
                     int* which = nullptr) const override;
    void nextTokenOf(P<IString>& result, Position& pos, const CSet& separators,
                     int* which = nullptr) const override;
    void nextTokenOf(P<IString>& result, Position& pos, const USet& separators,
                     int* which = nullptr) const override;
    void nextTokenAnyNoCase(P<IString>& result, Position& pos, const WList& separators,
                            int* which = nullptr) const override;
    void nextTokenAnyNoCase(P<IString>& result, Position& pos, const CList& separators,
                            int* which = nullptr) const override;
    void nextTokenAnyNoCase(P<IString>& result, Position& pos, const SList& separators,
                            int* which = nullptr) const override;
    void nextTokenOfNoCase(P<IString>& result, Position& pos, const WSet& separators,
                           int* which = nullptr) const override;
    void nextTokenOfNoCase(P<IString>& result, Position& pos, const CSet& separators,
                           int* which = nullptr) const override;
    void nextTokenOfNoCase(P<IString>& result, Position& pos, const USet& separators,
                           int* which = nullptr) const override;
    // In the methods above that have a parameter named count, that name hides this method, so
    // their bodies would have to write this->count to call it.
    int count(const char16_t* text) const override;
    int count(const char* text) const override;
    int count(const IString* text) const override;
    int count(CodePoint c) const override;
    int countNoCase(const char16_t* text) const override;
    int countNoCase(const char* text) const override;
    int countNoCase(const IString* text) const override;
    int countNoCase(CodePoint c) const override;
    // Gives one total for the whole list. For figures per entry, loop over findAny and use its
    // which.
    int countAny(const WList& list) const override;
    int countAny(const CList& list) const override;
    int countAny(const SList& list) const override;
    int countOf(const WSet& set) const override;
    int countOf(const CSet& set) const override;
    int countOf(const USet& set) const override;
    int countAnyNoCase(const WList& list) const override;
    int countAnyNoCase(const CList& list) const override;
    int countAnyNoCase(const SList& list) const override;
    int countOfNoCase(const WSet& set) const override;
    int countOfNoCase(const CSet& set) const override;
    int countOfNoCase(const USet& set) const override;
    // The strip family takes one code point, the trim family below a whole set.
    void strip(P<IString>& result, CodePoint c) const override;
    void stripNoCase(P<IString>& result, CodePoint c) const override;
    void stripLeading(P<IString>& result, CodePoint c) const override;
    void stripLeadingNoCase(P<IString>& result, CodePoint c) const override;
    void stripTrailing(P<IString>& result, CodePoint c) const override;
    void stripTrailingNoCase(P<IString>& result, CodePoint c) const override;
    void trim(P<IString>& result, const WSet& set) const override;
    void trim(P<IString>& result, const CSet& set) const override;
    void trim(P<IString>& result, const USet& set) const override;
    void trimNoCase(P<IString>& result, const WSet& set) const override;
    void trimNoCase(P<IString>& result, const CSet& set) const override;
    void trimNoCase(P<IString>& result, const USet& set) const override;
    void trimLeading(P<IString>& result, const WSet& set) const override;
    void trimLeading(P<IString>& result, const CSet& set) const override;
    void trimLeading(P<IString>& result, const USet& set) const override;
    void trimLeadingNoCase(P<IString>& result, const WSet& set) const override;
    void trimLeadingNoCase(P<IString>& result, const CSet& set) const override;
    void trimLeadingNoCase(P<IString>& result, const USet& set) const override;
    // The end of the kept part can be found without stepping back: walk forwards and remember the
    // position behind the last character outside the set. For "xy" followed by two spaces, with
    // space in the set, that is index 2.
    void trimTrailing(P<IString>& result, const WSet& set) const override;
    void trimTrailing(P<IString>& result, const CSet& set) const override;
    void trimTrailing(P<IString>& result, const USet& set) const override;
    void trimTrailingNoCase(P<IString>& result, const WSet& set) const override;
    void trimTrailingNoCase(P<IString>& result, const CSet& set) const override;
    void trimTrailingNoCase(P<IString>& result, const USet& set) const override;
    // Both texts must be of the same kind; there is no overload for, say, a char pattern with an
    // IString replacement.
    void replaceAll(P<IString>& result, const char16_t* from, const char16_t* to) const override;
    void replaceAll(P<IString>& result, const char* from, const char* to) const override;
    void replaceAll(P<IString>& result, const IString* from, const IString* to) const override;
    // Swapping one character for another keeps their number but not the bytes: é to e shrinks from
    // two bytes to one in UTF-8. The byte length of the result has to be worked out afresh.
    void replaceAll(P<IString>& result, CodePoint from, CodePoint to) const override;
    void replaceAllNoCase(P<IString>& result, const char16_t* from,
                          const char16_t* to) const override;
    void replaceAllNoCase(P<IString>& result, const char* from, const char* to) const override;
    void replaceAllNoCase(P<IString>& result, const IString* from,
                          const IString* to) const override;
    void replaceAllNoCase(P<IString>& result, CodePoint from, CodePoint to) const override;
    // One replacement serves all entries, and its type follows the list: char16_t text with WList,
    // char text with CList, IString with SList.
    void replaceAny(P<IString>& result, const WList& list,
                    const char16_t* replacement) const override;
    void replaceAny(P<IString>& result, const CList& list, const char* replacement) const override;
    void replaceAny(P<IString>& result, const SList& list,
                    const IString* replacement) const override;
    // With sets the replacement is an IString or a code point whatever the kind of set; raw text
    // pointers are not accepted here.
    void replaceAnyOf(P<IString>& result, const WSet& set,
                      const IString* replacement) const override;
    void replaceAnyOf(P<IString>& result, const CSet& set,
                      const IString* replacement) const override;
    void replaceAnyOf(P<IString>& result, const USet& set,
                      const IString* replacement) const override;
    void replaceAnyOf(P<IString>& result, const WSet& set, CodePoint replacement) const override;
    void replaceAnyOf(P<IString>& result, const CSet& set, CodePoint replacement) const override;
    void replaceAnyOf(P<IString>& result, const USet& set, CodePoint replacement) const override;
    void replaceAnyNoCase(P<IString>& result, const WList& list,
                          const char16_t* replacement) const override;
    void replaceAnyNoCase(P<IString>& result, const CList& list,
                          const char* replacement) const override;
    void replaceAnyNoCase(P<IString>& result, const SList& list,
                          const IString* replacement) const override;
    void replaceAnyOfNoCase(P<IString>& result, const WSet& set,
                            const IString* replacement) const override;
    void replaceAnyOfNoCase(P<IString>& result, const CSet& set,
                            const IString* replacement) const override;
    void replaceAnyOfNoCase(P<IString>& result, const USet& set,
                            const IString* replacement) const override;
    void replaceAnyOfNoCase(P<IString>& result, const WSet& set,
                            CodePoint replacement) const override;
    void replaceAnyOfNoCase(P<IString>& result, const CSet& set,
                            CodePoint replacement) const override;
    void replaceAnyOfNoCase(P<IString>& result, const USet& set,
                            CodePoint replacement) const override;
    // Changing case can change the byte length: U+023A is C8 BA in UTF-8 and its lower case U+2C65
    // is E2 B1 A5. A buffer sized from getByteLength may be too small.
    void toLowerCase(P<IString>& result) const override;
    void toUpperCase(P<IString>& result) const override;
    bool isNull() const override;
    uint32_t getEncodingID() const override;
    bool hasEncoding(uint32_t id) const override;
    // Returns the type of m_encoding by value, where getRawEncoding gives the bare pointer that is
    // tied to this string's lifetime.
    P<ICharEncoding> getEncoding() const override;
    // Counts characters, not bytes: UTF-8 "aéb" gives 3 for 4 bytes, and 61 FF 62 gives 2 for 3
    // bytes.
    int getLength() const override;
    // Goes by characters, so a string can be empty and still have bytes: a lone FF in UTF-8 forms
    // no character.
    bool isEmpty() const override;
    // Can be false for adopted or referenced bytes, for example when the string points into the
    // middle of a longer one. The bytes must then not be given to code that looks for a
    // terminator; use toTerminated first.
    bool isTerminated() const override;
    void toTerminated(P<IString>& result) const override;
    // Read it together with getByteLength, not up to a zero. In reference mode the bytes belong to
    // someone else and must outlive both this string and the pointer.
    const unsigned char* getData() const override;
    int getByteLength() const override;

protected:
    /// Marks the constructor that builds a terminated, owned copy of the empty text.
    struct EmptyTag
    {};
    // The tag keeps this from being a one-argument constructor that would turn an ICharEncoding
    // pointer into a string implicitly. Being protected, it is there for derived classes.
    CString(EmptyTag, ICharEncoding* encoding);
    // Protected, so code outside the class hierarchy can neither delete a string directly nor
    // create one as a local variable.
    ~CString() override;

private:
    // Other holders of the same object would see its text change under them. The atomic member
    // would rule out a generated assignment anyway, and is also why the copy constructor has to be
    // written by hand.
    CString& operator=(const CString&) = delete;
    // Receives no encoding, so m_encoding must be set before the call: measuring to the terminator
    // and counting characters both depend on it. If a constructor throws, ~CString does not run,
    // so a buffer held only by m_data has to be released on that path.
    void construct(const void* data, int byteLength, int charCount, bool terminated,
                   StorageMode mode);
    // The target encoding is m_encoding, which must be set first. Code points it cannot hold are
    // left out, so the length cannot be copied from source: "aéb" turned into ASCII leaves "ab",
    // with length 2.
    void transcodeFrom(const IString* source);
    /// The position of character `index` when 0 <= index <= length (byte offset -1 beyond).
    Position positionOf(int index) const;

    // Points to const because in reference mode the bytes may be a literal. Nothing may write
    // through it once the string is constructed.
    const unsigned char* m_data = nullptr;
    // In bytes, and 32 bits wide, so sizes added up for a joined or replaced text must be kept
    // from passing 2147483647.
    int32_t m_byteLength = 0;
    // True after copy mode and whenever the length was measured; otherwise it is what the
    // constructor's caller stated.
    bool m_terminated = false;
    // True for copy and adopt, false for reference. It decides whether m_data is freed with the
    // string, so a wrong value means a leak or the release of foreign memory.
    bool m_owned = false;
    // Members are initialised in the order of declaration, so the initialiser of m_length may use
    // the encoding while those of the four members above may not.
    P<ICharEncoding> m_encoding;
    // In characters. Since it is stored and not recounted, a count passed to the constructor has
    // to be right: getLength and isEmpty would repeat a wrong one.
    int32_t m_length = 0;
    /// isWellFormed's answer: -1 until known.
    mutable std::atomic<int8_t> m_wellFormed{-1};
};

} // namespace tovu
