/*
 * Defines the shared timer-maker pointer, null from constant initialization onward.
 */
#include "framework/platform/ITimerManager.h"

namespace tovu {

constinit P<ITimerManager> ITimerManager::global;

} // namespace tovu
