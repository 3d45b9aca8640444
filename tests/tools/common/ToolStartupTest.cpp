// A tool's start from outside (qvtesttool.exe copied with the sibling libraries into a folder of
// its own): texts from the language files of the settings' language, a single instance that
// brings the first one back, and the end for a missing library.
#include "tests/tools/common/ToolTestSupport.h"
#include "tools/common/CRegistryKey.h"
#include "tests/windows/WinTest.h"

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* kSettingsKey = L"Software\\Pendravel\\Quenthalix\\Settings";
constexpr int kGreetingId = 1000;
constexpr int kSettingId = 1001;

/// The tool with the given libraries and its language files in a folder of its own.
struct ToolFolder
{
    tooltest::CTempFolder folder;

    explicit ToolFolder(std::vector<std::wstring> libraries = {L"assistix.dll", L"lingvar.dll",
                                                               L"formkit.dll"})
    {
        libraries.push_back(L"qvtesttool.exe");
        tooltest::copyFromBuild(folder.path(), libraries);
        const std::wstring lang = folder.path() + L"Lang\\";
        CreateDirectoryW(lang.c_str(), nullptr);
        tooltest::writeFile(lang + L"qvtesttool.EN.lng",
                            "; English texts of the test tool\r\n"
                            "[frmTestTool]\r\n"
                            "Caption=Test Tool in English\r\n"
                            "lblGreeting = Hello from the English file\r\n"
                            "lblSetting=Not shown: set by the tool\r\n");
        tooltest::writeFile(lang + L"qvtesttool.RU.lng",
                            "\xEF\xBB\xBF[frmTestTool]\n"
                            "Caption=\xD0\xA2\xD0\xB5\xD1\x81\xD1\x82\n");
        tooltest::writeFile(lang + L"common.EN.lng",
                            "[Strings]\nS_USER_NOT_ADMIN=Administrator rights are needed.\n");
    }
    std::wstring program() const { return folder.path() + L"qvtesttool.exe"; }
};

void storeLanguage(const std::optional<std::wstring>& language)
{
    qv::CRegistryKey key = qv::CRegistryKey::create(HKEY_CURRENT_USER, kSettingsKey);
    if (language)
        key.writeString(L"Language", *language);
    else
        key.deleteValue(L"Language");
}

std::optional<std::wstring> storedLanguage()
{
    return qv::CRegistryKey::open(HKEY_CURRENT_USER, kSettingsKey).readString(L"Language");
}

void closeTool(tooltest::CChildProcess& tool, HWND window)
{
    PostMessageW(window, WM_CLOSE, 0, 0);
    WT_CHECK(tool.waitForExit());
    WT_CHECK_EQ(tool.exitCode(), 0ul);
}

WT_TEST(tool_window_takes_its_texts_from_the_language_of_the_settings)
{
    const std::wstring russianCaption = L"\u0422\u0435\u0441\u0442";
    struct Case
    {
        const char* setting;
        std::optional<std::wstring> stored;
        std::wstring caption;
        std::wstring greeting;
        std::optional<std::wstring> storedAfter;
    };
    const Case cases[] = {
        // No setting: the user's language ("EN" here), stored at the end.
        {"absent", std::nullopt, L"Test Tool in English", L"Hello from the English file", L"EN"},
        // English is read first, the language's file over it.
        {"RU", L"RU", russianCaption, L"Hello from the English file", L"RU"},
        // Empty is handed on unchanged (and means English to the localiser).
        {"empty", L"", L"Test Tool in English", L"Hello from the English file", L""},
        // A value that would leave the language folder is not used as a file name.
        {"path", L"..\\..\\RU", L"Test Tool in English", L"Hello from the English file",
         L"..\\..\\RU"},
        {"no file", L"DE", L"Test Tool in English", L"Hello from the English file", L"DE"},
    };
    for (const Case& test : cases) {
        WT_TRACE(test.setting);
        storeLanguage(test.stored);
        const ToolFolder folder;
        tooltest::CChildProcess tool(folder.program(), L"", folder.folder.path());
        const HWND window = tool.waitForWindow(L"QvForm");
        WT_REQUIRE(window != nullptr);
        WT_CHECK_EQ(tooltest::windowText(window), test.caption);
        WT_CHECK_EQ(tooltest::windowText(GetDlgItem(window, kGreetingId)), test.greeting);
        // The tool's own setting was registered at its start.
        WT_CHECK_EQ(tooltest::windowText(GetDlgItem(window, kSettingId)),
                    std::wstring(L"Setting on"));
        closeTool(tool, window);
        WT_CHECK(storedLanguage() == test.storedAfter);
    }
    storeLanguage(std::nullopt);
}

