// What the content page asks of the window it lives in to read a disc: a drive chosen by the
// user and the disc in it opened.
#pragma once

#include "app/disc/CAnvil.h"
#include "app/disc/CAnvilDisc.h"

#include "framework/core/P.h"

namespace slx {

/// Implemented by the main-window controller; a page whose owner does not implement it
/// selects the disc over its own top-level window.
class IDiscSelector
{
public:
    /// The opened disc of the drive the user chose; null when the user cancelled.
    virtual tovu::P<CAnvilDisc> SelectDisc(const tovu::P<CAnvil>& session) = 0;

protected:
    ~IDiscSelector() = default;
};

} // namespace slx
