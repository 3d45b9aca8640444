// The plug-in loader: libraries loaded once by absolute path from the program's folder, each
// interface asked once, failures (no library, no export, no answer) cached.
#include "tests/tools/common/ITestPlugin.h"
#include "tests/tools/common/ToolTestSupport.h"
#include "tools/common/CLibraryList.h"
#include "tools/common/PluginInterfaces.h"
#include "tests/windows/WinTest.h"

namespace {

// Runs qv::getPluginInterface with cache slots owned by the tests, and qv::CLibraryList with
// library names, and checks what each call leaves behind. Caching is judged by a counter inside
// qvtestplugin.dll: if it has not moved, the library was not asked again. The tests of
// getPluginInterface work on the process-wide CLibraryList::global(), while the last two build a
// list of their own and so start from a count of zero.
constexpr const char* kUnknownGuid = "{00000000-1111-2222-3333-444444444444}";

// GetModuleHandleW neither loads the library nor takes a reference, so this fails the test unless
// qvtestplugin.dll is already loaded.
int getInstanceCalls()
{
    const HMODULE module =
        GetModuleHandleW((tooltest::buildFolder() + L"qvtestplugin.dll").c_str());
    WT_REQUIRE(module != nullptr);
    const auto calls = reinterpret_cast<GetInstanceCallsFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "GetInstanceCalls")));
    WT_REQUIRE(calls != nullptr);
    return calls();
}

WT_TEST(answered_interface_is_cached_without_a_reference)
{
    void* cache = nullptr;
    void* answer = qv::getPluginInterface(cache, L"qvtestplugin.dll", ITestPlugin::kGuidString, 0);
    WT_REQUIRE(answer != nullptr);
    WT_CHECK(cache == answer);
    // Of the two lookups that follow, the first has an empty slot and asks the library, while the
    // second finds its slot filled and does not. That is why the count rises by one and not by
    // two.
    const int calls = getInstanceCalls();
    // The GUID string is matched ignoring case.
    void* lowerCache = nullptr;
    WT_CHECK(qv::getPluginInterface(lowerCache, L"qvtestplugin.dll",
                                    "{2b7e1a40-93c5-4f0e-8d61-5a4c9e3b7f12}", 0)
             == answer);
    WT_CHECK(qv::getPluginInterface(cache, L"QvTestPlugin.DLL", ITestPlugin::kGuidString, 0)
             == answer);
    WT_CHECK_EQ(getInstanceCalls(), calls + 1);

    // The library holds the object's only reference.
    auto* object = static_cast<ITestPlugin*>(answer);
    // AddRef returning 2 means the count still stood at 1 after the pointer was handed out, so
    // callers borrow it and must not release it.
    WT_CHECK_EQ(object->AddRef(), 2ul);
    WT_CHECK_EQ(object->Release(), 1ul);
}

WT_TEST(failures_are_cached_and_never_asked_again)
{
    struct Case
    {
        const char* fault;
        const wchar_t* library;
        const char* guid;
        // A library without GetInstance is a failure too, but it was loaded and keeps its entry in
        // the list; a missing file gets none.
        bool libraryStaysLoaded;
    };
    const Case cases[] = {
        {"library answers nil", L"qvtestplugin.dll", kUnknownGuid, true},
        {"library lacks GetInstance", L"qvnoexport.dll", ITestPlugin::kGuidString, true},
        {"library missing", L"qvmissing.dll", ITestPlugin::kGuidString, false},
    };
    for (const Case& test : cases) {
        WT_TRACE(test.fault);
        void* cache = nullptr;
        // If this test runs first, the library is not loaded yet; its counter then starts at 0.
        const int callsBefore =
            GetModuleHandleW((tooltest::buildFolder() + L"qvtestplugin.dll").c_str()) != nullptr
            ? getInstanceCalls()
            : 0;
        WT_CHECK(qv::getPluginInterface(cache, test.library, test.guid, 0) == nullptr);
        WT_CHECK(cache != nullptr); // the failure mark
        // Needs qvtestplugin.dll loaded, which the first case sees to, so that case must stay
        // first in the table.
        const int callsAfterFirst = getInstanceCalls();
        WT_CHECK(qv::getPluginInterface(cache, test.library, test.guid, 0) == nullptr);
        // In the first case the library would answer this GUID, so a null result shows that the
        // mark in the slot decides, not the GUID passed.
        WT_CHECK(qv::getPluginInterface(cache, test.library, ITestPlugin::kGuidString, 0)
                 == nullptr);
        WT_CHECK_EQ(getInstanceCalls(), callsAfterFirst);
        WT_CHECK_EQ(qv::CLibraryList::global().indexOf(test.library) >= 0, test.libraryStaysLoaded);
        if (std::string_view(test.fault) == "library answers nil")
            WT_CHECK_EQ(callsAfterFirst, callsBefore + 1);
    }
}

WT_TEST(names_differing_in_case_load_one_library)
{
    qv::CLibraryList list;
    const HMODULE first = list.getModule(L"qvtestplugin.dll");
    WT_REQUIRE(first != nullptr);
    WT_CHECK(list.getModule(L"QVTESTPLUGIN.DLL") == first);
    WT_CHECK(list.getModule(L"QvTestPlugin.dll") == first);
    WT_CHECK_EQ(list.count(), size_t{1});
    // The index follows the order of loading: the first library gets 0, the next one 1, and -1
    // stands for a name not in the list.
    WT_CHECK_EQ(list.indexOf(L"qvTESTplugin.dll"), 0);
    WT_CHECK_EQ(list.indexOf(L"qvnoexport.dll"), -1);
    WT_CHECK(list.getModule(L"qvnoexport.dll") != nullptr);
    WT_CHECK_EQ(list.indexOf(L"QVNOEXPORT.DLL"), 1);
}

WT_TEST(libraries_load_only_from_the_program_folder)
{
    // A library only in the current folder, and names that would reach other folders.
    tooltest::CTempFolder current;
    // The copy is a loadable library, so a refusal of it comes from its location and not from its
    // content.
    WT_REQUIRE(CopyFileW((tooltest::buildFolder() + L"qvnoexport.dll").c_str(),
                         (current.path() + L"cwdonly.dll").c_str(), FALSE));
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    SetCurrentDirectoryW(current.path().c_str());

    qv::CLibraryList list;
    for (const wchar_t* name :
         {L"cwdonly.dll", L"kernel32.dll", L"..\\qvtestplugin.dll", L"sub\\qvtestplugin.dll",
          L"C:\\windows\\system32\\kernel32.dll", L"", L".", L"qvtestplugin.dll:stream"}) {
        WT_TRACE(wintest::utf8(name));
        WT_CHECK(list.loadLib(name) == nullptr);
    }
    WT_CHECK_EQ(list.count(), size_t{0});
    // The current folder belongs to the whole process, so later tests would inherit it, and
    // Windows does not remove a folder while it is current.
    SetCurrentDirectoryW(previous);
}

} // namespace
