// The interface of every framework text: an immutable run of code points in one encoding.
#pragma once

#include "framework/core/ICharEncoding.h"
#include "framework/core/IComparable.h"
#include "framework/core/P.h"
#include "framework/core/TTerminatedArray.h"

#include <cstdint>

namespace tovu {

/// Strings compare, search and hash by code point whatever their encoding. Text arguments
/// come in three forms: `const char16_t*` (zero-terminated UTF-16), `const char*`
/// (zero-terminated, one Latin-1 character per byte) and `const IString*`; none may be null
/// unless an operation says so. Operations that yield text return a new string, a slice of
/// the receiver or the receiver itself through `result`. A count of -1 means "to the end";
/// an index of -1 is the invalid position. `which`, when not null, receives the number of
/// the matching set member or list entry, -1 when nothing matched. NoCase operations fold
/// both sides with the simple lower-case mapping.
class IString : public virtual IComparable
{
public:
    /// {character index, byte offset}; {-1, -1} means "not found" as a result and "the end"
    /// as an argument. Meaningful only for the string that produced it.
    struct Position
    {
        int32_t index = 0;
        int32_t byteOffset = 0;

        static constexpr Position invalid() noexcept { return {-1, -1}; }
        constexpr bool isValid() const noexcept { return index >= 0; }
        friend constexpr bool operator==(const Position&, const Position&) noexcept = default;
    };

    using WSet = TTerminatedArray<char16_t>;
    using CSet = TTerminatedArray<char>;
    using USet = TTerminatedArray<CodePoint>;
    using WList = TTerminatedArray<const char16_t*>;
    using CList = TTerminatedArray<const char*>;
    using SList = TTerminatedArray<const IString*>;

    // Positions and characters.
    /// {index, byte offset}; a negative index gives the invalid position, an index past the
    /// end the end position {length, byte length}.
    virtual Position getPosition(int index) const = 0;
    /// `n` characters on from `pos` (n may be negative), clamped to [start, end]; the
    /// invalid position counts as the end.
    virtual Position movePosition(Position pos, int n) const = 0;
    virtual bool canIterateBackwards() const = 0;
    /// The character at `pos`, advancing `pos`; 0 at or past the end.
    virtual CodePoint nextChar(Position& pos) const = 0;
    /// The character before `pos`, moving `pos` back; 0 at the start.
    /// Throws CMethodNotImplementedError when the encoding cannot decode backwards.
    virtual CodePoint previousChar(Position& pos) const = 0;
    virtual CodePoint getCharUnchecked(int index) const = 0;
    virtual CodePoint getCharUnchecked(Position pos) const = 0;
    /// 0 outside the string.
    virtual CodePoint getChar(int index) const = 0;
    virtual CodePoint getChar(Position pos) const = 0;
    /// Equal code-point sequences hash equally in every encoding.
    virtual int hashCode() const = 0;

    // Ordinal comparison of at most `count` characters from the start: -1, 0 or 1.
    virtual int compare(const char16_t* text, Position start, int count = -1) const = 0;
    virtual int compare(const char16_t* text, int startIndex, int count = -1) const = 0;
    virtual int compare(const char* text, Position start, int count = -1) const = 0;
    virtual int compare(const char* text, int startIndex, int count = -1) const = 0;
    virtual int compare(const IString* text, Position start, int count = -1) const = 0;
    virtual int compare(const IString* text, int startIndex, int count = -1) const = 0;
    virtual int compareNoCase(const char16_t* text, Position start, int count = -1) const = 0;
    virtual int compareNoCase(const char16_t* text, int startIndex, int count = -1) const = 0;
    virtual int compareNoCase(const char* text, Position start, int count = -1) const = 0;
    virtual int compareNoCase(const char* text, int startIndex, int count = -1) const = 0;
    virtual int compareNoCase(const IString* text, Position start, int count = -1) const = 0;
    virtual int compareNoCase(const IString* text, int startIndex, int count = -1) const = 0;

    // Collation by the C library under the current locale; only the sign is defined.
    // A null string argument reads as the null string.
    virtual int collate(const char16_t* text) const = 0;
    virtual int collate(const char* text) const = 0;
    virtual int collate(const IString* text) const = 0;
    virtual int collateNoCase(const char16_t* text) const = 0;
    virtual int collateNoCase(const char* text) const = 0;
    virtual int collateNoCase(const IString* text) const = 0;

