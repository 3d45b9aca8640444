// The text value class and the functions that build strings and convert their encoding.
#pragma once

#include "framework/core/ICharEncoding.h"
#include "framework/core/IString.h"
#include "framework/core/P.h"

#include <string>

namespace tovu {

/// Holds one IString and never a null pointer: an absent text is the null UTF-8 string.
/// Copies share the string. Each operation returns a new String; only assignment changes
/// the receiver.
class String
{
public:
    using Position = IString::Position;

    /// The null UTF-8 string.
    String();
    /// Holds `text` (retained); a null pointer gives the null UTF-8 string.
    explicit String(const P<IString>& text);
    explicit String(P<IString>&& text);
    explicit String(const IString* text);
    String(const String& other) = default;
    String(String&& other) noexcept;
    ~String() = default;

    String& operator=(const String& other) = default;
    String& operator=(String&& other) noexcept;

    // Access to the held string.
    IString* get() const noexcept { return m_text.get(); }
    const P<IString>& getPointer() const noexcept { return m_text; }
    IString* operator->() const noexcept { return m_text.get(); }
    IString& operator*() const noexcept { return *m_text; }

    bool isNull() const { return m_text->isNull(); }
    bool isEmpty() const { return m_text->isEmpty(); }
    int getLength() const { return m_text->getLength(); }
    int hashCode() const { return m_text->hashCode(); }
    bool equals(const String& other) const { return m_text->equals(other.get(), 0); }

    String& operator+=(const String& text);
    String& operator+=(const char* text);
    String& operator+=(const char16_t* text);
    String appended(const char16_t* text) const;

    /// Every occurrence of `from` replaced by `to`; fills placeholders such as "%URI%".
    String replaceAll(const String& from, const String& to) const;
    String replaceAll(const char* from, const char* to) const;
    /// `to` invalid (or index -1): to the end.
    String substring(Position from, Position to = Position::invalid()) const;
    String substring(int fromIndex, int toIndex = -1) const;
    Position movePosition(Position pos, int n) const { return m_text->movePosition(pos, n); }
    /// 0 outside the string.
    CodePoint getChar(Position pos) const { return m_text->getChar(pos); }
    Position find(CodePoint c, Position from = {}) const { return m_text->find(c, from); }
    Position find(const char* text, Position from = {}) const { return m_text->find(text, from); }
    bool startsWith(const char* text, Position at = {}) const
    {
        return m_text->startsWith(text, at);
    }
    /// Replaces `count` characters at `pos` (-1: to the end).
    String replace(Position pos, int count, const String& text) const;
    String replace(Position pos, int count, const char* text) const;
    String erase(Position pos, int count) const;
    String toUpperCase() const;
    String toLowerCase() const;
    /// Removes the characters of `set` at both ends (callers pass " \t" or " \n\t").
    String trim(const char* set) const;
    String toTerminated() const;

private:
    P<IString> m_text;
};

String operator+(const String& left, const String& right);
String operator+(const String& left, const char* right);
String operator+(const char* left, const String& right);
String operator+(const String& left, const char16_t* right);
String operator+(const char16_t* left, const String& right);

/// Code-point equality (encodings may differ); the null and the empty string are equal.
bool operator==(const String& left, const String& right);
bool operator==(const String& left, const char* right);
bool operator==(const String& left, const char16_t* right);

// Construction functions. A null C pointer gives a null string, never an empty one.

/// Latin-1 over the caller's zero-terminated bytes, not copied (static texts only).
void latin1Literal(P<IString>& result, const char* text);
/// UTF-16 over the caller's zero-terminated units, not copied (static texts only).
void wideLiteral(P<IString>& result, const char16_t* text);
void latin1String(P<IString>& result, const char* text);
void wideString(P<IString>& result, const char16_t* text);
/// From zero-terminated code points.
void utf32String(P<IString>& result, const CodePoint* text);
/// `length` in units; -1 up to the zero unit.
void wideStringN(P<IString>& result, const char16_t* text, int length);
void latin1StringN(P<IString>& result, const char* text, int length);
/// `byteLength` -1 up to the first zero byte.
void utf8StringN(P<IString>& result, const char* bytes, int byteLength);
/// From text in the C library's multibyte code page.
void codePageString(P<IString>& result, const char* text);
/// Take over a zero-terminated buffer from std::malloc (or CString::allocateBuffer).
void adoptWideString(P<IString>& result, char16_t* buffer);
void adoptLatin1String(P<IString>& result, char* buffer);
/// Takes over a UTF-16 buffer; `byteLength` -1 measures it and marks it terminated.
void adoptUTF16String(P<IString>& result, void* buffer, int byteLength);
void nullString(P<IString>& result);
void emptyString(P<IString>& result);

// The same, as values.
String latin1Literal(const char* text);
String wideLiteral(const char16_t* text);
String latin1String(const char* text);
String wideString(const char16_t* text);
String utf32String(const CodePoint* text);
String wideStringN(const char16_t* text, int length);
String latin1StringN(const char* text, int length);
String utf8StringN(const char* bytes, int byteLength);
String utf8String(const char* bytes);
String codePageString(const char* text);
String nullString();
String emptyString();

// Conversion functions. The to... forms always give a terminated string, so that getData
// can go to a C API; the as... forms may give the input unterminated. Input that already
// has the wanted encoding comes back itself. Characters the target cannot hold are dropped,
// except in Latin-1, which writes "?".
P<IString> toWCharString(const String& text);
P<IString> toUTF16String(const String& text);
P<IString> toUTF8String(const String& text);
P<IString> toLatin1String(const String& text);
P<IString> toCodePageString(const String& text);
P<IString> asUTF8String(const String& text);
/// The text's UTF-8 bytes as a standard string; the null string gives the empty one.
std::string toUTF8Bytes(const String& text);
/// The text's UTF-16 code units; the null string gives the empty one.
std::u16string toUTF16Units(const String& text);
P<IString> asLatin1String(const String& text);

} // namespace tovu
