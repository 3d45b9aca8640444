// The library side of the plug-in protocol: matching the GUID string a caller passes to
// "GetInstance", and the library's objects that live until it is unloaded.
#pragma once

#include "tools/common/TQvRef.h"

#include <string_view>

namespace qv {

/// Whether `given` (untrusted, NUL-terminated) is `expected` ignoring ASCII case; null and
/// over-long strings are not.
bool isGuidString(const char* given, std::string_view expected) noexcept;

/// The library's one object of `Object`, created on the first request and held by `holder`
/// (a static of the library, dropped when it is unloaded). Throws what the constructor throws.
template <typename Object, typename Interface>
Interface* libraryObject(TQvRef<Interface>& holder)
{
    if (!holder)
        holder = TQvRef<Interface>(static_cast<Interface*>(new Object()));
    return holder.get();
}

} // namespace qv
