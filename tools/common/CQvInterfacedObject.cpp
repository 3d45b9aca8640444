/*
 * Ties an object's life to an atomic reference count. Construction registers the class name with
 * the diagnostics, the release that reaches 0 destroys the object, and the destructor checks the
 * count before it removes the name. Memory comes from the shared memory manager and goes back to
 * it.
 */
#include "tools/common/CQvInterfacedObject.h"

#include "tools/common/CDiagnostics.h"
#include "tools/common/CSharedMemory.h"

namespace qv {

CQvInterfacedObject::CQvInterfacedObject(std::wstring className) : m_className(std::move(className))
{
    CDiagnostics::registerInterfaceObject(m_className);
}

CQvInterfacedObject::~CQvInterfacedObject()
{
    // Destruction through releaseReference arrives here with 0; another count means the object was
    // destroyed while still referenced.
    if (m_references != 0)
        CDiagnostics::reportError(
            L"RefCount <> 0 in BeforeDestruction of an interface object, class name = \""
            + m_className + L"\", RefCount = " + std::to_wstring(m_references));
    if (!CDiagnostics::isSilentMode())
        CDiagnostics::unregisterInterfaceObject(m_className);
}

ULONG CQvInterfacedObject::addReference() noexcept
{
    return static_cast<ULONG>(InterlockedIncrement(&m_references));
}

ULONG CQvInterfacedObject::releaseReference() noexcept
{
    // The result is kept in a local because the members are gone after `delete this`.
    const long count = InterlockedDecrement(&m_references);
    if (count == 0) {
        delete this;
    } else if (count == -1) {
        m_references = 0;
        CDiagnostics::reportError(L"Incorrect number of _Release called on the object resulting in "
                                  L"a negative RefCount, ClassName = \""
                                  + m_className + L"\"");
    }
    return static_cast<ULONG>(count);
}

void* CQvInterfacedObject::operator new(size_t size)
{
    return CSharedMemory::getMem(size);
}

void CQvInterfacedObject::operator delete(void* block) noexcept
{
    CSharedMemory::freeMem(block);
}

} // namespace qv