WT_TEST(second_start_brings_the_first_to_the_front_and_ends)
{
    storeLanguage(std::nullopt);
    const ToolFolder folder;
    tooltest::CChildProcess first(folder.program(), L"", folder.folder.path());
    const HWND window = first.waitForWindow(L"QvForm");
    WT_REQUIRE(window != nullptr);

    for (const int state : {SW_HIDE, SW_MINIMIZE}) {
        WT_TRACE(state == SW_HIDE ? "hidden" : "minimised");
        ShowWindow(window, state);
        WT_CHECK(tooltest::waitUntil([&] { return !IsWindowVisible(window) || IsIconic(window); },
                                     5000));

        tooltest::CChildProcess second(folder.program(), L"", folder.folder.path());
        WT_CHECK(second.waitForExit());
        WT_CHECK_EQ(second.exitCode(), 0ul);
        WT_CHECK(tooltest::waitUntil([&] { return IsWindowVisible(window) && !IsIconic(window); },
                                     10000));
        WT_CHECK(GetForegroundWindow() == window);
        WT_CHECK(first.running());
        WT_CHECK_EQ(first.windows(L"QvForm").size(), size_t{1});
    }
    closeTool(first, window);

    // Once the first has ended, a new start is a first start again.
    tooltest::CChildProcess again(folder.program(), L"", folder.folder.path());
    const HWND newWindow = again.waitForWindow(L"QvForm");
    WT_REQUIRE(newWindow != nullptr);
    closeTool(again, newWindow);
}

WT_TEST(a_user_who_is_no_administrator_is_refused_with_exit_code_5)
{
    // With the language file's text, and with the built-in one when the file is missing.
    for (const bool languageFile : {true, false}) {
        WT_TRACE(languageFile ? "language file" : "built-in text");
        const ToolFolder folder;
        if (!languageFile)
            DeleteFileW((folder.folder.path() + L"Lang\\common.EN.lng").c_str());
        tooltest::CChildProcess tool(folder.program(), L"/notadmin", folder.folder.path());
        const tooltest::ShownMessageBox box = tool.answerMessageBox();
        WT_REQUIRE(box.window != nullptr);
        // Captioned with the product's names, as every box of the tools.
        WT_CHECK_EQ(box.caption, std::wstring(L"Pendravel Quenthalix"));
        WT_CHECK_EQ(box.text,
                    std::wstring(languageFile ? L"Administrator rights are needed."
                                              : L"Built in: administrator rights are needed."));
        WT_CHECK(tool.waitForExit());
        WT_CHECK_EQ(tool.exitCode(), 5ul);
        WT_CHECK(tool.windows(L"QvForm").empty());
    }
}

WT_TEST(missing_library_ends_the_tool_with_one_message)
{
    struct Case
    {
        const char* missing;
        std::vector<std::wstring> libraries;
        std::wstring caption;
        std::wstring failure;
    };
    const Case cases[] = {
        {"lingvar.dll",
         {L"assistix.dll", L"formkit.dll"},
         L"Pendravel Quenthalix",
         L"lingvar.dll::Localizer"},
        // Without the product's globals the box has no product caption: the program's name stands in.
        {"assistix.dll", {L"lingvar.dll", L"formkit.dll"}, L"qvtesttool", L"assistix.dll::Globals"},
    };
    for (const Case& test : cases) {
        WT_TRACE(test.missing);
        const ToolFolder folder(test.libraries);
        tooltest::CChildProcess tool(folder.program(), L"", folder.folder.path());
        const tooltest::ShownMessageBox box = tool.answerMessageBox();
        WT_REQUIRE(box.window != nullptr);
        WT_CHECK_EQ(box.caption, test.caption);
        WT_CHECK_EQ(
            box.text,
            L"An error occurred while loading library " + test.failure
                + L". \r\n\r\nIt may have been removed. Please reinstall the application. If the "
                  L"problem persists, contact technical support.");
        WT_CHECK(tool.waitForExit());
        WT_CHECK_EQ(tool.exitCode(), 3ul);
        WT_CHECK(tool.windows(L"#32770").empty());
    }
}

} // namespace
