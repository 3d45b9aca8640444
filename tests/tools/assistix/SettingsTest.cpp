// assistix's settings in the registry and the product's globals with their registry overrides,
// and the library's interfaces handed out by GUID string.
#include "tests/tools/common/ToolTestSupport.h"
#include "tools/assistix/CGlobals.h"
#include "tools/assistix/COptions.h"
#include "tools/common/CRegistryKey.h"
#include "tools/common/ModulePaths.h"
#include "tools/common/PluginInterfaces.h"
#include "tools/common/TQvRef.h"
#include "tests/windows/WinTest.h"

#include <string>

namespace {

using qv::CRegistryKey;

/// A registry key of its own below HKEY_CURRENT_USER, deleted at the end.
struct TestKey
{
    // The milliseconds since the system started make the name differ from run to run, so values
    // left by an aborted run aren't read back.
    std::wstring path = L"Software\\QvTests\\Options" + std::to_wstring(GetTickCount64());
    // Tests declare the key before the settings that use it, so those are destroyed first and the
    // tree is deleted last.
    ~TestKey() { CRegistryKey::deleteTree(HKEY_CURRENT_USER, path); }
};

// Load and Save answer E_UNEXPECTED until a location is set, so a refused location ends the test
// here instead of showing up as later failures.
qv::TQvRef<qv::IOptions> newOptions(const TestKey& key)
{
    qv::TQvRef<qv::IOptions> options(new assistix::COptions());
    WT_REQUIRE(options->SetLocation(HKEY_CURRENT_USER, key.path.c_str()) == S_OK);
    return options;
}

// Registering a name fixes its type and default; a setting that was never registered reads as
// empty or false. Save writes the defaults too, so Language and AutorunSkipBad appear in the key
// although neither was changed.
WT_TEST(settings_answer_defaults_until_loaded_or_set_and_save_every_value)
{
    const TestKey key;
    qv::TQvRef<qv::IOptions> options = newOptions(key);
    WT_CHECK_EQ(options->RegisterString(L"Language", L"EN"), S_OK);
    WT_CHECK_EQ(options->RegisterBool(L"Hide Updates", false), S_OK);
    WT_CHECK_EQ(options->RegisterBool(L"AutorunSkipBad", true), S_OK);
    // The second registration differs in case and in its default. S_FALSE says the name is known,
    // and the first default, true, stays in force, as the later GetBool shows.
    WT_CHECK_EQ(options->RegisterBool(L"autorunskipbad", false), S_FALSE); // names ignore case
    WT_CHECK_EQ(options->Load(), S_FALSE); // no key yet: defaults stay
    WT_CHECK_EQ(options->GetString(L"Language").str(), std::wstring(L"EN"));
    WT_CHECK(!options->GetBool(L"Hide Updates") && options->GetBool(L"AUTORUNSKIPBAD"));
    WT_CHECK(options->GetString(L"Unregistered").empty() && !options->GetBool(L"Unregistered"));

    WT_CHECK_EQ(options->SetBool(L"Hide Updates", true), S_OK);
    WT_CHECK_EQ(options->SetBool(L"Autorun_sec_1", true), S_OK); // registered by setting it
    // Language was registered as a text, so a Boolean is refused and "EN" is what gets saved.
    WT_CHECK_EQ(options->SetBool(L"Language", true), E_INVALIDARG);
    WT_CHECK_EQ(options->Save(), S_OK);

    // The key is read directly, not through the settings object, to prove that the values reached
    // the registry and in which type: texts as strings, Booleans as DWORD 0 or 1.
    const CRegistryKey stored = CRegistryKey::open(HKEY_CURRENT_USER, key.path);
    WT_CHECK(stored.readString(L"Language") == std::wstring(L"EN"));
    WT_CHECK(stored.readDword(L"Hide Updates") == DWORD{1});
    WT_CHECK(stored.readDword(L"AutorunSkipBad") == DWORD{1});
    WT_CHECK(stored.readDword(L"Autorun_sec_1") == DWORD{1});
}

// A stored value counts when its type matches the registration and its length is allowed;
// otherwise the registered default stays. Such mismatches don't make Load fail: it still answers
// S_OK because the key exists.
WT_TEST(loaded_settings_take_stored_values_of_their_type_only)
{
    const TestKey key;
    {
        // The block ends this key object before the settings open the same path.
        CRegistryKey stored = CRegistryKey::create(HKEY_CURRENT_USER, key.path);
        stored.writeString(L"Language", L"");
        // Any number but 0 should read as true, so a value other than 1 is stored.
        stored.writeDword(L"Hide Updates", 7);
        stored.writeString(L"Uninst_Sec_1", L"1"); // a text where a Boolean is registered
        stored.writeDword(L"Title", 5);            // a number where a text is registered
        stored.writeDword(L"Late", 1);
        // Ten characters past the longest text the key class reads; the default "short" must
        // survive.
        stored.writeString(L"Long", std::wstring(CRegistryKey::kMaxStringLength + 10, L'x'));
    }
    qv::TQvRef<qv::IOptions> options = newOptions(key);
    options->RegisterString(L"Language", L"EN");
    options->RegisterBool(L"Hide Updates", false);
    options->RegisterBool(L"Uninst_Sec_1", false);
    options->RegisterString(L"Title", L"default");
    options->RegisterString(L"Long", L"short");
    WT_CHECK_EQ(options->Load(), S_OK);
    WT_CHECK(options->GetString(L"Language").empty()); // an empty stored text is a value
    WT_CHECK(options->GetBool(L"Hide Updates"));
    WT_CHECK(!options->GetBool(L"Uninst_Sec_1"));
    WT_CHECK_EQ(options->GetString(L"Title").str(), std::wstring(L"default"));
    WT_CHECK_EQ(options->GetString(L"Long").str(), std::wstring(L"short"));
    // Registered after Load: the stored value.
    options->RegisterBool(L"Late", false);
    WT_CHECK(options->GetBool(L"Late"));
}

WT_TEST(settings_refuse_bad_locations_and_names)
{
    qv::TQvRef<qv::IOptions> options(new assistix::COptions());
    // No location has been set yet, so there's nothing to save to or load from.
    WT_CHECK_EQ(options->Save(), E_UNEXPECTED);
    WT_CHECK_EQ(options->Load(), E_UNEXPECTED);
    // A number that is none of the predefined root keys. It goes through ULONG_PTR because a
    // handle is as wide as a pointer.
    WT_CHECK_EQ(options->SetLocation(reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x1234)),
                                     L"Software\\X"),
                E_INVALIDARG);
    WT_CHECK_EQ(options->SetLocation(HKEY_CURRENT_USER, nullptr), E_INVALIDARG);
    WT_CHECK_EQ(options->SetLocation(HKEY_CURRENT_USER, L""), E_INVALIDARG);
    // Paths are relative to the root key, so one with a leading backslash is refused.
    WT_CHECK_EQ(options->SetLocation(HKEY_CURRENT_USER, L"\\Software\\X"), E_INVALIDARG);
    WT_CHECK_EQ(options->SetLocation(HKEY_CURRENT_USER, std::wstring(2000, L'k').c_str()),
                E_INVALIDARG);
    // Names are judged without a location: the attempts above all failed, yet the answer is
    // E_INVALIDARG and not E_UNEXPECTED.
    WT_CHECK_EQ(options->RegisterBool(std::wstring(300, L'n').c_str(), true), E_INVALIDARG);
    WT_CHECK_EQ(options->RegisterString(L"", L"x"), E_INVALIDARG);
    WT_CHECK_EQ(options->RegisterString(nullptr, L"x"), E_INVALIDARG);
}

