// ctxolal5.dll loaded as a printer interface loads it: its exports, the context cache, the module-path
// buffer and the manifest's context, with the library's system calls observed through import hooks.
#include "printer/ctxola/ctxolal5.h"
#include "tests/windows/CImportHook.h"
#include "tests/windows/WinTest.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using wintest::CImportHook;

/// Faults injected into, and calls recorded from, the library's use of the system in one case.
struct SystemCalls
{
    size_t truncatedPaths = 0; ///< the first calls of GetModuleFileNameW report a full buffer
    bool failPath = false;
    // Counts the allocations that succeed first: 2 makes the third one fail, and SIZE_MAX lets
    // them all through.
    size_t allocationsBeforeFailure = SIZE_MAX;

    std::vector<DWORD> pathLengths; ///< buffer length of each GetModuleFileNameW
    std::vector<std::string>
        allocations; ///< "<characters>" or "<characters> not zeroed" per LocalAlloc
    // Filled by fakeLocalAlloc() and emptied by fakeLocalFree(); anything left after a call is a
    // buffer the library did not free.
    std::set<HLOCAL> liveBuffers;
    std::vector<std::wstring> sources; ///< lpSource of each CreateActCtxW
    // Raw bytes rather than an ACTCTXW, because the library passes a record larger than that
    // structure and the excess is checked as well.
    std::array<BYTE, 64> lastRecord{};
    // Stays false after the first bad call, so one check at the end covers all of them.
    bool sourceLiveAtCreate = true;
    std::vector<HANDLE> released;
};

// The hooks are plain functions with the system's signatures and can reach state only through a
// global. LoadedLibrary's constructor resets it, so a test sets its faults after creating the
// library.
SystemCalls calls;

decltype(&GetModuleFileNameW) realGetModuleFileNameW;
decltype(&LocalAlloc) realLocalAlloc;
decltype(&LocalFree) realLocalFree;
decltype(&CreateActCtxW) realCreateActCtxW;
decltype(&ReleaseActCtx) realReleaseActCtx;

DWORD WINAPI fakeGetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD length)
{
    // Recorded before the fault is applied, so failed calls count too and the size below is the
    // number of this call.
    calls.pathLengths.push_back(length);
    if (calls.failPath) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    const DWORD written = realGetModuleFileNameW(module, buffer, length);
    // Returning the full buffer length is how the system reports a cut-off path. With
    // truncatedPaths at 3, calls 1 to 3 report it and call 4 returns the true length; the buffer
    // holds the real path each time.
    return calls.pathLengths.size() <= calls.truncatedPaths ? length : written;
}

HLOCAL WINAPI fakeLocalAlloc(UINT flags, SIZE_T bytes)
{
    // A refused allocation is not recorded, so every later one is refused as well.
    if (calls.allocations.size() >= calls.allocationsBeforeFailure) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::string allocation = std::to_string(bytes / sizeof(wchar_t));
    // The added words make the entry differ from the plain numbers of lengths(), so a wrong flag
    // or an odd byte count fails the same comparison as a wrong size.
    if (!(flags & LMEM_ZEROINIT) || (flags & LMEM_MOVEABLE) || bytes % sizeof(wchar_t) != 0)
        allocation += " not a zeroed fixed wide buffer";
    calls.allocations.push_back(allocation);
    HLOCAL memory = realLocalAlloc(flags, bytes);
    calls.liveBuffers.insert(memory);
    return memory;
}

HLOCAL WINAPI fakeLocalFree(HLOCAL memory)
{
    calls.liveBuffers.erase(memory);
    return realLocalFree(memory);
}

HANDLE WINAPI fakeCreateActCtxW(PCACTCTXW record)
{
    calls.sources.emplace_back(record->lpSource != nullptr ? record->lpSource : L"");
    // Fixed memory has its address as its handle, so the source pointer can be looked up among the
    // live buffers directly.
    calls.sourceLiveAtCreate =
        calls.sourceLiveAtCreate && calls.liveBuffers.count(const_cast<LPWSTR>(record->lpSource));
    calls.lastRecord = {};
    // Copies as much as the record claims to hold, but no more than the array can take.
    std::memcpy(calls.lastRecord.data(), record,
                std::min<size_t>(record->cbSize, calls.lastRecord.size()));
    return realCreateActCtxW(record);
}

