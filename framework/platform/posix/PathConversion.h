// Conversions between file URIs and the paths of this system.
#pragma once

#include "framework/platform/IURI.h"

#include "framework/core/P.h"
#include "framework/core/String.h"

namespace tovu::posix {

/// A "file" URI (any case) or a URI without scheme that is not empty and names this
/// machine: no host, an empty one or "localhost", and no user info or port.
bool isLocalFileURI(const IURI* uri);

/// Whether a local file URI's decoded path holds U+0000, which no file name can hold: such
/// a path must not be cut short into the name of another file.
bool hasRefusedPath(const IURI* uri);

/// The path a local file URI names: its decoded path as it is (UTF-8 on the way to the
/// system); a relative URI gives a relative path, a URI without path the null string. Any
/// other URI gives its own text when `keepOtherURIs` is set, else the empty string; null and
/// the empty URI give the empty string. Throws CFileNotFoundError for a refused path.
String uriToPath(const IURI* uri, bool keepOtherURIs);

/// A "file" URI for `path`; a relative path is first made absolute against the current
/// folder, so that no first segment ("a:b.txt") reads as a scheme. The empty path gives the
/// empty relative URI. Throws the system error when the current folder cannot be read.
P<IURI> pathToURI(const String& path);

} // namespace tovu::posix
