// purgalink.dll as a plug-in: its one export answers the list's GUID string in any letter case with
// the same object and no reference for the caller, nil for anything else; the list it hands out
// works across the module boundary, and the library unloads cleanly.
#include "tests/tools/common/ToolTestSupport.h"
#include "tests/tools/purgalink/TestEntries.h"
#include "tools/purgalink/IUninstalls.h"
#include "tools/common/PluginInterfaces.h"
#include "tests/windows/WinTest.h"

#include <string>

namespace {

class CLoadedLibrary
{
public:
    CLoadedLibrary() : m_module(LoadLibraryW((tooltest::buildFolder() + L"purgalink.dll").c_str()))
    {}
    ~CLoadedLibrary()
    {
        if (m_module != nullptr)
            FreeLibrary(m_module);
    }
    CLoadedLibrary(const CLoadedLibrary&) = delete;
    CLoadedLibrary& operator=(const CLoadedLibrary&) = delete;

    qv::GetInstanceFunction getInstance() const
    {
        return reinterpret_cast<qv::GetInstanceFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(m_module, "GetInstance")));
    }

private:
    HMODULE m_module;
};

WT_TEST(get_instance_answers_the_list_guid_in_any_case_and_nil_otherwise)
{
    purgatest::startServices(L"");
    const CLoadedLibrary library;
    const qv::GetInstanceFunction getInstance = library.getInstance();
    WT_REQUIRE(getInstance != nullptr);

    void* const list = getInstance("{D1465CA9-77C6-49DF-929C-4E4D64736F84}", 0);
    WT_REQUIRE(list != nullptr);
    for (const char* guid :
         {"{d1465ca9-77c6-49df-929c-4e4d64736f84}", "{D1465cA9-77C6-49dF-929c-4E4D64736f84}"}) {
        WT_TRACE(guid);
        WT_CHECK(getInstance(guid, 0) == list);
    }
    for (const char* other :
         {"{1E7DE1E7-AFEF-4FBB-A5B4-457AE7E5FA4B}", "{D1465CA9-77C6-49DF-929C-4E4D64736F84} ",
          "D1465CA9-77C6-49DF-929C-4E4D64736F84", "{D1465CA9-77C6-49DF-929C-4E4D64736F8}",
          "{5C9ABD04-59E8-4686-8E32-FF648BB7FDD5}", ""}) {
        WT_TRACE(other);
        WT_CHECK(getInstance(other, 0) == nullptr);
    }
    WT_CHECK(getInstance(nullptr, 0) == nullptr);

    // The library keeps the only reference.
    auto* uninstalls = static_cast<purgalink::IUninstalls*>(list);
    WT_CHECK_EQ(uninstalls->AddRef(), ULONG{2});
    WT_CHECK_EQ(uninstalls->Release(), ULONG{1});
    void* queried = nullptr;
    WT_CHECK(uninstalls->QueryInterface(purgalink::IUninstalls::kIid, &queried) == S_OK);
    WT_CHECK(queried == list);
    uninstalls->Release();
}

WT_TEST(list_of_the_library_reads_entries_for_the_host)
{
    purgatest::startServices(L"");
    purgatest::CTestEntries entries;
    const std::wstring name =
        entries.create(HKEY_LOCAL_MACHINE, L"Hosted",
                       {{L"DisplayName", L"Hosted Program"}, {L"Publisher", L"Host"}});
    const CLoadedLibrary library;
    auto* uninstalls = static_cast<purgalink::IUninstalls*>(
        library.getInstance()("{D1465CA9-77C6-49DF-929C-4E4D64736F84}", 0));
    WT_REQUIRE(uninstalls != nullptr);
    WT_CHECK(uninstalls->Reload() == S_OK);
    const auto found = purgatest::entriesNamed(*uninstalls, name);
    WT_REQUIRE(found.size() == 1);
    // Strings made by the library are released by this program.
    const std::wstring publisher = found[0]->GetPublisher().str();
    WT_CHECK_EQ(publisher, std::wstring(L"Host"));
    purgalink::IUninstallItem* outside = nullptr;
    uninstalls->GetItem(uninstalls->GetCount(), &outside);
    WT_CHECK(outside == nullptr);
}

} // namespace
