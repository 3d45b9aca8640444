// The main window's disc selection: pick a drive, then open the disc in it.
#pragma once

#include "app/disc/CAnvil.h"
#include "app/disc/CAnvilDisc.h"

#include "framework/core/P.h"

class wxWindow;

namespace slx {

/// Lists the drives when they are not listed yet (busy cursor), shows the drive dialog over
/// `parent` and opens the chosen drive's disc; while the drive holds no disc the user is
/// asked to insert one (OK tries again, Cancel gives up). A drive the user may not read is
/// reported with the group that grants access. Null when the user cancels or the drive
/// cannot be read.
tovu::P<CAnvilDisc> SelectDisc(const tovu::P<CAnvil>& session, wxWindow* parent);

} // namespace slx