    virtual bool equals(const char16_t* text, Position start, int count = -1) const = 0;
    virtual bool equals(const char16_t* text, int startIndex, int count = -1) const = 0;
    virtual bool equals(const char* text, Position start, int count = -1) const = 0;
    virtual bool equals(const char* text, int startIndex, int count = -1) const = 0;
    virtual bool equals(const IString* text, Position start, int count = -1) const = 0;
    virtual bool equals(const IString* text, int startIndex, int count = -1) const = 0;
    virtual bool equalsNoCase(const char16_t* text, Position start, int count = -1) const = 0;
    virtual bool equalsNoCase(const char16_t* text, int startIndex, int count = -1) const = 0;
    virtual bool equalsNoCase(const char* text, Position start, int count = -1) const = 0;
    virtual bool equalsNoCase(const char* text, int startIndex, int count = -1) const = 0;
    virtual bool equalsNoCase(const IString* text, Position start, int count = -1) const = 0;
    virtual bool equalsNoCase(const IString* text, int startIndex, int count = -1) const = 0;

    /// Whether `text` occurs at `start`.
    virtual bool startsWith(const char16_t* text, Position start) const = 0;
    virtual bool startsWith(const char16_t* text, int startIndex) const = 0;
    virtual bool startsWith(const char* text, Position start) const = 0;
    virtual bool startsWith(const char* text, int startIndex) const = 0;
    virtual bool startsWith(const IString* text, Position start) const = 0;
    virtual bool startsWith(const IString* text, int startIndex) const = 0;
    virtual bool startsWithNoCase(const char16_t* text, Position start) const = 0;
    virtual bool startsWithNoCase(const char16_t* text, int startIndex) const = 0;
    virtual bool startsWithNoCase(const char* text, Position start) const = 0;
    virtual bool startsWithNoCase(const char* text, int startIndex) const = 0;
    virtual bool startsWithNoCase(const IString* text, Position start) const = 0;
    virtual bool startsWithNoCase(const IString* text, int startIndex) const = 0;

    virtual bool endsWith(const char16_t* text) const = 0;
    virtual bool endsWith(const char* text) const = 0;
    virtual bool endsWith(const IString* text) const = 0;
    virtual bool endsWithNoCase(const char16_t* text) const = 0;
    virtual bool endsWithNoCase(const char* text) const = 0;
    virtual bool endsWithNoCase(const IString* text) const = 0;

    // Forward search from `start`; the invalid position when nothing is found.
    virtual Position find(CodePoint c, Position start) const = 0;
    virtual Position find(CodePoint c, int startIndex) const = 0;
    virtual Position find(const char16_t* text, Position start) const = 0;
    virtual Position find(const char16_t* text, int startIndex) const = 0;
    virtual Position find(const char* text, Position start) const = 0;
    virtual Position find(const char* text, int startIndex) const = 0;
    virtual Position find(const IString* text, Position start) const = 0;
    virtual Position find(const IString* text, int startIndex) const = 0;
    virtual Position findNoCase(CodePoint c, Position start) const = 0;
    virtual Position findNoCase(CodePoint c, int startIndex) const = 0;
    virtual Position findNoCase(const char16_t* text, Position start) const = 0;
    virtual Position findNoCase(const char16_t* text, int startIndex) const = 0;
    virtual Position findNoCase(const char* text, Position start) const = 0;
    virtual Position findNoCase(const char* text, int startIndex) const = 0;
    virtual Position findNoCase(const IString* text, Position start) const = 0;
    virtual Position findNoCase(const IString* text, int startIndex) const = 0;

