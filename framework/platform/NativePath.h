// Native paths of URIs for the platform classes, and the text that names a URI in messages.
#pragma once

#include "framework/platform/IURI.h"

#include "framework/core/String.h"

namespace tovu {

/// The path of this system that a local file URI names (see tovu::posix::uriToPath for the
/// forms); other URIs give their own text when `keepOtherURIs` is set, else the empty
/// string. Throws CFileNotFoundError for a path that no file can have. Converted by
/// ISystem::global while there is one.
String getNativePath(const IURI* uri, bool keepOtherURIs);

/// How messages and log lines name `uri`: the native path of a local file, else the URI text
/// with any password masked. Never throws for the URI's content; null gives the null string.
String getDisplayPath(const IURI* uri);

} // namespace tovu
