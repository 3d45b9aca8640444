// Receivers in every encoding and text arguments in every form, for the string operation tests.
#pragma once

#include "framework/core/CCPString.h"
#include "framework/core/CLatin1String.h"
#include "framework/core/CString.h"
#include "framework/core/CUTF16String.h"
#include "framework/core/CUTF32String.h"
#include "framework/core/CUTF8String.h"
#include "framework/core/IString.h"
#include "framework/core/P.h"
#include "framework/core/TTerminatedArray.h"
#include "tests/framework/core/StringTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovu::test {

constexpr uint32_t kUTF8ID = makeEncodingID('U', 'T', 'F', '8');
constexpr uint32_t kUTF16ID = makeEncodingID('U', 'F', '1', '6');
constexpr uint32_t kUTF32ID = makeEncodingID('U', 'F', '3', '2');
constexpr uint32_t kLatin1ID = makeEncodingID('L', 'A', 'T', '1');
constexpr uint32_t kCodePageID = makeEncodingID('C', 'D', 'P', 'G');

/// How a receiver is stored. Slice is UTF-8 text cut out of a longer string, so that an
/// operation reading past the receiver's bytes sees foreign characters.
enum class Receiver { UTF8, UTF16, UTF32, Latin1, CodePage, Slice };

// Kept by hand: a new enumerator stays untested until it is added here, and the switches below
// need a case for it.
inline const Receiver kAllReceivers[] = {Receiver::UTF8,   Receiver::UTF16,    Receiver::UTF32,
                                         Receiver::Latin1, Receiver::CodePage, Receiver::Slice};

// The name ends up in a gtest parameter name, which must be unique within its suite and made of
// letters, digits or underscores. The trailing "?" is reached only by a value that is no
// enumerator.
inline std::string receiverName(Receiver receiver)
{
    switch (receiver) {
    case Receiver::UTF8:
        return "UTF8";
    case Receiver::UTF16:
        return "UTF16";
    case Receiver::UTF32:
        return "UTF32";
    case Receiver::Latin1:
        return "Latin1";
    case Receiver::CodePage:
        return "CodePage";
    case Receiver::Slice:
        return "Slice";
    }
    return "?";
}

// Slice shares the UTF-8 ID because it differs only in where its bytes lie, not in how they are
// encoded.
inline uint32_t encodingOf(Receiver receiver)
{
    switch (receiver) {
    case Receiver::UTF8:
    case Receiver::Slice:
        return kUTF8ID;
    case Receiver::UTF16:
        return kUTF16ID;
    case Receiver::UTF32:
        return kUTF32ID;
    case Receiver::Latin1:
        return kLatin1ID;
    case Receiver::CodePage:
        return kCodePageID;
    }
    return 0;
}

