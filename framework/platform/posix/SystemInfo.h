// What the system object tells about the machine, the user and the running program.
#pragma once

#include "framework/platform/MemoryStatus.h"

#include "framework/core/String.h"

namespace tovu::posix {

/// The kernel's name and release, with the distribution's name in brackets when the
/// system names one: "Linux 6.1.0-13-amd64 (Debian GNU/Linux 12 (bookworm))".
String getOSName();
/// Physical figures of the machine; virtual ones of the process's address space.
void getMemoryStatus(MemoryStatus& status);
/// Processors online, at least 1.
int getProcessorCount();
/// The account name of the effective user; its number in decimal when the user database
/// has no entry. Throws the system's error when the database cannot be read.
String getUserName();
/// The running program's file. Throws the system's error when it cannot be read.
String getProgramPath();

} // namespace tovu::posix
