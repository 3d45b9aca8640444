// Pictures as they are stored in containers: the size cap checked from the file header
// before decoding, and the encoded bytes of read pictures, so that an unchanged picture is
// written back byte for byte instead of being encoded again.
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

#include <cstddef>
#include <string>

namespace slx {

/// Pictures above this many pixels are refused before they are decoded.
constexpr long long kMaxPicturePixels = 100'000'000;

/// Throws wxutil::CWXError naming `what` when the PNG, JPEG or BMP header announces more
/// than kMaxPicturePixels pixels. Data of other forms passes; their decoders check it.
void CheckPictureSize(const void* data, size_t size, const wxString& what);

/// Decodes PNG, JPEG or BMP data of the toolkit bitmap type `type` after checking its size;
/// an invalid image when it does not decode. Image handlers are registered on first use.
wxImage DecodePicture(const std::string& data, int type, const wxString& what);

struct EncodedPicture
{
    std::string bytes;
    /// "png" or "jpg".
    wxString extension;
};

/// Remembers the bytes `bitmap` was decoded from (as `image`). The memory lives as long as
/// some copy of the bitmap shares its data; changing a copy unshares it.
void RememberEncodedPicture(const wxBitmap& bitmap, const wxImage& image, EncodedPicture encoded);
/// The bytes `bitmap` was decoded from when it still shares that data and `image`, its
/// conversion, holds the same pixels; null otherwise.
const EncodedPicture* FindEncodedPicture(const wxBitmap& bitmap, const wxImage& image);

} // namespace slx