    /// The earliest occurrence of any entry; on a tie the earlier entry wins.
    virtual Position findAny(const WList& list, Position start, int* which = nullptr) const = 0;
    virtual Position findAny(const WList& list, int startIndex, int* which = nullptr) const = 0;
    virtual Position findAny(const CList& list, Position start, int* which = nullptr) const = 0;
    virtual Position findAny(const CList& list, int startIndex, int* which = nullptr) const = 0;
    virtual Position findAny(const SList& list, Position start, int* which = nullptr) const = 0;
    virtual Position findAny(const SList& list, int startIndex, int* which = nullptr) const = 0;
    /// The first character that is a member of the set.
    virtual Position findFirstOf(const WSet& set, Position start, int* which = nullptr) const = 0;
    virtual Position findFirstOf(const WSet& set, int startIndex, int* which = nullptr) const = 0;
    virtual Position findFirstOf(const CSet& set, Position start, int* which = nullptr) const = 0;
    virtual Position findFirstOf(const CSet& set, int startIndex, int* which = nullptr) const = 0;
    virtual Position findFirstOf(const USet& set, Position start, int* which = nullptr) const = 0;
    virtual Position findFirstOf(const USet& set, int startIndex, int* which = nullptr) const = 0;
    virtual Position findAnyNoCase(const WList& list, Position start,
                                   int* which = nullptr) const = 0;
    virtual Position findAnyNoCase(const WList& list, int startIndex,
                                   int* which = nullptr) const = 0;
    virtual Position findAnyNoCase(const CList& list, Position start,
                                   int* which = nullptr) const = 0;
    virtual Position findAnyNoCase(const CList& list, int startIndex,
                                   int* which = nullptr) const = 0;
    virtual Position findAnyNoCase(const SList& list, Position start,
                                   int* which = nullptr) const = 0;
    virtual Position findAnyNoCase(const SList& list, int startIndex,
                                   int* which = nullptr) const = 0;
    virtual Position findFirstOfNoCase(const WSet& set, Position start,
                                       int* which = nullptr) const = 0;
    virtual Position findFirstOfNoCase(const WSet& set, int startIndex,
                                       int* which = nullptr) const = 0;
    virtual Position findFirstOfNoCase(const CSet& set, Position start,
                                       int* which = nullptr) const = 0;
    virtual Position findFirstOfNoCase(const CSet& set, int startIndex,
                                       int* which = nullptr) const = 0;
    virtual Position findFirstOfNoCase(const USet& set, Position start,
                                       int* which = nullptr) const = 0;
    virtual Position findFirstOfNoCase(const USet& set, int startIndex,
                                       int* which = nullptr) const = 0;

    // Backward search: the last match that starts at or before `limit` (invalid: anywhere).
    virtual Position findLast(const char16_t* text, Position limit) const = 0;
    virtual Position findLast(const char16_t* text, int limitIndex) const = 0;
    virtual Position findLast(const char* text, Position limit) const = 0;
    virtual Position findLast(const char* text, int limitIndex) const = 0;
    virtual Position findLast(const IString* text, Position limit) const = 0;
    virtual Position findLast(const IString* text, int limitIndex) const = 0;
    virtual Position findLast(CodePoint c, Position limit) const = 0;
    virtual Position findLast(CodePoint c, int limitIndex) const = 0;
    virtual Position findLastNoCase(const char16_t* text, Position limit) const = 0;
    virtual Position findLastNoCase(const char16_t* text, int limitIndex) const = 0;
    virtual Position findLastNoCase(const char* text, Position limit) const = 0;
    virtual Position findLastNoCase(const char* text, int limitIndex) const = 0;
    virtual Position findLastNoCase(const IString* text, Position limit) const = 0;
    virtual Position findLastNoCase(const IString* text, int limitIndex) const = 0;
    virtual Position findLastNoCase(CodePoint c, Position limit) const = 0;
    virtual Position findLastNoCase(CodePoint c, int limitIndex) const = 0;
    virtual Position findLastAny(const WList& list, Position limit, int* which = nullptr) const = 0;
    virtual Position findLastAny(const WList& list, int limitIndex, int* which = nullptr) const = 0;
    virtual Position findLastAny(const CList& list, Position limit, int* which = nullptr) const = 0;
    virtual Position findLastAny(const CList& list, int limitIndex, int* which = nullptr) const = 0;
    virtual Position findLastAny(const SList& list, Position limit, int* which = nullptr) const = 0;
    virtual Position findLastAny(const SList& list, int limitIndex, int* which = nullptr) const = 0;
    virtual Position findLastOf(const WSet& set, Position limit, int* which = nullptr) const = 0;
    virtual Position findLastOf(const WSet& set, int limitIndex, int* which = nullptr) const = 0;
    virtual Position findLastOf(const CSet& set, Position limit, int* which = nullptr) const = 0;
    virtual Position findLastOf(const CSet& set, int limitIndex, int* which = nullptr) const = 0;
    virtual Position findLastOf(const USet& set, Position limit, int* which = nullptr) const = 0;
    virtual Position findLastOf(const USet& set, int limitIndex, int* which = nullptr) const = 0;
    virtual Position findLastAnyNoCase(const WList& list, Position limit,
                                       int* which = nullptr) const = 0;
    virtual Position findLastAnyNoCase(const WList& list, int limitIndex,
                                       int* which = nullptr) const = 0;
    virtual Position findLastAnyNoCase(const CList& list, Position limit,
                                       int* which = nullptr) const = 0;
    virtual Position findLastAnyNoCase(const CList& list, int limitIndex,
                                       int* which = nullptr) const = 0;
    virtual Position findLastAnyNoCase(const SList& list, Position limit,
                                       int* which = nullptr) const = 0;
    virtual Position findLastAnyNoCase(const SList& list, int limitIndex,
                                       int* which = nullptr) const = 0;
    virtual Position findLastOfNoCase(const WSet& set, Position limit,
                                      int* which = nullptr) const = 0;
    virtual Position findLastOfNoCase(const WSet& set, int limitIndex,
                                      int* which = nullptr) const = 0;
    virtual Position findLastOfNoCase(const CSet& set, Position limit,
                                      int* which = nullptr) const = 0;
    virtual Position findLastOfNoCase(const CSet& set, int limitIndex,
                                      int* which = nullptr) const = 0;
    virtual Position findLastOfNoCase(const USet& set, Position limit,
                                      int* which = nullptr) const = 0;
    virtual Position findLastOfNoCase(const USet& set, int limitIndex,
                                      int* which = nullptr) const = 0;

