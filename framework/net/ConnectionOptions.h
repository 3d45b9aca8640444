// The options every connection and dock factory takes after the address.
#pragma once

#include <cstdint>

namespace tovu::net {

struct ConnectionOptions
{
    /// Milliseconds the connection attempt may take; once over, transfers raise the
    /// time-out error. 0 leaves the limit to the system. Docks ignore it.
    int32_t timeout = 0;
    /// Sends small writes at once instead of gathering them. Docks give it to the
    /// connections they accept.
    bool noDelay = true;
};

} // namespace tovu::net
