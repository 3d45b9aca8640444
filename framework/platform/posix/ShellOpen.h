// Opening addresses and documents with the desktop's default handlers.
#pragma once

#include "framework/platform/IURI.h"

namespace tovu::posix {

/// Hands http, https and mailto URIs, and files and folders, to the desktop's default
/// handler through GIO: no shell and no command line are involved. Throws
/// CURITypeNotSupportedError for other URIs, CFileError for a program, a script or a
/// launcher (never started this way) and CError when no handler could be started.
void openWithShell(const IURI* uri);

} // namespace tovu::posix
