// A translated text fetched by its key with an English default: the toolkit-text form of
// tovu::localize, with the same argument order.
#pragma once

#include "app/core/ToolkitText.h"

#include "framework/core/Localize.h"
#include "framework/core/String.h"

#include <wx/string.h>

namespace slx {

/// The current language's text for `key` (ASCII), else `defaultText` (UTF-8); raises nothing.
inline wxString LocalText(const char* key, const char* defaultText)
{
    try {
        return wxutil::ToWx(tovu::localize(tovu::latin1String(key), tovu::utf8String(defaultText)));
    } catch (...) {
        return wxString::FromUTF8(defaultText);
    }
}

} // namespace slx
