// The base of interface objects whose reference counting is checked: a release below zero and a
// destruction with references left are reported, and objects still alive when the module ends
// are listed (outside silent mode).
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace qv {

class CQvInterfacedObject
{
public:
    CQvInterfacedObject(const CQvInterfacedObject&) = delete;
    CQvInterfacedObject& operator=(const CQvInterfacedObject&) = delete;

    ULONG addReference() noexcept;
    /// Decrements atomically; at 0 the object deletes itself. A release of an object whose count
    /// is already 0 sets the count back to 0, reports it, keeps the object and returns (ULONG)-1.
    ULONG releaseReference() noexcept;
    long referenceCount() const noexcept { return m_references; }
    const std::wstring& className() const noexcept { return m_className; }

    /// Interface objects live in the process's shared memory manager.
    static void* operator new(size_t size);
    static void operator delete(void* block) noexcept;

protected:
    /// A new object has no reference yet: the first holder adds one.
    explicit CQvInterfacedObject(std::wstring className);
    /// Reports a count that is not 0, then removes the class name from the live list.
    virtual ~CQvInterfacedObject();

private:
    volatile long m_references = 0;
    std::wstring m_className;
};

} // namespace qv
