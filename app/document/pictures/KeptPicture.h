// Pictures kept as the bytes they came in (read from a container, inserted from a file,
// pasted, inside a text), decoded through the door where they are first used: a project's
// pictures take the memory of their pixels only once shown, at the size they are shown, and
// are written back and printed as they came.
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

#include <memory>
#include <string>

namespace slx {

/// Every element that shows the same kept bytes shares one.
struct KeptPicture : std::enable_shared_from_this<KeptPicture>
{
    std::shared_ptr<const std::string> bytes;
    /// The toolkit bitmap type it decodes as.
    int type = 0;
    /// The picture as shown (ShownKeptPicture), shared by the elements showing it: of a
    /// picture kept with its bytes, decoded at 1/`shownReduction` of its size for the
    /// largest place it was drawn over; of one kept without, its whole pixels.
    mutable wxBitmap shown;
    mutable unsigned shownReduction = 1;
    /// How messages name it ("'image1.png' in 'cover.slxprj'"); empty for "the picture".
    wxString name;
    /// The extension it is written back under when its form is none the program reads (a
    /// stored entry named ".gif"); empty for its form's own.
    wxString extension;
    /// Why it cannot be shown, once a decode (or the read before) found so: its bytes are
    /// kept all the same, to be written back unchanged. Empty otherwise.
    mutable wxString failure;

    /// Whether a paint put off its decode (ShownKeptPicture) and it has not run yet.
    mutable bool decodePutOff = false;

    /// Its size in pixels once read (KeptPictureSize); 0 x 0 before.
    mutable wxSize size{0, 0};

    bool IsUnreadable() const { return !failure.empty(); }
};

/// The picture `data` of the toolkit bitmap type `type`: for the forms that keep their
/// bytes (PNG and JPEG), kept with them once found to decode (PictureDecodes, no pixels
/// kept); pictures of other forms are decoded (DecodePicture) and keep only their pixels,
/// `bytes` null. Null when it does not decode; throws as those functions.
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

/// The picture's size in pixels: its header's for a picture kept with its bytes, its
/// bitmap's for one without; wxDefaultSize when neither gives one.
wxSize KeptPictureSize(const KeptPicture& picture);

/// The pixels of a kept picture, decoded anew (RunDecodeWatched) at 1/`reduction` of its
/// size (DecodePicture) and not kept; invalid when there are no bytes or they do not decode,
/// the picture is refused (beyond the limits) or its decode is cancelled: `failure` then says why, and is logged once. Asked for while the
/// unwatched decode runner's decode is under way (events handled meanwhile draw or ask
/// again), it decodes nothing and leaves `failure` empty: the picture is decoded when asked
/// for after that.
wxImage DecodeKeptPicture(const KeptPicture& picture, unsigned reduction = 1);

/// The picture to be drawn over `drawn` device pixels (in its own orientation): `shown`
/// when it has pixels enough, else the picture decoded at PictureReductionFor `drawn`
/// (DecodeKeptPicture), which replaces it; `shown` as it was while the picture cannot be
/// decoded now, invalid when there is none or it does not decode.
wxBitmap ShownKeptPicture(const KeptPicture& picture, const wxSize& drawn);

/// The whole picture, decoded for the caller alone (for what needs every pixel: a copy to
/// another program, a picture encoded anew) and let go with its last copy; for a picture
/// kept without bytes, its pixels. Invalid as DecodeKeptPicture.
wxBitmap WholeKeptPicture(const KeptPicture& picture);

} // namespace slx
