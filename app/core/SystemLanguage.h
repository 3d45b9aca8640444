// The system's language as the program names languages.
#pragma once

#include <wx/string.h>

namespace wxutil {

/// Two lower-case parts joined by "-", such as "de-de"; "en-us" when the toolkit cannot tell.
wxString GetSystemLanguageName();

} // namespace wxutil
