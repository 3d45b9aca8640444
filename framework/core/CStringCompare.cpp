// Comparison, equality, prefix and suffix tests, collation and compareTo of CString.
#include "framework/core/CString.h"

#include "framework/core/Cast.h"
#include "framework/core/String.h"
#include "framework/core/StringAlgorithms.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace tovu {

using namespace stringcore;

namespace {

// Shared body of the compare and compareNoCase overloads. The text types differ only in the reader
// that readerOf builds for them, so one template serves all three. compareCore's result is
// returned unchanged. `fold` separates the NoCase variants, and a negative `count`, such as the -1
// that compareTo passes, sets no limit.
template <class T>
int compareText(const CString& s, const T& text, Position start, int count, bool fold)
{
    StringReader reader = readerOf(text);
    return compareCore(s, clampStart(s, start), reader, count, false, fold);
}

/// Same bytes in the same encoding are the same characters; Latin-1 has no other way to
/// spell a character, so there different bytes also mean different texts.
int sameBytesVerdict(const CString& s, const IString* text)
{
    // The verdict is 1 for equal, 0 for different and -1 for undecided. Texts that differ in byte
    // length or encoding stay undecided, because the same character can be spelled differently: é
    // is one byte in Latin-1 and two in UTF-8.
    if (s.getByteLength() != text->getByteLength() || s.getEncodingID() != text->getEncodingID())
        return -1;
    const bool same =
        std::memcmp(s.getData(), text->getData(), static_cast<size_t>(s.getByteLength())) == 0;
    if (same)
        return 1;
    // Outside Latin-1, different bytes prove nothing here, so -1 sends equalsText on to the
    // comparison by characters.
    return s.getEncodingID() == kLatin1EncodingID ? 0 : -1;
}

// Shared body of equals and equalsNoCase. It tries the cheapest test first: raw bytes, then
// lengths, then a comparison character by character. Each shortcut returns only when it is
// certain, so skipping one changes the speed but not the answer.
template <class T>
bool equalsText(const CString& s, const T& text, Position start, int count, bool fold)
{
    // Clamping comes first because both the `start.index == 0` test and the subtraction of
    // `start.index` from the length below rely on a start inside the string.
    start = clampStart(s, start);
    // This must be `if constexpr`: sameBytesVerdict takes an IString, so the branch would not
    // compile when T is a plain character pointer.
    if constexpr (std::is_same_v<T, const IString*>) {
        // The byte comparison covers both strings whole, from their first byte. A start past 0 or
        // a count would select only a part, and with folding different bytes may still be equal
        // texts, so these cases skip it.
        if (!fold && count < 0 && start.index == 0) {
            const int verdict = sameBytesVerdict(s, text);
            if (verdict >= 0)
                return verdict == 1;
        }
    }
    StringReader reader = readerOf(text);
    // Without a count, texts of different lengths differ; known lengths tell it at once.
    if (count < 0 && reader.isTotalKnown() && reader.totalLength() != s.getLength() - start.index)
        return false;
    // With ten characters and a start at 4, six remain, so a text of known length 5 has already
    // been rejected. What arrives here has a count, an unknown length or a matching length.
    return compareCore(s, start, reader, count, false, fold) == 0;
}

// Shared body of startsWith and startsWithNoCase. It passes true for the flag that the other
// callers of compareCore leave false, which sets a prefix test apart from a comparison to the end
// of both texts.
template <class T>
bool startsWithText(const CString& s, const T& text, Position start, bool fold)
{
    start = clampStart(s, start);
    StringReader reader = readerOf(text);
    // A prefix longer than the remaining characters cannot match: with five characters and a start
    // at 3, two remain, so a text of three fails at once. When the length is not known,
    // compareCore decides alone.
    if (reader.isTotalKnown() && reader.totalLength() > s.getLength() - start.index)
        return false;
    return compareCore(s, start, reader, -1, true, fold) == 0;
}

// Shared body of endsWith and endsWithNoCase. It turns the suffix test into a comparison of the
// last `n` characters, where `n` is the length of the text.
template <class T>
bool endsWithText(const CString& s, const T& text, bool fold)
{
    StringReader reader = readerOf(text);
    // The length is needed here even if the reader does not know it yet, since the place where the
    // suffix must begin depends on it. That is why isTotalKnown is not asked, unlike in the prefix
    // test.
    const int n = reader.totalLength();
    // This must precede the subtraction below, which would otherwise give a negative index. For
    // ten characters and a text of three, the comparison starts at index 7 and covers three
    // characters.
    if (n > s.getLength())
        return false;
    return compareCore(s, positionOfIndex(s, s.getLength() - n), reader, n, false, fold) == 0;
}

/// The characters as the C library's wide text (UTF-32 here), folded when asked.
std::wstring toWide(StringReader reader, bool fold)
{
    // The reader is a by-value parameter, so it is used up here without affecting the caller. Each
    // code point becomes one wchar_t, which requires a wchar_t wide enough for all of Unicode.
    std::wstring wide;
    while (reader.next())
        wide.push_back(static_cast<wchar_t>(foldIf(reader.current(), fold)));
    return wide;
}

// Collation decodes both sides completely into temporary wide strings before comparing them, so it
// costs more than compare, which works directly on a reader.
template <class T>
int collateText(const CString& s, const T& text, bool fold)
{
    const std::wstring left = toWide(readString(s), fold);
    const std::wstring right = toWide(readerOf(text), fold);
    // wcscoll orders by the LC_COLLATE category of the current C locale, so the same two strings
    // may sort differently after setlocale. Only the sign of the result has a meaning.
    return std::wcscoll(left.c_str(), right.c_str());
}

// Adds a null check for the IString overloads: a null string collates like an empty one.
int collateString(const CString& s, const IString* text, bool fold)
{
    if (!text)
        return collateText(s, "", fold);
    return collateText(s, text, fold);
}

} // namespace

