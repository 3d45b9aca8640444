/*
 * Finds the folders for user configuration, user data and system configuration from environment
 * variables, with fixed defaults. Values that are not absolute paths count as unset. A user folder
 * without its variable is built below the home folder, and when no home is known the result is an
 * empty string, which callers must check for.
 */
#include "framework/platform/posix/XdgFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace tovu::posix {

namespace {

std::string absoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? withoutTrailingSlashes(value) : std::string();
}

/// `variable`, else `below` the home folder.
std::string userFolder(const char* variable, const char* below)
{
    const std::string folder = absoluteFromEnvironment(variable);
    if (!folder.empty())
        return folder;
    std::string home = getHomeFolder();
    if (home.empty())
        return home;
    // With the root as home, "/" + "/.config" would start with two slashes.
    if (home == "/")
        home.clear();
    return home + below;
}

} // namespace

std::string getHomeFolder()
{
    std::string home = absoluteFromEnvironment("HOME");
    // Without a usable HOME the user database is asked for the real user's folder; if that fails
    // as well, home stays empty.
    if (home.empty()) {
        std::vector<char> buffer(16 * 1024);
        passwd entry{};
        passwd* result = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result
            && entry.pw_dir && entry.pw_dir[0] == '/')
            home = withoutTrailingSlashes(entry.pw_dir);
    }
    return home;
}

std::string getConfigHome()
{
    return userFolder("XDG_CONFIG_HOME", "/.config");
}

std::string getDataHome()
{
    return userFolder("XDG_DATA_HOME", "/.local/share");
}

std::string withoutTrailingSlashes(std::string path)
{
    // The size check keeps the root: "///" ends as "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string getSystemConfigFolder()
{
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    const std::string list = dirs ? dirs : "";
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        // The first absolute entry wins. In ":conf:/opt/xdg/:/b" the empty entry and the relative
        // "conf" are passed over, and the result is "/opt/xdg".
        if (end > start && list[start] == '/')
            return withoutTrailingSlashes(list.substr(start, end - start));
        start = end + 1;
    }
    return "/etc/xdg";
}

} // namespace tovu::posix