WT_TEST(update_preparation_saves_the_shared_settings)
{
    const TestKey key;
    // The library's shared settings object, the one PrepareUpdateInstall saves; a separate
    // COptions would not be reached by that call.
    qv::IOptions* options = qv::getOptions();
    WT_REQUIRE(options->SetLocation(HKEY_CURRENT_USER, key.path.c_str()) == S_OK);
    options->RegisterBool(L"Saved before update", false);
    options->SetBool(L"Saved before update", true);
    // SetBool changes memory alone. With the key still absent here, the value found below can have
    // come only from PrepareUpdateInstall.
    WT_CHECK(!CRegistryKey::open(HKEY_CURRENT_USER, key.path).isOpen());
    WT_CHECK_EQ(qv::getHelper()->PrepareUpdateInstall(), S_OK);
    WT_CHECK(CRegistryKey::open(HKEY_CURRENT_USER, key.path).readDword(L"Saved before update")
             == DWORD{1});
}

// A value below the current user wins over the machine's, and the built-in text answers when
// neither has one. An empty text counts as no value here, whereas in the settings an empty stored
// text is kept.
WT_TEST(globals_are_built_in_unless_the_product_key_says_otherwise)
{
    qv::TQvRef<qv::IGlobals> globals(new assistix::CGlobals());
    WT_CHECK_EQ(globals->GetCompanyName().str(), std::wstring(L"Pendravel"));
    WT_CHECK_EQ(globals->GetProgramName().str(), std::wstring(L"Quenthalix"));
    WT_CHECK_EQ(globals->GetRegistryPath().str(),
                std::wstring(L"Software\\Pendravel\\Quenthalix\\"));
    WT_CHECK_EQ(globals->GetHelpFile().str(), qv::programFolder() + L"quenthalix.chm");
    WT_CHECK(globals->GetLiveUpdateURL().view().starts_with(L"https://"));
    // Read before any override is written, for the row in which neither key has a Version.
    const std::wstring builtInVersion = globals->GetProgramVersion().str();

    struct Case
    {
        const char* where;
        // Null removes the value from that root, while an empty text is stored as such; the rows
        // tell the two apart.
        const wchar_t* currentUser;
        const wchar_t* machine;
        std::wstring version;
    };
    const Case cases[] = {
        {"machine", nullptr, L"2.5", L"2.5"},
        {"user over machine", L"3.0", L"2.5", L"3.0"},
        {"empty user value", L"", L"2.5", L"2.5"},
        {"neither", nullptr, nullptr, builtInVersion},
    };
    for (const Case& test : cases) {
        WT_TRACE(test.where);
        for (const auto& [root, value] : {std::pair{HKEY_CURRENT_USER, test.currentUser},
                                          std::pair{HKEY_LOCAL_MACHINE, test.machine}}) {
            // Both roots are set or emptied for every row, so no row depends on the one before.
            // Writing below HKEY_LOCAL_MACHINE needs the rights to do so.
            CRegistryKey key = CRegistryKey::create(root, assistix::CGlobals::kProductKey);
            if (value != nullptr)
                key.writeString(L"Version", value);
            else
                key.deleteValue(L"Version");
        }
        // The same object gives a new answer after each change, so the version must not be
        // remembered from an earlier call.
        WT_CHECK_EQ(globals->GetProgramVersion().str(), test.version);
    }
    CRegistryKey key = CRegistryKey::create(HKEY_CURRENT_USER, assistix::CGlobals::kProductKey);
    key.writeString(L"LiveUpdateURL", L"http://127.0.0.1:8080/renovo.ini");
    key.writeString(L"HelpFile", L"C:\\Help\\other.chm");
    WT_CHECK_EQ(globals->GetLiveUpdateURL().str(),
                std::wstring(L"http://127.0.0.1:8080/renovo.ini"));
    WT_CHECK_EQ(globals->GetHelpFile().str(), std::wstring(L"C:\\Help\\other.chm"));
    // The product key is shared with other tests, so the overrides are taken out again; the last
    // row above has already removed Version.
    key.deleteValue(L"LiveUpdateURL");
    key.deleteValue(L"HelpFile");
}

