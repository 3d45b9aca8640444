// Lookup of translated texts by key.
#pragma once

#include "framework/core/String.h"

namespace tovu {

/// The current language's text for `key` (keys like "tovu.CClass.Name"), else
/// `defaultText`. Never throws for a missing key or a missing localizer.
String localize(const String& key, const String& defaultText);

} // namespace tovu
