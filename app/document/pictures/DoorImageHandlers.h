// The toolkit's image handlers with their decoders replaced by the door: a picture the toolkit
// decodes through its image class (a picture loaded by type, a picture object of its rich-text
// control) passes the program's readers and limits too. A bitmap the toolkit loads from a file
// on its own (wxBitmap's file constructor and LoadFile) is decoded by gdk-pixbuf and meets no
// handler: no library but the door asks for one, the skin's own pictures aside
// (scripts/check-picture-door.py).
#pragma once

namespace slx {

/// Replaces the toolkit's handler of each form the door reads (PictureForms.h: each row's
/// `toolkitHandler`) by one that decodes through DecodePicture and encodes through the
/// toolkit's, and the handlers of forms received pictures are never read in (PNM, PCX, IFF,
/// TGA) by ones that decode nothing; the icon, cursor and XPM handlers, which read the
/// program's own resources, stay. A decode that fails, is refused or is cancelled loads
/// nothing (and logs why); nothing is thrown into the toolkit. The toolkit owns the
/// handlers. Call once at start, before the toolkit's own handlers are added or after: each
/// form has one handler either way, and a handler added later for a form already handled is
/// not added.
void InstallPictureDoorHandlers();

/// Puts the toolkit's own handlers back in place of the door's (for tests).
void RemovePictureDoorHandlers();

} // namespace slx
