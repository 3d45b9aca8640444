// The mapping between the framework's key codes and virtual-key numbers.
#pragma once

#include "framework/platform/IKeyboardManager.h"

namespace tovu::posix {

/// Virtual-key numbers are those of Windows ("A" is 65, F1 is 112); the toolkit glue maps
/// them to the toolkit's own key codes.
class IPosixKeyboardManager : public virtual IKeyboardManager
{
public:
    /// 0 for a number without a key.
    virtual int virtualKeyToKey(int virtualKey) = 0;
    /// 0 for a code without a virtual key.
    virtual int keyToVirtualKey(int keyCode) = 0;
};

} // namespace tovu::posix
