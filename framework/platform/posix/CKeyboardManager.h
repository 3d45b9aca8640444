// The keyboard manager: key codes, key names, virtual-key numbers, and key states from a hook.
#pragma once

#include "framework/platform/posix/IPosixKeyboardManager.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"
#include "framework/core/TSimpleHashTable.h"

namespace tovu::posix {

/// The key tables are filled once by the constructor. Key states come from the hook that
/// the application installs; without one, no key is down.
class CKeyboardManager : public CObject, public IPosixKeyboardManager
{
public:
    /// Whether the key of the virtual-key number is down: as the events handled so far have
    /// it, or (`physical`) as the keyboard has it now. Must not throw.
    using KeyStateHook = bool (*)(int virtualKey, bool physical);

    static P<CKeyboardManager> create();

    /// Process-wide: it serves every keyboard manager, before and after the platform package
    /// is loaded. Null removes it.
    static void setKeyStateHook(KeyStateHook hook);
    static KeyStateHook getKeyStateHook();

    bool isKeyDown(int keyCode) override;
    /// Always true.
    bool isAvailable() override;
    bool isAsyncKeyDown(int keyCode) override;
    String getKeyName(int keyCode) override;
    int getKeyCode(const String& name) override;
    int virtualKeyToKey(int virtualKey) override;
    int keyToVirtualKey(int keyCode) override;

private:
    CKeyboardManager();

    void addKey(int keyCode, int virtualKey, const String& name);
    bool askHook(int keyCode, bool physical);

    P<TSimpleHashTable<int, int>> m_virtualKeyToKey;
    P<TSimpleHashTable<int, int>> m_keyToVirtualKey;
    /// Names lower-cased.
    P<TSimpleHashTable<String, int>> m_nameToKey;
    P<TSimpleHashTable<int, String>> m_keyToName;
};

} // namespace tovu::posix
