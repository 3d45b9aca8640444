// Handles, message numbers and argument types of the framework's hidden message windows.
#pragma once

#include <cstdint>

namespace tovu::posix {

/// Names one message window; 0 is none. Handles are never reused within a process.
using WindowHandle = uint64_t;
using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

inline constexpr uint32_t kMessageQuit = 0x12;
/// Sent by a window timer; wParam is the timer id.
inline constexpr uint32_t kMessageTimer = 0x113;
/// The first message number free for the program's own messages.
inline constexpr uint32_t kMessageUser = 0x400;

} // namespace tovu::posix
