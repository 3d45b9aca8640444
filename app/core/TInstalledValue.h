// A value the start-up installs for the code below the application object, which reads it with
// a fallback of its own while none is installed (a test, a program without the application).
#pragma once

#include <optional>

namespace slx {

template <class T>
class TInstalledValue
{
public:
    /// The installed value; null while none is.
    static const T* Get()
    {
        const std::optional<T>& value = Slot();
        return value ? &*value : nullptr;
    }
    /// Copies the value; null removes it.
    static void Set(const T* value)
    {
        if (value)
            Slot() = *value;
        else
            Slot().reset();
    }

private:
    static std::optional<T>& Slot()
    {
        static std::optional<T> value;
        return value;
    }
};

/// An object installed by pointer, not owned: its installer keeps it until it removes it.
template <class T>
class TInstalledPointer
{
public:
    /// Null while none is installed.
    static T* Get() { return Slot(); }
    static void Set(T* object) { Slot() = object; }

private:
    static T*& Slot()
    {
        static T* object = nullptr;
        return object;
    }
};

} // namespace slx
