/*
 * Defines the shared system pointer, constant-initialized to null before dynamic initializers run.
 */
#include "framework/platform/ISystem.h"

namespace tovu {

constinit P<ISystem> ISystem::global;

} // namespace tovu
