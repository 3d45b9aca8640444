// A translated text fetched by its key with an English default.
#pragma once

#include "app/core/ToolkitText.h"

#include "framework/core/String.h"

#include <wx/string.h>

namespace slx {

/// `key` and `defaultText` are ASCII.
inline wxString LocalText(const char* key, const char* defaultText)
{
    return wxutil::Localize(tovu::latin1String(defaultText), tovu::latin1String(key));
}

} // namespace slx