    /// A slice of the receiver; `to` invalid (or index -1) reaches the end.
    virtual void substring(P<IString>& result, Position from, Position to) const = 0;
    virtual void substring(P<IString>& result, int fromIndex, int toIndex) const = 0;

    // Editing: a new string in the receiver's encoding, or UTF-8 when the receiver's
    // encoding cannot hold an inserted character.
    virtual void append(P<IString>& result, const char16_t* text) const = 0;
    virtual void append(P<IString>& result, const char* text) const = 0;
    virtual void append(P<IString>& result, const IString* text) const = 0;
    virtual void prepend(P<IString>& result, const char16_t* text) const = 0;
    virtual void prepend(P<IString>& result, const char* text) const = 0;
    virtual void prepend(P<IString>& result, const IString* text) const = 0;
    /// Replaces `count` characters at `start` (-1: to the end) by `text`.
    virtual void replace(P<IString>& result, Position start, int count,
                         const char16_t* text) const = 0;
    virtual void replace(P<IString>& result, int startIndex, int count,
                         const char16_t* text) const = 0;
    virtual void replace(P<IString>& result, Position start, int count, const char* text) const = 0;
    virtual void replace(P<IString>& result, int startIndex, int count, const char* text) const = 0;
    virtual void replace(P<IString>& result, Position start, int count,
                         const IString* text) const = 0;
    virtual void replace(P<IString>& result, int startIndex, int count,
                         const IString* text) const = 0;

    // Tokens: the text from `pos` to the next separator; `pos` moves past the separator, or
    // becomes invalid after the last token. At the invalid position `result` becomes null.
    virtual void nextToken(P<IString>& result, Position& pos, const char16_t* separator) const = 0;
    virtual void nextToken(P<IString>& result, Position& pos, const char* separator) const = 0;
    virtual void nextToken(P<IString>& result, Position& pos, const IString* separator) const = 0;
    virtual void nextToken(P<IString>& result, Position& pos, CodePoint separator) const = 0;
    virtual void nextTokenNoCase(P<IString>& result, Position& pos,
                                 const char16_t* separator) const = 0;
    virtual void nextTokenNoCase(P<IString>& result, Position& pos,
                                 const char* separator) const = 0;
    virtual void nextTokenNoCase(P<IString>& result, Position& pos,
                                 const IString* separator) const = 0;
    virtual void nextTokenNoCase(P<IString>& result, Position& pos, CodePoint separator) const = 0;
    virtual void nextTokenAny(P<IString>& result, Position& pos, const WList& separators,
                              int* which = nullptr) const = 0;
    virtual void nextTokenAny(P<IString>& result, Position& pos, const CList& separators,
                              int* which = nullptr) const = 0;
    virtual void nextTokenAny(P<IString>& result, Position& pos, const SList& separators,
                              int* which = nullptr) const = 0;
    virtual void nextTokenOf(P<IString>& result, Position& pos, const WSet& separators,
                             int* which = nullptr) const = 0;
    virtual void nextTokenOf(P<IString>& result, Position& pos, const CSet& separators,
                             int* which = nullptr) const = 0;
    virtual void nextTokenOf(P<IString>& result, Position& pos, const USet& separators,
                             int* which = nullptr) const = 0;
    virtual void nextTokenAnyNoCase(P<IString>& result, Position& pos, const WList& separators,
                                    int* which = nullptr) const = 0;
    virtual void nextTokenAnyNoCase(P<IString>& result, Position& pos, const CList& separators,
                                    int* which = nullptr) const = 0;
    virtual void nextTokenAnyNoCase(P<IString>& result, Position& pos, const SList& separators,
                                    int* which = nullptr) const = 0;
    virtual void nextTokenOfNoCase(P<IString>& result, Position& pos, const WSet& separators,
                                   int* which = nullptr) const = 0;
    virtual void nextTokenOfNoCase(P<IString>& result, Position& pos, const CSet& separators,
                                   int* which = nullptr) const = 0;
    virtual void nextTokenOfNoCase(P<IString>& result, Position& pos, const USet& separators,
                                   int* which = nullptr) const = 0;

