/*
 * Carries out the operations of the text value by handing the work to the held IString and
 * wrapping what comes back. An operation passes an empty pointer to the string object, which fills
 * it, and wrap makes a String of it; a pointer left null becomes the null UTF-8 string, so m_text
 * is never null. Value-returning builders such as latin1Literal call the form with a result
 * parameter. The conversions that give a P<IString> first look whether the input already has the
 * wanted encoding, then map a null string to the null string of the target, and only then build a
 * new string.
 */
#include "framework/core/String.h"

#include "framework/core/CCPString.h"
#include "framework/core/CLatin1String.h"
#include "framework/core/CUTF16String.h"
#include "framework/core/CUTF32String.h"
#include "framework/core/CUTF8String.h"
#include "framework/core/CWCharString.h"
#include "framework/core/TNullString.h"

#include <climits>
#include <new>
#include <utility>

namespace tovu {

namespace {

IString* nullUTF8()
{
    return NullUTF8String::instance();
}

/// The held string for a result an IString operation returned (null: the null string).
String wrap(P<IString>&& result)
{
    // The reference moves over without another retain, and the String constructor replaces a null
    // pointer, so callers need not test the result of an operation.
    return String(std::move(result));
}

/// Lengths from callers: -1 stays "measure", other negatives read as 0.
int checkedLength(int length)
{
    // Only -1 asks for measuring: -7 becomes 0 and gives an empty text, not a read up to the
    // terminator.
    return length < -1 ? 0 : length;
}

/// Input already in the wanted encoding, terminated when asked; else null.
P<IString> sameEncoding(const String& text, uint32_t id, bool terminated)
{
    if (!text->hasEncoding(id))
        return nullptr;
    // Takes a reference of its own, so the result may outlive `text`.
    P<IString> result = text.getPointer();
    // `text` still holds the string while `result` is overwritten, so the object running
    // toTerminated stays alive during the call.
    if (terminated && !result->isTerminated())
        text->toTerminated(result);
    return result;
}

} // namespace

String::String() : m_text(nullUTF8()) {}

String::String(const P<IString>& text) : m_text(text ? text : P<IString>(nullUTF8())) {}

String::String(P<IString>&& text) : m_text(std::move(text))
{
    // Tests the member and not the parameter, which is already empty after the move.
    if (!m_text)
        m_text.reset(nullUTF8());
}

// The cast only fits the member's type. The P constructor retains the object, so the caller keeps
// whatever reference it had.
String::String(const IString* text) : m_text(const_cast<IString*>(text ? text : nullUTF8())) {}

// Adds a reference and leaves `other` its string. Taking the pointer would leave a null m_text
// behind, and even isNull or getLength on the moved-from String would then dereference null.
String::String(String&& other) noexcept : m_text(other.m_text) {}

String& String::operator=(String&& other) noexcept
{
    // Shares rather than steals, so a moved-from String still holds a string.
    m_text = other.m_text;
    return *this;
}

// The sum is built as a separate String before the assignment, so `s += s` reads an unchanged
// right side, and other Strings sharing the old text keep it.
String& String::operator+=(const String& text)
{
    return *this = *this + text;
}

String& String::operator+=(const char* text)
{
    return *this = *this + text;
}

String& String::operator+=(const char16_t* text)
{
    return *this = appended(text);
}

String String::appended(const char16_t* text) const
{
    P<IString> result;
    m_text->append(result, text);
    return wrap(std::move(result));
}

String String::replaceAll(const String& from, const String& to) const
{
    P<IString> result;
    m_text->replaceAll(result, from.get(), to.get());
    return wrap(std::move(result));
}

String String::replaceAll(const char* from, const char* to) const
{
    P<IString> result;
    m_text->replaceAll(result, from, to);
    return wrap(std::move(result));
}

String String::substring(Position from, Position to) const
{
    P<IString> result;
    m_text->substring(result, from, to);
    return wrap(std::move(result));
}

String String::substring(int fromIndex, int toIndex) const
{
    P<IString> result;
    m_text->substring(result, fromIndex, toIndex);
    return wrap(std::move(result));
}

String String::replace(Position pos, int count, const String& text) const
{
    P<IString> result;
    m_text->replace(result, pos, count, text.get());
    return wrap(std::move(result));
}

String String::replace(Position pos, int count, const char* text) const
{
    P<IString> result;
    m_text->replace(result, pos, count, text);
    return wrap(std::move(result));
}

String String::erase(Position pos, int count) const
{
    P<IString> result;
    // Erasing is replacing with an empty text, so a count of -1 erases to the end just as it does
    // in replace.
    m_text->replace(result, pos, count, u"");
    return wrap(std::move(result));
}

String String::toUpperCase() const
{
    P<IString> result;
    m_text->toUpperCase(result);
    return wrap(std::move(result));
}

String String::toLowerCase() const
{
    P<IString> result;
    m_text->toLowerCase(result);
    return wrap(std::move(result));
}

String String::trim(const char* set) const
{
    P<IString> result;
    m_text->trim(result, IString::CSet(set));
    return wrap(std::move(result));
}

String String::toTerminated() const
{
    P<IString> result;
    m_text->toTerminated(result);
    return wrap(std::move(result));
}

String operator+(const String& left, const String& right)
{
    P<IString> result;
    left->append(result, right.get());
    return wrap(std::move(result));
}

String operator+(const String& left, const char* right)
{
    P<IString> result;
    left->append(result, right);
    return wrap(std::move(result));
}

// The left side is a bare C pointer with no string object behind it, so the right string does the
// work as a prepend.
String operator+(const char* left, const String& right)
{
    P<IString> result;
    right->prepend(result, left);
    return wrap(std::move(result));
}

String operator+(const String& left, const char16_t* right)
{
    return left.appended(right);
}

String operator+(const char16_t* left, const String& right)
{
    P<IString> result;
    right->prepend(result, left);
    return wrap(std::move(result));
}

bool operator==(const String& left, const String& right)
{
    return left->equals(right.get(), 0);
}

// A null pointer equals nothing, not even a null String; the test also keeps the pointer from
// reaching equals.
bool operator==(const String& left, const char* right)
{
    return right && left->equals(right, 0);
}

bool operator==(const String& left, const char16_t* right)
{
    return right && left->equals(right, 0);
}

// Reference mode keeps the caller's pointer, so `text` must outlive the string and each String
// that shares it. A buffer on the stack needs latin1String instead.
void latin1Literal(P<IString>& result, const char* text)
{
    if (!text)
        result.reset(nullUTF8());
    else
        result = adopt(new CLatin1String(-1, text, CString::StorageMode::reference));
}

// The lifetime rule of latin1Literal holds here too, but a null pointer gives the null wide string
// and not the null UTF-8 one.
void wideLiteral(P<IString>& result, const char16_t* text)
{
    if (!text)
        result.reset(NullWCharString::instance());
    else
        result = adopt(new CWCharString(-1, text, -1, CString::StorageMode::reference));
}

void latin1String(P<IString>& result, const char* text)
{
    latin1StringN(result, text, -1);
}

void wideString(P<IString>& result, const char16_t* text)
{
    wideStringN(result, text, -1);
}

void utf32String(P<IString>& result, const CodePoint* text)
{
    if (!text)
        result.reset(NullUTF32String::instance());
    else
        result = adopt(new CUTF32String(-1, text));
}

void wideStringN(P<IString>& result, const char16_t* text, int length)
{
    // Must come before the tests below: -5 turns into 0 here and gives an empty text, while -1
    // passes through and asks for measuring.
    length = checkedLength(length);
    // The string class counts bytes, so 3 units are passed on as 6, but -1 stays -1. Above INT_MAX
    // / 2 the doubling would overflow an int, so such a length is refused first. A null text wins
    // over any length.
    if (!text)
        result.reset(NullWCharString::instance());
    else if (length > INT_MAX / 2)
        throw std::bad_alloc();
    else
        result = adopt(new CWCharString(length < 0 ? -1 : 2 * length, text));
}

void latin1StringN(P<IString>& result, const char* text, int length)
{
    if (!text)
        result.reset(NullLatin1String::instance());
    else
        result = adopt(new CLatin1String(checkedLength(length), text));
}

// The length counts bytes, not characters: a text of one U+00E9 needs 2.
void utf8StringN(P<IString>& result, const char* bytes, int byteLength)
{
    if (!bytes)
        result.reset(nullUTF8());
    else
        result = adopt(new CUTF8String(checkedLength(byteLength), bytes));
}

void codePageString(P<IString>& result, const char* text)
{
    if (!text)
        result.reset(NullCPString::instance());
    else
        result = adopt(new CCPString(-1, text));
}

// After the call the string owns `buffer`, and the caller must neither free nor reuse it. A null
// buffer leaves nothing to own and gives the null UTF-8 string.
void adoptWideString(P<IString>& result, char16_t* buffer)
{
    if (!buffer)
        result.reset(nullUTF8());
    else
        result = adopt(new CWCharString(-1, buffer, -1, CString::StorageMode::adopt));
}

void adoptLatin1String(P<IString>& result, char* buffer)
{
    if (!buffer)
        result.reset(nullUTF8());
    else
        result = adopt(new CLatin1String(-1, buffer, CString::StorageMode::adopt));
}

// The length is in bytes, so two UTF-16 units are passed as 4. Ownership passes as in
// adoptWideString.
void adoptUTF16String(P<IString>& result, void* buffer, int byteLength)
{
    if (!buffer)
        result.reset(nullUTF8());
    else
        result = adopt(
            new CUTF16String(checkedLength(byteLength), buffer, -1, CString::StorageMode::adopt));
}

void nullString(P<IString>& result)
{
    // Uses reset and not adopt, because the instance is shared: adopt would take over a reference
    // this function was never given, and the later release would be one too many.
    result.reset(nullUTF8());
}

void emptyString(P<IString>& result)
{
    result.reset(CUTF8String::emptyInstance());
}

String latin1Literal(const char* text)
{
    P<IString> result;
    latin1Literal(result, text);
    return wrap(std::move(result));
}

String wideLiteral(const char16_t* text)
{
    P<IString> result;
    wideLiteral(result, text);
    return wrap(std::move(result));
}

String latin1String(const char* text)
{
    P<IString> result;
    latin1String(result, text);
    return wrap(std::move(result));
}

String wideString(const char16_t* text)
{
    P<IString> result;
    wideString(result, text);
    return wrap(std::move(result));
}

String utf32String(const CodePoint* text)
{
    P<IString> result;
    utf32String(result, text);
    return wrap(std::move(result));
}

String wideStringN(const char16_t* text, int length)
{
    P<IString> result;
    wideStringN(result, text, length);
    return wrap(std::move(result));
}

String latin1StringN(const char* text, int length)
{
    P<IString> result;
    latin1StringN(result, text, length);
    return wrap(std::move(result));
}

String utf8StringN(const char* bytes, int byteLength)
{
    P<IString> result;
    utf8StringN(result, bytes, byteLength);
    return wrap(std::move(result));
}

String utf8String(const char* bytes)
{
    return utf8StringN(bytes, -1);
}

String codePageString(const char* text)
{
    P<IString> result;
    codePageString(result, text);
    return wrap(std::move(result));
}

String nullString()
{
    return String();
}

String emptyString()
{
    return String(CUTF8String::emptyInstance());
}

// UTF-16 input comes back whatever its class, so the result need not be a CWCharString. Callers
// can rely on the encoding and the terminator, not on the type.
P<IString> toWCharString(const String& text)
{
    if (P<IString> same = sameEncoding(text, kUTF16EncodingID, true))
        return same;
    // Null stays null and does not turn into an empty text. A null string that is already UTF-16
    // never gets here, since sameEncoding has returned it.
    if (text.isNull())
        return P<IString>(NullWCharString::instance());
    return adopt(new CWCharString(text.get()));
}

P<IString> toUTF16String(const String& text)
{
    if (P<IString> same = sameEncoding(text, kUTF16EncodingID, true))
        return same;
    if (text.isNull())
        return P<IString>(NullUTF16String::instance());
    return adopt(new CUTF16String(text.get()));
}

P<IString> toUTF8String(const String& text)
{
    if (P<IString> same = sameEncoding(text, kUTF8EncodingID, true))
        return same;
    if (text.isNull())
        return P<IString>(nullUTF8());
    return adopt(new CUTF8String(text.get()));
}

P<IString> toLatin1String(const String& text)
{
    if (P<IString> same = sameEncoding(text, kLatin1EncodingID, true))
        return same;
    if (text.isNull())
        return P<IString>(NullLatin1String::instance());
    return adopt(new CLatin1String(text.get()));
}

P<IString> toCodePageString(const String& text)
{
    if (P<IString> same = sameEncoding(text, kCodePageEncodingID, true))
        return same;
    if (text.isNull())
        return P<IString>(NullCPString::instance());
    return adopt(new CCPString(text.get()));
}

// Asks for no terminator, which can spare a copy. Use it only where getByteLength travels along
// with getData.
P<IString> asUTF8String(const String& text)
{
    if (P<IString> same = sameEncoding(text, kUTF8EncodingID, false))
        return same;
    if (text.isNull())
        return P<IString>(nullUTF8());
    return adopt(new CUTF8String(text.get()));
}

std::string toUTF8Bytes(const String& text)
{
    // A std::string cannot express null, so null and empty texts look the same to the caller from
    // here on.
    if (text.isNull())
        return std::string();
    // The local pointer keeps a freshly converted string alive until its bytes are copied. The
    // length is passed along, so a terminator is not needed and zero bytes inside the text
    // survive.
    const P<IString> utf8 = asUTF8String(text);
    return std::string(reinterpret_cast<const char*>(utf8->getData()),
                       static_cast<size_t>(utf8->getByteLength()));
}

std::u16string toUTF16Units(const String& text)
{
    if (text.isNull())
        return std::u16string();
    const P<IString> units = toUTF16String(text);
    // The constructor wants units and getByteLength gives bytes, so 6 bytes become 3 units.
    return std::u16string(reinterpret_cast<const char16_t*>(units->getData()),
                          size_t(units->getByteLength()) / sizeof(char16_t));
}

P<IString> asLatin1String(const String& text)
{
    if (P<IString> same = sameEncoding(text, kLatin1EncodingID, false))
        return same;
    if (text.isNull())
        return P<IString>(NullLatin1String::instance());
    return adopt(new CLatin1String(text.get()));
}

} // namespace tovu
