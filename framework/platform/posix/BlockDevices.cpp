/*
 * Finds where a disk is plugged in by resolving its entry in the kernel's device tree and reading
 * the directory names above its hardware device. getDiskLocation goes from a partition to its
 * disk, turns away devices without hardware and optical drives, and then walks from the innermost
 * directory outwards. A USB port name ends the walk, while the nearest PCI address is kept as the
 * fallback. The helpers report a failed lookup as an empty string or false.
 */
#include "framework/platform/posix/BlockDevices.h"

#include "framework/platform/posix/UniqueDescriptor.h"

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace tovu::posix {

namespace {

/// SCSI peripheral type of CD and DVD drives.
const char* const kOpticalDeviceType = "5";

std::string resolve(const std::string& path)
{
    // With a null buffer realpath allocates the result with malloc, so it must be released with
    // free.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

std::string readSmallFile(const std::string& path)
{
    const UniqueDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.isOpen())
        return {};
    char buffer[64];
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    std::string text = got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
    // The kernel ends such values with a newline; without the trimming "5\n" would not equal
    // kOpticalDeviceType.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

bool exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

bool isDigits(const std::string& text, size_t from, size_t to)
{
    // An empty range is no number, which makes isUSBPortName reject "2-" and "2-1..4".
    if (from >= to)
        return false;
    for (size_t i = from; i < to; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

/// "2-1" or "2-1.4": a USB bus number, "-", then port numbers joined by ".".
bool isUSBPortName(const std::string& name)
{
    const size_t dash = name.find('-');
    if (dash == std::string::npos || !isDigits(name, 0, dash))
        return false;
    // For "2-1.4" the loop checks "1", then "4", and succeeds at the end of the name. "2-1:1.0"
    // fails, because "1:1" is not all digits.
    size_t from = dash + 1;
    for (;;) {
        const size_t dot = name.find('.', from);
        const size_t to = dot == std::string::npos ? name.size() : dot;
        if (!isDigits(name, from, to))
            return false;
        if (dot == std::string::npos)
            return true;
        from = dot + 1;
    }
}

bool isHex(const std::string& text, size_t from, size_t count)
{
    if (from + count > text.size())
        return false;
    for (size_t i = from; i < from + count; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

/// "0000:00:1f.2": domain, bus, device and function of a PCI device.
bool isPCIAddress(const std::string& name)
{
    return name.size() == 12 && isHex(name, 0, 4) && name[4] == ':' && isHex(name, 5, 2)
        && name[7] == ':' && isHex(name, 8, 2) && name[10] == '.' && isHex(name, 11, 1);
}

} // namespace

std::string getDiskLocation(unsigned major, unsigned minor, const std::string& sysRoot)
{
    if (major == 0)
        return {};
    std::string disk =
        resolve(sysRoot + "/dev/block/" + std::to_string(major) + ":" + std::to_string(minor));
    if (disk.empty())
        return {};
    // A partition's directory lies inside that of its disk, so ".../sda/sda1" becomes ".../sda".
    if (exists(disk + "/partition"))
        disk = disk.substr(0, disk.rfind('/'));
    // Loop, mapped and RAM devices have no hardware below them.
    if (!exists(disk + "/device") || readSmallFile(disk + "/device/type") == kOpticalDeviceType)
        return {};
    const std::string device = resolve(disk + "/device");
    std::string usbPort, pciAddress;
    // `pos` is the end of the name under test and moves to the slash before it, so each round
    // looks at the parent directory.
    size_t pos = device.size();
    while (pos > 0 && usbPort.empty()) {
        const size_t slash = device.rfind('/', pos - 1);
        if (slash == std::string::npos)
            break;
        const std::string name = device.substr(slash + 1, pos - slash - 1);
        if (isUSBPortName(name))
            usbPort = name;
        else if (pciAddress.empty() && isPCIAddress(name))
            pciAddress = name;
        pos = slash;
    }
    const std::string location = usbPort.empty() ? pciAddress : usbPort;
    // "2-1" has only 3 characters and gives an empty result, without falling back to a PCI
    // address; "2-10" is returned.
    return location.size() > 3 ? location : std::string();
}

} // namespace tovu::posix
