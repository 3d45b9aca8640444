/*
 * Splits URI text into parts, or assembles it from parts, and keeps a raw (percent-encoded) string
 * and a decoded one for most of them. The parsing and the building constructor fill the raw
 * strings first, through the split methods and setRawPath or by encoding; decodeParts derives the
 * decoded strings from them and therefore has to run last. A null String marks an absent part,
 * which the "has" methods and toString test for. resolve mixes raw parts of the base into a
 * relative URI and repeats the same steps, while assign copies parts that are already split.
 */
#include "framework/platform/CURI.h"

#include "framework/core/CErrors.h"
#include "framework/core/CUTF32String.h"
#include "framework/core/CUTF8CharEncoding.h"
#include "framework/core/NumberText.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace tovu {

namespace {

// Parts are scanned as code points: every separator is ASCII, and positions stay plain
// indexes whatever the encoding of the strings.
using Text = std::u32string;
constexpr size_t npos = Text::npos;

Text codePoints(const String& text)
{
    Text result;
    const int length = text.getLength();
    result.reserve(static_cast<size_t>(std::max(length, 0)));
    // nextChar moves the position on by itself, so the loop only counts characters and never
    // indexes the string.
    IString::Position pos;
    for (int i = 0; i < length; ++i)
        result.push_back(static_cast<char32_t>(text->nextChar(pos)));
    return result;
}

/// Latin-1 when every character fits, so that plain ASCII URIs stay compact.
String makeString(const Text& text)
{
    // Empty text must not become a null String, because null stands for an absent part: "a?" has
    // an empty query, "a" has none.
    if (text.empty())
        return emptyString();
    // Below U+0100 each code point is its own Latin-1 byte, so "é" (U+00E9) still fits in one
    // byte; a single "€" (U+20AC) moves the whole string to 32-bit characters.
    if (std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x100; })) {
        std::string bytes(text.begin(), text.end());
        return latin1StringN(bytes.data(), static_cast<int>(bytes.size()));
    }
    std::vector<CodePoint> wide(text.begin(), text.end());
    return String(P<IString>(adopt(new CUTF32String(static_cast<int>(wide.size()), wide.data()))));
}

// A null string contains nothing, so callers can pass an absent part without a test of their own.
bool hasChar(const String& text, CodePoint c)
{
    return !text.isNull() && text.find(c).isValid();
}

int hexValue(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f')
        return static_cast<int>(c - U'a' + 10);
    if (c >= U'A' && c <= U'F')
        return static_cast<int>(c - U'A' + 10);
    return -1;
}

/// Reads the escape "%XY" at `i`; false when none starts there.
bool readEscape(const Text& text, size_t i, unsigned char& byte)
{
    // Two more characters must follow the "%": in "%4" at the end of the text, i + 2 equals the
    // size and no escape is read.
    if (i + 2 >= text.size() || text[i] != U'%')
        return false;
    const int high = hexValue(text[i + 1]);
    const int low = hexValue(text[i + 2]);
    if (high < 0 || low < 0)
        return false;
    byte = static_cast<unsigned char>(high * 16 + low);
    return true;
}

/// Replaces each escape (or UTF-8 sequence of escapes) whose character is at or above
/// `threshold`; malformed escapes and lower characters stay as written.
Text percentDecode(const Text& text, CodePoint threshold)
{
    // One pass from left to right, and decoded output is never read again: with threshold 0,
    // "%2541" becomes "%41", not "A". With threshold 0x80, "%2F" stays as written while "%C3%A9"
    // becomes "é".
    Text result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = 0;
        if (!readEscape(text, i, lead)) {
            result.push_back(text[i++]);
            continue;
        }
        CodePoint c = lead;
        size_t consumed = 3;
        // A lead byte announces the length of its UTF-8 sequence: 0xC3 asks for 2 escapes, 0xE2
        // for 3, 0xF0 for 4. If the following escapes are incomplete or do not decode as one
        // character of that length, c keeps the lead byte's own value and 3 characters are
        // consumed, so a lone "%E9" is read as Latin-1 "é".
        if (lead >= 0xC0 && lead < 0xF8) {
            const int count = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            unsigned char bytes[4] = {lead, 0, 0, 0};
            bool complete = true;
            for (int k = 1; k < count && complete; ++k)
                complete = readEscape(text, i + 3 * static_cast<size_t>(k), bytes[k]);
            CodePoint decoded = 0;
            if (complete && utf8DecodeChar(bytes, count, decoded, 0) == count) {
                c = decoded;
                consumed = 3 * static_cast<size_t>(count);
            }
        }
        if (c >= threshold) {
            result.push_back(static_cast<char32_t>(c));
            i += consumed;
        } else {
            // Only the "%" is copied here; the two digits after it come through the next passes as
            // ordinary characters.
            result.push_back(text[i++]);
        }
    }
    return result;
}

