// Interface casts that consult the object's cast hook first.
#pragma once

#include "framework/core/IBase.h"

#include <typeinfo>

namespace tovu {

namespace detail {

/// Raises CCastError for an object that cannot be cast to `target`.
[[noreturn]] void raiseCastError(const std::type_info& target, const IBase* object);

template <class T>
T* castStep(IBase* object, bool followRedirect)
{
    if (!object)
        return nullptr;
    IBase* redirect = nullptr;
    const CCastAggregate* aggregates = nullptr;
    if (!object->queryCast(typeid(T), redirect, aggregates))
        return nullptr;
    if (redirect && followRedirect)
        return castStep<T>(redirect, true);
    if (T* direct = dynamic_cast<T*>(object))
        return direct;
    for (const CCastAggregate* entry = aggregates; entry; entry = entry->next) {
        if (T* found = castStep<T>(entry->object, false))
            return found;
    }
    return nullptr;
}

} // namespace detail

/// The object seen through interface T, or null when it lacks T. Adds no reference.
template <class T>
T* cast(IBase* object, bool followRedirect = true)
{
    return detail::castStep<T>(object, followRedirect);
}

template <class T>
const T* cast(const IBase* object, bool followRedirect = true)
{
    return detail::castStep<T>(const_cast<IBase*>(object), followRedirect);
}

/// As cast, but a non-null object that lacks T raises CCastError; null gives null.
template <class T>
T* castOrThrow(IBase* object)
{
    if (!object)
        return nullptr;
    if (T* result = cast<T>(object))
        return result;
    detail::raiseCastError(typeid(T), object);
}

template <class T>
const T* castOrThrow(const IBase* object)
{
    return castOrThrow<T>(const_cast<IBase*>(object));
}

} // namespace tovu
