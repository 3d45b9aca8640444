// Pictures kept as the bytes they came in (read from a container, inserted from a file,
// pasted, inside a text), decoded through the door where they are first used: a project's
// pictures take the memory of their pixels only once shown, at the size they are shown, and
// are written back and printed as they came.
#pragma once

#include "app/document/pictures/PictureCost.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace slx {

/// A picture and what is known of it. Every element that shows the same kept picture shares
/// one; what it learns (its size, whether it decodes, its pixels as shown) it learns once for
/// all of them. A picture kept with its bytes is written back with them whatever was or was
/// not decoded of it; one kept without (made by Decoded from a form that does not keep its
/// bytes) is its pixels alone, encoded anew when saved.
class KeptPicture : public std::enable_shared_from_this<KeptPicture>
{
    /// Only the makers below make a picture.
    struct Made
    {
        explicit Made() = default;
    };

public:
    /// The picture `data` of the toolkit bitmap type `type`, brought in from outside (a file,
    /// another program's clipboard): of a form that keeps its bytes (PNG and JPEG), kept with
    /// them once found to decode, decoded at an eighth of its size (what checking every block
    /// of a JPEG costs) and that kept as the picture shown (GetShown); of another form decoded
    /// (DecodePicture, at the reduction that still covers kMaxKeptPictureSide each way, or
    /// further where its pixels would not fit beside its decoder's memory:
    /// PictureReductionWithin) and
    /// kept as its pixels alone. Null when it does not decode; throws as
    /// those functions (beyond the limits, a decode cancelled).
    static std::shared_ptr<const KeptPicture> Decoded(std::string data, int type,
                                                      const wxString& name);
    /// The picture in the file `path` as Decoded keeps it; its form is told by its content.
    /// Throws as ReadPictureFile and Decoded.
    static std::shared_ptr<const KeptPicture> DecodedFile(const wxString& path);
    /// The picture stored as the container entry `entry` (its form told by its extension,
    /// ContainerPictureType), named `name` in messages: kept with its bytes whatever they
    /// hold, to be written back as they came. Only its header is read: a picture in a form
    /// designs do not show, whose header cannot be read or which is beyond the limits
    /// (CheckPictureDemand) is unreadable from the start, saying why (logged); damage is found
    /// where it is first decoded, or checked (Decodes).
    static std::shared_ptr<const KeptPicture> Stored(std::shared_ptr<const std::string> bytes,
                                                     const wxString& entry, const wxString& name);
    /// The picture `bytes` of the toolkit bitmap type `type` inside a rich text, kept with its
    /// bytes once found to decode (watched: RunDecodeWatched), shown as Decoded keeps it. Throws
    /// wxutil::CWXError saying why it is not kept: beyond the limits, damaged
    /// (UnreadablePictureMessage) or its check cancelled (CancelledPictureMessage).
    static std::shared_ptr<const KeptPicture> InText(std::string bytes, int type,
                                                     const wxString& name);
    /// The pixels `image` encoded as a file stores a picture kept as its pixels
    /// (EncodePictureAnew) and kept as those bytes: shown, counted and saved as a picture kept
    /// with its bytes, its pixels let go. Null when it cannot be encoded.
    static std::shared_ptr<const KeptPicture> Encoded(const wxImage& image, const wxString& name);

    KeptPicture(Made, int type, const wxString& name);
    KeptPicture(const KeptPicture&) = delete;
    KeptPicture& operator=(const KeptPicture&) = delete;

    // What it is.

    /// The toolkit bitmap type it decodes as; 0 for a stored picture in a form designs do not
    /// show.
    int GetType() const { return m_type; }
    /// How messages name it ("'image1.png' in 'cover.slxprj'"); empty for "the picture".
    const wxString& GetName() const { return m_name; }
    /// Its bytes as they came; null for a picture kept as its pixels alone.
    const std::shared_ptr<const std::string>& GetBytes() const { return m_bytes; }
    /// The extension its bytes are written back under: its form's, else the one of the entry
    /// it was stored as, else "bin".
    wxString GetExtension() const;
    /// What reading its bytes back from a container counts (StoredPictureCost): nothing for a
    /// picture never decoded there (unreadable from the start), or one without bytes.
    const PictureCost& GetStoredCost() const { return m_storedCost; }
    /// A hash of its bytes, made once; 0 without bytes.
    size_t GetBytesHash() const;

    // What is known of it.

    /// Why it cannot be shown, once a decode (or its read, or its check) found so: its bytes
    /// are kept all the same, to be written back unchanged. Empty otherwise.
    const wxString& GetFailure() const { return m_failure; }
    bool IsUnreadable() const { return !m_failure.empty(); }
    /// Whether it is known to decode or not: a decode of it ran to its end (at any reduction
    /// every row, and every block of a JPEG, is read) or found it unreadable.
    bool IsChecked() const { return m_decodes || IsUnreadable(); }
    /// Whether it decodes, checked now (PictureDecodes, watched, no pixels kept) when not known
    /// yet: false when it does not (GetFailure then says why, logged once), and while it
    /// cannot be checked now (the unwatched decode runner's decode is under way). A picture
    /// kept as its pixels decodes.
    bool Decodes() const;
    /// Its size in pixels: its header's for a picture kept with its bytes, its bitmap's for one
    /// without; wxDefaultSize when neither gives one.
    wxSize GetSize() const;
    /// Whether its form's row says a printed page can carry its bytes as they stand, before
    /// anything is known of whether they decode.
    bool PrintsAsBytes() const;
    /// The MIME type a printed page takes its own bytes as: its form's where it prints as its
    /// bytes (PrintsAsBytes), once they decode (Decodes); null otherwise: the page takes its
    /// pixels, or nothing of a picture that does not decode.
    const char* GetPrintedType() const;