/// The decoded form of a raw part: the same string when it holds no escape.
String decode(const String& raw)
{
    // A null part comes back null, which keeps the decoded part absent exactly when the raw one
    // is.
    if (!hasChar(raw, '%'))
        return raw;
    return makeString(percentDecode(codePoints(raw), 0));
}

// Characters each part may hold unescaped besides the unreserved ones. What would end the part is
// left out: "/", "?" and "@" for the user info, "?" for the path. "#" and "%" are in none of the
// sets, so they are escaped in all three.
const char32_t* const kUserInfoKeep = U";:,&=+$";
const char32_t* const kPathKeep = U";:,/@&=+$";
const char32_t* const kQueryKeep = U";:,/?@&=+$";

bool isUnreserved(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')
        || Text(U"-_.!~*'()").find(c) != npos;
}

void appendEscape(Text& out, unsigned byte)
{
    static const char32_t digits[] = U"0123456789abcdef";
    out.push_back(U'%');
    out.push_back(digits[(byte >> 4) & 0xF]);
    out.push_back(digits[byte & 0xF]);
}

Text percentEncode(const Text& text, const char32_t* keep)
{
    const Text keepSet(keep);
    Text result;
    result.reserve(text.size());
    for (char32_t c : text) {
        // Characters from U+0080 up stay as they are; toEncodedString escapes them when pure ASCII
        // is wanted. A literal "%" becomes "%25", so that decoding restores the text: "a b%" gives
        // "a%20b%25".
        if (c >= 0x80 || isUnreserved(c) || keepSet.find(c) != npos)
            result.push_back(c);
        else
            appendEscape(result, static_cast<unsigned>(c));
    }
    return result;
}

/// Removes "." segments, and ".." segments with the segment before them; a ".." that
/// cannot go further up stays. Each pass appends whole segments (with the slash after them)
/// and only ever takes back the end of its output, so the cost is linear.
Text removeDotSegments(const Text& path)
{
    // The first pass drops the "." segments, so that the second one has only ".." to deal with:
    // "a/./b/../c" becomes "a/b/../c" and then "a/c".
    Text kept;
    kept.reserve(path.size());
    for (size_t i = 0; i < path.size();) {
        size_t end = path.find(U'/', i);
        if (end == npos)
            end = path.size();
        // A "." goes with the slash after it; a last "." leaves the slash before it.
        if (!(end - i == 1 && path[i] == U'.'))
            kept.append(path, i, end + 1 - i);
        // For the last segment, end is the size of the path: append above cuts its count to what
        // is there, and i passes the size and ends the loop.
        i = end + 1;
    }

    Text out;
    out.reserve(kept.size());
    // What lies before `start` is never taken back: leading ".." segments.
    size_t start = 0;
    for (size_t i = 0; i < kept.size();) {
        size_t end = kept.find(U'/', i);
        if (end == npos)
            end = kept.size();
        const bool isDotDot = end - i == 2 && kept[i] == U'.' && kept[i + 1] == U'.';
        const size_t at = out.size();
        // A ".." stays when nothing is left to remove, that is when the output is empty or holds
        // only the root slash or kept ".." segments. For "../../a" the first ".." finds at ==
        // start, the second finds just the slash after the first, and both stay; "/../a" stays
        // too.
        if (isDotDot && !(at == start || (at == start + 1 && out[start] == U'/'))) {
            // The output ends with "/" here; drop the segment before it, the ".." and the
            // slash after it.
            size_t segment = start;
            // The search starts before the closing slash at index at - 1. With "a/b/" the slash at
            // index 1 is found and "a/" remains; with "a/" none is found and the output is cut
            // back to start.
            for (size_t k = at - 1; k-- > start;) {
                if (out[k] == U'/') {
                    segment = k + 1;
                    break;
                }
            }
            out.resize(segment);
        } else {
            out.append(kept, i, end + 1 - i);
            // start now points just behind the two dots, where the slash after them will be; the
            // test above relies on that position.
            if (isDotDot)
                start = at + 2;
        }
        i = end + 1;
    }
    return out;
}