    // Counting: occurrences of a text do not overlap; an empty text counts 0.
    virtual int count(const char16_t* text) const = 0;
    virtual int count(const char* text) const = 0;
    virtual int count(const IString* text) const = 0;
    virtual int count(CodePoint c) const = 0;
    virtual int countNoCase(const char16_t* text) const = 0;
    virtual int countNoCase(const char* text) const = 0;
    virtual int countNoCase(const IString* text) const = 0;
    virtual int countNoCase(CodePoint c) const = 0;
    virtual int countAny(const WList& list) const = 0;
    virtual int countAny(const CList& list) const = 0;
    virtual int countAny(const SList& list) const = 0;
    virtual int countOf(const WSet& set) const = 0;
    virtual int countOf(const CSet& set) const = 0;
    virtual int countOf(const USet& set) const = 0;
    virtual int countAnyNoCase(const WList& list) const = 0;
    virtual int countAnyNoCase(const CList& list) const = 0;
    virtual int countAnyNoCase(const SList& list) const = 0;
    virtual int countOfNoCase(const WSet& set) const = 0;
    virtual int countOfNoCase(const CSet& set) const = 0;
    virtual int countOfNoCase(const USet& set) const = 0;

    // Strip (one character) and trim (a set) at both ends, the start or the end. The result
    // is a slice, or an empty Latin-1 string when nothing remains.
    virtual void strip(P<IString>& result, CodePoint c) const = 0;
    virtual void stripNoCase(P<IString>& result, CodePoint c) const = 0;
    virtual void stripLeading(P<IString>& result, CodePoint c) const = 0;
    virtual void stripLeadingNoCase(P<IString>& result, CodePoint c) const = 0;
    virtual void stripTrailing(P<IString>& result, CodePoint c) const = 0;
    virtual void stripTrailingNoCase(P<IString>& result, CodePoint c) const = 0;
    virtual void trim(P<IString>& result, const WSet& set) const = 0;
    virtual void trim(P<IString>& result, const CSet& set) const = 0;
    virtual void trim(P<IString>& result, const USet& set) const = 0;
    virtual void trimNoCase(P<IString>& result, const WSet& set) const = 0;
    virtual void trimNoCase(P<IString>& result, const CSet& set) const = 0;
    virtual void trimNoCase(P<IString>& result, const USet& set) const = 0;
    virtual void trimLeading(P<IString>& result, const WSet& set) const = 0;
    virtual void trimLeading(P<IString>& result, const CSet& set) const = 0;
    virtual void trimLeading(P<IString>& result, const USet& set) const = 0;
    virtual void trimLeadingNoCase(P<IString>& result, const WSet& set) const = 0;
    virtual void trimLeadingNoCase(P<IString>& result, const CSet& set) const = 0;
    virtual void trimLeadingNoCase(P<IString>& result, const USet& set) const = 0;
    virtual void trimTrailing(P<IString>& result, const WSet& set) const = 0;
    virtual void trimTrailing(P<IString>& result, const CSet& set) const = 0;
    virtual void trimTrailing(P<IString>& result, const USet& set) const = 0;
    virtual void trimTrailingNoCase(P<IString>& result, const WSet& set) const = 0;
    virtual void trimTrailingNoCase(P<IString>& result, const CSet& set) const = 0;
    virtual void trimTrailingNoCase(P<IString>& result, const USet& set) const = 0;

