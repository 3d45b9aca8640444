// Pictures as they are stored in containers: the size cap checked from the file header
// before decoding, and the encoded bytes of read pictures, so that an unchanged picture is
// written back byte for byte instead of being encoded again.
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <string>

namespace slx {

/// Pictures beyond these limits are refused before they are decoded, wherever they come
/// from (a file, an archive, a rich text): a 12000 x 9000 photograph passes.
constexpr long long kMaxPicturePixels = 120'000'000;
constexpr int kMaxPictureSide = 30000;

/// The size that the decoder of the toolkit bitmap type `type` (PNG, JPEG, BMP, GIF or TIFF)
/// takes from the header of `data`; wxDefaultSize when the header cannot be read or the
/// type is another. Of a GIF only the first picture is read and counts. A BMP header is
/// read as the toolkit's decoder reads it, and cannot be read where that decoder refuses
/// it or would fail on it.
wxSize ReadPictureHeader(const void* data, size_t size, int type);

/// The size that the decoder of the toolkit bitmap type `type` takes from the header of
/// `data` and allocates. PNG, JPEG, BMP, GIF and TIFF are known. Throws wxutil::CWXError
/// naming the picture as `name` (quoted) when the type is another, the header cannot be
/// read, or the size is beyond kMaxPicturePixels or kMaxPictureSide.
wxSize CheckPictureSize(const void* data, size_t size, int type, const wxString& name);

/// Throws wxutil::CWXError naming the picture as `name` (quoted) when `size` is beyond
/// kMaxPicturePixels or kMaxPictureSide: for pictures that arrive decoded (the clipboard).
void CheckPictureDimensions(const wxSize& size, const wxString& name);

/// Decodes `data` as the toolkit bitmap type `type` after CheckPictureSize, which throws as
/// said there; an invalid image when it does not decode. Image handlers are registered on
/// first use. A GIF gives its first picture, decoded by giflib, with an alpha channel when
/// it has a transparent colour. A BMP of fewer than 16 bits a pixel whose pixel data would
/// lead the toolkit's decoder past its row, the picture or the palette does not decode.
wxImage DecodePicture(const std::string& data, int type, const wxString& name);

/// Whether `data` decodes as DecodePicture decodes it, after CheckPictureSize, which throws
/// as said there. JPEG and PNG pictures are run through their decoders a row at a time and
/// keep no pixels (a JPEG at an eighth of its size); other types are decoded whole.
bool PictureDecodes(const std::string& data, int type, const wxString& name);

/// The picture in the file `path`: PNG, JPEG, BMP, GIF or TIFF, told by its content. Throws
/// wxutil::CWXError naming the file when it cannot be read (a FIFO, no regular file, too
/// large), is in none of those forms, or as DecodePicture; an invalid image when it does
/// not decode.
wxImage LoadPictureFile(const wxString& path);

struct EncodedPicture
{
    std::shared_ptr<const std::string> bytes;
    /// "png" or "jpg".
    wxString extension;
};

/// A picture read from a container and found to decode, kept as its encoded bytes until it
/// is first used: a project's pictures take the memory of their pixels only once shown.
/// Every element that names the same stored picture shares one.
struct CheckedPicture
{
    std::shared_ptr<const std::string> bytes;
    /// The toolkit bitmap type it decodes as.
    int type = 0;
    /// The bitmap once decoded (DecodeCheckedPicture): the elements showing the picture
    /// share its pixels.
    mutable wxBitmap decoded;
};

/// The bitmap of `image`, decoded from `bytes` of the toolkit bitmap type `type`; for PNG and
/// JPEG the bytes are remembered (RememberEncodedPicture).
wxBitmap StoredPictureBitmap(const wxImage& image, int type,
                             std::shared_ptr<const std::string> bytes);

/// The bitmap of a checked picture, decoded (StoredPictureBitmap) when it is first asked for
/// and shared from then on; invalid should it no longer decode.
wxBitmap DecodeCheckedPicture(const CheckedPicture& picture);

/// Remembers the bytes `bitmap` was decoded from (as `image`). The memory lives as long as
/// some copy of the bitmap shares its data; changing a copy unshares it.
void RememberEncodedPicture(const wxBitmap& bitmap, const wxImage& image, EncodedPicture encoded);
/// The bytes `bitmap` was decoded from when it still shares that data and `image`, its
/// conversion, holds the same pixels; null otherwise.
const EncodedPicture* FindEncodedPicture(const wxBitmap& bitmap, const wxImage& image);

} // namespace slx