String removeDotSegments(const String& path)
{
    if (!hasChar(path, '.'))
        return path;
    return makeString(removeDotSegments(codePoints(path)));
}

/// A port is an unsigned decimal number that fits an int.
int parsePort(const String& portText)
{
    const uint32_t value = parseUnsigned(portText);
    // A larger value would not survive the cast to int and could come out negative, even as -1,
    // which m_port uses for "no port".
    if (value > static_cast<uint32_t>(INT_MAX))
        throw CParseError(latin1Literal("Error parsing integer."));
    return static_cast<int>(value);
}

} // namespace

CURI::CURI() = default;

CURI::CURI(const String& uriText)
{
    const Text t = percentDecode(codePoints(uriText), 0x80);
    const size_t separator = t.find_first_of(U":/?#");
    if (separator == npos || t[separator] != U':') {
        m_rawSchemeSpecificPart = makeString(t);
        m_relative = true;
    } else {
        m_scheme = makeString(t.substr(0, separator));
        m_rawSchemeSpecificPart = makeString(t.substr(separator + 1));
        m_relative = false;
    }
    splitSchemeSpecificPart();
    // The parsed raw path keeps its dot segments and only the decoded path loses them: for
    // "a/../b", getRawPath gives "a/../b" and getPath gives "b".
    decodeParts(true);
}

CURI::CURI(const String& scheme, const String& path, const String& host, const String& portText,
           const String& userInfo, const String& query, const String& fragment)
    : m_scheme(scheme), m_host(host), m_portText(portText), m_relative(scheme.isNull())
{
    // The port is checked before anything is assembled, so a malformed one throws and no object
    // comes into being.
    if (!portText.isNull())
        m_port = parsePort(portText);
    if (!userInfo.isNull())
        m_rawUserInfo = makeString(percentEncode(codePoints(userInfo), kUserInfoKeep));
    // Any one of the three parts is enough for an authority. User info "me", host "h" and port
    // "80" give "me@h:80".
    if (!m_rawUserInfo.isNull() || !host.isNull() || !portText.isNull()) {
        Text authority;
        if (!m_rawUserInfo.isNull())
            authority = codePoints(m_rawUserInfo) + U'@';
        if (!host.isNull())
            authority += codePoints(host);
        if (!portText.isNull())
            authority += U':' + codePoints(portText);
        m_rawAuthority = makeString(authority);
    }
    if (!path.isNull()) {
        Text decodedPath = codePoints(path);
        // Without a leading slash the path would run into the host when the text is put together:
        // "h" and "a" would read as the host "ha".
        if (!host.isNull() && (decodedPath.empty() || decodedPath[0] != U'/'))
            decodedPath.insert(decodedPath.begin(), U'/');
        // Encoding leaves "." and "/" alone, so dot segments can still be recognised afterwards.
        // They vanish from the raw path here, which is why decodeParts is told below not to remove
        // them again.
        Text rawPath = removeDotSegments(percentEncode(decodedPath, kPathKeep));
        if (m_scheme.isNull() && m_rawAuthority.isNull()) {
            // A ":" in the first segment would read as a scheme when the text is parsed
            // again ("a:b.txt"); escaped, the decoded path stays the same.
            const size_t firstSlash = rawPath.find(U'/');
            for (size_t at = rawPath.find(U':'); at != npos && at < firstSlash;
                 at = rawPath.find(U':', at))
                rawPath.replace(at, 1, U"%3a");
        }
        setRawPath(makeString(rawPath));
    }
    if (!query.isNull())
        m_rawQuery = makeString(percentEncode(codePoints(query), kQueryKeep));
    if (!fragment.isNull())
        m_rawFragment = makeString(percentEncode(codePoints(fragment), kQueryKeep));
    rebuildSchemeSpecificPart();
    // Must follow the rebuild, since it also decodes the scheme specific part written there.
    decodeParts(false);
}