    // Its pixels.

    /// Its pixels, decoded anew (RunDecodeWatched) at 1/`reduction` of its size
    /// (DecodePicture) and not kept; invalid when there are no bytes or they do not decode,
    /// the picture is refused (beyond the limits) or its decode is cancelled: GetFailure then
    /// says why, and is logged once. Asked for while the unwatched decode runner's decode is
    /// under way (events handled meanwhile draw or ask again), it decodes nothing and leaves
    /// the failure empty: the picture is decoded when asked for after that.
    wxImage Decode(unsigned reduction = 1) const;
    /// Its pixels for a place of `place` pixels (in its own orientation, each side at least
    /// one): decoded at PictureReductionFor the place, or further where its pixels would not
    /// fit beside its decoder's memory (PictureReductionWithin), then scaled down by one
    /// factor (ScalePictureDown) to the least size that still covers the place, so that they
    /// keep its own shape to within a pixel: a page that carries its bytes beside them lays
    /// the bytes over that shape. Decode and scaling run under one watch; invalid as Decode.
    wxImage DecodeToCover(const wxSize& place) const;
    /// As DecodeToCover, but scaled down to the place itself, each side on its own (a page that
    /// takes the pixels alone, stretched over the place): a side the decode gives fewer pixels
    /// than the place keeps them.
    wxImage DecodeToFill(const wxSize& place) const;
    /// The picture to be drawn over `drawn` device pixels (in its own orientation): the one
    /// shown (GetShown) when it has pixels enough, else the picture decoded at
    /// PictureReductionFor `drawn`, or further where its pixels would not fit beside its
    /// decoder's memory (PictureReductionWithin; Decode), which replaces it; the one shown as
    /// it was while the picture cannot be decoded now (a paint puts a long decode off),
    /// invalid when there is none or it does not decode.
    wxBitmap Show(const wxSize& drawn) const;
    /// The picture as shown, shared by the elements showing it, without decoding: of a
    /// picture kept with its bytes, decoded at 1/`GetShownReduction` of its size for the
    /// largest place it was drawn over, or by its check as it came in (invalid before); of one
    /// kept without, its pixels.
    const wxBitmap& GetShown() const { return m_shown; }
    unsigned GetShownReduction() const { return m_shownReduction; }
    /// Whether a paint put off its decode (Show) and the decode has not run yet.
    bool IsDecodePutOff() const { return m_decodePutOff; }
    /// The whole picture, decoded for the caller alone (for what needs every pixel: a copy to
    /// another program, a picture encoded anew) and let go with its last copy; for a picture
    /// kept without bytes, its pixels. Invalid as Decode.
    wxBitmap Whole() const;

private:
    /// Keeps `bytes`, with what reading them back counts.
    void keepBytes(std::shared_ptr<const std::string> bytes);
    /// Keeps `image`, decoded to its end at 1/`reduction` of its size, as the picture shown.
    void keepShown(const wxImage& image, unsigned reduction);
    /// Records why it cannot be shown, and logs it.
    void fail(const wxString& why) const;
    /// Decode for `place` and scale down to it, in its shape (`keepShape`) or its own.
    wxImage decodeFor(const wxSize& place, bool keepShape) const;
    /// Decode at 1/`reduction`, then `then` on the pixels decoded, both under one watch.
    wxImage decode(unsigned reduction, const std::function<void(wxImage&)>& then) const;

    const int m_type;
    const wxString m_name;
    std::shared_ptr<const std::string> m_bytes;
    /// The extension of the entry it was stored as, for a form the program does not show.
    wxString m_storedExtension;
    PictureCost m_storedCost;

    mutable size_t m_bytesHash = 0;
    mutable wxString m_failure;
    /// A decode ran to its end.
    mutable bool m_decodes = false;
    mutable wxSize m_size{0, 0};
    mutable wxBitmap m_shown;
    mutable unsigned m_shownReduction = 1;
    /// A paint put off its decode (Show) and it has not run yet.
    mutable bool m_decodePutOff = false;
};

/// Encodes `image` into `bytes` (replacing what they held) as a file stores a picture kept as
/// its pixels: PNG where it has a mask or alpha or `pngOnly` asks for it (the clipboard's
/// form), else JPEG at the encoder's own quality; the very bytes the toolkit's encoder writes,
/// a row at a time under the watch (CDecodeWatch), whose exception passes out with `bytes`
/// emptied. Returns the toolkit bitmap type it was encoded as; wxBITMAP_TYPE_INVALID, `bytes`
/// empty, when it cannot be.
int EncodePictureAnew(const wxImage& image, bool pngOnly, std::string& bytes);

/// How messages name a picture named `name`: "'picture'" for none.
wxString ShownPictureName(const wxString& name);

/// "The picture 'name' cannot be read: it is damaged.": why a picture that does not decode
/// is not shown.
wxString UnreadablePictureMessage(const wxString& name);

/// "The picture 'name' is not shown: reading it was cancelled.": why a picture whose decode
/// the user cancelled is not shown.
wxString CancelledPictureMessage(const wxString& name);

} // namespace slx
