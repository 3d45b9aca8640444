// The file object of one item of a shell folder.
#pragma once

#include "framework/platform/posix/CItemIDList.h"
#include "framework/platform/posix/CShellFolder.h"

#include "framework/platform/IFileObject.h"
#include "framework/platform/IURI.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>
#include <string>

namespace tovu::posix {

/// Describes the item as it was when set; size and times are read from the file system on
/// first use. An item with a path is named by its "file" URI (a folder's ends with "/"),
/// a virtual one by its "shellid" URI; the setters work only on items with a path and throw
/// CReadOnlyError on the others.
class CShellFileObject : public CObject, public virtual IFileObject
{
public:
    /// Without a folder the object is empty (type -1, no name, no URI) until setItem.
    static P<CShellFileObject> create(const P<CShellFolder>& folder, const std::string& item);

    /// Describes `item` of `folder`. Throws the errors of the folder's queries; the object
    /// is then left partly changed.
    void setItem(const P<CShellFolder>& folder, const std::string& item);

    int getType() override;
    bool isFile() override;
    bool isFolder() override;
    bool mayHaveChildren() override;
    bool isFileSystemAncestor() override;
    String getName() override;
    int64_t getSize() override;
    int64_t getLastAccessTime() override;
    int64_t getLastWriteTime() override;
    int64_t getCreationTime() override;
    void setCreationTime(int64_t time) override;
    int getAttributes() override;
    void setAttributes(int attributes) override;
    /// Null before the first item.
    P<IURI> getURI() override;
    /// Looked up on every call.
    P<IURI> getIconURI(bool open) override;

protected:
    CShellFileObject() = default;

    P<CShellFolder> m_folder;

private:
    /// Reads size and times once, through the file object of the file URI.
    void loadDetails();
    [[noreturn]] void raiseReadOnly();

    int m_type = kTypeNotSet;
    P<CItemIDList> m_absoluteList;
    std::string m_item;
    P<IURI> m_shellURI;
    P<IURI> m_fileURI;
    P<IURI> m_uri;
    String m_name = emptyString();
    int m_attributes = 0;
    bool m_folderFlag = false;
    bool m_fileSystemAncestor = false;
    int64_t m_size = -1;
    int64_t m_lastAccessTime = -1;
    int64_t m_lastWriteTime = -1;
    int64_t m_creationTime = -1;
    bool m_detailsLoaded = false;
};

} // namespace tovu::posix