CURI::CURI(const IURI* other)
{
    assign(other);
}

CURI::~CURI() = default;

P<CURI> CURI::create(const String& uriText)
{
    return adopt(new CURI(uriText));
}

// Takes the path as plain text and not as URI syntax, so "#", "?" and "%" in a file name are
// escaped instead of splitting it: "a#b.txt" gets the raw path "a%23b.txt".
P<CURI> CURI::createFromPath(const String& path)
{
    return adopt(new CURI(String(), path, String(), String(), String(), String(), String()));
}

void CURI::assign(const IURI* other)
{
    if (other == this)
        return;
    // Null brings back the state of a default-constructed URI, including port -1 and both flags
    // true.
    if (!other) {
        for (String* part : {&m_scheme,
                             &m_rawSchemeSpecificPart,
                             &m_schemeSpecificPart,
                             &m_rawAuthority,
                             &m_authority,
                             &m_rawUserInfo,
                             &m_userInfo,
                             &m_host,
                             &m_portText,
                             &m_rawPath,
                             &m_path,
                             &m_rawFileName,
                             &m_fileName,
                             &m_rawName,
                             &m_name,
                             &m_rawExtension,
                             &m_extension,
                             &m_rawFolder,
                             &m_folder,
                             &m_rawQuery,
                             &m_query,
                             &m_rawFragment,
                             &m_fragment})
            *part = String();
        m_port = -1;
        m_relative = true;
        m_hierarchical = true;
        return;
    }
    // A field added to the class needs a line here and in the reset above; clone and resolve copy
    // through this method and would lose it otherwise.
    m_scheme = other->getScheme();
    m_rawSchemeSpecificPart = other->getRawSchemeSpecificPart();
    m_schemeSpecificPart = other->getSchemeSpecificPart();
    m_rawAuthority = other->getRawAuthority();
    m_authority = other->getAuthority();
    m_rawUserInfo = other->getRawUserInfo();
    m_userInfo = other->getUserInfo();
    m_host = other->getHost();
    m_portText = other->getPortText();
    m_port = other->getPort();
    m_rawPath = other->getRawPath();
    m_path = other->getPath();
    m_rawFileName = other->getRawFileName();
    m_fileName = other->getFileName();
    m_rawName = other->getRawName();
    m_name = other->getName();
    m_rawExtension = other->getRawExtension();
    m_extension = other->getExtension();
    m_rawFolder = other->getRawFolder();
    m_folder = other->getFolder();
    m_rawQuery = other->getRawQuery();
    m_query = other->getQuery();
    m_rawFragment = other->getRawFragment();
    m_fragment = other->getFragment();
    m_relative = other->isRelative();
    m_hierarchical = other->isHierarchical();
}

String CURI::toString() const
{
    // Put together from raw parts, so escapes appear as stored. A delimiter is written whenever
    // its part is not null, even if the part is empty. For a URI such as "mailto:a@b" the raw path
    // holds everything after the scheme.
    String result = emptyString();
    if (!m_scheme.isNull())
        result = m_scheme + ":";
    if (!m_rawAuthority.isNull())
        result += "//" + m_rawAuthority;
    if (!m_rawPath.isNull())
        result += m_rawPath;
    if (!m_rawQuery.isNull())
        result += "?" + m_rawQuery;
    if (!m_rawFragment.isNull())
        result += "#" + m_rawFragment;
    return result;
}

bool CURI::isEmpty() const
{
    // The path may be null or empty here, while each of the other parts tested has to be null.
    return m_scheme.isNull() && m_userInfo.isNull() && m_host.isNull() && m_portText.isNull()
        && m_query.isNull() && m_fragment.isNull() && m_path.isEmpty();
}

