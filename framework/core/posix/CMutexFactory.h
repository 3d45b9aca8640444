// Mutex factory of the host platform (published as a named global by the platform package).
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/IMutex.h"
#include "framework/core/P.h"

namespace tovu::posix {

class CMutexFactory : public CObject, public IMutexFactory
{
public:
    static P<IMutexFactory> create();

    P<IMutex> createMutex() override;

private:
    CMutexFactory() = default;
};

} // namespace tovu::posix
