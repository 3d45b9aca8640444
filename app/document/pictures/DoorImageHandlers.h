// The toolkit's image handlers with their decoders replaced by the door: whatever the toolkit
// decodes on its own (a picture object of its rich-text control, a bitmap it takes from the
// clipboard, a picture loaded by type) passes the program's readers and limits too.
#pragma once

namespace slx {

/// Replaces the handlers of the forms the door reads (PNG, JPEG, BMP, GIF, TIFF) by handlers
/// that decode through DecodePicture and encode as the toolkit's do, and the handlers of
/// forms received pictures are never read in (PNM, PCX, IFF, TGA) by handlers that refuse to
/// decode; the icon, cursor and XPM handlers, which read the program's own resources, stay.
/// A decode that fails, is refused or is cancelled loads nothing (and logs why); nothing is
/// thrown into the toolkit. The toolkit owns the handlers; call once at start, before the
/// toolkit's own handlers are added (they are then not added again) or after.
void InstallPictureDoorHandlers();

/// Puts the toolkit's own handlers back (for tests).
void RemovePictureDoorHandlers();

} // namespace slx
