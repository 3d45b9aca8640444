// Lexical checks per segment, then GetFullPathNameW to confirm the result stays inside the folder.
#include "tools/renovo/SafePath.h"

#include "tools/renovo/RenovoErrors.h"
#include "tools/common/TextConvert.h"

#include <windows.h>

#include <array>

namespace renovo {

namespace {

// Never returns, so the checks below need no else branch after calling it.
[[noreturn]] void refusePath(std::wstring_view path, std::wstring_view reason)
{
    throw CUnsafePathError(L"The path \"" + std::wstring(path) + L"\" is refused: "
                           + std::wstring(reason));
}

// Windows reserves device names even with an extension, so only the part before the first dot
// counts, without its trailing blanks: "nul .txt" is compared as "nul".
bool isDeviceName(std::wstring_view segment)
{
    std::wstring_view base = segment.substr(0, segment.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.remove_suffix(1);
    const auto is = [](std::wstring_view text, std::wstring_view name) {
        return qv::compareIgnoringCase(text, name) == 0;
    };
    static constexpr std::array<std::wstring_view, 4> kPlain{L"CON", L"PRN", L"AUX", L"NUL"};
    for (std::wstring_view name : kPlain) {
        if (is(base, name))
            return true;
    }
    // Exactly one digit may follow, so "com7" matches while "COM10", with five characters, is an
    // ordinary name.
    if (base.size() == 4 && base[3] >= L'0' && base[3] <= L'9'
        && (is(base.substr(0, 3), L"COM") || is(base.substr(0, 3), L"LPT")))
        return true;
    return is(base, L"CONIN$") || is(base, L"CONOUT$");
}

// The empty test has to come first, because back() further down is undefined on an empty view.
void checkSegment(std::wstring_view path, std::wstring_view segment)
{
    if (segment.empty())
        refusePath(path, L"it is absolute or has an empty segment");
    if (segment == L"." || segment == L"..")
        refusePath(path, L"it has a \".\" or \"..\" segment");
    for (wchar_t c : segment) {
        if (c < 0x20 || c == L':' || c == L'<' || c == L'>' || c == L'"' || c == L'|' || c == L'?'
            || c == L'*')
            refusePath(path, L"it holds a drive, a stream or a character not allowed in names");
    }
    if (segment.back() == L'.' || segment.back() == L' ')
        refusePath(path, L"a name ends in a dot or a blank");
    if (isDeviceName(segment))
        refusePath(path, L"it names a device");
}

std::wstring fullPath(const std::wstring& path)
{
    // With no buffer the call answers the size including the terminating null; the second call
    // answers the length without it. A length of `size` or more means the result no longer fits,
    // for instance because the current directory changed in between.
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        refusePath(path, L"it cannot be resolved");
    std::wstring result(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, result.data(), nullptr);
    if (length == 0 || length >= size)
        refusePath(path, L"it cannot be resolved");
    result.resize(length);
    return result;
}

} // namespace

std::wstring checkRelativePath(std::wstring_view path)
{
    if (path.empty())
        refusePath(path, L"it is empty");
    // Only the first 64 characters go into the message, which keeps it short for huge input.
    if (path.size() > kMaxRelativePathLength)
        refusePath(path.substr(0, 64), L"it is too long");
    std::wstring result;
    result.reserve(path.size());
    size_t start = 0;
    for (;;) {
        const size_t end = path.find_first_of(L"\\/", start);
        // A separator at the very end leaves one more, empty segment, which checkSegment refuses.
        // "a/b\c.txt" passes as "a\b\c.txt".
        const std::wstring_view segment =
            path.substr(start, end == std::wstring_view::npos ? path.npos : end - start);
        checkSegment(path, segment);
        result += segment;
        if (end == std::wstring_view::npos)
            return result;
        result += L'\\';
        start = end + 1;
    }
}

std::wstring resolveInside(const std::wstring& folder, std::wstring_view relativePath)
{
    const std::wstring relative = checkRelativePath(relativePath);
    std::wstring base = fullPath(folder);
    // Reduces the folder to exactly one trailing separator, whether it came with one or not: "C:\"
    // becomes "C:" and then "C:\" again.
    while (base.size() > 1 && (base.back() == L'\\' || base.back() == L'/'))
        base.pop_back();
    base += L'\\';
    const std::wstring resolved = fullPath(base + relative);
    // The separator at the end of `base` matters: without it "C:\app2\x" would pass as lying
    // inside "C:\app". The size test also refuses a result that is the folder itself.
    if (resolved.size() <= base.size()
        || qv::compareIgnoringCase(std::wstring_view(resolved).substr(0, base.size()), base) != 0)
        refusePath(relativePath, L"it leaves its folder");
    return resolved;
}

} // namespace renovo
