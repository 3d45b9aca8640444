// Strong pointer to a chunk-file object, which keeps a reference count of its own.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace chf {

template <class T>
class TRef;

/// Hands a newly created object (count 1) to a TRef without adding a reference.
template <class T>
TRef<T> adopt(T* created) noexcept;

template <class T>
class TRef
{
public:
    TRef() noexcept = default;
    TRef(std::nullptr_t) noexcept {}
    /// Retains the object: a raw pointer names an object somebody else owns.
    explicit TRef(T* object) noexcept : m_object(object)
    {
        if (m_object)
            m_object->retain();
    }
    TRef(const TRef& other) noexcept : TRef(other.m_object) {}
    TRef(TRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    TRef(const TRef<U>& other) noexcept : TRef(static_cast<T*>(other.get()))
    {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    TRef(TRef<U>&& other) noexcept : m_object(other.detach())
    {}
    ~TRef()
    {
        if (m_object)
            m_object->release();
    }

    TRef& operator=(TRef other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

    void reset() noexcept { TRef().swap(*this); }
    void swap(TRef& other) noexcept { std::swap(m_object, other.m_object); }
    /// Gives up the reference without releasing it; the caller takes it over.
    T* detach() noexcept { return std::exchange(m_object, nullptr); }

private:
    template <class U>
    friend TRef<U> adopt(U* created) noexcept;

    T* m_object = nullptr;
};

template <class T>
TRef<T> adopt(T* created) noexcept
{
    TRef<T> ref;
    ref.m_object = created;
    return ref;
}

} // namespace chf
