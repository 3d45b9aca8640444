/*
 * Translates between item lists, file paths and shellid URIs. An item is a kind letter followed by
 * its data: the computer folder below the desktop, an absolute path below either of these, or a
 * single name below a path. Resolving a list starts at the desktop and applies resolveChild item
 * by item, each result being the folder for the next. The functions that make items check nothing;
 * an item that does not fit its folder is refused when the list is resolved.
 */
#include "framework/platform/posix/ShellNamespace.h"

#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/PathConversion.h"

#include "framework/platform/CURI.h"
#include "framework/platform/CURIErrors.h"

#include "framework/core/CErrors.h"
#include "framework/core/CException.h"
#include "framework/core/CMemoryBlock.h"
#include "framework/core/ValueText.h"

#include <gio/gunixmounts.h>
#include <glib.h>

#include <sys/stat.h>

namespace tovu::posix {

namespace {

// These letters end up hex-encoded in shellid URIs, so changing one makes URIs written before
// unresolvable.
const char kVirtualKind = 'V';
const char kLocationKind = 'L';
const char kChildKind = 'F';
const char* const kComputerName = "computer";

[[noreturn]] void raiseHexError()
{
    throw CParseError(latin1Literal("Error parsing hex data."));
}

// Refusing "/", "." and ".." keeps a child item directly below its folder; a NUL would cut the
// path short where it is passed on as a C string.
bool isFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\0') == std::string::npos;
}

/// An absolute path without empty, "." or ".." segments and without a trailing "/".
bool isCleanPath(const std::string& path)
{
    if (path == "/")
        return true;
    if (path.empty() || path[0] != '/' || path.back() == '/'
        || path.find('\0') != std::string::npos)
        return false;
    size_t from = 1;
    // "/usr//lib" gives "usr" and then, with `from` and `to` both 5, an empty segment, which
    // isFileName refuses. After the last segment `from` lies beyond the size, which ends the loop.
    while (from <= path.size()) {
        const size_t slash = path.find('/', from);
        const size_t to = slash == std::string::npos ? path.size() : slash;
        if (!isFileName(path.substr(from, to - from)))
            return false;
        from = to + 1;
    }
    return true;
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

/// The mount points that the desktop shows besides "/", as GIO judges them.
std::vector<std::string> listShownMounts()
{
    std::vector<std::string> points;
    GList* mounts = g_unix_mounts_get(nullptr);
    for (GList* node = mounts; node; node = node->next) {
        auto* mount = static_cast<GUnixMountEntry*>(node->data);
        const char* point = g_unix_mount_get_mount_path(mount);
        // The root is left out because listVirtualChildren puts it first itself.
        if (point && g_unix_mount_guess_should_display(mount) && isCleanPath(point)
            && std::string(point) != "/")
            points.push_back(point);
    }
    g_list_free_full(mounts, reinterpret_cast<GDestroyNotify>(g_unix_mount_free));
    return points;
}

} // namespace

std::string makeComputerItem()
{
    return std::string(1, kVirtualKind) + kComputerName;
}

std::string makeLocationItem(const std::string& path)
{
    return kLocationKind + path;
}

std::string makeChildItem(const std::string& name)
{
    return kChildKind + name;
}

bool resolveChild(const ShellLocation& folder, const std::string& item, ShellLocation& location)
{
    if (item.empty())
        return false;
    const std::string rest = item.substr(1);
    switch (item[0]) {
    case kVirtualKind:
        if (folder.kind != ShellLocation::kDesktop || rest != kComputerName)
            return false;
        location = ShellLocation{ShellLocation::kComputer, {}};
        return true;
    case kLocationKind:
        if (folder.kind == ShellLocation::kPath || !isCleanPath(rest))
            return false;
        location = ShellLocation{ShellLocation::kPath, rest};
        return true;
    case kChildKind:
        if (folder.kind != ShellLocation::kPath || !isFileName(rest))
            return false;
        // `folder` and `location` may be one object, as in resolveItemIDList; the new location is
        // built in full before it is assigned.
        location = ShellLocation{ShellLocation::kPath, joinPath(folder.path, rest)};
        return true;
    default:
        return false;
    }
}

bool resolveItemIDList(const CItemIDList& list, ShellLocation& location)
{
    // An empty list stays at the desktop. Working on a local leaves `location` untouched when an
    // item fails.
    ShellLocation current;
    for (const std::string& item : list.getItems()) {
        if (!resolveChild(current, item, current))
            return false;
    }
    location = current;
    return true;
}

std::vector<std::string> listVirtualChildren(const ShellLocation& folder)
{
    std::vector<std::string> items;
    if (folder.kind == ShellLocation::kDesktop) {
        items.push_back(makeComputerItem());
        std::string home = g_get_home_dir();
        // isCleanPath refuses a trailing slash, so "/data/home/" is cut to "/data/home"; the size
        // test keeps "/" itself.
        while (home.size() > 1 && home.back() == '/')
            home.pop_back();
        if (isCleanPath(home))
            items.push_back(makeLocationItem(home));
    } else if (folder.kind == ShellLocation::kComputer) {
        items.push_back(makeLocationItem("/"));
        for (const std::string& point : listShownMounts())
            items.push_back(makeLocationItem(point));
    }
    return items;
}

// Two hex digits a byte keep a slash within an item apart from the separators: the child item "Fa"
// becomes "/4661".
P<IURI> itemIDListToURI(const CItemIDList& list, bool folder)
{
    String text = latin1Literal("shellid:");
    for (const std::string& item : list.getItems())
        text += latin1Literal("/") + toHex(static_cast<int>(item.size()), item.data());
    // The empty list has to give "shellid:/", because uriToItemIDList refuses an empty path;
    // otherwise the final slash marks a folder.
    if (list.isEmpty() || folder)
        text += "/";
    return CURI::create(text);
}

P<CItemIDList> uriToItemIDList(const P<IURI>& uri)
{
    if (!uri->isScheme(latin1Literal("shellid")))
        throw CURITypeNotSupportedError(uri.get());
    const String decoded = uri->getPath();
    std::string path = decoded.isNull() ? std::string() : toPathBytes(decoded);
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty() || path[0] != '/')
        throw CURIFormatError(uri.get());
    P<CItemIDList> list = CItemIDList::createEmpty();
    if (path.size() == 1)
        return list;
    const P<CMemoryBlock> bytes = CMemoryBlock::create();
    size_t from = 1;
    while (from <= path.size()) {
        const size_t slash = path.find('/', from);
        const size_t to = slash == std::string::npos ? path.size() : slash;
        const size_t digits = to - from;
        // An empty segment, half a byte or an item above the size limit is refused before parsing.
        if (digits == 0 || digits % 2 != 0 || digits / 2 > CItemIDList::kMaximumItemSize)
            raiseHexError();
        parseHex(bytes.get(), latin1StringN(path.data() + from, static_cast<int>(digits)));
        list->appendItem(
            std::string(reinterpret_cast<const char*>(bytes->getData()) + 2, digits / 2));
        from = to + 1;
    }
    return list;
}

