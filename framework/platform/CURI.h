// The URI value object: parsed or built once, then read through its parts.
#pragma once

#include "framework/platform/IURI.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace tovu {

/// Parsing never fails: every text yields a URI. Raw parts are percent-encoded as written
/// (characters at or above U+0080 may stand unescaped); decoded parts are null exactly when
/// their raw forms are.
class CURI : public CObject, public IURI
{
public:
    /// The empty URI: every part absent, relative and hierarchical.
    CURI();
    /// Parses `text`. Escapes of characters at or above U+0080 are decoded first; lower ones
    /// stay escaped, so an escaped separator never separates.
    explicit CURI(const String& text);
    /// Builds the URI from decoded parts (null when absent), encoding each. A null scheme
    /// gives a relative URI. Throws CParseError when `portText` is not an unsigned number.
    CURI(const String& scheme, const String& path, const String& host, const String& portText,
         const String& userInfo, const String& query, const String& fragment);
    /// A copy of every part of `other` (null: the empty URI).
    explicit CURI(const IURI* other);
    ~CURI() override;

    static P<CURI> create(const String& text);
    /// A relative URI whose decoded path is `path`; every other part is absent.
    static P<CURI> createFromPath(const String& path);

    /// Copies every raw and decoded part, the port and both flags of `other`; parses nothing.
    void assign(const IURI* other);

    /// The URI text, with raw parts as they are.
    String toString() const override;

    bool isEmpty() const override;
    bool isRelative() const override;
    bool isHierarchical() const override;
    bool isFolder() const override;
    bool hasScheme() const override;
    bool isScheme(const String& name) const override;
    String getScheme() const override;
    String getSchemeSpecificPart() const override;
    String getRawSchemeSpecificPart() const override;
    bool hasAuthority() const override;
    String getAuthority() const override;
    String getRawAuthority() const override;
    bool hasUserInfo() const override;
    String getUserInfo() const override;
    String getRawUserInfo() const override;
    bool hasHost() const override;
    String getHost() const override;
    bool hasPort() const override;
    String getPortText() const override;
    int getPort() const override;
    bool hasPath() const override;
    String getPath() const override;
    String getRawPath() const override;
    bool hasFileName() const override;
    String getFileName() const override;
    String getRawFileName() const override;
    bool hasName() const override;
    String getName() const override;
    String getRawName() const override;
    bool isExtension(const String& ext) const override;
    bool hasExtension() const override;
    String getExtension() const override;
    String getRawExtension() const override;
    bool hasFolder() const override;
    String getFolder() const override;
    String getRawFolder() const override;
    P<IURI> getFolderURI() const override;
    bool hasQuery() const override;
    String getQuery() const override;
    String getRawQuery() const override;
    String getQueryValue(const String& name) const override;
    bool hasFragment() const override;
    String getFragment() const override;
    String getRawFragment() const override;
    void resolve(const IURI* base) override;
    P<IURI> clone() const override;
    String toEncodedString() const override;

private:
    CURI(const CURI&) = delete;
    CURI& operator=(const CURI&) = delete;

    void splitSchemeSpecificPart();
    void splitAuthority();
    void setRawPath(const String& rawPath);
    void rebuildSchemeSpecificPart();
    /// Decodes every raw part; a parsed path also loses its "." and ".." segments.
    void decodeParts(bool removeDotsFromPath);

    String m_scheme;
    String m_rawSchemeSpecificPart;
    String m_schemeSpecificPart;
    String m_rawAuthority;
    String m_authority;
    String m_rawUserInfo;
    String m_userInfo;
    String m_host;
    String m_portText;
    int m_port = -1;
    String m_rawPath;
    String m_path;
    String m_rawFileName;
    String m_fileName;
    String m_rawName;
    String m_name;
    String m_rawExtension;
    String m_extension;
    String m_rawFolder;
    String m_folder;
    String m_rawQuery;
    String m_query;
    String m_rawFragment;
    String m_fragment;
    bool m_relative = true;
    bool m_hierarchical = true;
};

} // namespace tovu
