// Web addresses of the maker's pages, built from the maker's site and the product's identity.
#pragma once

#include "framework/core/String.h"

namespace tinet {

/// True for an http or https address whose host is a name of its own: not empty, and none
/// of the names kept for examples, tests and the local machine ("example", "example.com",
/// "example.net", "example.org" and their sub-domains, and any name ending in ".example",
/// ".test", ".invalid" or ".localhost", or "localhost" itself).
bool IsUsableSiteAddress(const tovu::String& address);

/// The page of a link kind ("homepage", "support", "update", ...) on `site` with the
/// product, version, edition and language as query values; an unknown kind gives the home
/// page. Empty when the site is not usable (IsUsableSiteAddress).
tovu::String MakeLinkTargetURL(const tovu::String& site, const tovu::String& kind,
                               const tovu::String& product, const tovu::String& version,
                               const tovu::String& edition, const tovu::String& language);

/// `address` with the product's query values appended ("?" or "&" as the address needs).
tovu::String AppendProductQuery(const tovu::String& address, const tovu::String& product,
                                const tovu::String& version, const tovu::String& edition,
                                const tovu::String& language);

} // namespace tinet
