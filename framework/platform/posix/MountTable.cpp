/*
 * Reads the kernel's mount list and answers questions about it. readMountTable collects the whole
 * text and parseMountInfo turns it into entries in kernel order; the lookups work on that table
 * alone and read nothing again. The order carries meaning: for a mount point the last entry
 * counts, as it hides earlier ones, while a volume takes its name from its first entry.
 */
#include "framework/platform/posix/MountTable.h"

#include "framework/platform/posix/PosixError.h"
#include "framework/platform/posix/UniqueDescriptor.h"

#include "framework/core/Localize.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace tovu::posix {

namespace {

/// A mount table larger than this is not believed.
constexpr size_t kMaximumTableSize = 64u << 20;

constexpr const char* kMountInfoPath = "/proc/self/mountinfo";

// Serves failed system calls as well as an oversized table, which is reported as EFBIG.
[[noreturn]] void raiseMountTableError(int code)
{
    raisePosixPathError(
        code,
        localize(latin1Literal("tovu.posix.MountTable.ReadFailed"),
                 latin1Literal("Error reading the mount table '%FILE%' (%ERRORDESC%).")),
        latin1Literal(kMountInfoPath));
}

// Works on the still escaped line: a blank inside a path is written "\040" there, so it cannot
// split a field. The views point into the caller's text, which must outlive them.
std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t pos = 0;
    while (pos < line.size()) {
        const size_t end = line.find(' ', pos);
        const size_t stop = end == std::string_view::npos ? line.size() : end;
        if (stop > pos)
            fields.push_back(line.substr(pos, stop - pos));
        pos = stop + 1;
    }
    return fields;
}

/// Undoes the kernel's escapes of blank, tab, newline and backslash ("\040" and the like).
std::string unescape(std::string_view field)
{
    std::string result;
    result.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // An escape cut short by the end of the field is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
            // A first digit of at most 3 keeps the value within one byte ("\377" is 255). "\040"
            // gives 0 * 64 + 4 * 8 + 0 = 32, a blank. Decoded characters are not looked at again,
            // so "\134040" becomes the four characters "\040".
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                result.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
                i += 3;
                continue;
            }
        }
        result.push_back(field[i]);
    }
    return result;
}

bool parseNumber(std::string_view text, unsigned& value)
{
    // Nine digits reach at most 999999999, which fits a 32-bit unsigned. On failure `value` may
    // hold a partial number, so the caller must discard it.
    if (text.empty() || text.size() > 9)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
}

/// Whether `path` is `mountPoint` or lies below it.
bool isWithin(const std::string& path, const std::string& mountPoint)
{
    // The root needs its own case, since the test below would look for a second "/" right after
    // it.
    if (mountPoint == "/")
        return !path.empty() && path[0] == '/';
    // The next character decides: "/mnt/ab" starts with "/mnt/a" but continues with "b", so it is
    // not inside.
    return path.compare(0, mountPoint.size(), mountPoint) == 0
        && (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

} // namespace

std::vector<MountEntry> parseMountInfo(std::string_view text)
{
    std::vector<MountEntry> table;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::vector<std::string_view> fields = splitFields(text.substr(pos, end - pos));
        pos = end + 1;
        // id, parent, major:minor, root, mount point, options, optional fields..., "-",
        // type, source, super options.
        size_t separator = 6;
        // There may be no optional fields or several, so type and source are found from the "-".
        // With one optional field it is at index 7, the type at 8 and the source at 9.
        while (separator < fields.size() && fields[separator] != "-")
            ++separator;
        // Also catches a line without "-", where `separator` has run to the end.
        if (fields.size() < 6 || separator + 2 >= fields.size())
            continue;
        MountEntry entry;
        const std::string_view device = fields[2];
        const size_t colon = device.find(':');
        if (colon == std::string_view::npos || !parseNumber(device.substr(0, colon), entry.major)
            || !parseNumber(device.substr(colon + 1), entry.minor))
            continue;
        entry.root = unescape(fields[3]);
        entry.mountPoint = unescape(fields[4]);
        if (entry.mountPoint.empty() || entry.mountPoint[0] != '/')
            continue;
        // isWithin and findMountAt rely on this form; the size test keeps "/" itself.
        while (entry.mountPoint.size() > 1 && entry.mountPoint.back() == '/')
            entry.mountPoint.pop_back();
        entry.fsType = unescape(fields[separator + 1]);
        entry.source = unescape(fields[separator + 2]);
        table.push_back(std::move(entry));
    }
    return table;
}

std::vector<MountEntry> readMountTable()
{
    const UniqueDescriptor fd(::open(kMountInfoPath, O_RDONLY | O_CLOEXEC));
    if (!fd.isOpen())
        raiseMountTableError(errno);
    std::string text;
    char buffer[16384];
    for (;;) {
        // One read may return only part of the table, so reading goes on until it returns 0.
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // The error test comes first, so a negative count is never cast to size_t.
        if (got < 0 || text.size() + static_cast<size_t>(got) > kMaximumTableSize)
            raiseMountTableError(got < 0 ? errno : EFBIG);
        if (got == 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    return parseMountInfo(text);
}

// The result points into `table` and is valid only while that stays unchanged. ">=" lets a later
// mount win on the same point: of two entries for "/home", the second holds "/home/x".
const MountEntry* findMountOf(const std::vector<MountEntry>& table, const std::string& path)
{
    const MountEntry* best = nullptr;
    for (const MountEntry& entry : table) {
        if (isWithin(path, entry.mountPoint)
            && (!best || entry.mountPoint.size() >= best->mountPoint.size()))
            best = &entry;
    }
    return best;
}

const MountEntry* findMountAt(const std::vector<MountEntry>& table, const std::string& mountPoint)
{
    std::string wanted = mountPoint;
    while (wanted.size() > 1 && wanted.back() == '/')
        wanted.pop_back();
    const MountEntry* found = nullptr;
    for (const MountEntry& entry : table) {
        // No early exit, so the last match stays.
        if (entry.mountPoint == wanted)
            found = &entry;
    }
    return found;
}

std::vector<std::string> listVolumeNames(const std::vector<MountEntry>& table)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < table.size(); ++i) {
        bool seen = false;
        // Compares with earlier entries only, so the first mount of a volume gives the name.
        for (size_t j = 0; j < i && !seen; ++j)
            seen = table[j].showsSameAs(table[i]);
        if (!seen)
            names.push_back(table[i].mountPoint);
    }
    return names;
}

std::string getVolumeNameAt(const std::vector<MountEntry>& table, const std::string& mountPoint)
{
    const MountEntry* mount = findMountAt(table, mountPoint);
    if (!mount)
        return {};
    // Searches from the start to agree with listVolumeNames: if one volume is mounted at "/data"
    // and later at "/srv/data", asking for "/srv/data" gives "/data".
    for (const MountEntry& entry : table) {
        if (entry.showsSameAs(*mount))
            return entry.mountPoint;
    }
    return mount->mountPoint;
}

std::vector<std::string> listMountPointsOf(const std::vector<MountEntry>& table,
                                           const std::string& mountPoint)
{
    std::vector<std::string> points;
    const MountEntry* mount = findMountAt(table, mountPoint);
    if (!mount)
        return points;
    for (const MountEntry& entry : table) {
        if (!entry.showsSameAs(*mount))
            continue;
        bool listed = false;
        // The same volume can be mounted twice on one point, which would list it twice.
        for (const std::string& point : points)
            listed = listed || point == entry.mountPoint;
        if (!listed)
            points.push_back(entry.mountPoint);
    }
    return points;
}

} // namespace tovu::posix
