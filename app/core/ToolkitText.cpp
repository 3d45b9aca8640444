/*
 * Carries texts both ways as UTF-8 with an explicit byte length, so neither direction searches for
 * a terminating zero, and an empty text returns before any conversion.
 */
#include "app/core/ToolkitText.h"

namespace wxutil {

wxString ToWx(const tovu::String& text)
{
    if (text.isNull() || text.isEmpty())
        return wxString();
    const tovu::P<tovu::IString> utf8 = tovu::toUTF8String(text);
    return wxString::FromUTF8(reinterpret_cast<const char*>(utf8->getData()),
                              static_cast<size_t>(utf8->getByteLength()));
}

tovu::String ToString(const wxString& text)
{
    if (text.empty())
        return tovu::emptyString();
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return tovu::utf8StringN(utf8.data(), static_cast<int>(utf8.length()));
}

} // namespace wxutil
