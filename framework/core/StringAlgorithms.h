// Core algorithms of the string operations: comparison, search, skipping and building.
#pragma once

#include "framework/core/CString.h"
#include "framework/core/ICharEncoding.h"
#include "framework/core/IString.h"
#include "framework/core/P.h"
#include "framework/core/StringReader.h"
#include "framework/core/UnicodeTables.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tovu::stringcore {

using Position = IString::Position;

/// The simple lower-case mapping, with ASCII answered inline.
inline CodePoint foldCase(CodePoint c)
{
    if (c < 0x80)
        return c - 'A' < 26u ? c + 32 : c;
    return toLowerCaseChar(c);
}

inline CodePoint foldIf(CodePoint c, bool fold)
{
    return fold ? foldCase(c) : c;
}

/// Code points of one text, decoded once. Short texts need no allocation.
class CodePointBuffer
{
public:
    CodePointBuffer() = default;
    CodePointBuffer(const CodePointBuffer& other) { assign(other.data(), other.size()); }
    CodePointBuffer& operator=(const CodePointBuffer& other)
    {
        if (this != &other)
            assign(other.data(), other.size());
        return *this;
    }

    void push(CodePoint c)
    {
        if (m_size < kInline) {
            m_inline[m_size] = c;
        } else {
            if (m_size == kInline)
                m_heap.assign(m_inline, m_inline + kInline);
            m_heap.push_back(c);
        }
        ++m_size;
    }
    const CodePoint* data() const { return m_size <= kInline ? m_inline : m_heap.data(); }
    int size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    CodePoint operator[](int i) const { return data()[i]; }

private:
    void assign(const CodePoint* items, int n)
    {
        m_size = 0;
        m_heap.clear();
        for (int i = 0; i < n; ++i)
            push(items[i]);
    }

    static constexpr int kInline = 32;
    CodePoint m_inline[kInline] = {};
    std::vector<CodePoint> m_heap;
    int m_size = 0;
};

/// Reads the rest of `reader` into `out` (folded when asked).
void decodeText(StringReader& reader, bool fold, CodePointBuffer& out);

/// A readable form of each text argument.
inline StringReader readerOf(const char16_t* text)
{
    return StringReader(text);
}
inline StringReader readerOf(const char* text)
{
    return StringReader(text);
}
inline StringReader readerOf(const IString* text)
{
    return StringReader(*text);
}

/// A reader over a string of the CString family, from `start` in the given direction.
inline StringReader readString(const CString& s, Position start = {}, bool forward = true)
{
    return StringReader(s.getData(), s.getByteLength(), s.getRawEncoding(), s.getLength(), start,
                        forward);
}

template <class T>
CodePointBuffer decode(const T& text, bool fold)
{
    StringReader reader = readerOf(text);
    CodePointBuffer out;
    decodeText(reader, fold, out);
    return out;
}

/// Each entry of a list of texts, decoded.
template <class T>
std::vector<CodePointBuffer> decodeList(const TTerminatedArray<T>& list, bool fold)
{
    std::vector<CodePointBuffer> out(static_cast<size_t>(list.getCount()));
    for (int i = 0; i < list.getCount(); ++i)
        out[static_cast<size_t>(i)] = decode(list[i], fold);
    return out;
}

/// Membership of a set of code points; the index reported is that of the first equal member.
class SetMatcher
{
public:
    SetMatcher(StringReader reader, bool fold);
    template <class T>
    SetMatcher(const TTerminatedArray<T>& set, bool fold) : SetMatcher(StringReader(set), fold)
    {}

    bool isFolded() const { return m_fold; }
    /// The member's index, -1 when `c` (folded as the set is) is not a member.
    int indexOf(CodePoint c) const
    {
        c = foldIf(c, m_fold);
        if (c < 128)
            return m_ascii[c];
        for (const auto& [member, index] : m_others) {
            if (member == c)
                return index;
        }
        return -1;
    }

private:
    bool m_fold;
    int32_t m_ascii[128];
    std::vector<std::pair<CodePoint, int32_t>> m_others;
};

// Positions. Every position handed in by a caller goes through these, so that no operation
// reads outside the string whatever it is given.
Position endOf(const CString& s);
/// A starting position: index -1 is the end, other negative indexes the start, indexes past
/// the end the end; a byte offset outside the string is recomputed from the index.
Position clampStart(const CString& s, Position pos);
/// The position of character `index` clamped to [0, length]; -1 gives the invalid position.
Position positionOfIndex(const CString& s, int index);
/// `n` characters on from a valid position, stopping at the end; n < 0 reaches the end.
Position advance(const CString& s, Position pos, int n);

/// Ordinal comparison of `s` from `start` with `text`, at most `count` characters (< 0: no
/// limit). In prefix mode an exhausted text compares equal.
int compareCore(const CString& s, Position start, StringReader& text, int count, bool prefix,
                bool fold);

/// Whether every byte of the run belongs to a well-formed character of `encoding`.
bool checkWellFormed(const unsigned char* data, int byteLength, const ICharEncoding* encoding);

/// Forward search for one text, prepared once and run from several starting points. Without
/// case folding, in a string whose bytes all form characters and whose encoding spells each
/// character one way only, the text is encoded once and searched as bytes; otherwise the
/// search decodes.
class TextSearcher
{
public:
    TextSearcher(const CString& s, CodePointBuffer text, bool fold);