bool CURI::isRelative() const
{
    return m_relative;
}

bool CURI::isHierarchical() const
{
    return m_hierarchical;
}

bool CURI::isFolder() const
{
    // Looks at the decoded path, after its dot segments are gone: a parsed "a/b/.." has the path
    // "a/" and counts as a folder.
    return !m_path.isNull() && m_path->endsWith("/");
}

bool CURI::hasScheme() const
{
    return !m_scheme.isNull();
}

bool CURI::isScheme(const String& name) const
{
    return !m_scheme.isNull() && m_scheme->equalsNoCase(name.get(), 0);
}

String CURI::getScheme() const
{
    return m_scheme;
}

String CURI::getSchemeSpecificPart() const
{
    return m_schemeSpecificPart;
}

String CURI::getRawSchemeSpecificPart() const
{
    return m_rawSchemeSpecificPart;
}

bool CURI::hasAuthority() const
{
    return !m_authority.isNull();
}

String CURI::getAuthority() const
{
    return m_authority;
}

String CURI::getRawAuthority() const
{
    return m_rawAuthority;
}

bool CURI::hasUserInfo() const
{
    return !m_userInfo.isNull();
}

String CURI::getUserInfo() const
{
    return m_userInfo;
}

String CURI::getRawUserInfo() const
{
    return m_rawUserInfo;
}

bool CURI::hasHost() const
{
    return !m_host.isNull();
}

String CURI::getHost() const
{
    return m_host;
}

bool CURI::hasPort() const
{
    return !m_portText.isNull();
}

String CURI::getPortText() const
{
    return m_portText;
}

int CURI::getPort() const
{
    // -1 when there is no port, or when the port in a parsed authority was malformed.
    return m_port;
}

bool CURI::hasPath() const
{
    return !m_path.isNull();
}

String CURI::getPath() const
{
    return m_path;
}

String CURI::getRawPath() const
{
    return m_rawPath;
}

bool CURI::hasFileName() const
{
    return !m_fileName.isNull();
}

String CURI::getFileName() const
{
    return m_fileName;
}

String CURI::getRawFileName() const
{
    return m_rawFileName;
}

bool CURI::hasName() const
{
    // Unlike the file name, a name also exists for a folder path: "a/b/" has the name "b" but no
    // file name.
    return !m_name.isNull();
}

String CURI::getName() const
{
    return m_name;
}

String CURI::getRawName() const
{
    return m_rawName;
}

bool CURI::isExtension(const String& ext) const
{
    // The stored extension includes its dot, so ".txt" matches and "txt" does not. Without an
    // extension, only an empty argument matches.
    if (m_extension.isNull())
        return ext.isEmpty();
    return m_extension->equalsNoCase(ext.get(), 0);
}

bool CURI::hasExtension() const
{
    return !m_extension.isNull();
}

String CURI::getExtension() const
{
    return m_extension;
}

String CURI::getRawExtension() const
{
    return m_rawExtension;
}

bool CURI::hasFolder() const
{
    return !m_folder.isNull();
}

String CURI::getFolder() const
{
    return m_folder;
}

String CURI::getRawFolder() const
{
    return m_rawFolder;
}

P<IURI> CURI::getFolderURI() const
{
    if (m_folder.isNull())
        return nullptr;
    // Hands over decoded parts because this constructor encodes them itself; raw ones would be
    // escaped twice. Query and fragment are dropped, and dot segments in the folder are resolved
    // on the way.
    return adopt(new CURI(m_scheme, m_folder, m_host, m_portText, m_userInfo, String(), String()));
}

bool CURI::hasQuery() const
{
    return !m_query.isNull();
}

String CURI::getQuery() const
{
    return m_query;
}

String CURI::getRawQuery() const
{
    return m_rawQuery;
}

