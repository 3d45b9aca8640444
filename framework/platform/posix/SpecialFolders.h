// The user's folders, from the XDG base and user directories.
#pragma once

#include "framework/platform/IURI.h"

#include "framework/core/P.h"
#include "framework/core/String.h"

namespace tovu::posix {

// Every result is a folder URI (ending with "/"), or null without a home folder. The
// environment and the user-dirs file are read on every call.

/// XDG_DATA_HOME, else "~/.local/share/".
P<IURI> getLocalAppDataFolder();
/// The configured desktop, else "~/Desktop/".
P<IURI> getDesktopFolder();
/// The user-dirs entry XDG_<key>_DIR ("DOCUMENTS", "MUSIC" ...); null when the entry is
/// missing, unreadable or the home folder itself, which marks a folder the user does not
/// want.
P<IURI> getUserFolder(const String& key);
/// 1 music, 2 videos, 3 pictures; these fall back to the documents folder, which is every
/// other kind. Documents fall back to the home folder.
P<IURI> getSpecialFolder(int kind);

} // namespace tovu::posix
