// The process-wide initialisation mutex and the native mutexes made without a factory.
#pragma once

#include "framework/core/IMutex.h"
#include "framework/core/P.h"

namespace tovu {

/// The mutex that guards creation of every lazily created singleton. Created on first use.
P<IMutex>& getGlobalInitMutex();

/// Stores a new native re-entrant mutex in `mutex` (not through the mutex factory).
void createMutex(P<IMutex>& mutex);

} // namespace tovu