String CURI::getQueryValue(const String& name) const
{
    if (m_rawQuery.isNull())
        return String();
    // Pairs are split on the raw text, so an escaped "&" or "=" belongs to its name or
    // value; each is decoded once.
    const Text query = codePoints(m_rawQuery);
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find(U'&', start);
        if (end == npos)
            end = query.size();
        // The search stops at the end of this pair; a plain find could return the "=" of a later
        // one. Only the first "=" separates, so "a=b=c" has the value "b=c".
        const size_t equals =
            size_t(std::find(query.begin() + ptrdiff_t(start), query.begin() + ptrdiff_t(end), U'=')
                   - query.begin());
        // A pair without "=" is skipped, so asking "a&b=1" for "a" gives null. The first matching
        // name wins, whatever its case: "A=1&a=2" gives "1" for "a". A "+" in the value is not
        // turned into a blank.
        if (equals < end) {
            const String pairName = decode(makeString(query.substr(start, equals - start)));
            if (pairName->equalsNoCase(name.get(), 0))
                return decode(makeString(query.substr(equals + 1, end - equals - 1)));
        }
        // At the last pair this steps past the size, which ends the loop even when the query is
        // empty.
        start = end + 1;
    }
    return String();
}

bool CURI::hasFragment() const
{
    return !m_fragment.isNull();
}

String CURI::getFragment() const
{
    return m_fragment;
}

String CURI::getRawFragment() const
{
    return m_rawFragment;
}

void CURI::resolve(const IURI* base)
{
    // A URI with a scheme is already complete and is left unchanged.
    if (!m_relative || !base)
        return;
    if (m_scheme.isNull() && m_authority.isNull() && m_path.isNull() && m_query.isNull()) {
        // An empty reference or a bare fragment: the base with this fragment.
        const String rawFragment = m_rawFragment;
        const String fragment = m_fragment;
        assign(base);
        m_rawFragment = rawFragment;
        m_fragment = fragment;
        if (m_hierarchical) {
            rebuildSchemeSpecificPart();
            m_schemeSpecificPart = decode(m_rawSchemeSpecificPart);
        }
    } else {
        if (base->hasScheme())
            m_scheme = base->getScheme();
        // A reference with its own authority, such as "//h2/x", takes nothing but the scheme from
        // the base.
        if (m_authority.isNull()) {
            if (base->hasAuthority())
                m_rawAuthority = base->getRawAuthority();
            if (m_rawPath.isNull() || !m_rawPath->startsWith("/", 0)) {
                const String baseRawPath = base->getRawPath();
                if (!baseRawPath.isNull()) {
                    const Text basePath = codePoints(baseRawPath);
                    // The reference replaces what follows the last slash of the base path. For
                    // base path "/a/b" and reference "../c", "/a/" and "../c" join to "/a/../c",
                    // which reduces to "/c".
                    const size_t slash = basePath.rfind(U'/');
                    Text merged = slash == npos ? Text() : basePath.substr(0, slash + 1);
                    if (!m_rawPath.isNull())
                        merged += codePoints(m_rawPath);
                    setRawPath(makeString(removeDotSegments(merged)));
                } else if (!m_rawPath.isNull()) {
                    setRawPath(removeDotSegments(m_rawPath));
                }
            }
            // The order matters: the raw path and authority are final by now, splitAuthority
            // derives user info, host and port from the authority, and decodeParts reads the
            // results of both calls.
            rebuildSchemeSpecificPart();
            splitAuthority();
            decodeParts(false);
        }
    }
    // With a base that has no scheme either, the URI stays relative and can be resolved again.
    if (!m_scheme.isNull())
        m_relative = false;
}

P<IURI> CURI::clone() const
{
    return adopt(new CURI(this));
}

String CURI::toEncodedString() const
{
    const String plain = toString();
    const Text t = codePoints(plain);
    // Pure ASCII text needs no further escapes and is returned as it is.
    if (std::all_of(t.begin(), t.end(), [](char32_t c) { return c < 0x80; }))
        return plain;
    Text result;
    for (char32_t c : t) {
        unsigned char bytes[4];
        // ASCII gets size 0 and is copied, so the "%" of an existing escape is not escaped again.
        // "é" becomes the bytes C3 A9 and is written "%c3%a9".
        const int size = c < 0x80 ? 0 : utf8EncodeChar(c, bytes, 4, 0);
        if (size == 0) {
            result.push_back(c);
            continue;
        }
        for (int k = 0; k < size; ++k)
            appendEscape(result, bytes[k]);
    }
    return makeString(result);
}

