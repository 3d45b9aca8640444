// printf-style formatting into a string, with the arguments pushed one at a time.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/ICharEncoding.h"
#include "framework/core/IString.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tovu {

/// A field is "%", flags from "-+ #0" (at most five), a width ("*" or digits), a precision
/// ("." then "*" or digits), an ignored length modifier (h hh l ll L j t z I64) and one of
/// d i o u x X (integer), e E f g G (floating point), c C (character), s S (string); "%%"
/// is one "%". Integer fields are rendered here: the push, not the letter, says whether a
/// "d", "i" or "u" value is signed ("x", "X", "o" are always unsigned), the sign stands
/// outside the width, and with "0" the digits widen to the width. A string cut by its
/// precision is not padded; "0" pads strings with zeros. A negative "*" counts as 0. Widths
/// and precisions are capped at kMaxFieldSize. The result is Latin-1, or UTF-8 once it holds
/// a character above U+00FF.
///
/// Use: construct, push one integer per "*" and one argument per field in order, then read
/// toString. A malformed field or a push that does not fit throws CInvalidArgError; a
/// formatter that threw is not used further.
class CStringFormat : public CObject
{
public:
    static constexpr int32_t kMaxFieldSize = 1 << 20;

    /// Throws CInvalidArgError when the first field is malformed.
    static P<CStringFormat> create(const String& format);

    explicit CStringFormat(const String& format);
    ~CStringFormat() override;
    CStringFormat(const CStringFormat&) = delete;
    CStringFormat& operator=(const CStringFormat&) = delete;

    /// Fills a pending "*" or the current field. A floating-point field takes the value as a
    /// double, a character field its low 32 bits as a code point.
    void pushInteger(int64_t value, bool isSigned);
    /// Pushes `value` sign-extended to 64 bits, as signed.
    void pushInteger(int value);
    /// Other integer types go through the two-argument form, so nothing narrows silently.
    template <typename T>
    void pushInteger(T) = delete;
    void pushUnsigned(uint32_t value) { pushInteger(static_cast<int64_t>(value), false); }
    void pushDouble(double value);
    /// Into an integer field, or while a "*" is pending, the code point is a signed integer.
    void pushChar(CodePoint c);
    /// A null pointer reads as the empty text.
    void pushString(const IString* text);
    void pushString(const String& text) { pushString(text.get()); }

    /// The formatted text. Throws CInvalidObjectStateError while a field or "*" is pending.
    String toString() const override;

private:
    enum class FieldType { none, integer, floating, character, string };

    void parseNextField();
    [[noreturn]] void raiseArgError(const char* text) const;
    void checkNoPendingStar() const;
    void renderInteger(uint64_t value, bool isSigned);
    void appendFormat(size_t from, size_t to);
    void appendFill(int32_t count, char32_t fill);
    void appendNarrow(const char* text, size_t size);
    void appendText(const IString& text, int32_t charCount);

    std::u32string m_format;
    /// Where the search for the next field resumes; npos once the format is used up.
    size_t m_next = 0;
    std::u32string m_result;
    mutable P<IString> m_resultString;

    FieldType m_type = FieldType::none;
    char m_letter = 0;
    bool m_widthPending = false;
    bool m_precisionPending = false;
    int32_t m_width = -1;
    int32_t m_precision = -1;
    bool m_zeroFill = false;
    bool m_leftJustify = false;
    bool m_alternate = false;
    bool m_plusSign = false;
    bool m_spaceSign = false;
    /// "%" and the flags as written, completed before the C library renders the field.
    std::string m_specification;
    /// Rendering space for one field; grows, never shrinks.
    std::vector<char> m_buffer;
};

} // namespace tovu
