#include "framework/platform/posix/PosixError.h"

#include "framework/platform/posix/Placeholders.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/IURI.h"
#include "framework/platform/NativePath.h"

#include "framework/core/Cast.h"

#include <cerrno>
#include <cstring>

namespace tovu::posix {

CPosixError::CPosixError(int code, const String& description) : CError(description), m_code(code) {}

P<CException> CPosixError::clone() const
{
    return adopt(new CPosixError(*this));
}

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

namespace {

/// `path` null: "%FILE%" stays as it is.
[[noreturn]] void raise(int code, const String& description, const IURI* uri, const String& path)
{
    if (code == ENOENT || code == ENOTDIR) {
        // A missing file, or a path through something that is not a folder: both mean the
        // file named is not there.
        if (uri)
            throw CFileNotFoundError(uri);
        throw CFileNotFoundError();
    }
    String systemText = getSystemErrorText(code);
    if (description.isNull())
        throw CPosixError(code, systemText);
    if (path.isNull())
        throw CPosixError(code, fillPlaceholders(description, {{"%ERRORDESC%", systemText}}));
    throw CPosixError(
        code, fillPlaceholders(description, {{"%ERRORDESC%", systemText}, {"%FILE%", path}}));
}

} // namespace

void raisePosixError(int code, const String& description, const IBase* object)
{
    const IURI* uri = cast<IURI>(object);
    raise(code, description, uri, uri ? getDisplayPath(uri) : String());
}

void raisePosixPathError(int code, const String& description, const String& path)
{
    raise(code, description, nullptr, path);
}

} // namespace tovu::posix
