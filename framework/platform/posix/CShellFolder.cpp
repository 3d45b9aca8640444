/*
 * Answers questions about one folder of the shell namespace by turning each item into a location
 * and then asking GIO or the kernel about that location's path. The constructor resolves the
 * folder's list once into m_location, whose kind selects the branch in enumObjects and
 * parseDisplayName. Enumerators hand out item strings, which go back to getAttributesOf and
 * getDisplayNameOf of the same folder. The disk may change between these calls, so an item that
 * was listed can fail when it is asked about.
 */
#include "framework/platform/posix/CShellFolder.h"

#include "framework/platform/posix/PathBytes.h"

#include "framework/core/CException.h"
#include "framework/core/Localize.h"

#include <gio/gio.h>

#include <sys/stat.h>
#include <utility>
#include <vector>

namespace tovu::posix {

namespace {

// Must name whatever getAttributesOf reads, since GIO fills in only the attributes that were asked
// for.
const char* const kItemAttributesQuery =
    "standard::type,standard::is-hidden,standard::is-backup,unix::mode";

[[noreturn]] void raiseItemInformationError()
{
    throw CError(latin1Literal("Error obtaining shell folder item information."));
}

[[noreturn]] void raiseParseError()
{
    throw CError(latin1Literal("Error obtaining ITEMIDLIST from path or name."));
}

/// Holds one GObject reference.
template <class T>
class GObjectHolder
{
public:
    explicit GObjectHolder(T* object = nullptr) : m_object(object) {}
    ~GObjectHolder()
    {
        if (m_object)
            g_object_unref(m_object);
    }
    // A copy would release the same reference a second time.
    GObjectHolder(const GObjectHolder&) = delete;
    GObjectHolder& operator=(const GObjectHolder&) = delete;

