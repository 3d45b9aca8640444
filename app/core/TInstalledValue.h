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

} // namespace slx
