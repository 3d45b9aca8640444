/*
 * Converts between URIs and system paths. uriToPath accepts what isLocalFileURI calls local and
 * refuses a path with U+0000; pathToURI makes a relative path absolute from the working directory.
 */
#include "framework/platform/posix/PathConversion.h"

#include "framework/platform/CURI.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/posix/PosixError.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace tovu::posix {

bool isLocalFileURI(const IURI* uri)
{
    if (!uri || uri->isEmpty())
        return false;
    // A URI without a scheme counts as local, so plain paths pass.
    if (uri->hasScheme() && !uri->isScheme(latin1Literal("file")))
        return false;
    if (uri->hasUserInfo() || uri->hasPort())
        return false;
    // A malformed port leaves an authority without host: not a local name either.
    if (uri->hasAuthority() && !uri->hasHost())
        return false;
    const String host = uri->getHost();
    return host.isEmpty() || host->equalsNoCase("localhost", 0);
}

bool hasRefusedPath(const IURI* uri)
{
    if (!isLocalFileURI(uri))
        return false;
    const String path = uri->getPath();
    // A system call would end the path at U+0000 and reach a different file.
    return !path.isNull() && path.find(CodePoint(0)).isValid();
}

String uriToPath(const IURI* uri, bool keepOtherURIs)
{
    if (!uri || uri->isEmpty())
        return emptyString();
    // Comes before the refusal test, so other URIs never throw here.
    if (!isLocalFileURI(uri))
        return keepOtherURIs ? uri->toString() : emptyString();
    if (hasRefusedPath(uri))
        throw CFileNotFoundError(uri);
    return uri->getPath();
}

P<IURI> pathToURI(const String& path)
{
    if (path.isEmpty())
        return CURI::createFromPath(path);
    String absolute = path;
    if (path.getChar(IString::Position{}) != '/') {
        // With a null buffer getcwd allocates the result, which free must release.
        std::unique_ptr<char, decltype(&std::free)> folder(getcwd(nullptr, 0), &std::free);
        if (!folder)
            raisePosixError(errno);
        absolute = utf8String(folder.get());
        // In the root folder the path already ends in "/", so "x" becomes "/x" and not "//x".
        if (!absolute->endsWith("/"))
            absolute += "/";
        absolute += path;
    }
    return adopt(new CURI(latin1Literal("file"), absolute, emptyString(), String(), String(),
                          String(), String()));
}

} // namespace tovu::posix
