// The one formatter for texts that may come from a language file: "%s" and "%d" are filled in
// order from a checked list of arguments; no text is ever used as a printf format.
#pragma once

#include "tools/common/CQvString.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace qv {

class CFormatArgument
{
public:
    CFormatArgument(std::wstring_view text) : m_text(text), m_isNumber(false) {}
    CFormatArgument(const wchar_t* text) : m_text(text != nullptr ? text : L""), m_isNumber(false)
    {}
    CFormatArgument(const std::wstring& text) : m_text(text), m_isNumber(false) {}
    CFormatArgument(const CQvString& text) : m_text(text.view()), m_isNumber(false) {}
    CFormatArgument(int number) : m_number(number), m_isNumber(true) {}
    CFormatArgument(long number) : m_number(number), m_isNumber(true) {}
    CFormatArgument(long long number) : m_number(number), m_isNumber(true) {}
    CFormatArgument(unsigned number) : m_number(number), m_isNumber(true) {}
    CFormatArgument(unsigned long number)
        : m_number(static_cast<long long>(number)), m_isNumber(true)
    {}
    CFormatArgument(unsigned long long number)
        : m_number(static_cast<long long>(number)), m_isNumber(true)
    {}

    /// The argument as it is inserted: a number in decimal, a text as it stands.
    std::wstring text() const;

private:
    std::wstring_view m_text;
    long long m_number = 0;
    bool m_isNumber;
};

/// Replaces each "%s" or "%d" of `format` by the next argument's text (missing arguments give
/// empty text) and "%%" by "%"; any other "%" is copied as it stands. Inserted texts are not
/// scanned again.
std::wstring formatText(std::wstring_view format, std::initializer_list<CFormatArgument> arguments);

} // namespace qv