// Strings are ordered by their characters, without folding. Anything else gets a fixed place
// relative to strings, so that mixed objects can still be sorted.
int CString::compareTo(const IBase* other) const
{
    if (const IString* text = cast<IString>(other))
        return compare(text, 0, -1);
    // Null ranks before a string. The test also has to come before `typeid(*other)`, which
    // dereferences the pointer.
    if (!other)
        return 1;
    const String mine = getTypeName(typeid(*this));
    const String theirs = getTypeName(typeid(*other));
    // Objects that are not strings are ordered by type name. The result is never 0, so such an
    // object is never reported as equal to a string; even identical names would give 1.
    return mine->compare(theirs.get(), 0, -1) < 0 ? -1 : 1;
}

int CString::compare(const char16_t* text, Position start, int count) const
{
    return compareText(*this, text, start, count, false);
}

// The int overloads turn a character index into a Position, which also holds a byte offset, and
// then take the same path as the Position overloads.
int CString::compare(const char16_t* text, int startIndex, int count) const
{
    return compareText(*this, text, positionOfIndex(*this, startIndex), count, false);
}

int CString::compare(const char* text, Position start, int count) const
{
    return compareText(*this, text, start, count, false);
}

int CString::compare(const char* text, int startIndex, int count) const
{
    return compareText(*this, text, positionOfIndex(*this, startIndex), count, false);
}

int CString::compare(const IString* text, Position start, int count) const
{
    return compareText(*this, text, start, count, false);
}

int CString::compare(const IString* text, int startIndex, int count) const
{
    return compareText(*this, text, positionOfIndex(*this, startIndex), count, false);
}

// The NoCase overloads differ from the plain ones only in the `fold` flag, which goes through to
// compareCore.
int CString::compareNoCase(const char16_t* text, Position start, int count) const
{
    return compareText(*this, text, start, count, true);
}

int CString::compareNoCase(const char16_t* text, int startIndex, int count) const
{
    return compareText(*this, text, positionOfIndex(*this, startIndex), count, true);
}

int CString::compareNoCase(const char* text, Position start, int count) const
{
    return compareText(*this, text, start, count, true);
}

int CString::compareNoCase(const char* text, int startIndex, int count) const
{
    return compareText(*this, text, positionOfIndex(*this, startIndex), count, true);
}

int CString::compareNoCase(const IString* text, Position start, int count) const
{
    return compareText(*this, text, start, count, true);
}

int CString::compareNoCase(const IString* text, int startIndex, int count) const
{
    return compareText(*this, text, positionOfIndex(*this, startIndex), count, true);
}

int CString::collate(const char16_t* text) const
{
    return collateText(*this, text, false);
}

int CString::collate(const char* text) const
{
    return collateText(*this, text, false);
}

// Goes through collateString rather than collateText because an IString pointer may be null here.
int CString::collate(const IString* text) const
{
    return collateString(*this, text, false);
}

int CString::collateNoCase(const char16_t* text) const
{
    return collateText(*this, text, true);
}