    /// The first occurrence at or after `start` (a clamped, valid position), else invalid. An
    /// empty text is found at `start`.
    Position find(Position start);
    /// The position just after the occurrence that find returned last.
    Position matchEnd() const { return m_matchEnd; }
    int length() const { return m_text.size(); }

    /// Whether the search runs over bytes (then findBytes may be used in place of find).
    bool searchesBytes() const { return m_bytes; }
    /// In a byte search: the byte offset of the first occurrence at or after the byte offset
    /// `from` (a character boundary), -1 if none.
    int findBytes(int from) const;
    /// In a byte search: the bytes of one occurrence.
    int encodedLength() const { return static_cast<int>(m_encoded.size()); }

private:
    bool prepareBytes();
    /// Characters in [from, to), both on character boundaries of the well-formed bytes.
    int countChars(int from, int to) const;
    Position findDecoding(Position start);

    const CString& m_string;
    CodePointBuffer m_text;
    bool m_fold;
    bool m_bytes = false;
    /// The text cannot occur: one of its characters has no form in the string's encoding.
    bool m_impossible = false;
    int m_unit = 0;
    std::string m_encoded;
    Position m_matchEnd;
};

/// Forward search of any entry of a list: the earliest match, on a tie the earlier entry.
/// Remembers each entry's last match, so a sweep over the string stays linear. With
/// `skipEmpty` empty entries match nothing.
class AnySearcher
{
public:
    AnySearcher(const CString& s, const std::vector<CodePointBuffer>& texts, bool fold,
                bool skipEmpty);

    /// `end`, when given, receives the position just after the match.
    Position find(Position start, int* which, Position* end = nullptr);

private:
    struct Cache
    {
        bool valid = false;
        int32_t from = 0;
        Position found;
        Position end;
    };
    std::vector<TextSearcher> m_searchers;
    std::vector<Cache> m_cache;
    bool m_skipEmpty;
};

Position findCharCore(const CString& s, CodePoint c, Position start, bool fold);
Position findFirstOfCore(const CString& s, const SetMatcher& set, Position start, int* which);
/// The last occurrence starting at or before `limit` (invalid: anywhere).
Position findLastCore(const CString& s, const CodePointBuffer& text, Position limit, bool fold);
Position findLastCharCore(const CString& s, CodePoint c, Position limit, bool fold);
Position findLastOfCore(const CString& s, const SetMatcher& set, Position limit, int* which);

/// The first character from the start for which `skip` is false, else invalid.
template <class Skip>
Position skipForward(const CString& s, Skip skip)
{
    StringReader reader = readString(s);
    while (reader.next()) {
        if (!skip(reader.current()))
            return reader.currentPosition();
    }
    return Position::invalid();
}

/// The last character for which `skip` is false, else invalid. Reads backwards where the
/// encoding can.
template <class Skip>
Position skipBackward(const CString& s, Skip skip)
{
    if (s.canIterateBackwards()) {
        StringReader reader = readString(s, endOf(s), false);
        while (reader.next()) {
            if (!skip(reader.current()))
                return reader.currentPosition();
        }
        return Position::invalid();
    }
    Position last = Position::invalid();
    StringReader reader = readString(s);
    while (reader.next()) {
        if (!skip(reader.current()))
            last = reader.currentPosition();
    }
    return last;
}

/// Strings are immutable: an operation that changes nothing answers the receiver itself.
inline void returnSelf(P<IString>& result, const CString& s)
{
    result.reset(const_cast<CString*>(&s));
}

/// A slice of `s` over [from, to) (both valid, from not after to).
void makeSlice(P<IString>& result, const CString& s, Position from, Position to);

/// The bytes a code point takes in `encoding`, 0 when the encoding cannot hold it (Latin-1
/// holds nothing above U+00FF here, although its encoder would write "?").
int storableSize(const ICharEncoding* encoding, uint32_t encodingID, CodePoint c);

/// A new UTF-8 string with the characters of `s`.
P<CString> toUTF8Copy(const CString& s);

/// Replaces `count` characters (< 0: to the end) at `pos` by `text`. Switches to UTF-8 when
/// the string's encoding cannot hold a character of `text`.
void replaceCore(P<IString>& result, const CString& s, Position pos, int count,
                 const CodePointBuffer& text);

/// As replaceCore, inserting bytes already in the string's encoding that form `chars`
/// well-formed characters.
void replaceCoreBytes(P<IString>& result, const CString& s, Position pos, int count,
                      const unsigned char* bytes, int byteCount, int chars);

/// A run of the string replaced by a replace-every-match operation.
struct Match
{
    int32_t byteStart;
    int32_t byteEnd;
    int32_t chars;
};

/// Finds the matches of a replace-every-match operation in a given string (the receiver, or
/// its UTF-8 copy), in order and without overlap.
using MatchFinder = std::function<void(const CString& s, std::vector<Match>& matches)>;

/// Replaces every match by `replacement`: the receiver itself when nothing matches.
void replaceMatches(P<IString>& result, const CString& s, const MatchFinder& finder,
                    const CodePointBuffer& replacement);

/// Maps every character with `map`: the receiver itself when none changes. A mapped character
/// the encoding cannot hold is written as its encoder writes it, or left out where the
/// encoder writes nothing (the length then counts the characters written).
void convertCaseCore(P<IString>& result, const CString& s, CodePoint (*map)(CodePoint));

} // namespace tovu::stringcore
