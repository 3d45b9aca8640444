// Base class of framework objects: one count, one IBase, a default description.
#pragma once

#include "framework/core/CReferencable.h"
#include "framework/core/IBase.h"

namespace tovu {

class CObject : public CReferencable, public virtual IBase
{
public:
    void retain() const override;
    void release() const override;
    /// Accepts every cast and names neither redirect nor aggregates.
    bool queryCast(const std::type_info& target, IBase*& redirect,
                   const CCastAggregate*& aggregates) const override;
    /// "class <namespaces::Name> object" for the dynamic class.
    String toString() const override;

protected:
    CObject() noexcept = default;
    CObject(const CObject& other) noexcept = default;
    CObject& operator=(const CObject& other) noexcept = default;
    ~CObject() override;
};

/// The run-time type name in the form "class ns::Name".
String getTypeName(const std::type_info& type);

} // namespace tovu
