/*
 * Holds the shared keyboard manager pointer, initialised before any dynamic initialisation runs.
 */
#include "framework/platform/IKeyboardManager.h"

namespace tovu {

constinit P<IKeyboardManager> IKeyboardManager::global;

} // namespace tovu
