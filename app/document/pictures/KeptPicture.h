// Pictures kept as the bytes they came in (read from a container, inserted from a file,
// pasted, inside a text), decoded through the door where they are first used: a project's
// pictures take the memory of their pixels only once shown, and are written back and printed
// as they came.
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

#include <memory>
#include <string>

namespace slx {

/// Every element that shows the same kept bytes shares one.
struct KeptPicture
{
    std::shared_ptr<const std::string> bytes;
    /// The toolkit bitmap type it decodes as.
    int type = 0;
    /// The bitmap once decoded (KeptPictureBitmap): the elements showing the picture share
    /// its pixels.
    mutable wxBitmap decoded;
    /// How messages name it ("'image1.png' in 'cover.slxprj'"); empty for "the picture".
    wxString name;
    /// The extension it is written back under when its form is none the program reads (a
    /// stored entry named ".gif"); empty for its form's own.
    wxString extension;
    /// Why it cannot be shown, once a decode (or the read before) found so: its bytes are
    /// kept all the same, to be written back unchanged. Empty otherwise.
    mutable wxString failure;

    bool IsUnreadable() const { return !failure.empty(); }
};

/// The picture `data` of the toolkit bitmap type `type`, decoded (DecodePicture, which
/// throws as said there) and, for the forms that keep their bytes (PNG and JPEG), kept with
/// them; null when it does not decode. Pictures of other forms keep only their pixels,
/// `bytes` null.
std::shared_ptr<const KeptPicture> KeepPicture(std::string data, int type, const wxString& name);

/// The picture in the file `path` as KeepPicture keeps it; its form is told by its content.
/// Throws as LoadPictureFile.
std::shared_ptr<const KeptPicture> KeepPictureFile(const wxString& path);

/// How messages name a picture named `name`: "'picture'" for none.
wxString ShownPictureName(const wxString& name);

/// "The picture 'name' cannot be read: it is damaged.": why a picture that does not decode
/// is not shown.
wxString UnreadablePictureMessage(const wxString& name);

/// "The picture 'name' is not shown: reading it was cancelled.": why a picture whose decode
/// the user cancelled is not shown.
wxString CancelledPictureMessage(const wxString& name);

/// The pixels of a kept picture, decoded anew (RunDecodeWatched) and not kept; invalid when
/// there are no bytes or they do not decode, the picture is refused (beyond the limits) or
/// its decode is cancelled: `failure` then says why, and is logged once. Asked for while the
/// unwatched decode runner's decode is under way (events handled meanwhile draw or ask
/// again), it decodes nothing and leaves `failure` empty: the picture is decoded when asked
/// for after that.
wxImage DecodeKeptPicture(const KeptPicture& picture);

/// The bitmap of a kept picture, decoded (StoredPictureBitmap) when it is first asked for
/// and shared from then on; invalid as DecodeKeptPicture.
wxBitmap KeptPictureBitmap(const KeptPicture& picture);

} // namespace slx
