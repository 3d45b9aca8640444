// The file object of the shell namespace's root item, the desktop.
#pragma once

#include "framework/platform/posix/CItemIDList.h"

#include "framework/platform/IFileObject.h"
#include "framework/platform/IURI.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>

namespace tovu::posix {

/// A virtual folder without size or times ("shellid:/"); the setters throw CReadOnlyError.
class CDesktopFileObject : public CObject, public virtual IFileObject
{
public:
    static P<CDesktopFileObject> create();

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
    P<IURI> getURI() override;
    P<IURI> getIconURI(bool open) override;

private:
    CDesktopFileObject();

    P<CItemIDList> m_rootList;
    String m_name;
    P<IURI> m_uri;
};

} // namespace tovu::posix
