// Strong pointers (P, PC) and frail pointers (PFrail) to reference-counted objects.
#pragma once

#include "framework/core/IBase.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace tovu {

namespace detail {

template <class T>
inline void retainObject(T* object)
{
    static_cast<const IBase*>(object)->retain();
}

template <class T>
inline void releaseObject(T* object)
{
    static_cast<const IBase*>(object)->release();
}

} // namespace detail

template <class T>
class P;

/// Hands a newly created object (count 1) to a P without adding a reference. The only way
/// to take over a first reference; every `create` factory returns its object this way.
template <class T>
P<T> adopt(T* created) noexcept;

/// Strong pointer: holds one reference to its object while not null.
template <class T>
class P
{
public:
    using element_type = T;

    P() noexcept = default;
    P(std::nullptr_t) noexcept {}
    /// Retains the object: a raw pointer names an object somebody else owns.
    explicit P(T* object) noexcept : m_object(object)
    {
        if (m_object)
            detail::retainObject(m_object);
    }
    P(const P& other) noexcept : P(other.m_object) {}
    P(P&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    P(const P<U>& other)
    noexcept : P(static_cast<T*>(other.get()))
    {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    P(P<U>&& other)
    noexcept : m_object(other.detachReference())
    {}
    ~P()
    {
        if (m_object)
            detail::releaseObject(m_object);
    }

    /// Retains the new object first, then releases the old one: self-assignment is safe.
    P& operator=(const P& other) noexcept
    {
        reset(other.m_object);
        return *this;
    }
    P& operator=(P&& other) noexcept
    {
        if (this != &other)
            moveFrom(other);
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    P& operator=(const P<U>& other) noexcept
    {
        reset(static_cast<T*>(other.get()));
        return *this;
    }
    P& operator=(std::nullptr_t) noexcept
    {
        reset(nullptr);
        return *this;
    }

    /// Holds `object` (retained) in place of the current one.
    void reset(T* object = nullptr) noexcept
    {
        if (object)
            detail::retainObject(object);
        T* old = std::exchange(m_object, object);
        if (old)
            detail::releaseObject(old);
    }

    /// Releases the held object and takes over `other`'s, leaving `other` null.
    void moveFrom(P& other) noexcept
    {
        T* taken = std::exchange(other.m_object, nullptr);
        T* old = std::exchange(m_object, taken);
        if (old)
            detail::releaseObject(old);
    }

    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

    /// Gives up the held reference without releasing it; the caller now owns it.
    T* detachReference() noexcept { return std::exchange(m_object, nullptr); }

private:
    friend P adopt<T>(T* created) noexcept;

    struct AdoptTag
    {};
    P(T* created, AdoptTag) noexcept : m_object(created) {}

    T* m_object = nullptr;
};

template <class T>
P<T> adopt(T* created) noexcept
{
    return P<T>(created, typename P<T>::AdoptTag{});
}

template <class T, class U>
bool operator==(const P<T>& a, const P<U>& b) noexcept
{
    return a.get() == b.get();
}

template <class T>
bool operator==(const P<T>& a, std::nullptr_t) noexcept
{
    return a.get() == nullptr;
}

/// Strong pointer to a constant object.
template <class T>
using PC = P<const T>;

/// Pointer that releases only a reference it owns (listener lists hold most entries
/// without one).
template <class T>
class PFrail
{
public:
    PFrail() noexcept = default;
    /// With `owns` set the pointer takes a reference of its own.
    PFrail(T* object, bool owns) noexcept : m_object(object), m_owns(owns)
    {
        if (m_owns && m_object)
            detail::retainObject(m_object);
    }
    PFrail(const PFrail& other) noexcept : PFrail(other.m_object, other.m_owns) {}
    PFrail(PFrail&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr)),
          m_owns(std::exchange(other.m_owns, false))
    {}
    ~PFrail() { clear(); }

    PFrail& operator=(const PFrail& other) noexcept
    {
        if (this != &other) {
            PFrail copy(other);
            swap(copy);
        }
        return *this;
    }
    PFrail& operator=(PFrail&& other) noexcept
    {
        if (this != &other) {
            clear();
            swap(other);
        }
        return *this;
    }

    /// Releases the owned reference (if any) and becomes null.
    void clear() noexcept
    {
        if (m_owns && m_object)
            detail::releaseObject(m_object);
        m_object = nullptr;
        m_owns = false;
    }
    void swap(PFrail& other) noexcept
    {
        std::swap(m_object, other.m_object);
        std::swap(m_owns, other.m_owns);
    }

    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }
    bool owns() const noexcept { return m_owns; }

private:
    T* m_object = nullptr;
    bool m_owns = false;
};

} // namespace tovu
