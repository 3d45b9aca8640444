// A parsed URI, kept split into its parts in raw (percent-encoded) and decoded form.
#pragma once

#include "framework/core/IBase.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace tovu {

/// Absent parts are the null string, which differs from the empty string. Getters hand out
/// the stored strings; only resolve changes a URI after it is built.
class IURI : public virtual IBase
{
public:
    /// True when scheme, user info, host, port text, query and fragment are absent and the
    /// path is absent or empty.
    virtual bool isEmpty() const = 0;
    /// True when the URI has no scheme.
    virtual bool isRelative() const = 0;
    /// False only for a scheme whose scheme-specific part does not begin with "/".
    virtual bool isHierarchical() const = 0;
    /// The decoded path ends with "/".
    virtual bool isFolder() const = 0;
    virtual bool hasScheme() const = 0;
    /// Compares ignoring case; false without a scheme.
    virtual bool isScheme(const String& name) const = 0;
    /// Never decoded.
    virtual String getScheme() const = 0;
    virtual String getSchemeSpecificPart() const = 0;
    virtual String getRawSchemeSpecificPart() const = 0;
    virtual bool hasAuthority() const = 0;
    virtual String getAuthority() const = 0;
    virtual String getRawAuthority() const = 0;
    virtual bool hasUserInfo() const = 0;
    virtual String getUserInfo() const = 0;
    virtual String getRawUserInfo() const = 0;
    virtual bool hasHost() const = 0;
    /// As written: never decoded.
    virtual String getHost() const = 0;
    virtual bool hasPort() const = 0;
    virtual String getPortText() const = 0;
    /// -1 when there is no port.
    virtual int getPort() const = 0;
    virtual bool hasPath() const = 0;
    /// Decoded; a parsed path is also freed of "." and ".." segments.
    virtual String getPath() const = 0;
    virtual String getRawPath() const = 0;
    /// Absent when the path ends with "/".
    virtual bool hasFileName() const = 0;
    virtual String getFileName() const = 0;
    virtual String getRawFileName() const = 0;
    /// The file name, or for a folder path the last folder's name without its "/".
    virtual bool hasName() const = 0;
    virtual String getName() const = 0;
    virtual String getRawName() const = 0;
    /// `ext` includes the dot and compares ignoring case; without an extension only the
    /// empty text matches.
    virtual bool isExtension(const String& ext) const = 0;
    virtual bool hasExtension() const = 0;
    /// From the file name's last "." to its end, the dot included.
    virtual String getExtension() const = 0;
    virtual String getRawExtension() const = 0;
    virtual bool hasFolder() const = 0;
    /// The path up to and including its last "/" (for a folder path, the one before it).
    virtual String getFolder() const = 0;
    virtual String getRawFolder() const = 0;
    /// A new URI of the folder with this URI's scheme and authority, without query and
    /// fragment; null when there is no folder.
    virtual P<IURI> getFolderURI() const = 0;
    virtual bool hasQuery() const = 0;
    virtual String getQuery() const = 0;
    virtual String getRawQuery() const = 0;
    /// The decoded value of the first "name=value" pair of the query whose name matches
    /// ignoring case; the null string when there is none.
    virtual String getQueryValue(const String& name) const = 0;
    virtual bool hasFragment() const = 0;
    virtual String getFragment() const = 0;
    virtual String getRawFragment() const = 0;
    /// Makes this relative URI absolute against `base`, in place; an absolute URI stays.
    virtual void resolve(const IURI* base) = 0;
    /// A new, independent copy.
    virtual P<IURI> clone() const = 0;
    /// The URI text with every character at or above U+0080 written as percent-encoded
    /// UTF-8.
    virtual String toEncodedString() const = 0;
};

/// The URI text for messages and log lines: a password in the user info ("user:secret@")
/// is shown as "***". toString keeps the real text for protocol use. Null gives the null
/// string.
String toSafeDisplayText(const IURI* uri);

} // namespace tovu
