/*
 * Finds the icon of a file or shell item and expresses it as a URI. A file URI becomes an item
 * list, which is split into folder and last item, joined again and resolved to a location. The
 * desktop and the computer folder get fixed theme names, while a path is looked up through GIO,
 * whose icon object becomes a theme URI or an image file URI depending on its class.
 */
#include "framework/platform/posix/ShellIcons.h"

#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/PathConversion.h"
#include "framework/platform/posix/ShellNamespace.h"

#include "framework/platform/CURI.h"
#include "framework/platform/NativePath.h"

#include "framework/core/CException.h"
#include "framework/core/NumberText.h"

#include <gio/gio.h>

#include <algorithm>

namespace tovu::posix {

namespace {

const char* const kFolderIconName = "folder";
const char* const kOpenFolderIconName = "folder-open";

bool isPlainNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
        || c == '_' || c == '+' || c == '-';
}

// Only the exact name "folder" counts, and the open name goes first as the best match:
// folder-documents, folder becomes folder-open, folder-documents, folder, whereas folder-documents
// alone stays as it is.
std::vector<std::string> withOpenFolder(std::vector<std::string> names, bool open)
{
    if (open && std::find(names.begin(), names.end(), kFolderIconName) != names.end()
        && std::find(names.begin(), names.end(), kOpenFolderIconName) == names.end())
        names.insert(names.begin(), kOpenFolderIconName);
    return names;
}

P<IURI> iconToURI(GIcon* icon, bool open)
{
    // An emblemed icon wraps another one, which is only borrowed here and needs no release.
    if (icon && G_IS_EMBLEMED_ICON(icon))
        icon = g_emblemed_icon_get_icon(G_EMBLEMED_ICON(icon));
    if (!icon)
        return nullptr;
    if (G_IS_THEMED_ICON(icon)) {
        std::vector<std::string> names;
        for (const gchar* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon)); name && *name;
             ++name)
            names.emplace_back(*name);
        return makeThemedIconURI(withOpenFolder(names, open));
    }
    if (G_IS_FILE_ICON(icon)) {
        char* path = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon)));
        if (!path)
            return nullptr;
        // GLib allocated the path, so it is copied and freed before the conversion; an exception
        // there cannot leak it.
        const std::string bytes = path;
        g_free(path);
        return makeIconFileURI(fromPathBytes(bytes), 0);
    }
    return nullptr;
}

P<IURI> getLocalFileIconURI(const std::string& path, bool open)
{
    GFile* file = g_vfs_get_file_for_path(g_vfs_get_local(), path.c_str());
    // No error object is asked for: a failed query shows as a null `info`. Symbolic links are
    // followed, so a link gets its target's icon.
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_ICON,
                                        G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    g_object_unref(file);
    if (!info)
        return nullptr;
    P<IURI> uri;
    // The icon belongs to `info`, which is therefore released only after the conversion, on the
    // exception path too.
    try {
        uri = iconToURI(g_file_info_get_icon(info), open);
    } catch (...) {
        g_object_unref(info);
        throw;
    }
    g_object_unref(info);
    return uri;
}

} // namespace

P<IURI> makeThemedIconURI(const std::vector<std::string>& names)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "themeicon:";
    bool first = true;
    for (const std::string& name : names) {
        if (name.empty())
            continue;
        if (!first)
            text.push_back(',');
        first = false;
        for (const char c : name) {
            if (isPlainNameChar(c)) {
                text.push_back(c);
            } else {
                // Without the unsigned cast, bytes from 0x80 up could give a negative index. A
                // comma in a name is 0x2C and comes out as %2C, so it is not taken for the
                // separator.
                const auto byte = static_cast<unsigned char>(c);
                text += {'%', digits[byte >> 4], digits[byte & 0x0F]};
            }
        }
    }
    // Still set when the list held nothing but empty names.
    if (first)
        return nullptr;
    return CURI::create(latin1StringN(text.data(), static_cast<int>(text.size())));
}

P<IURI> makeIconFileURI(const String& path, int index)
{
    const P<IURI> file = pathToURI(path);
    return adopt(new CURI(latin1Literal("iconfile"), file->getPath(), file->getHost(), String(),
                          String(), String(), intToString(index)));
}

P<IURI> getFileInfoIconURI(const CItemIDList& list, bool open)
{
    ShellLocation location;
    if (!resolveItemIDList(list, location))
        return nullptr;
    switch (location.kind) {
    case ShellLocation::kDesktop:
        return makeThemedIconURI({"user-desktop"});
    case ShellLocation::kComputer:
        return makeThemedIconURI({"computer"});
    case ShellLocation::kPath:
        break;
    }
    return getLocalFileIconURI(location.path, open);
}

P<IURI> getShellIconURI(const std::string& item, const P<CShellFolder>& folder, bool open)
{
    const P<CItemIDList> absolute = CItemIDList::createCopy(&folder->getItemIDList());
    absolute->appendItem(item);
    return getFileInfoIconURI(*absolute, open);
}

P<IURI> getPathIconURI(const P<IURI>& uri, bool open)
{
    try {
        const P<CItemIDList> list = pathToItemIDList(getNativePath(uri.get(), false));
        // An empty list has no last item, and splitLastItem would give a null parent for it.
        if (list->isEmpty())
            return getFileInfoIconURI(*getDesktopItemIDList(), open);
        P<CItemIDList> parent, last;
        splitLastItem(*list, parent, last);
        const P<CShellFolder> folder = CShellFolder::create(parent.get());
        return getShellIconURI(last->getItem(0), folder, open);
    } catch (const CException&) {
        return nullptr;
    }
}

} // namespace tovu::posix
