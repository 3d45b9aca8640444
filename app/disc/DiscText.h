// Translated texts of the disc layer by key and English default.
#pragma once

#include "app/core/ToolkitText.h"

#include "framework/core/String.h"

#include <wx/string.h>

namespace slx {

/// `key` and `english` are ASCII literals.
inline wxString LocalizeDiscText(const char* key, const char* english)
{
    return wxutil::Localize(tovu::latin1String(english), tovu::latin1String(key));
}

} // namespace slx
