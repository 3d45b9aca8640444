// The one crossing of texts between the toolkit's wxString and the framework's strings.
#pragma once

#include "framework/core/String.h"

#include <wx/string.h>

namespace wxutil {

/// The null string gives the empty text.
wxString ToWx(const tovu::String& text);
/// Never the null string: an empty wxString gives the empty string.
tovu::String ToString(const wxString& text);

} // namespace wxutil
