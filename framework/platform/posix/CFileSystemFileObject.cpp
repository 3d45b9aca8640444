/*
 * Reads the record of one file or folder when the object is built and keeps it with a copy of the
 * URI. A failed read throws from the constructor, so an object that exists has its record filled.
 */
#include "framework/platform/posix/CFileSystemFileObject.h"

#include "framework/platform/posix/PathBytes.h"
#include "framework/platform/posix/PosixError.h"

#include "framework/platform/NativePath.h"

#include "framework/core/Localize.h"

#include <fcntl.h>
#include <string>

namespace tovu::posix {

P<CFileSystemFileObject> CFileSystemFileObject::create(const P<IURI>& uri)
{
    return adopt(new CFileSystemFileObject(uri));
}

CFileSystemFileObject::CFileSystemFileObject(const P<IURI>& uri)
{
    std::string path = toPathBytes(getNativePath(uri.get(), false));
    // With the slash left on, "/a/b/" would give an empty name below; without it the name is "b".
    // The size test keeps the root path "/" whole.
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // An empty path is reported as not found without asking the system.
    const int error =
        path.empty() ? ENOENT : readFileRecord(AT_FDCWD, path, fromPathBytes(name), m_record);
    if (error != 0)
        raisePosixError(error,
                        localize(latin1Literal("tovu.posix.CFileSystemFileObject.ReadFailed"),
                                 latin1Literal("Error reading the file '%FILE%' (%ERRORDESC%).")),
                        uri.get());
    m_uri = uri->clone();
}

P<IURI> CFileSystemFileObject::getURI()
{
    return m_uri;
}

} // namespace tovu::posix