void CURI::splitSchemeSpecificPart()
{
    const Text s = codePoints(m_rawSchemeSpecificPart);
    // After a scheme, text that does not start with "/" has no inner structure: all of it becomes
    // the path, "?" and "#" included. "mailto:a?b" has the path "a?b" and no query.
    if (!m_scheme.isNull() && (s.empty() || s[0] != U'/')) {
        m_hierarchical = false;
        setRawPath(m_rawSchemeSpecificPart);
        return;
    }
    m_hierarchical = true;
    size_t p = 0;
    bool relativePath = false;
    // The authority runs up to the next "/", "?" or "#". "//h:80/a?q#f" splits into authority
    // "h:80", path "/a", query "q" and fragment "f"; "//h" ends here with no other part.
    if (s.size() >= 2 && s[0] == U'/' && s[1] == U'/') {
        const size_t end = s.find_first_of(U"/?#", 2);
        m_rawAuthority = makeString(s.substr(2, end == npos ? npos : end - 2));
        splitAuthority();
        if (end == npos)
            return;
        p = end;
    } else if (m_scheme.isNull() && (s.empty() || s[0] != U'/')) {
        relativePath = true;
    }
    if (relativePath || (p < s.size() && s[p] == U'/')) {
        const size_t end = s.find_first_of(U"?#", p);
        const Text path = s.substr(p, end == npos ? npos : end - p);
        // An empty relative path is stored as null, so "?q" and "#f" have no path; resolve depends
        // on this to recognise a bare fragment.
        setRawPath(path.empty() ? String() : makeString(path));
        p = end == npos ? s.size() : end;
    }
    if (p < s.size() && s[p] == U'?') {
        // Only "#" ends the query, so a second "?" belongs to it. The fragment below takes all the
        // rest.
        const size_t end = s.find(U'#', p + 1);
        m_rawQuery = makeString(s.substr(p + 1, end == npos ? npos : end - p - 1));
        p = end == npos ? s.size() : end;
    }
    if (p < s.size() && s[p] == U'#')
        m_rawFragment = makeString(s.substr(p + 1));
}

void CURI::splitAuthority()
{
    // Cleared first because resolve calls this again after taking over another authority; old
    // values must not remain.
    m_rawUserInfo = String();
    m_host = String();
    m_portText = String();
    m_port = -1;
    if (m_rawAuthority.isNull())
        return;
    const Text a = codePoints(m_rawAuthority);
    size_t hostStart = 0;
    const size_t at = a.find(U'@');
    if (at != npos) {
        m_rawUserInfo = makeString(a.substr(0, at));
        hostStart = at + 1;
    }
    // Looking for the last ":" or "]" keeps the colons of an IPv6 address from reading as a port:
    // "[::1]" ends in "]" and has none, "[::1]:80" has port 80. The test against hostStart rules
    // out a colon in the user info, as in "me:pw@h".
    const size_t last = a.find_last_of(U":]");
    if (last != npos && last >= hostStart && a[last] == U':') {
        m_host = makeString(a.substr(hostStart, last - hostStart));
        m_portText = makeString(a.substr(last + 1));
        // The error is caught here because parsing has to yield a URI for any text, whereas the
        // building constructor lets it through.
        try {
            m_port = parsePort(m_portText);
        } catch (const CParseError&) {
            // A malformed port leaves the authority as written but names no host.
            m_rawUserInfo = String();
            m_host = String();
            m_portText = String();
            m_port = -1;
        }
    } else {
        m_host = makeString(a.substr(hostStart));
    }
}