void WINAPI fakeReleaseActCtx(HANDLE context)
{
    calls.released.push_back(context);
    realReleaseActCtx(context);
}

std::wstring modulePath(HMODULE module)
{
    // Long enough for the longest path Windows supports, so no retry is needed; the resize then
    // cuts the string to the returned length, without the terminator.
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

template <typename Function>
Function* procAddress(HMODULE module, const char* name)
{
    // Through void (*)(): GCC's generic function pointer, so the cast is not reported.
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

bool isContext(HANDLE handle)
{
    // CreateActCtxW reports failure with INVALID_HANDLE_VALUE rather than null, so both are ruled
    // out.
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

/// "260 520 ..." for buffer lengths; allocations add the terminating character.
std::string lengths(size_t count, DWORD extra = 0)
{
    std::string text;
    // Each length doubles the one before: three of them give "260 520 1040", and with `extra` at 1
    // "261 521 1041".
    for (size_t i = 0; i < count; ++i)
        text += (text.empty() ? "" : " ") + std::to_string((DWORD{MAX_PATH} << i) + extra);
    return text;
}

template <typename T>
std::string joined(const std::vector<T>& values)
{
    std::ostringstream text;
    for (const T& value : values)
        text << (text.tellp() == 0 ? "" : " ") << value;
    return text.str();
}

/// The library freshly loaded from beside this program, its exports found by name and its
/// imports from kernel32 hooked; a context still cached is released before it is unloaded.
class LoadedLibrary
{
public:
    LoadedLibrary()
    {
        // Clears what the previous case recorded or injected, before the hooks can write to it.
        calls = {};
        const std::wstring program = modulePath(nullptr);
        // The full path keeps the loader from searching other folders; the folder part retains its
        // backslash.
        m_path = program.substr(0, program.find_last_of(L'\\') + 1) + L"ctxolal5.dll";
        m_module.reset(LoadLibraryW(m_path.c_str()));
        WT_REQUIRE(m_module != nullptr);
        get = procAddress<decltype(GetMyActivationContext)>(module(), "GetMyActivationContext");
        release = procAddress<decltype(ReleaseMyActivationContext)>(module(),
                                                                    "ReleaseMyActivationContext");
        WT_REQUIRE(get != nullptr && release != nullptr);

        // Hooked only after loading, so calls made while the library loads are not recorded.
        hook("GetModuleFileNameW", fakeGetModuleFileNameW, realGetModuleFileNameW);
        hook("LocalAlloc", fakeLocalAlloc, realLocalAlloc);
        hook("LocalFree", fakeLocalFree, realLocalFree);
        hook("CreateActCtxW", fakeCreateActCtxW, realCreateActCtxW);
        hook("ReleaseActCtx", fakeReleaseActCtx, realReleaseActCtx);
    }

    // The body runs before the members are destroyed, so this release still goes through the
    // hooks; then the hooks are undone and the module is unloaded.
    ~LoadedLibrary() { release(); }

    HMODULE module() const { return m_module.get(); }
    const std::wstring& path() const { return m_path; }

    decltype(&GetMyActivationContext) get = nullptr;
    decltype(&ReleaseMyActivationContext) release = nullptr;

private:
    struct Unload
    {
        void operator()(HMODULE module) const { FreeLibrary(module); }
    };

    // `fake` and `real` share one deduced type, so a replacement whose signature differs from the
    // system function's does not compile.
    template <typename Function>
    void hook(const char* name, Function* fake, Function*& real)
    {
        m_hooks.push_back(std::make_unique<CImportHook>(module(), "kernel32.dll", name, fake));
        real = m_hooks.back()->original<Function>();
    }

    std::wstring m_path;
    std::unique_ptr<std::remove_pointer_t<HMODULE>, Unload> m_module;
    std::vector<std::unique_ptr<CImportHook>> m_hooks; // restored before the library is unloaded
};

HMODULE programWithoutManifest()
{
    const HMODULE program = GetModuleHandleW(nullptr);
    // Tests use the program as the module that yields no context, which holds only while it has no
    // manifest under the id the library asks for.
    WT_REQUIRE(FindResourceW(program, MAKEINTRESOURCEW(2), RT_MANIFEST) == nullptr);
    return program;
}

WT_TEST(exports_are_found_by_name_and_by_ordinal)
{
    LoadedLibrary library;
    // MAKEINTRESOURCEA packs the ordinal into the name pointer, which is how GetProcAddress tells
    // it from a string.
    WT_CHECK(procAddress<decltype(GetMyActivationContext)>(library.module(), MAKEINTRESOURCEA(1))
             == library.get);
    WT_CHECK(
        procAddress<decltype(ReleaseMyActivationContext)>(library.module(), MAKEINTRESOURCEA(2))
        == library.release);
}

WT_TEST(first_module_decides_the_context)
{
    LoadedLibrary library;
    const HANDLE context = library.get(library.module());
    WT_REQUIRE(isContext(context));
    // The program alone could give no context, so getting the same handle back shows that the
    // cache answered; the single recorded source below confirms it.
    WT_CHECK_EQ(library.get(programWithoutManifest()), context);
    WT_CHECK_EQ(library.get(nullptr), context);
    WT_REQUIRE(calls.sources.size() == 1);
    WT_CHECK_EQ(calls.sources.front(), library.path());

    ACTCTXW record;
    // Copied into a real record, since the byte array is not guaranteed to be aligned for one.
    std::memcpy(&record, calls.lastRecord.data(), sizeof(record));
    WT_CHECK_EQ(record.cbSize, 64ul);
    WT_CHECK_EQ(record.dwFlags, static_cast<DWORD>(ACTCTX_FLAG_RESOURCE_NAME_VALID));
    WT_CHECK_EQ(reinterpret_cast<uintptr_t>(record.lpResourceName), uintptr_t{2});
    WT_CHECK(record.wProcessorArchitecture == 0 && record.wLangId == 0
             && record.lpAssemblyDirectory == nullptr && record.lpApplicationName == nullptr
             && record.hModule == nullptr);
    // cbSize claims 64 bytes, more than ACTCTXW has, so the bytes behind the structure have to be
    // zero.
    WT_CHECK(std::all_of(calls.lastRecord.begin() + sizeof(ACTCTXW), calls.lastRecord.end(),
                         [](BYTE byte) { return byte == 0; }));
    // The path buffer has to outlive the CreateActCtxW call and be freed before the library
    // returns.
    WT_CHECK(calls.sourceLiveAtCreate);
    WT_CHECK(calls.liveBuffers.empty());
}

WT_TEST(failed_creation_is_not_cached)
{
    LoadedLibrary library;
    const HMODULE program = programWithoutManifest();
    for (int call = 1; call <= 3; ++call)
        WT_CHECK_EQ(library.get(program), INVALID_HANDLE_VALUE);
    // One creation per call shows that the failure was not remembered.
    WT_CHECK_EQ(calls.sources.size(), size_t{3});
    WT_CHECK_EQ(calls.sources.back(), modulePath(program));
    WT_CHECK(calls.liveBuffers.empty());

    const HANDLE context = library.get(library.module());
    WT_CHECK(isContext(context));
    WT_CHECK_EQ(library.get(program), context);
    // Three failures and one success; the last call for the program was served from the cache and
    // created nothing.
    WT_CHECK_EQ(calls.sources.size(), size_t{4});
}

WT_TEST(release_drops_a_cached_context_once)
{
    LoadedLibrary library;
    library.release();
    // The failed creation leaves INVALID_HANDLE_VALUE with the caller; the release after it must
    // not pass that on to ReleaseActCtx.
    library.get(programWithoutManifest());
    library.release();
    WT_CHECK_EQ(calls.released.size(), size_t{0});

    const HANDLE first = library.get(library.module());
    WT_REQUIRE(isContext(first));
    library.release();
    // The first release emptied the cache, so this one must not release the same handle again.
    library.release();
    WT_CHECK_EQ(joined(calls.released), joined(std::vector{first}));

    const size_t created = calls.sources.size();
    WT_CHECK(isContext(library.get(library.module())));
    // A new creation, rather than the old handle, shows that the release also cleared the cache.
    WT_CHECK_EQ(calls.sources.size(), created + 1);
    WT_CHECK_EQ(calls.released.size(), size_t{1});
}

WT_TEST(module_path_buffer_doubles_for_at_most_ten_calls)
{
    struct Case
    {
        size_t truncatedPaths;
        size_t pathCalls;
    };
    for (const Case& test :
         {Case{0, 1}, Case{1, 2}, Case{3, 4}, Case{9, 10}, Case{10, 10}, Case{50, 10}}) {
        WT_TRACE(std::to_string(test.truncatedPaths) + " paths filling the buffer");
        LoadedLibrary library;
        // Set after the constructor, which would otherwise reset it.
        calls.truncatedPaths = test.truncatedPaths;
        // The path fits every buffer, so even the tenth buffer, used as it came, names the library.
        WT_CHECK(isContext(library.get(library.module())));
        WT_CHECK_EQ(joined(calls.pathLengths), lengths(test.pathCalls));
        // Each buffer has one character more than the length passed to GetModuleFileNameW, so the
        // path stays terminated even when it fills that length.
        WT_CHECK_EQ(joined(calls.allocations), lengths(test.pathCalls, 1));
        WT_CHECK_EQ(calls.sources.size(), size_t{1});
        WT_CHECK(calls.sourceLiveAtCreate);
        WT_CHECK(calls.liveBuffers.empty());
    }
}

WT_TEST(module_path_failure_gives_no_context_and_is_retried)
{
    struct Case
    {
        const char* fault;
        bool failPath;
        size_t truncatedPaths;
        size_t allocationsBeforeFailure;
        size_t pathCalls;
    };
    for (const Case& test :
         {Case{"no module path", true, 0, SIZE_MAX, 1}, Case{"no first buffer", false, 0, 0, 0},
          Case{"no third buffer", false, 5, 2, 2}}) {
        WT_TRACE(test.fault);
        LoadedLibrary library;
        calls.failPath = test.failPath;
        calls.truncatedPaths = test.truncatedPaths;
        calls.allocationsBeforeFailure = test.allocationsBeforeFailure;
        WT_CHECK_EQ(library.get(library.module()), INVALID_HANDLE_VALUE);
        WT_CHECK_EQ(calls.pathLengths.size(), test.pathCalls);
        // Without a complete path the library must give up before it tries to create a context.
        WT_CHECK_EQ(calls.sources.size(), size_t{0});
        WT_CHECK(calls.liveBuffers.empty());

        // Removes the faults while the same library stays loaded, so success now shows that the
        // failure was not cached.
        calls = {};
        WT_CHECK(isContext(library.get(library.module())));
    }
}

WT_TEST(context_brings_common_controls_6)
{
    LoadedLibrary library;
    const HANDLE context = library.get(library.module());
    WT_REQUIRE(isContext(context));

    const auto findCommonControls = [](HANDLE& foundIn) {
        ACTCTX_SECTION_KEYED_DATA data{};
        data.cbSize = sizeof(data);
        // The flag makes the search return the context it matched with a reference added, which is
        // why it is released below. After a failed search the handle is still null.
        const bool found = FindActCtxSectionStringW(FIND_ACTCTX_SECTION_KEY_RETURN_HACTCTX, nullptr,
                                                    ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION,
                                                    L"comctl32.dll", &data);
        foundIn = data.hActCtx;
        if (found)
            ReleaseActCtx(data.hActCtx);
        return found;
    };

    HANDLE foundIn = nullptr;
    // The control case: without the context the lookup finds nothing, so the later match cannot
    // come from the program's own default.
    WT_CHECK(!findCommonControls(foundIn));
    ULONG_PTR cookie = 0;
    WT_REQUIRE(ActivateActCtx(context, &cookie));
    WT_CHECK(findCommonControls(foundIn));
    // The handle was already released above and serves only for comparison; `context` itself is
    // kept alive by the library's cache.
    WT_CHECK_EQ(foundIn, context);
    // Has to come before the library's destructor, which releases the context, so that it is no
    // longer active on this thread by then.
    WT_CHECK(DeactivateActCtx(0, cookie));
}

} // namespace
