// Root interface of every reference-counted framework object.
#pragma once

#include <typeinfo>

namespace tovu {

class String;
class IBase;

/// One entry of the singly linked list of aggregated objects a cast hook may name.
struct CCastAggregate
{
    IBase* object = nullptr;
    const CCastAggregate* next = nullptr;
};

/// Every framework interface derives from IBase virtually, so an object has one count.
class IBase
{
public:
    /// Adds one reference. Counts are plain integers: one thread at a time.
    virtual void retain() const = 0;
    /// Drops one reference; the last one destroys the object.
    virtual void release() const = 0;
    /// Cast hook consulted by tovu::cast before the language-level cast. Returning false
    /// refuses every cast; a redirect sends the cast to another object; aggregates are
    /// tried after the object itself.
    virtual bool queryCast(const std::type_info& target, IBase*& redirect,
                           const CCastAggregate*& aggregates) const = 0;
    /// A text that describes the object.
    virtual String toString() const = 0;

protected:
    virtual ~IBase() = default;
};

} // namespace tovu
