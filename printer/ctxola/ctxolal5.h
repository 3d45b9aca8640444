// Exports of ctxolal5.dll: the activation context of the library's own manifest for a printer interface.
#pragma once

#include <windows.h>

extern "C" {

/// The cached activation context, created from manifest resource 2 of `module` when none is
/// cached; `module` is unused while one is. Returns INVALID_HANDLE_VALUE when creation fails
/// (the next call tries again). The handle stays owned by the library.
HANDLE WINAPI GetMyActivationContext(HMODULE module);

/// Releases the cached activation context, if any; the next GetMyActivationContext creates a new one.
void WINAPI ReleaseMyActivationContext();

} // extern "C"
