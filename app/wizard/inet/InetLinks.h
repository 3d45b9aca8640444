// Web addresses of the maker's pages, built from the product's identity.
#pragma once

#include "framework/core/String.h"

namespace tinet {

/// The page of a link kind ("homepage", "support", "update", ...) with the product, version,
/// edition and language as query values; an unknown kind gives the home page.
tovu::String MakeLinkTargetURL(const tovu::String& kind, const tovu::String& product,
                               const tovu::String& version, const tovu::String& edition,
                               const tovu::String& language);

/// `address` with the product's query values appended ("?" or "&" as the address needs).
tovu::String AppendProductQuery(const tovu::String& address, const tovu::String& product,
                                const tovu::String& version, const tovu::String& edition,
                                const tovu::String& language);

} // namespace tinet
