/*
 * Expands message formats in one pass from left to right, handing out the arguments in order
 * whichever specifier asks, so "%d" takes a text as well as a number.
 */
#include "tools/common/TextFormat.h"

namespace qv {

std::wstring CFormatArgument::text() const
{
    return m_isNumber ? std::to_wstring(m_number) : std::wstring(m_text);
}

std::wstring formatText(std::wstring_view format, std::initializer_list<CFormatArgument> arguments)
{
    std::wstring result;
    result.reserve(format.size());
    auto next = arguments.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        const wchar_t c = format[i];
        // A "%" that ends the format meets L'\0' here and is copied.
        const wchar_t specifier = i + 1 < format.size() ? format[i + 1] : L'\0';
        if (c != L'%' || (specifier != L's' && specifier != L'd' && specifier != L'%')) {
            result += c;
            continue;
        }
        ++i;
        if (specifier == L'%') {
            result += L'%';
        } else if (next != arguments.end()) {
            result += next->text();
            ++next;
        }
    }
    return result;
}

} // namespace qv
