/*
 * Checks a link, folder or document as text, and on disk where it names a file or folder, before
 * handing it to the shell. Each opener refuses with false as soon as a check fails and otherwise
 * ends in shellOpenFunction with the verb "open". Link checks all rest on webLinkAuthority, which
 * returns the host and port or nothing; path checks rest on isLocalAbsolutePath. The search
 * functions only build an address and open nothing.
 */
#include "tools/common/SafeShellOpen.h"

#include "tools/common/ModulePaths.h"
#include "tools/common/TextConvert.h"

#include <windows.h>
#include <shellapi.h>

#include <array>

namespace qv {

namespace {

constexpr size_t kMaxWebLink = 2048;
constexpr size_t kMaxPath = 32767;

constexpr std::wstring_view kSearchPage = L"https://www.google.com";
constexpr std::wstring_view kSearchQuery = L"/search?hl=en&ie=UTF-8&q=";
constexpr std::wstring_view kSearchClosing = L"&btnG=Search";
/// Longer search terms are cut.
constexpr size_t kMaxSearchTerm = 256;

/// Types opened by a viewer, never run.
constexpr std::array<std::wstring_view, 14> kDocumentExtensions{
    L".txt",  L".text", L".rtf", L".pdf", L".htm", L".html", L".doc",
    L".docx", L".odt",  L".wri", L".md",  L".log", L".nfo",  L".me"};

bool shellOpen(const wchar_t* verb, const std::wstring& target)
{
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, verb, target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success as a value above 32; smaller values are error codes.
    return result > 32;
}

// The openers call through this pointer rather than shellOpen itself, so one replacement reaches
// all of them. It is never null.
ShellOpenFunction shellOpenFunction = &shellOpen;

bool startsWithIgnoreCase(std::wstring_view text, std::wstring_view prefix) noexcept
{
    return text.size() >= prefix.size()
        && equalsIgnoreAsciiCase(text.substr(0, prefix.size()), prefix);
}

bool isHostCharacter(wchar_t c) noexcept
{
    // The colon admits a port, and brackets with colons admit an IPv6 address such as "[::1]:80".
    // Characters from 0x80 up admit international host names.
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')
        || c == L'-' || c == L'.' || c == L'_' || c == L'[' || c == L']' || c == L':' || c >= 0x80;
}

/// The authority of a web link without user information (host and port); empty when `text` is
/// no web link.
std::wstring_view webLinkAuthority(std::wstring_view text) noexcept
{
    if (text.size() > kMaxWebLink)
        return {};
    std::wstring_view rest;
    if (startsWithIgnoreCase(text, L"http://"))
        rest = text.substr(7);
    else if (startsWithIgnoreCase(text, L"https://"))
        rest = text.substr(8);
    else
        return {};
    // The whole text is scanned, not just the host, so a blank or quote in the path or query also
    // rejects the link.
    for (const wchar_t c : text) {
        if (c <= 0x20 || c == 0x7F || c == L'"' || c == L'<' || c == L'>' || c == L'\\' || c == L'`'
            || (c >= 0x80 && c <= 0x9F))
            return {};
    }
    // The authority: optional user information, then a host of its own characters.
    const size_t authorityEnd = rest.find_first_of(L"/?#");
    std::wstring_view authority = rest.substr(0, authorityEnd);
    // The last "@" counts: everything before it is user information, so text there cannot pass for
    // the host.
    if (const size_t at = authority.rfind(L'@'); at != std::wstring_view::npos)
        authority = authority.substr(at + 1);
    if (authority.empty() || authority.front() == L'.' || authority.front() == L':')
        return {};
    for (const wchar_t c : authority) {
        if (!isHostCharacter(c))
            return {};
    }
    return authority;
}

} // namespace

bool isWebLink(std::wstring_view text) noexcept
{
    return !webLinkAuthority(text).empty();
}

bool isPlaceholderAddress(std::wstring_view url) noexcept
{
    std::wstring_view host = webLinkAuthority(url);
    // Text that is no web link counts as a placeholder too, an empty address included.
    if (host.empty())
        return true;
    if (host.front() != L'[') {
        host = host.substr(0, host.find(L':'));
        if (!host.empty() && host.back() == L'.')
            host.remove_suffix(1);
    }
    // The names reserved for examples and documentation, which never reach a real server.
    for (const std::wstring_view domain :
         {L"example", L"invalid", L"test", L"example.com", L"example.net", L"example.org"}) {
        if (equalsIgnoreAsciiCase(host, domain))
            return true;
        if (host.size() > domain.size() && host[host.size() - domain.size() - 1] == L'.'
            && equalsIgnoreAsciiCase(host.substr(host.size() - domain.size()), domain))
            return true;
    }
    return false;
}

bool isLocalAbsolutePath(std::wstring_view path) noexcept
{
    // The shortest path accepted is a drive's root, such as "C:\"; this also makes the three index
    // reads below valid.
    if (path.size() < 3 || path.size() > kMaxPath)
        return false;
    const wchar_t drive = asciiLower(path[0]);
    // A network path starts with a backslash and so fails the drive letter test.
    if (drive < L'a' || drive > L'z' || path[1] != L':' || (path[2] != L'\\' && path[2] != L'/'))
        return false;
    // No device or stream names: ":" only after the drive, no wildcards.
    return path.find_first_of(L":*?\"<>|", 2) == std::wstring_view::npos;
}

bool isDocumentFile(std::wstring_view path) noexcept
{
    // The string copies can throw, which must not leave a noexcept function; a failure counts as
    // no document.
    try {
        if (!isLocalAbsolutePath(path))
            return false;
        const std::wstring file(path);
        if (!fileExists(file))
            return false;
        // The list holds lower-case extensions with their dots, so the file's extension is brought
        // to the same form; ".TXT" matches ".txt".
        const std::wstring extension = asciiLower(extensionOf(file));
        for (const std::wstring_view document : kDocumentExtensions) {
            if (extension == document)
                return true;
        }
        return false;
    } catch (...) {
        return false;
    }
}

std::wstring unquotedPath(std::wstring_view path)
{
    path = trim(path);
    // The size test keeps a lone quote from counting as both ends of a pair. Blanks inside the
    // quotes are trimmed as well.
    if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"')
        path = trim(path.substr(1, path.size() - 2));
    return std::wstring(path);
}

bool openWebLink(std::wstring_view url)
{
    if (!isWebLink(url))
        return false;
    return shellOpenFunction(L"open", std::wstring(url));
}

bool openFolder(std::wstring_view folder)
{
    std::wstring path = unquotedPath(folder);
    if (!isLocalAbsolutePath(path) || !folderExists(path))
        return false;
    // A path ending in a backslash names the folder itself, never a program beside it.
    if (path.back() != L'\\' && path.back() != L'/')
        path += L'\\';
    return shellOpenFunction(L"open", path);
}

bool openDocument(std::wstring_view path)
{
    // The check and the shell get the same unquoted string, so what was tested is what is opened.
    const std::wstring file = unquotedPath(path);
    if (!isDocumentFile(file))
        return false;
    return shellOpenFunction(L"open", file);
}

std::wstring percentEncode(std::wstring_view text)
{
    static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
    std::wstring encoded;
    for (const char byte : toUtf8(text)) {
        // A plain char may be negative, which would make the table index below negative too.
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~') {
            encoded += static_cast<wchar_t>(c);
        } else {
            // The high half of the byte comes first: "é" is the bytes C3 A9 and gives "%C3%A9",
            // and a blank gives "%20".
            encoded += L'%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}

std::wstring webSearchAddress(std::wstring_view term)
{
    // The term is cut before it is encoded, so the cut cannot split a "%XX" group.
    return std::wstring(kSearchPage) + std::wstring(kSearchQuery)
        + percentEncode(term.substr(0, kMaxSearchTerm)) + std::wstring(kSearchClosing);
}

void setShellOpenFunction(ShellOpenFunction function) noexcept
{
    shellOpenFunction = function != nullptr ? function : &shellOpen;
}

} // namespace qv
