/*
 * Translates between key codes, virtual-key numbers and names through four hash tables that the
 * constructor fills and later calls only read. Key states are not kept here: a query turns the key
 * code into its virtual-key number and asks the process-wide hook.
 */
#include "framework/platform/posix/CKeyboardManager.h"

#include <atomic>
#include <string>

namespace tovu::posix {

namespace {

struct NamedKey
{
    int keyCode;
    int virtualKey;
    const char* name;
};

// The first four keys use their character codes. The others have negative codes, so they cannot
// clash with characters, which are their own key codes.
constexpr NamedKey kNamedKeys[] = {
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

/// F1 to F24: codes -31 down to -54, virtual keys 112 to 135.
constexpr int kFunctionKeyCount = 24;
// Codes count down while virtual keys count up: F5 has i = 4, hence code -35 and virtual key 116.
constexpr int kFirstFunctionKeyCode = -31;
constexpr int kFirstFunctionVirtualKey = 112;

// Atomic because it is shared by the whole process, so it can be set on one thread while another
// reads it.
std::atomic<CKeyboardManager::KeyStateHook> g_keyStateHook{nullptr};

} // namespace

P<CKeyboardManager> CKeyboardManager::create()
{
    return adopt(new CKeyboardManager());
}

CKeyboardManager::CKeyboardManager()
    : m_virtualKeyToKey(TSimpleHashTable<int, int>::create(0.8, 2.0)),
      m_keyToVirtualKey(TSimpleHashTable<int, int>::create(0.8, 2.0)),
      m_nameToKey(TSimpleHashTable<String, int>::create(0.8, 2.0)),
      m_keyToName(TSimpleHashTable<int, String>::create(0.8, 2.0))
{
    for (const NamedKey& key : kNamedKeys)
        addKey(key.keyCode, key.virtualKey, latin1Literal(key.name));
    for (int i = 0; i < kFunctionKeyCount; ++i)
        addKey(kFirstFunctionKeyCode - i, kFirstFunctionVirtualKey + i,
               latin1String(("F" + std::to_string(i + 1)).c_str()));
    // Digits and letters have no names: their characters are their names.
    for (int digit = '0'; digit <= '9'; ++digit) {
        m_virtualKeyToKey->set(digit, digit);
        m_keyToVirtualKey->set(digit, digit);
    }
    // The key code is the lower-case character and the virtual key the upper-case one: 'a' is code
    // 97 and virtual key 65.
    for (int letter = 'a'; letter <= 'z'; ++letter) {
        m_virtualKeyToKey->set(letter - 'a' + 'A', letter);
        m_keyToVirtualKey->set(letter, letter - 'a' + 'A');
    }
}

// Enters one key in all four tables. The lookup name is lower-cased so that getKeyCode ignores
// case, while getKeyName gives back the spelling passed in here.
void CKeyboardManager::addKey(int keyCode, int virtualKey, const String& name)
{
    m_virtualKeyToKey->set(virtualKey, keyCode);
    m_keyToVirtualKey->set(keyCode, virtualKey);
    m_nameToKey->set(name.toLowerCase(), keyCode);
    m_keyToName->set(keyCode, name);
}

void CKeyboardManager::setKeyStateHook(KeyStateHook hook)
{
    g_keyStateHook.store(hook);
}

CKeyboardManager::KeyStateHook CKeyboardManager::getKeyStateHook()
{
    return g_keyStateHook.load();
}

bool CKeyboardManager::askHook(int keyCode, bool physical)
{
    // The hook knows virtual-key numbers, not key codes. A code without one counts as not down,
    // and the hook is not asked.
    const int* virtualKey = m_keyToVirtualKey->get(keyCode);
    if (!virtualKey)
        return false;
    // Loaded once into a local, so the null test and the call see the same hook even if it is
    // replaced in between.
    const KeyStateHook hook = g_keyStateHook.load();
    return hook && hook(*virtualKey, physical);
}

bool CKeyboardManager::isKeyDown(int keyCode)
{
    return askHook(keyCode, false);
}

bool CKeyboardManager::isAvailable()
{
    return true;
}

bool CKeyboardManager::isAsyncKeyDown(int keyCode)
{
    return askHook(keyCode, true);
}

// Code 0 gives the empty string and a code that can have no name the null string, so callers can
// tell them apart. The table is asked before the character fallback, which makes 32 "Space" and
// not a blank; 97 is not in it and becomes "a".
String CKeyboardManager::getKeyName(int keyCode)
{
    if (keyCode == 0)
        return emptyString();
    if (const String* name = m_keyToName->get(keyCode))
        return *name;
    // A code that is no character (negative, a surrogate, beyond Unicode) has no name.
    if (keyCode < 0 || keyCode > 0x10FFFF || (keyCode >= 0xD800 && keyCode < 0xE000))
        return nullString();
    // The zero ends the text for utf32String.
    const CodePoint text[] = {CodePoint(keyCode), 0};
    return utf32String(text);
}

int CKeyboardManager::getKeyCode(const String& name)
{
    // Names from the table come first; otherwise a single character is its own code, so "a" gives
    // 97. Longer unknown names give 0, which is the code of no key in the tables.
    if (const int* keyCode = m_nameToKey->get(name.toLowerCase()))
        return *keyCode;
    if (name.getLength() == 1)
        return int(name->getChar(0));
    return 0;
}

int CKeyboardManager::virtualKeyToKey(int virtualKey)
{
    const int* keyCode = m_virtualKeyToKey->get(virtualKey);
    // No key in the tables has the code 0 or the virtual key 0, so 0 can mean "unknown" in both
    // directions.
    return keyCode ? *keyCode : 0;
}

int CKeyboardManager::keyToVirtualKey(int keyCode)
{
    const int* virtualKey = m_keyToVirtualKey->get(keyCode);
    return virtualKey ? *virtualKey : 0;
}

} // namespace tovu::posix
