#include "framework/platform/NativePath.h"

#include "framework/platform/ISystem.h"
#include "framework/platform/posix/PathConversion.h"

namespace tovu {

String getNativePath(const IURI* uri, bool keepOtherURIs)
{
    // Through the system object once there is one; before and after it, the conversion itself.
    if (const P<ISystem> system = ISystem::global)
        return system->uriToPath(uri, keepOtherURIs);
    return posix::uriToPath(uri, keepOtherURIs);
}

String getDisplayPath(const IURI* uri)
{
    if (!uri)
        return String();
    // A refused path is shown as written (escaped), never converted: converting it raises.
    if (!posix::isLocalFileURI(uri) || posix::hasRefusedPath(uri))
        return toSafeDisplayText(uri);
    const String path = getNativePath(uri, true);
    return path.isNull() ? toSafeDisplayText(uri) : path;
}

} // namespace tovu
