// The live updater's texts: each key of its language file with its built-in English text, and the
// text of a key as the user's language gives it.
#pragma once

#include "tools/common/CSharedGlobals.h"

#include <span>
#include <string>

namespace renovo {

/// Every text of the updater in English, shown where the language file is missing or has no text
/// for a key.
std::span<const qv::DefaultText> defaultTexts() noexcept;
/// The language file's text of `key`, else its English text; `key` itself for a key of neither.
std::wstring languageText(const wchar_t* key);

} // namespace renovo