void CURI::setRawPath(const String& rawPath)
{
    // Derives the raw file name, name, extension and folder together with the path, so m_rawPath
    // should not be set on its own. The decoded forms stay old until decodeParts runs.
    m_rawPath = rawPath;
    m_rawFileName = String();
    m_rawName = String();
    m_rawExtension = String();
    m_rawFolder = String();
    if (rawPath.isNull())
        return;
    const Text r = codePoints(rawPath);
    const size_t n = r.size();
    // "a/b.txt" gives file name and name "b.txt", extension ".txt" and folder "a/". The dot is
    // searched for in the file name alone, so "a.b/c" has no extension.
    if (n == 0 || r[n - 1] != U'/') {
        const size_t slash = r.rfind(U'/');
        const Text fileName = slash == npos ? r : r.substr(slash + 1);
        m_rawFileName = slash == npos ? rawPath : makeString(fileName);
        m_rawName = m_rawFileName;
        const size_t dot = fileName.rfind(U'.');
        if (dot != npos)
            m_rawExtension = makeString(fileName.substr(dot));
        if (slash != npos)
            m_rawFolder = makeString(r.substr(0, slash + 1));
    } else if (n >= 2) {
        // Starting at n - 2 skips the closing slash. For "a/b/" the slash at index 1 is found,
        // which gives the name "b" and the parent folder "a/".
        const size_t slash = r.rfind(U'/', n - 2);
        if (slash != npos) {
            m_rawName = makeString(r.substr(slash + 1, n - 2 - slash));
            m_rawFolder = makeString(r.substr(0, slash + 1));
        }
    } else {
        // The path "/" is its own folder and has no name.
        m_rawFolder = rawPath;
    }
}

void CURI::rebuildSchemeSpecificPart()
{
    // Same delimiters and order as in toString, without the scheme; the two have to change
    // together.
    String result = emptyString();
    if (!m_rawAuthority.isNull())
        result = "//" + m_rawAuthority;
    if (!m_rawPath.isNull())
        result += m_rawPath;
    if (!m_rawQuery.isNull())
        result += "?" + m_rawQuery;
    if (!m_rawFragment.isNull())
        result += "#" + m_rawFragment;
    m_rawSchemeSpecificPart = result;
}

void CURI::decodeParts(bool removeDotsFromPath)
{
    // Scheme, host and port text have no raw counterpart and are not touched here.
    m_schemeSpecificPart = decode(m_rawSchemeSpecificPart);
    m_authority = decode(m_rawAuthority);
    m_userInfo = decode(m_rawUserInfo);
    m_path = decode(m_rawPath);
    // Runs on the decoded text, so m_rawPath and toString keep the segments. Callers that have
    // already reduced the raw path pass false.
    if (removeDotsFromPath)
        m_path = removeDotSegments(m_path);
    m_fileName = decode(m_rawFileName);
    m_name = decode(m_rawName);
    m_extension = decode(m_rawExtension);
    m_folder = decode(m_rawFolder);
    m_query = decode(m_rawQuery);
    m_fragment = decode(m_rawFragment);
}

String toSafeDisplayText(const IURI* uri)
{
    if (!uri)
        return String();
    // Works on the raw authority and not on the user info, because splitAuthority clears the user
    // info when the port is malformed while the authority still holds the password.
    String authority = uri->getRawAuthority();
    if (!authority.isNull()) {
        // The user info ends at the first "@"; a password follows its first ":".
        const Text a = codePoints(authority);
        const size_t at = a.find(U'@');
        // "me:pw@h" has its colon at 2 and its "@" at 5 and becomes "me:***@h". In "me@h:80" the
        // colon comes after the "@" and belongs to the port, so nothing is masked.
        const size_t colon = a.find(U':');
        if (at != npos && colon < at)
            authority = makeString(a.substr(0, colon + 1) + U"***" + a.substr(at));
    }
    String result = emptyString();
    if (uri->hasScheme())
        result = uri->getScheme() + ":";
    if (!authority.isNull())
        result += "//" + authority;
    const String rawPath = uri->getRawPath();
    if (!rawPath.isNull())
        result += rawPath;
    const String rawQuery = uri->getRawQuery();
    if (!rawQuery.isNull())
        result += "?" + rawQuery;
    const String rawFragment = uri->getRawFragment();
    if (!rawFragment.isNull())
        result += "#" + rawFragment;
    return result;
}

} // namespace tovu
