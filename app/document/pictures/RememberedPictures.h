// The encoded bytes of decoded pictures, remembered beside their bitmaps: a picture that
// reached a design as a bitmap (a theme's, a pasted one) is written back with the bytes it
// came in instead of being encoded again, for as long as the bitmap still holds its pixels.
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

#include <memory>
#include <string>

namespace slx {

struct EncodedPicture
{
    std::shared_ptr<const std::string> bytes;
    /// "png" or "jpg".
    wxString extension;
};

/// The bitmap of `image` (MakePictureBitmap, which the watch may stop), decoded from `bytes`
/// of the toolkit bitmap type `type`, which it lets go of once the bitmap holds its pixels;
/// for PNG and JPEG the bytes are remembered (RememberEncodedPicture). Remembered bitmaps
/// nobody else holds any more are let go before the new one takes their room.
wxBitmap StoredPictureBitmap(wxImage& image, int type, std::shared_ptr<const std::string> bytes);

/// Remembers the bytes `bitmap` was decoded from (as `image`, its pixels hashed as they
/// are). The memory lives as long as
/// some copy of the bitmap shares its data; changing a copy unshares it.
void RememberEncodedPicture(const wxBitmap& bitmap, const wxImage& image, EncodedPicture encoded);
/// The bytes `bitmap` was decoded from when it still shares that data and `image`, its
/// conversion, holds the same pixels; null otherwise.
const EncodedPicture* FindEncodedPicture(const wxBitmap& bitmap, const wxImage& image);

} // namespace slx
