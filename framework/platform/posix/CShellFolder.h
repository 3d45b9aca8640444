// One folder of the shell namespace: its items, their attributes and names.
#pragma once

#include "framework/platform/posix/CItemIDList.h"
#include "framework/platform/posix/ShellNamespace.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <memory>
#include <string>

namespace tovu::posix {

/// Items are those of ShellNamespace.h, given relative to this folder (one item each). The
/// root and the computer folder are virtual; the others are read through GIO's local file
/// system, which also says which entries are hidden. Every failure throws CError with a
/// fixed text.
class CShellFolder : public CObject
{
public:
    enum ItemAttribute {
        kItemFolder = 1,
        kItemFileSystem = 2,
        /// A folder that holds, or is an ancestor of, file-system items.
        kItemFileSystemAncestor = 4,
        kItemHidden = 8,
        kItemReadOnly = 16,
        kItemHasSubFolders = 32,
    };
    enum NameForm {
        /// The name shown inside the folder.
        kNameInFolder = 1,
        /// The absolute path; only items with kItemFileSystem have one.
        kNameForParsing = 0x8000,
    };

    /// Hands out the folder's items one after the other.
    class Enumerator
    {
    public:
        virtual ~Enumerator() = default;
        /// False at the end (or when reading fails).
        virtual bool next(std::string& item) = 0;
    };

    /// The folder of an absolute list (null or empty: the root). Throws "Error binding to
    /// shell folder." when the list leads to no folder.
    static P<CShellFolder> create(const CItemIDList* list);

    const CItemIDList& getItemIDList() const { return *m_list; }
    const ShellLocation& getLocation() const { return m_location; }

    /// Folders and files, hidden ones and backups left out. Throws "Error enumerating shell
    /// folder contents.".
    std::unique_ptr<Enumerator> enumObjects();
    /// ItemAttribute flags. Throws "Error obtaining shell folder item information.".
    int getAttributesOf(const std::string& item);
    /// Throws "Error obtaining shell folder item information.".
    String getDisplayNameOf(const std::string& item, int form);
    /// The list of the item named, relative to this folder: an absolute path in the root,
    /// "/" or a shown mount point in the computer folder, a relative path elsewhere. The item
    /// must exist. Throws "Error obtaining ITEMIDLIST from path or name.".
    P<CItemIDList> parseDisplayName(const String& name);

private:
    explicit CShellFolder(const CItemIDList* list);

    P<CItemIDList> m_list;
    ShellLocation m_location;
};

} // namespace tovu::posix