    T* get() const { return m_object; }

private:
    T* m_object;
};

// Asks GIO's local file system directly and not the default one, which an installed module may
// replace. The caller owns the returned reference.
GFile* localFile(const std::string& path)
{
    return g_vfs_get_file_for_path(g_vfs_get_local(), path.c_str());
}

/// The item's information with links followed, or of a dangling link itself; null when
/// the item is not there.
GFileInfo* queryInfo(const std::string& path, const char* attributes)
{
    GObjectHolder<GFile> file(localFile(path));
    GFileInfo* info =
        g_file_query_info(file.get(), attributes, G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    // A dangling link fails the first query because its target is missing, so the second one
    // describes the link itself. For an item that does not exist both fail, and null is returned.
    if (!info)
        info = g_file_query_info(file.get(), attributes, G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS,
                                 nullptr, nullptr);
    return info;
}

class CListEnumerator final : public CShellFolder::Enumerator
{
public:
    explicit CListEnumerator(std::vector<std::string> items) : m_items(std::move(items)) {}

    bool next(std::string& item) override
    {
        if (m_next >= m_items.size())
            return false;
        item = m_items[m_next++];
        return true;
    }

private:
    std::vector<std::string> m_items;
    size_t m_next = 0;
};

// Takes over the caller's reference to the GIO enumerator and releases it when destroyed.
class CFolderEnumerator final : public CShellFolder::Enumerator
{
public:
    explicit CFolderEnumerator(GFileEnumerator* entries) : m_entries(entries) {}

    bool next(std::string& item) override
    {
        for (;;) {
            // The holder lives for one turn of the loop, so the information of a skipped entry is
            // released as well. No error object is requested, so the end of the folder and a
            // failed read both arrive as null.
            GObjectHolder<GFileInfo> info(
                g_file_enumerator_next_file(m_entries.get(), nullptr, nullptr));
            if (!info.get())
                return false;
            // Skipped inside the loop, because returning false here would end the listing at the
            // first hidden entry.
            if (g_file_info_get_is_hidden(info.get()) || g_file_info_get_is_backup(info.get()))
                continue;
            item = makeChildItem(g_file_info_get_name(info.get()));
            return true;
        }
    }

private:
    GObjectHolder<GFileEnumerator> m_entries;
};

} // namespace

P<CShellFolder> CShellFolder::create(const CItemIDList* list)
{
    return adopt(new CShellFolder(list));
}

CShellFolder::CShellFolder(const CItemIDList* list) : m_list(CItemIDList::createCopy(list))
{
    if (!resolveItemIDList(*m_list, m_location))
        throw CError(latin1Literal("Error binding to shell folder."));
    // A virtual folder has nothing on disk to check.
    if (m_location.kind != ShellLocation::kPath)
        return;
    struct stat status
    {};
    // stat follows links, so a link to a folder binds like the folder itself, while a file or a
    // dangling link is refused.
    if (::stat(m_location.path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        throw CError(latin1Literal("Error binding to shell folder."));
}

std::unique_ptr<CShellFolder::Enumerator> CShellFolder::enumObjects()
{
    if (m_location.kind != ShellLocation::kPath)
        return std::make_unique<CListEnumerator>(listVirtualChildren(m_location));
    GObjectHolder<GFile> folder(localFile(m_location.path));
    GFileEnumerator* entries = g_file_enumerate_children(folder.get(),
                                                         G_FILE_ATTRIBUTE_STANDARD_NAME
                                                         "," G_FILE_ATTRIBUTE_STANDARD_IS_HIDDEN
                                                         "," G_FILE_ATTRIBUTE_STANDARD_IS_BACKUP,
                                                         G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    if (!entries)
        throw CError(latin1Literal("Error enumerating shell folder contents."));
    // The enumerator object now owns entries.
    return std::make_unique<CFolderEnumerator>(entries);
}

int CShellFolder::getAttributesOf(const std::string& item)
{
    ShellLocation location;
    if (!resolveChild(m_location, item, location))
        raiseItemInformationError();
    // This item has no path to query. It is reported without kItemFileSystem, which tells callers
    // not to ask for its path.
    if (location.kind == ShellLocation::kComputer)
        return kItemFolder | kItemFileSystemAncestor | kItemHasSubFolders;
    GObjectHolder<GFileInfo> info(queryInfo(location.path, kItemAttributesQuery));
    if (!info.get())
        raiseItemInformationError();
    // A plain file "notes.txt" with mode 0444 gives 2 + 16 = 18. A folder ".cache" with mode 0755
    // gives 2 + (1 + 4 + 32) + 8 = 47. Sub-folders are assumed for a directory without looking
    // inside.
    int attributes = kItemFileSystem;
    if (g_file_info_get_file_type(info.get()) == G_FILE_TYPE_DIRECTORY)
        attributes |= kItemFolder | kItemFileSystemAncestor | kItemHasSubFolders;
    if (g_file_info_get_is_hidden(info.get()) || g_file_info_get_is_backup(info.get()))
        attributes |= kItemHidden;
    // Read-only means that owner, group and others all lack the write bit: 0444 & 0222 is 0, but
    // 0644 & 0222 is 0200. Whether the current user may write is not tested. Without a known mode
    // the flag stays off.
    if (g_file_info_has_attribute(info.get(), G_FILE_ATTRIBUTE_UNIX_MODE)
        && (g_file_info_get_attribute_uint32(info.get(), G_FILE_ATTRIBUTE_UNIX_MODE) & 0222) == 0)
        attributes |= kItemReadOnly;
    return attributes;
}

String CShellFolder::getDisplayNameOf(const std::string& item, int form)
{
    ShellLocation location;
    if (!resolveChild(m_location, item, location))
        raiseItemInformationError();
    if (location.kind == ShellLocation::kComputer) {
        if (form != kNameInFolder)
            raiseItemInformationError();
        return localize(latin1Literal("tovu.posix.CShellFolder.Computer"),
                        latin1Literal("Computer"));
    }
    // The path comes straight from the location, without the information query that the display
    // name needs.
    if (form == kNameForParsing)
        return fromPathBytes(location.path);
    GObjectHolder<GFileInfo> info(queryInfo(location.path, G_FILE_ATTRIBUTE_STANDARD_DISPLAY_NAME));
    const char* name = info.get() ? g_file_info_get_display_name(info.get()) : nullptr;
    if (!name)
        raiseItemInformationError();
    return utf8String(name);
}

P<CItemIDList> CShellFolder::parseDisplayName(const String& name)
{
    const std::string text = name.isNull() ? std::string() : toPathBytes(name);
    // Relative to the root, an item's list is the same as its absolute list, so the general
    // conversion does the work.
    if (m_location.kind == ShellLocation::kDesktop)
        return pathToItemIDList(name);
    P<CItemIDList> list = CItemIDList::createEmpty();
    if (m_location.kind == ShellLocation::kComputer) {
        for (const std::string& item : listVirtualChildren(m_location)) {
            ShellLocation place;
            // A place "/media/disk" is found by "/media/disk" and by "/media/disk/".
            if (resolveChild(m_location, item, place)
                && (place.path == text || place.path + "/" == text)) {
                list->appendItem(item);
                return list;
            }
        }
        raiseParseError();
    }
    // Only relative names lead on from a folder with a path.
    if (text.empty() || text[0] == '/')
        raiseParseError();
    ShellLocation place = m_location;
    size_t from = 0;
    // Empty components are skipped, so "a//b/" gives the two items "a" and "b": the second slash
    // yields an empty range from 2 to 2, and the last one moves from to 5, the length of the text.
    while (from < text.size()) {
        const size_t slash = text.find('/', from);
        const size_t to = slash == std::string::npos ? text.size() : slash;
        if (to > from) {
            const std::string item = makeChildItem(text.substr(from, to - from));
            // The result replaces the starting place, so each component is resolved below the one
            // before it. resolveChild therefore has to work with the same object as input and
            // output.
            if (!resolveChild(place, item, place))
                raiseParseError();
            list->appendItem(item);
        }
        from = to + 1;
    }
    struct stat status
    {};
    // lstat does not follow the last link, so a dangling link counts as existing, in agreement
    // with queryInfo.
    if (::lstat(place.path.c_str(), &status) != 0)
        raiseParseError();
    return list;
}

} // namespace tovu::posix
