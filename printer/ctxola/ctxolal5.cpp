// ctxolal5.dll: creates, caches and releases the activation context of the library's own manifest.
#include "printer/ctxola/ctxolal5.h"

namespace {

/// Resource id of the manifest in the module handed to GetMyActivationContext.
constexpr WORD ManifestResourceId = 2;

constexpr DWORD InitialPathLength = MAX_PATH;
constexpr int MaxModulePathCalls = 10;

/// The process-wide context; INVALID_HANDLE_VALUE while there is none. One caller thread at a time.
HANDLE cachedActivationContext = INVALID_HANDLE_VALUE;

/// ACTCTXW, passed as a zeroed 64-byte record: cbSize tells the system how much of it to read.
struct ActivationContextRecord
{
    ACTCTXW fields;
    BYTE reserved[64 - sizeof(ACTCTXW)];
};
static_assert(sizeof(ActivationContextRecord) == 64);

/// Full path of `module` in a LocalAlloc buffer the caller frees, or null. A path that still
/// fills the buffer after the last, largest attempt is used as it came (NUL-terminated by the
/// extra zeroed character).
wchar_t* ModulePath(HMODULE module)
{
    DWORD length = InitialPathLength;
    for (int call = 1;; ++call) {
        auto* path = static_cast<wchar_t*>(LocalAlloc(LPTR, (length + 1) * sizeof(wchar_t)));
        if (path == nullptr)
            return nullptr;
        const DWORD written = GetModuleFileNameW(module, path, length);
        if (written == 0) {
            LocalFree(path);
            return nullptr;
        }
        if (written < length || call == MaxModulePathCalls)
            return path;
        LocalFree(path);
        length *= 2;
    }
}

HANDLE CreateModuleActivationContext(HMODULE module)
{
    wchar_t* path = ModulePath(module);
    if (path == nullptr)
        return INVALID_HANDLE_VALUE;

    ActivationContextRecord record{};
    record.fields.cbSize = sizeof(record);
    record.fields.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    record.fields.lpSource = path;
    record.fields.lpResourceName = MAKEINTRESOURCEW(ManifestResourceId);
    HANDLE context = CreateActCtxW(&record.fields);
    LocalFree(path);
    return context;
}

} // namespace

extern "C" HANDLE WINAPI GetMyActivationContext(HMODULE module)
{
    if (cachedActivationContext == INVALID_HANDLE_VALUE)
        cachedActivationContext = CreateModuleActivationContext(module);
    return cachedActivationContext;
}

extern "C" void WINAPI ReleaseMyActivationContext()
{
    if (cachedActivationContext != INVALID_HANDLE_VALUE) {
        ReleaseActCtx(cachedActivationContext);
        cachedActivationContext = INVALID_HANDLE_VALUE;
    }
}

/// The stack-protection guard is seeded by the run time's DLL entry before this runs.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        DisableThreadLibraryCalls(instance);
    return TRUE;
}
