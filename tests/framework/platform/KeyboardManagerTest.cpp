#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/platform/posix/CKeyboardManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovu::posix {
namespace {

struct KeyRow
{
    int keyCode;
    int virtualKey;
    std::string name;
};

std::vector<KeyRow> namedKeys()
{
    std::vector<KeyRow> rows = {
        {8, 8, "Backspace"},
        {9, 9, "Tab"},
        {27, 27, "Escape"},
        {32, 32, "Space"},
        {-1, 13, "Enter"},
        {-2, 17, "Control"},
        {-3, 16, "Shift"},
        {-4, 18, "Alt"},
        {-5, 19, "Pause"},
        {-6, 34, "PageDown"},
        {-7, 33, "PageUp"},
        {-8, 35, "End"},
        {-9, 36, "Home"},
        {-10, 37, "LeftArrow"},
        {-11, 39, "RightArrow"},
        {-12, 38, "UpArrow"},
        {-13, 40, "DownArrow"},
        {-14, 45, "Insert"},
        {-15, 46, "Delete"},
        {-16, 93, "Applications"},
        {-17, 95, "Sleep"},
        {-60, 166, "BrowserBack"},
        {-61, 167, "BrowserForward"},
        {-62, 168, "BrowserRefresh"},
        {-63, 169, "BrowserStop"},
        {-64, 170, "BrowserSearch"},
        {-65, 171, "Favorites"},
        {-66, 172, "BrowserHome"},
        {-67, 173, "VolumeMute"},
        {-68, 174, "VolumeDown"},
        {-69, 175, "VolumeUp"},
        {-70, 176, "MediaNext"},
        {-71, 177, "MediaPrev"},
        {-72, 178, "MediaStop"},
        {-73, 179, "MediaPlayPause"},
        {-74, 180, "Mail"},
        {-75, 181, "MediaSelect"},
        {-76, 182, "LaunchApp1"},
        {-77, 183, "LaunchApp2"},
    };
    for (int i = 0; i < 24; ++i)
        rows.push_back({-31 - i, 112 + i, "F" + std::to_string(i + 1)});
    return rows;
}

String lowerCase(const std::string& text)
{
    std::string lower;
    for (char c : text)
        lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return latin1String(lower.c_str());
}

TEST(KeyboardManagerTest, NamedKeysConvertBothWays)
{
    P<CKeyboardManager> keyboard = CKeyboardManager::create();
    for (const KeyRow& row : namedKeys()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(toUTF8Bytes(keyboard->getKeyName(row.keyCode)), row.name);
        EXPECT_EQ(keyboard->getKeyCode(latin1String(row.name.c_str())), row.keyCode);
        EXPECT_EQ(keyboard->getKeyCode(lowerCase(row.name)), row.keyCode);
        EXPECT_EQ(keyboard->keyToVirtualKey(row.keyCode), row.virtualKey);
        EXPECT_EQ(keyboard->virtualKeyToKey(row.virtualKey), row.keyCode);
    }
    EXPECT_EQ(keyboard->getKeyCode(latin1Literal("PAGEUP")), -7);
    EXPECT_EQ(keyboard->getKeyCode(latin1Literal("f12")), -42);
}

TEST(KeyboardManagerTest, DigitsAndLettersMapToVirtualKeysWithoutNames)
{
    P<CKeyboardManager> keyboard = CKeyboardManager::create();
    for (int digit = '0'; digit <= '9'; ++digit) {
        EXPECT_EQ(keyboard->keyToVirtualKey(digit), digit);
        EXPECT_EQ(keyboard->virtualKeyToKey(digit), digit);
    }
    for (int letter = 'a'; letter <= 'z'; ++letter) {
        EXPECT_EQ(keyboard->keyToVirtualKey(letter), letter - 32);
        EXPECT_EQ(keyboard->virtualKeyToKey(letter - 32), letter);
    }
    EXPECT_EQ(keyboard->keyToVirtualKey(65), 0); // "A" is no key code
    EXPECT_EQ(keyboard->virtualKeyToKey(13), -1);
    EXPECT_EQ(keyboard->virtualKeyToKey(500), 0);
}

TEST(KeyboardManagerTest, NamesOfOtherCodesAndCodesOfOtherNames)
{
    P<CKeyboardManager> keyboard = CKeyboardManager::create();
    EXPECT_EQ(toUTF8Bytes(keyboard->getKeyName(0)), "");
    EXPECT_FALSE(keyboard->getKeyName(0).isNull());
    EXPECT_TRUE(keyboard->getKeyName(-18).isNull());
    EXPECT_EQ(toUTF8Bytes(keyboard->getKeyName(100)), "d");
    EXPECT_EQ(toUTF8Bytes(keyboard->getKeyName(53)), "5");
    EXPECT_EQ(toUTF8Bytes(keyboard->getKeyName(0x20AC)), "€");
    EXPECT_TRUE(keyboard->getKeyName(0xD800).isNull());
    EXPECT_TRUE(keyboard->getKeyName(0x110000).isNull());

    EXPECT_EQ(keyboard->getKeyCode(latin1Literal("a")), 97);
    EXPECT_EQ(keyboard->getKeyCode(latin1Literal("A")), 65);
    EXPECT_EQ(keyboard->getKeyCode(utf8String("€")), 0x20AC);
    EXPECT_EQ(keyboard->getKeyCode(latin1Literal("NoSuchKey")), 0);
    EXPECT_EQ(keyboard->getKeyCode(emptyString()), 0);
    EXPECT_EQ(keyboard->getKeyCode(nullString()), 0);
}

std::vector<std::pair<int, bool>> g_hookCalls;

bool recordingHook(int virtualKey, bool physical)
{
    g_hookCalls.emplace_back(virtualKey, physical);
    return virtualKey == 33; // PageUp is down
}

TEST(KeyboardManagerTest, KeyStatesComeFromTheInstalledHook)
{
    P<CKeyboardManager> keyboard = CKeyboardManager::create();
    ASSERT_EQ(CKeyboardManager::getKeyStateHook(), nullptr);
    EXPECT_FALSE(keyboard->isKeyDown(-7));
    EXPECT_TRUE(keyboard->isAvailable());

    g_hookCalls.clear();
    CKeyboardManager::setKeyStateHook(&recordingHook);
    EXPECT_TRUE(keyboard->isKeyDown(-7));
    EXPECT_TRUE(keyboard->isAsyncKeyDown(-7));
    EXPECT_FALSE(keyboard->isKeyDown('a'));
    // A code without a virtual key is not asked for.
    EXPECT_FALSE(keyboard->isKeyDown(-18));
    EXPECT_FALSE(keyboard->isAsyncKeyDown(65));
    CKeyboardManager::setKeyStateHook(nullptr);
    EXPECT_FALSE(keyboard->isKeyDown(-7));

    EXPECT_EQ(g_hookCalls, (std::vector<std::pair<int, bool>>{{33, false}, {33, true}, {65, false}}));
}

} // namespace
} // namespace tovu::posix