int CString::collateNoCase(const char* text) const
{
    return collateText(*this, text, true);
}

int CString::collateNoCase(const IString* text) const
{
    return collateString(*this, text, true);
}

bool CString::equals(const char16_t* text, Position start, int count) const
{
    return equalsText(*this, text, start, count, false);
}

bool CString::equals(const char16_t* text, int startIndex, int count) const
{
    return equalsText(*this, text, positionOfIndex(*this, startIndex), count, false);
}

bool CString::equals(const char* text, Position start, int count) const
{
    return equalsText(*this, text, start, count, false);
}

bool CString::equals(const char* text, int startIndex, int count) const
{
    return equalsText(*this, text, positionOfIndex(*this, startIndex), count, false);
}

// Only the IString overloads can be settled by comparing raw bytes, and only for a start at 0 and
// a negative count.
bool CString::equals(const IString* text, Position start, int count) const
{
    return equalsText(*this, text, start, count, false);
}

bool CString::equals(const IString* text, int startIndex, int count) const
{
    return equalsText(*this, text, positionOfIndex(*this, startIndex), count, false);
}

bool CString::equalsNoCase(const char16_t* text, Position start, int count) const
{
    return equalsText(*this, text, start, count, true);
}

bool CString::equalsNoCase(const char16_t* text, int startIndex, int count) const
{
    return equalsText(*this, text, positionOfIndex(*this, startIndex), count, true);
}

bool CString::equalsNoCase(const char* text, Position start, int count) const
{
    return equalsText(*this, text, start, count, true);
}

bool CString::equalsNoCase(const char* text, int startIndex, int count) const
{
    return equalsText(*this, text, positionOfIndex(*this, startIndex), count, true);
}

// Folding rules out the byte shortcut, so even identical strings are compared by characters.
bool CString::equalsNoCase(const IString* text, Position start, int count) const
{
    return equalsText(*this, text, start, count, true);
}

bool CString::equalsNoCase(const IString* text, int startIndex, int count) const
{
    return equalsText(*this, text, positionOfIndex(*this, startIndex), count, true);
}

bool CString::startsWith(const char16_t* text, Position start) const
{
    return startsWithText(*this, text, start, false);
}

bool CString::startsWith(const char16_t* text, int startIndex) const
{
    return startsWithText(*this, text, positionOfIndex(*this, startIndex), false);
}

bool CString::startsWith(const char* text, Position start) const
{
    return startsWithText(*this, text, start, false);
}

bool CString::startsWith(const char* text, int startIndex) const
{
    return startsWithText(*this, text, positionOfIndex(*this, startIndex), false);
}

bool CString::startsWith(const IString* text, Position start) const
{
    return startsWithText(*this, text, start, false);
}

// The prefix is looked for exactly at `startIndex`, not anywhere after it.
bool CString::startsWith(const IString* text, int startIndex) const
{
    return startsWithText(*this, text, positionOfIndex(*this, startIndex), false);
}

bool CString::startsWithNoCase(const char16_t* text, Position start) const
{
    return startsWithText(*this, text, start, true);
}

bool CString::startsWithNoCase(const char16_t* text, int startIndex) const
{
    return startsWithText(*this, text, positionOfIndex(*this, startIndex), true);
}

bool CString::startsWithNoCase(const char* text, Position start) const
{
    return startsWithText(*this, text, start, true);
}

bool CString::startsWithNoCase(const char* text, int startIndex) const
{
    return startsWithText(*this, text, positionOfIndex(*this, startIndex), true);
}

bool CString::startsWithNoCase(const IString* text, Position start) const
{
    return startsWithText(*this, text, start, true);
}

bool CString::startsWithNoCase(const IString* text, int startIndex) const
{
    return startsWithText(*this, text, positionOfIndex(*this, startIndex), true);
}

// There is no start parameter: the place to compare follows from the length of the text.
bool CString::endsWith(const char16_t* text) const
{
    return endsWithText(*this, text, false);
}

bool CString::endsWith(const char* text) const
{
    return endsWithText(*this, text, false);
}

bool CString::endsWith(const IString* text) const
{
    return endsWithText(*this, text, false);
}

bool CString::endsWithNoCase(const char16_t* text) const
{
    return endsWithText(*this, text, true);
}

bool CString::endsWithNoCase(const char* text) const
{
    return endsWithText(*this, text, true);
}

bool CString::endsWithNoCase(const IString* text) const
{
    return endsWithText(*this, text, true);
}

} // namespace tovu
