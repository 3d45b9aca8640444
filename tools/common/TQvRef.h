// A strong reference to an interface (IUnknown's AddRef and Release); built from a raw pointer it
// adds a reference of its own.
#pragma once

#include <utility>

namespace qv {

template <typename Interface>
class TQvRef
{
public:
    TQvRef() noexcept = default;
    TQvRef(Interface* pointer) noexcept : m_pointer(pointer)
    {
        if (m_pointer != nullptr)
            m_pointer->AddRef();
    }
    TQvRef(const TQvRef& other) noexcept : TQvRef(other.m_pointer) {}
    TQvRef(TQvRef&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    TQvRef& operator=(TQvRef other) noexcept
    {
        std::swap(m_pointer, other.m_pointer);
        return *this;
    }
    ~TQvRef() { reset(); }

    Interface* get() const noexcept { return m_pointer; }
    Interface* operator->() const noexcept { return m_pointer; }
    explicit operator bool() const noexcept { return m_pointer != nullptr; }

    /// Drops the reference (the interface's Release runs now).
    void reset() noexcept
    {
        if (Interface* pointer = std::exchange(m_pointer, nullptr))
            pointer->Release();
    }

private:
    Interface* m_pointer = nullptr;
};

} // namespace qv
