// Where the disk behind a block device is attached, read from the kernel's device tree.
#pragma once

#include <string>

namespace tovu::posix {

/// The attachment of the disk that holds the block device `major`:`minor` (a partition's
/// disk, or the device itself), read below `sysRoot`: the name of the USB port it hangs on
/// ("2-1.4"), else the bus address of the nearest PCI device above it ("0000:00:1f.2").
/// Empty for devices that are no disk (optical drives, loop and mapped devices, file systems
/// without a device), when nothing is found, and for texts of 3 characters or fewer. Never
/// throws.
std::string getDiskLocation(unsigned major, unsigned minor, const std::string& sysRoot = "/sys");

} // namespace tovu::posix
