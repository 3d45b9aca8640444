/*
 * Finds the user's folders in the XDG user-dirs file and falls back to places under the home
 * folder. The public functions for the desktop and the media folders ask getUserFolder, which lets
 * readUserDirsEntry parse the file and drops an entry equal to the home folder. A path that
 * remains goes through folderURI, which refuses relative paths and sets the slash at the end.
 */
#include "framework/platform/posix/SpecialFolders.h"

#include "framework/platform/ISystem.h"
#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/PathConversion.h"
#include "framework/platform/posix/XdgFolders.h"

#include <fstream>
#include <string>

namespace tovu::posix {

namespace {

/// A user-dirs file is a few lines; anything beyond this is not read.
constexpr size_t kMaxUserDirsSize = 64 * 1024;

bool isAbsolute(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

P<IURI> folderURI(const std::string& path)
{
    if (!isAbsolute(path))
        return nullptr;
    std::string folder = withoutTrailingSlashes(path);
    // The root already ends with its slash; another one would make it "//".
    if (folder != "/")
        folder += '/';
    return pathToURI(fromPathBytes(folder));
}

/// The value of XDG_<key>_DIR in the user-dirs file with "$HOME" expanded; empty when the
/// entry is missing or malformed. The file is shell syntax: the last assignment wins, the
/// value is "$HOME/..." or an absolute path, in double quotes or bare.
std::string readUserDirsEntry(const std::string& key, const std::string& home)
{
    const std::string configHome = getConfigHome();
    if (configHome.empty())
        return std::string();
    std::ifstream file(configHome + "/user-dirs.dirs", std::ios::binary);
    std::string content(kMaxUserDirsSize, '\0');
    file.read(content.data(), static_cast<std::streamsize>(content.size()));
    // Cuts the buffer to the bytes really read. A file that cannot be opened gives 0, so the loop
    // below does not run and the result is empty.
    content.resize(static_cast<size_t>(file.gcount()));

    const std::string assignment = "XDG_" + key + "_DIR=";
    std::string found;
    size_t lineStart = 0;
    while (lineStart < content.size()) {
        size_t lineEnd = content.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = content.size();
        std::string line = content.substr(lineStart, lineEnd - lineStart);
        // Moved on before the first continue, so that a skipped line cannot hold up the loop.
        lineStart = lineEnd + 1;
        const size_t first = line.find_first_not_of(" \t");
        // The match starts at the first character that is not blank, so a line commented out with
        // "#" fails here.
        if (first == std::string::npos || line.compare(first, assignment.size(), assignment) != 0)
            continue;
        std::string raw = line.substr(first + assignment.size());
        std::string value;
        bool valid = true;
        if (!raw.empty() && raw[0] == '"') {
            size_t i = 1;
            for (; i < raw.size() && raw[i] != '"'; ++i) {
                // A backslash is dropped and the character after it taken as it is, so an escaped
                // quote does not end the value.
                if (raw[i] == '\\' && i + 1 < raw.size())
                    ++i;
                value += raw[i];
            }
            valid = i < raw.size(); // the closing quote
        } else {
            // Stopping at "\r" keeps the end of a CRLF line out of the path.
            value = raw.substr(0, raw.find_first_of(" \t\r"));
        }
        if (!valid)
            continue;
        if (value == "$HOME" || value.compare(0, 6, "$HOME/") == 0) {
            if (home.empty())
                continue;
            // Cuts the five characters of "$HOME" and keeps the slash: with home "/home/u",
            // "$HOME/Music" becomes "/home/u/Music". A value such as "$HOMEX/a" is not expanded
            // and fails the test for an absolute path.
            value = home + value.substr(5);
        }
        // A rejected value leaves found alone, so an earlier good assignment still counts.
        if (isAbsolute(value) && value.find('\0') == std::string::npos)
            found = value;
    }
    return found;
}

} // namespace

P<IURI> getLocalAppDataFolder()
{
    const std::string path = getDataHome();
    return path.empty() ? nullptr : folderURI(path);
}

P<IURI> getUserFolder(const String& key)
{
    const std::string home = getHomeFolder();
    const std::string path = readUserDirsEntry(toPathBytes(key), home);
    // Slashes at the end are cut first, so that "$HOME/" is recognised as the home folder just
    // like "$HOME".
    if (path.empty() || withoutTrailingSlashes(path) == home)
        return nullptr;
    return folderURI(path);
}

P<IURI> getDesktopFolder()
{
    // An entry that names the home folder comes back null like a missing one, so it too leads to
    // "Desktop" under home.
    if (P<IURI> configured = getUserFolder(latin1Literal("DESKTOP")))
        return configured;
    const std::string home = getHomeFolder();
    return home.empty() ? nullptr : folderURI(home + "/Desktop");
}

P<IURI> getSpecialFolder(int kind)
{
    const char* key = nullptr;
    switch (kind) {
    case ISystem::kMusic:
        key = "MUSIC";
        break;
    case ISystem::kVideos:
        key = "VIDEOS";
        break;
    case ISystem::kPictures:
        key = "PICTURES";
        break;
    default:
        break;
    }
    // Without a key the documents folder is tried at once; with one, a null result for that key
    // falls through to the same step.
    if (key) {
        if (P<IURI> own = getUserFolder(latin1Literal(key)))
            return own;
    }
    if (P<IURI> documents = getUserFolder(latin1Literal("DOCUMENTS")))
        return documents;
    const std::string home = getHomeFolder();
    return home.empty() ? nullptr : folderURI(home);
}

} // namespace tovu::posix