// Works on a copy, so the last item can still be read from `list` after the removal. For computer,
// "/", usr the parent is computer, "/" and `last` holds usr; an empty list gives a null parent and
// an empty `last`.
void splitLastItem(const CItemIDList& list, P<CItemIDList>& parent, P<CItemIDList>& last)
{
    P<CItemIDList> copy = CItemIDList::createCopy(&list);
    if (copy->removeLast()) {
        parent = copy;
        last = CItemIDList::createEmpty();
        last->appendItem(list.getItem(list.getItemCount() - 1));
    } else {
        parent = nullptr;
        last = copy;
    }
}

P<CItemIDList> getDesktopItemIDList()
{
    return CItemIDList::createEmpty();
}

P<IURI> getDesktopURI()
{
    return itemIDListToURI(*getDesktopItemIDList(), true);
}

String itemIDListToPath(const CItemIDList& list, bool folder)
{
    ShellLocation location;
    if (!resolveItemIDList(list, location) || location.kind != ShellLocation::kPath)
        throw CError(latin1Literal("The ITEMIDLIST does not refer to a path."));
    std::string path = location.path;
    // The path is not empty here, as resolveChild lets only clean paths through. The root already
    // ends in a slash and must not become "//".
    if (folder && path.back() != '/')
        path.push_back('/');
    return fromPathBytes(path);
}

// "/usr/lib" becomes four items: the computer, the location "/" and the children usr and lib. A
// list that began with a home location therefore comes back from its path as a different list.
P<CItemIDList> pathToItemIDList(const String& path)
{
    std::string text = toPathBytes(path);
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    struct stat status
    {};
    // lstat looks at a link itself, so a link whose target is gone still gets an item list.
    if (!isCleanPath(text) || ::lstat(text.c_str(), &status) != 0)
        throw CError(latin1Literal("Error obtaining ITEMIDLIST from path or name."));
    P<CItemIDList> list = CItemIDList::createEmpty();
    list->appendItem(makeComputerItem());
    list->appendItem(makeLocationItem("/"));
    size_t from = 1;
    while (from < text.size()) {
        const size_t slash = text.find('/', from);
        const size_t to = slash == std::string::npos ? text.size() : slash;
        list->appendItem(makeChildItem(text.substr(from, to - from)));
        from = to + 1;
    }
    return list;
}

P<IURI> toFileURI(const P<IURI>& uri)
{
    if (uri->isScheme(latin1Literal("file")))
        return uri;
    if (!uri->isScheme(latin1Literal("shellid")))
        throw CURITypeNotSupportedError();
    // A list for the desktop or the computer folder makes itemIDListToPath throw. The folder mark
    // is carried over as a trailing slash.
    return pathToURI(itemIDListToPath(*uriToItemIDList(uri), uri->isFolder()));
}

} // namespace tovu::posix
