#include "framework/platform/posix/PosixError.h"

#include "framework/platform/CURIErrors.h"
#include "framework/platform/IURI.h"

#include "framework/core/CException.h"
#include "framework/core/Cast.h"

#include <cerrno>
#include <cstring>

namespace tovu::posix {

String getSystemErrorText(int code)
{
    char buffer[256];
    // GNU strerror_r returns the text, which need not be in the buffer.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    if (!text)
        return emptyString();
    size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        --length;
    return utf8StringN(text, static_cast<int>(length));
}

void raisePosixError(int code, const String& description, const IBase* object)
{
    if (code == ENOENT || code == ENOTDIR) {
        // A missing file, or a path through something that is not a folder: both mean the
        // file named is not there.
        if (const IURI* uri = cast<IURI>(object))
            throw CFileNotFoundError(uri);
        throw CFileNotFoundError();
    }
    String systemText = getSystemErrorText(code);
    if (description.isNull())
        throw CError(systemText);
    throw CError(description.replaceAll(latin1Literal("%ERRORDESC%"), systemText));
}

} // namespace tovu::posix
