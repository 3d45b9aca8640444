/*
 * Tests how the keyboard manager translates between three things: key names, the program's own key
 * codes, and Windows virtual-key codes. A table of published keys fixes the expected values, and a
 * loop over all virtual keys then checks that each mapped one survives the way to its code and
 * name and back. The result 0 stands for "no such key" in both directions. Key states come from a
 * hook shared by the whole process, so the test that installs it must also take it out again.
 */
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/platform/posix/CKeyboardManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace tovu::posix {
namespace {

/// Windows virtual-key codes as the platform publishes them, with the key names the
/// program writes in its files.
struct PublishedKey
{
    const char* name;
    int virtualKey;
};

constexpr PublishedKey kPublishedKeys[] = {
    {"Backspace", 0x08},      // VK_BACK
    {"Tab", 0x09},            // VK_TAB
    {"Enter", 0x0D},          // VK_RETURN
    {"Shift", 0x10},          // VK_SHIFT
    {"Control", 0x11},        // VK_CONTROL
    {"Alt", 0x12},            // VK_MENU
    {"Pause", 0x13},          // VK_PAUSE
    {"Escape", 0x1B},         // VK_ESCAPE
    {"Space", 0x20},          // VK_SPACE
    {"PageUp", 0x21},         // VK_PRIOR
    {"PageDown", 0x22},       // VK_NEXT
    {"End", 0x23},            // VK_END
    {"Home", 0x24},           // VK_HOME
    {"LeftArrow", 0x25},      // VK_LEFT
    {"UpArrow", 0x26},        // VK_UP
    {"RightArrow", 0x27},     // VK_RIGHT
    {"DownArrow", 0x28},      // VK_DOWN
    {"Insert", 0x2D},         // VK_INSERT
    {"Delete", 0x2E},         // VK_DELETE
    {"Applications", 0x5D},   // VK_APPS
    {"Sleep", 0x5F},          // VK_SLEEP
    {"F1", 0x70},             // VK_F1
    {"F12", 0x7B},            // VK_F12
    {"F13", 0x7C},            // VK_F13
    {"F24", 0x87},            // VK_F24
    {"BrowserBack", 0xA6},    // VK_BROWSER_BACK
    {"BrowserHome", 0xAC},    // VK_BROWSER_HOME
    {"VolumeMute", 0xAD},     // VK_VOLUME_MUTE
    {"MediaNext", 0xB0},      // VK_MEDIA_NEXT_TRACK
    {"MediaPlayPause", 0xB3}, // VK_MEDIA_PLAY_PAUSE
    {"Mail", 0xB4},           // VK_LAUNCH_MAIL
    {"LaunchApp2", 0xB7},     // VK_LAUNCH_APP2
};

// Changes only the ASCII letters A to Z and leaves digits and other characters alone, independent
// of the locale: "PageUp" becomes "pageup".
String lowerCase(const std::string& text)
{
    std::string lower;
    for (char c : text)
        lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return latin1String(lower.c_str());
}

TEST(KeyboardManagerTest, NamedKeysHaveThePublishedVirtualKeys)
{
    P<CKeyboardManager> keyboard = CKeyboardManager::create();
    for (const PublishedKey& key : kPublishedKeys) {
        SCOPED_TRACE(key.name);
        const int keyCode = keyboard->getKeyCode(latin1String(key.name));
        // Stops here on an unknown name, since the checks below mean nothing for code 0.
        ASSERT_NE(keyCode, 0);
        // The name must come back in its exact spelling, although the lookup in the next step
        // accepts it in lower case.
        EXPECT_EQ(toUTF8Bytes(keyboard->getKeyName(keyCode)), key.name);
        EXPECT_EQ(keyboard->getKeyCode(lowerCase(key.name)), keyCode);
        EXPECT_EQ(keyboard->keyToVirtualKey(keyCode), key.virtualKey);
        EXPECT_EQ(keyboard->virtualKeyToKey(key.virtualKey), keyCode);
    }
    // The four special keys whose codes are their characters; the others are negative.
    EXPECT_EQ(keyboard->getKeyCode(latin1Literal("Backspace")), 8);
    EXPECT_EQ(keyboard->getKeyCode(latin1Literal("Tab")), 9);
    EXPECT_EQ(keyboard->getKeyCode(latin1Literal("Escape")), 27);
    EXPECT_EQ(keyboard->getKeyCode(latin1Literal("Space")), 32);
    EXPECT_LT(keyboard->getKeyCode(latin1Literal("Enter")), 0);
    EXPECT_EQ(keyboard->getKeyCode(latin1Literal("PAGEUP")), keyboard->virtualKeyToKey(0x21));
    EXPECT_EQ(keyboard->getKeyCode(latin1Literal("f12")), keyboard->virtualKeyToKey(0x7B));
}

TEST(KeyboardManagerTest, EveryVirtualKeyRoundTripsThroughItsCodeAndName)
{
    P<CKeyboardManager> keyboard = CKeyboardManager::create();
    std::vector<std::string> names;
    int mapped = 0;
    // Covers every value of one byte except 0, which stands for no key.
    for (int virtualKey = 1; virtualKey < 256; ++virtualKey) {
        const int keyCode = keyboard->virtualKeyToKey(virtualKey);
        if (keyCode == 0)
            continue;
        SCOPED_TRACE(virtualKey);
        ++mapped;
        EXPECT_EQ(keyboard->keyToVirtualKey(keyCode), virtualKey);
        const String name = keyboard->getKeyName(keyCode);
        ASSERT_FALSE(name.isNull());
        EXPECT_EQ(keyboard->getKeyCode(name), keyCode) << toUTF8Bytes(name);
        // A name of one character is the character itself, and there case matters: "a" is 97 but
        // "A" is 65. Only longer names are looked up regardless of case and collected for the
        // check for duplicates.
        if (name->getLength() > 1) {
            EXPECT_EQ(keyboard->getKeyCode(lowerCase(toUTF8Bytes(name))), keyCode)
                << toUTF8Bytes(name);
            names.push_back(toUTF8Bytes(name));
        }
    }
    // Every F key from F1 to F24 (VK_F1 to VK_F24) is there under its name.
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(toUTF8Bytes(keyboard->getKeyName(keyboard->virtualKeyToKey(0x70 + i))),
                  "F" + std::to_string(i + 1));
    // And the codes without a virtual key have neither a name.
    for (int keyCode = -1; keyCode >= -200; --keyCode) {
        if (keyboard->keyToVirtualKey(keyCode) == 0) {
            EXPECT_TRUE(keyboard->getKeyName(keyCode).isNull()) << keyCode;
        }
    }
    std::sort(names.begin(), names.end());
    // Sorting puts equal names next to each other, so finding no equal neighbours proves that no
    // two keys share a name.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    // A lower bound: the 32 keys of the table, 10 digits and 26 letters make 68. It keeps the loop
    // above from passing because nearly everything was skipped.
    EXPECT_GE(mapped, int(std::size(kPublishedKeys)) + 10 + 26);
}

TEST(KeyboardManagerTest, DigitsAndLettersMapToVirtualKeysWithoutNames)
{
    P<CKeyboardManager> keyboard = CKeyboardManager::create();
    for (int digit = '0'; digit <= '9'; ++digit) {
        EXPECT_EQ(keyboard->keyToVirtualKey(digit), digit);
        EXPECT_EQ(keyboard->virtualKeyToKey(digit), digit);
    }
    for (int letter = 'a'; letter <= 'z'; ++letter) {
        // Key codes of letters are lower case and virtual keys upper case, 32 apart in ASCII: 'a'
        // is 97 and its virtual key 65.
        EXPECT_EQ(keyboard->keyToVirtualKey(letter), letter - 32);
        EXPECT_EQ(keyboard->virtualKeyToKey(letter - 32), letter);
    }
    EXPECT_EQ(keyboard->keyToVirtualKey(65), 0); // "A" is no key code
    // 13 is the Enter key, whose code is negative and not its character. 500 lies outside the
    // table and must give 0 instead of reading past it.
    EXPECT_EQ(keyboard->virtualKeyToKey(13), -1);
    EXPECT_EQ(keyboard->virtualKeyToKey(500), 0);
}

TEST(KeyboardManagerTest, NamesOfOtherCodesAndCodesOfOtherNames)
{
    P<CKeyboardManager> keyboard = CKeyboardManager::create();
    EXPECT_EQ(toUTF8Bytes(keyboard->getKeyName(0)), "");
    // Code 0 has an empty name that is not null, while a code that stands for nothing has a null
    // name. Callers can tell the two apart.
    EXPECT_FALSE(keyboard->getKeyName(0).isNull());
    EXPECT_TRUE(keyboard->getKeyName(-18).isNull());
    EXPECT_EQ(toUTF8Bytes(keyboard->getKeyName(100)), "d");
    EXPECT_EQ(toUTF8Bytes(keyboard->getKeyName(53)), "5");
    EXPECT_EQ(toUTF8Bytes(keyboard->getKeyName(0x20AC)), "€");
    // 0xD800 is a surrogate and 0x110000 lies just past the last Unicode code point, 0x10FFFF, so
    // neither is a character that could serve as a name.
    EXPECT_TRUE(keyboard->getKeyName(0xD800).isNull());
    EXPECT_TRUE(keyboard->getKeyName(0x110000).isNull());

    EXPECT_EQ(keyboard->getKeyCode(latin1Literal("a")), 97);
    // A single character gives its own code even if no virtual key belongs to it, as with 65.
    EXPECT_EQ(keyboard->getKeyCode(latin1Literal("A")), 65);
    EXPECT_EQ(keyboard->getKeyCode(utf8String("€")), 0x20AC);
    EXPECT_EQ(keyboard->getKeyCode(latin1Literal("NoSuchKey")), 0);
    EXPECT_EQ(keyboard->getKeyCode(emptyString()), 0);
    EXPECT_EQ(keyboard->getKeyCode(nullString()), 0);
}

// Global because the hook is a plain function and has no object in which to keep its calls.
std::vector<std::pair<int, bool>> g_hookCalls;

bool recordingHook(int virtualKey, bool physical)
{
    g_hookCalls.emplace_back(virtualKey, physical);
    // 33 is 0x21, the virtual key of PageUp, whose key code is -7 in the test below.
    return virtualKey == 33; // PageUp is down
}

TEST(KeyboardManagerTest, KeyStatesComeFromTheInstalledHook)
{
    P<CKeyboardManager> keyboard = CKeyboardManager::create();
    // The hook is static, so this also checks that no earlier test left one installed. Without a
    // hook each key counts as up.
    ASSERT_EQ(CKeyboardManager::getKeyStateHook(), nullptr);
    EXPECT_FALSE(keyboard->isKeyDown(-7));
    EXPECT_TRUE(keyboard->isAvailable());

    g_hookCalls.clear();
    CKeyboardManager::setKeyStateHook(&recordingHook);
    EXPECT_TRUE(keyboard->isKeyDown(-7));
    EXPECT_TRUE(keyboard->isAsyncKeyDown(-7));
    // The hook is asked about 65, the virtual key of 'a', and answers that it is up.
    EXPECT_FALSE(keyboard->isKeyDown('a'));
    // A code without a virtual key is not asked for.
    EXPECT_FALSE(keyboard->isKeyDown(-18));
    EXPECT_FALSE(keyboard->isAsyncKeyDown(65));
    // Must be undone before the test ends, because the hook would stay in place for every manager
    // created later.
    CKeyboardManager::setKeyStateHook(nullptr);
    EXPECT_FALSE(keyboard->isKeyDown(-7));

    // Of the five queries made with the hook installed, three reach it. The second value is false
    // for isKeyDown() and true for isAsyncKeyDown(); codes -18 and 65 have no virtual key and
    // leave no entry.
    EXPECT_EQ(g_hookCalls,
              (std::vector<std::pair<int, bool>>{{33, false}, {33, true}, {65, false}}));
}

} // namespace
} // namespace tovu::posix