// Asking twice for a GUID must give the same pointer, and the object behind it must answer to the
// matching interface id. A GUID that is unknown or has a character too many gives null.
WT_TEST(library_hands_out_one_object_per_interface)
{
    struct Case
    {
        const char* guid;
        GUID iid;
    };
    const Case cases[] = {
        {qv::IHelper::kGuidString, qv::IHelper::kIid},
        {qv::IDiskHelper::kGuidString, qv::IDiskHelper::kIid},
        {qv::IOptions::kGuidString, qv::IOptions::kIid},
        {qv::IGlobals::kGuidString, qv::IGlobals::kIid},
        {qv::IShellHelper::kGuidString, qv::IShellHelper::kIid},
        {qv::IShellDialogsHelper::kGuidString, qv::IShellDialogsHelper::kIid},
    };
    for (const Case& test : cases) {
        WT_TRACE(test.guid);
        void* first = nullptr;
        void* second = nullptr;
        auto* answer =
            static_cast<IUnknown*>(qv::getPluginInterface(first, L"assistix.dll", test.guid, 0));
        WT_REQUIRE(answer != nullptr);
        // A second output variable is used, so the equal pointer can't be a leftover of the first
        // call.
        WT_CHECK(qv::getPluginInterface(second, L"assistix.dll", test.guid, 0) == answer);
        void* queried = nullptr;
        WT_CHECK_EQ(answer->QueryInterface(test.iid, &queried), S_OK);
        WT_CHECK(queried == answer);
        // Gives back the reference that QueryInterface added. The pointers from getPluginInterface
        // themselves are not released here.
        answer->Release();
    }
    void* unknown = nullptr;
    WT_CHECK(qv::getPluginInterface(unknown, L"assistix.dll",
                                    "{00000000-0000-0000-0000-000000000000}", 0)
             == nullptr);
    void* malformed = nullptr;
    WT_CHECK(qv::getPluginInterface(malformed, L"assistix.dll",
                                    "{5C9ABD04-59E8-4686-8E32-FF648BB7FDD5}x", 0)
             == nullptr);
}

} // namespace