    // Replacing every match; the receiver itself when nothing matches.
    virtual void replaceAll(P<IString>& result, const char16_t* from, const char16_t* to) const = 0;
    virtual void replaceAll(P<IString>& result, const char* from, const char* to) const = 0;
    virtual void replaceAll(P<IString>& result, const IString* from, const IString* to) const = 0;
    virtual void replaceAll(P<IString>& result, CodePoint from, CodePoint to) const = 0;
    virtual void replaceAllNoCase(P<IString>& result, const char16_t* from,
                                  const char16_t* to) const = 0;
    virtual void replaceAllNoCase(P<IString>& result, const char* from, const char* to) const = 0;
    virtual void replaceAllNoCase(P<IString>& result, const IString* from,
                                  const IString* to) const = 0;
    virtual void replaceAllNoCase(P<IString>& result, CodePoint from, CodePoint to) const = 0;
    virtual void replaceAny(P<IString>& result, const WList& list,
                            const char16_t* replacement) const = 0;
    virtual void replaceAny(P<IString>& result, const CList& list,
                            const char* replacement) const = 0;
    virtual void replaceAny(P<IString>& result, const SList& list,
                            const IString* replacement) const = 0;
    virtual void replaceAnyOf(P<IString>& result, const WSet& set,
                              const IString* replacement) const = 0;
    virtual void replaceAnyOf(P<IString>& result, const CSet& set,
                              const IString* replacement) const = 0;
    virtual void replaceAnyOf(P<IString>& result, const USet& set,
                              const IString* replacement) const = 0;
    virtual void replaceAnyOf(P<IString>& result, const WSet& set, CodePoint replacement) const = 0;
    virtual void replaceAnyOf(P<IString>& result, const CSet& set, CodePoint replacement) const = 0;
    virtual void replaceAnyOf(P<IString>& result, const USet& set, CodePoint replacement) const = 0;
    virtual void replaceAnyNoCase(P<IString>& result, const WList& list,
                                  const char16_t* replacement) const = 0;
    virtual void replaceAnyNoCase(P<IString>& result, const CList& list,
                                  const char* replacement) const = 0;
    virtual void replaceAnyNoCase(P<IString>& result, const SList& list,
                                  const IString* replacement) const = 0;
    virtual void replaceAnyOfNoCase(P<IString>& result, const WSet& set,
                                    const IString* replacement) const = 0;
    virtual void replaceAnyOfNoCase(P<IString>& result, const CSet& set,
                                    const IString* replacement) const = 0;
    virtual void replaceAnyOfNoCase(P<IString>& result, const USet& set,
                                    const IString* replacement) const = 0;
    virtual void replaceAnyOfNoCase(P<IString>& result, const WSet& set,
                                    CodePoint replacement) const = 0;
    virtual void replaceAnyOfNoCase(P<IString>& result, const CSet& set,
                                    CodePoint replacement) const = 0;
    virtual void replaceAnyOfNoCase(P<IString>& result, const USet& set,
                                    CodePoint replacement) const = 0;

    /// The receiver itself when no character changes.
    virtual void toLowerCase(P<IString>& result) const = 0;
    virtual void toUpperCase(P<IString>& result) const = 0;

    // Accessors.
    /// True only for the shared null strings (which are also empty).
    virtual bool isNull() const = 0;
    /// Four-letter id of the encoding ("UTF8", "UF16", "UF32", "LAT1", "CDPG").
    virtual uint32_t getEncodingID() const = 0;
    virtual bool hasEncoding(uint32_t id) const = 0;
    virtual P<ICharEncoding> getEncoding() const = 0;
    /// Characters (code points).
    virtual int getLength() const = 0;
    virtual bool isEmpty() const = 0;
    /// Whether an encoded zero follows the bytes, so getData can go to a C API.
    virtual bool isTerminated() const = 0;
    /// The receiver when terminated, else a terminated copy.
    virtual void toTerminated(P<IString>& result) const = 0;
    /// The encoded bytes, valid while the string lives.
    virtual const unsigned char* getData() const = 0;
    virtual int getByteLength() const = 0;
};

} // namespace tovu