// Encodes by value range and refuses nothing: a surrogate such as U+D800 comes out as three bytes.
// U+20AC takes the third branch, where 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C give E2 82 AC.
inline std::string utf8Of(std::u32string_view text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A lone surrogate is below 0x10000 and is copied as it stands, which is why canHold refuses
// surrogates for UTF16.
inline std::u16string utf16Of(std::u32string_view text)
{
    std::u16string out;
    for (char32_t c : text) {
        if (c < 0x10000) {
            out += char16_t(c);
        } else {
            // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower
            // ten, 0x200, give DE00.
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

/// The text in the locale's multibyte code page; nothing when a character has no form there.
inline std::optional<std::string> codePageOf(std::u32string_view text)
{
    std::string out;
    char buffer[MB_LEN_MAX];
    for (char32_t c : text) {
        // A fresh state keeps each conversion independent of the one before. The result follows
        // the locale in force at the call, so the same text can succeed under one locale and fail
        // under another.
        std::mbstate_t state{};
        const size_t n = std::wcrtomb(buffer, static_cast<wchar_t>(c), &state);
        // wcrtomb returns size_t(-1) for a character without a multibyte form. A zero character
        // would convert to a null byte, but it is refused as well.
        if (n == static_cast<size_t>(-1) || c == 0)
            return std::nullopt;
        out.append(buffer, n);
    }
    return out;
}

// An empty text passes for each receiver: the loop has nothing to refuse, and codePageOf returns
// an empty string rather than nothing.
inline bool canHold(Receiver receiver, std::u32string_view text)
{
    for (char32_t c : text) {
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        switch (receiver) {
        case Receiver::UTF8:
        case Receiver::Slice:
            if (c > 0x10FFFF)
                return false;
            break;
        case Receiver::UTF16:
            if (c > 0x10FFFF || surrogate)
                return false;
            break;
        case Receiver::Latin1:
            if (c > 0xFF)
                return false;
            break;
        // UTF32 stores any value as it is. What the code page holds depends on the locale and not
        // on a fixed range, so it is settled after the loop by a trial conversion of the whole
        // text.
        case Receiver::UTF32:
        case Receiver::CodePage:
            break;
        }
    }
    return receiver != Receiver::CodePage || codePageOf(text).has_value();
}

/// A string holding `text` in the receiver's form; the caller checks canHold first.
inline P<IString> makeString(Receiver receiver, std::u32string_view text)
{
    switch (receiver) {
    case Receiver::UTF8: {
        const std::string bytes = utf8Of(text);
        return adopt<IString>(new CUTF8String(int(bytes.size()), bytes.data()));
    }
    case Receiver::UTF16: {
        const std::u16string units = utf16Of(text);
        // The length passed is in bytes, not units: U+1F600 is two units, so it counts 4.
        // CUTF32String below is given a number of characters instead.
        return adopt<IString>(new CUTF16String(int(2 * units.size()), units.data()));
    }
    case Receiver::UTF32: {
        const std::u32string copy(text);
        return adopt<IString>(
            new CUTF32String(int(copy.size()), reinterpret_cast<const CodePoint*>(copy.data())));
    }
    case Receiver::Latin1: {
        std::string bytes;
        for (char32_t c : text)
            bytes += char(c);
        return adopt<IString>(new CLatin1String(int(bytes.size()), bytes.data()));
    }
    case Receiver::CodePage: {
        // value() throws when the text has no form in the code page, so canHold must have been
        // asked under the same locale.
        const std::string bytes = codePageOf(text).value();
        return adopt<IString>(new CCPString(int(bytes.size()), bytes.data()));
    }
    case Receiver::Slice: {
        // The frame is made of a and b, letters that many tests search for, so a read beyond the
        // slice can show up as a false match. For a text of three characters the slice runs from
        // index 2 up to 5, counted in characters, not bytes.
        std::u32string framed = U"ab";
        framed += text;
        framed += U"ba";
        const P<IString> whole = makeString(Receiver::UTF8, framed);
        P<IString> slice;
        whole->substring(slice, 2, int(2 + text.size()));
        return slice;
    }
    }
    return nullptr;
}

/// Readable form of a text for failure messages.
inline std::string show(std::u32string_view text)
{
    return "\"" + utf8Of(text) + "\"";
}

inline std::u32string charsOf(const IString* text)
{
    return codePointsOf(text);
}

/// One text in every argument form: wide, narrow (only when every character is Latin-1) and
/// strings in UTF-8, UTF-16 and UTF-32.
class TextForms
{
public:
    // Forms that cannot hold the text are left null, and the callers test for that. The UTF-8
    // string is made without asking canHold, so texts must stay within U+10FFFF.
    explicit TextForms(std::u32string_view text)
        : m_wide(utf16Of(text)),
          m_utf8(makeString(Receiver::UTF8, text)),
          m_utf32(makeString(Receiver::UTF32, text))
    {
        m_hasNarrow = canHold(Receiver::Latin1, text);
        // Filled even when a character does not fit: U+20AC would be cut to 0xAC. m_hasNarrow
        // keeps narrow() from handing out such a copy.
        for (char32_t c : text)
            m_narrow += char(c);
        if (canHold(Receiver::UTF16, text))
            m_utf16 = makeString(Receiver::UTF16, text);
    }

    // The accessors lend pointers that are valid only while this object lives.
    const char16_t* wide() const { return m_wide.c_str(); }
    const char* narrow() const { return m_hasNarrow ? m_narrow.c_str() : nullptr; }
    const IString* utf8() const { return m_utf8.get(); }
    const IString* utf16() const { return m_utf16.get(); }
    const IString* utf32() const { return m_utf32.get(); }

private:
    std::u16string m_wide;
    std::string m_narrow;
    bool m_hasNarrow = false;
    P<IString> m_utf8;
    P<IString> m_utf16;
    P<IString> m_utf32;
};

/// Calls `check(arg)` with the text in each argument form that can hold it.
template <class Check>
void forEachForm(std::u32string_view text, Check check)
{
    // The argument type changes from call to call, so check must be generic, such as a lambda
    // taking auto. It must not keep the pointers, which die with this local object.
    const TextForms forms(text);
    {
        SCOPED_TRACE("as const char16_t*");
        check(forms.wide());
    }
    if (forms.narrow()) {
        SCOPED_TRACE("as const char*");
        check(forms.narrow());
    }
    {
        SCOPED_TRACE("as UTF-8 IString");
        check(forms.utf8());
    }
    if (forms.utf16()) {
        SCOPED_TRACE("as UTF-16 IString");
        check(forms.utf16());
    }
    {
        SCOPED_TRACE("as UTF-32 IString");
        check(forms.utf32());
    }
}

/// Calls `check(a, b)` with two texts in the same argument form (the replaceAll overloads).
template <class Check>
void forEachFormPair(std::u32string_view a, std::u32string_view b, Check check)
{
    const TextForms first(a);
    const TextForms second(b);
    {
        SCOPED_TRACE("as const char16_t*");
        check(first.wide(), second.wide());
    }
    // Both arguments need the same type, so one text with a character above U+00FF drops the
    // narrow call for the pair.
    if (first.narrow() && second.narrow()) {
        SCOPED_TRACE("as const char*");
        check(first.narrow(), second.narrow());
    }
    {
        SCOPED_TRACE("as UTF-8 IString");
        check(first.utf8(), second.utf8());
    }
    {
        SCOPED_TRACE("as UTF-32 IString");
        check(first.utf32(), second.utf32());
    }
}

/// A list of texts in every list form.
class ListForms
{
public:
    explicit ListForms(const std::vector<std::u32string>& texts)
    {
        m_hasNarrow = true;
        for (const std::u32string& text : texts) {
            // The lists point into these objects, which therefore live as long as the lists do;
            // unique_ptr also keeps their addresses fixed when the vector grows or moves.
            m_forms.push_back(std::make_unique<TextForms>(text));
            // One text without a narrow form rules out the whole narrow list, as its null pointer
            // would look like the end of the list. With no texts the flag stays true.
            m_hasNarrow = m_hasNarrow && m_forms.back()->narrow();
        }
        for (const auto& forms : m_forms) {
            m_wide.push_back(forms->wide());
            m_narrow.push_back(forms->narrow());
            m_strings.push_back(forms->utf8());
        }
        // A null pointer ends each list. An empty text is still an entry, since its pointer is not
        // null.
        m_wide.push_back(nullptr);
        m_narrow.push_back(nullptr);
        m_strings.push_back(nullptr);
    }

    IString::WList wide() const { return IString::WList(m_wide.data()); }
    bool hasNarrow() const { return m_hasNarrow; }
    IString::CList narrow() const { return IString::CList(m_narrow.data()); }
    IString::SList strings() const { return IString::SList(m_strings.data()); }

private:
    std::vector<std::unique_ptr<TextForms>> m_forms;
    std::vector<const char16_t*> m_wide;
    std::vector<const char*> m_narrow;
    std::vector<const IString*> m_strings;
    bool m_hasNarrow = false;
};

/// Calls `check(list)` with the texts as a wide, a narrow and a string list.
template <class Check>
void forEachListForm(const std::vector<std::u32string>& texts, Check check)
{
    const ListForms forms(texts);
    {
        SCOPED_TRACE("as wide list");
        check(forms.wide());
    }
    if (forms.hasNarrow()) {
        SCOPED_TRACE("as narrow list");
        check(forms.narrow());
    }
    {
        SCOPED_TRACE("as string list");
        check(forms.strings());
    }
}

/// Calls `check(set)` with the characters as a wide, a narrow and a code-point set.
template <class Check>
void forEachSetForm(std::u32string_view members, Check check)
{
    const std::u16string wide = utf16Of(members);
    // The copy adds a terminating zero, which a string_view does not promise and the set needs, as
    // it is given no length.
    const std::u32string codePoints(members);
    {
        SCOPED_TRACE("as wide set");
        check(IString::WSet(wide.c_str()));
    }
    if (canHold(Receiver::Latin1, members)) {
        std::string narrow;
        for (char32_t c : members)
            narrow += char(c);
        SCOPED_TRACE("as narrow set");
        check(IString::CSet(narrow.c_str()));
    }
    {
        SCOPED_TRACE("as code-point set");
        check(IString::USet(reinterpret_cast<const CodePoint*>(codePoints.c_str())));
    }
}

/// Parameterised over the receiver's storage. The code page is that of C.UTF-8 during each
/// test, whatever locale earlier tests left behind.
class ReceiverTest : public testing::TestWithParam<Receiver>
{
protected:
    void SetUp() override
    {
        // A later setlocale call may overwrite the string returned here, so the name is copied
        // before the locale changes.
        m_savedLocale = std::setlocale(LC_ALL, nullptr);
        // A fatal failure here skips the test body, but gtest still runs TearDown, which restores
        // the saved locale.
        ASSERT_NE(nullptr, std::setlocale(LC_ALL, "C.UTF-8"));
    }
    void TearDown() override { std::setlocale(LC_ALL, m_savedLocale.c_str()); }

    // For the code page the answer depends on the current locale, so ask inside a test body, after
    // SetUp.
    bool holds(std::u32string_view text) const { return canHold(GetParam(), text); }
    P<IString> make(std::u32string_view text) const { return makeString(GetParam(), text); }

private:
    std::string m_savedLocale;
};

inline std::string receiverTestName(const testing::TestParamInfo<Receiver>& info)
{
    return receiverName(info.param);
}

} // namespace tovu::test
