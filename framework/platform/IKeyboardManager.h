// Key codes of the framework, key names, and whether a key is down.
#pragma once

#include "framework/core/IBase.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace tovu {

/// A printable key's code is its character (letters lower-case, digits as digits); the
/// special keys have small negative codes, apart from Backspace (8), Tab (9), Escape (27)
/// and Space (32).
class IKeyboardManager : public virtual IBase
{
public:
    /// Set while the platform package is loaded; null otherwise.
    static P<IKeyboardManager> global;

    /// Whether the key is down as the events handled so far have it; false for a code
    /// without a key.
    virtual bool isKeyDown(int keyCode) = 0;
    virtual bool isAvailable() = 0;
    /// Whether the key is down now.
    virtual bool isAsyncKeyDown(int keyCode) = 0;
    /// A special key's name ("PageUp", "F1"); for other positive codes the one-character
    /// string of the code; the empty string for 0 and the null string for an unknown
    /// negative code.
    virtual String getKeyName(int keyCode) = 0;
    /// The code of a special key's name (in any case); else the code point of a name of one
    /// character, as written; else 0.
    virtual int getKeyCode(const String& name) = 0;
};

} // namespace tovu
