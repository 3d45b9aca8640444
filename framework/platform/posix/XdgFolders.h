// The XDG base-directory rules: the user's home, configuration and data folders and the
// system's configuration folder.
#pragma once

#include <string>

namespace tovu::posix {

// Paths are UTF-8 byte strings without a trailing slash. The environment is read on every
// call; a variable that holds a relative path is ignored, as the rules ask.

/// $HOME, else the user's entry in the password database; empty when neither is known.
std::string getHomeFolder();
/// $XDG_CONFIG_HOME, else "<home>/.config"; empty without a home folder.
std::string getConfigHome();
/// $XDG_DATA_HOME, else "<home>/.local/share"; empty without a home folder.
std::string getDataHome();
/// The first absolute folder of $XDG_CONFIG_DIRS, else "/etc/xdg".
std::string getSystemConfigFolder();

/// `path` without trailing slashes; "/" stays "/".
std::string withoutTrailingSlashes(std::string path);

} // namespace tovu::posix
