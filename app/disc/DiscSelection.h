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
/// reported with the group that grants access. The entry after the drives lets the user
/// choose a disc image or folder, which is then read like a drive's disc; one that cannot be
/// read is reported with its path. Null when the user cancels or nothing readable was chosen.
tovu::P<CAnvilDisc> SelectDisc(const tovu::P<CAnvil>& session, wxWindow* parent);

} // namespace slx
