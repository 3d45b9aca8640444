// Implements IUnknown for an interface object of one or more interfaces over CQvInterfacedObject.
#pragma once

#include "tools/common/CQvInterfacedObject.h"

#include <unknwn.h>

#include <string>

namespace qv {

/// Each interface names its identifier as the static member `kIid`.
template <typename First, typename... Others>
class TQvInterfaced : public CQvInterfacedObject, public First, public Others...
{
public:
    // The result is set to null before the search, so a caller never keeps an old pointer after
    // E_NOINTERFACE.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) noexcept override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        // IUnknown is answered through the first interface each time, since COM tells objects
        // apart by comparing their IUnknown pointers.
        if (IsEqualGUID(iid, IID_IUnknown))
            *object = static_cast<First*>(this);
        else
            (void)(offer<First>(iid, object) || ... || offer<Others>(iid, object));
        if (*object == nullptr)
            return E_NOINTERFACE;
        // The caller owns this reference and gives it back with Release.
        addReference();
        return S_OK;
    }
    // The interfaces share the one count of the base object.
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return addReference(); }
    ULONG STDMETHODCALLTYPE Release() noexcept override { return releaseReference(); }

protected:
    explicit TQvInterfaced(std::wstring className) : CQvInterfacedObject(std::move(className)) {}

private:
    // The cast moves the pointer to that interface's own part of the object, which void** could
    // not do later. Returning true stops the search through the remaining interfaces.
    template <typename Interface>
    bool offer(REFIID iid, void** object) noexcept
    {
        if (!IsEqualGUID(iid, Interface::kIid))
            return false;
        *object = static_cast<Interface*>(this);
        return true;
    }
};

} // namespace qv
