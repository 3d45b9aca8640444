#include "app/document/pictures/RememberedPictures.h"

#include "app/document/pictures/PictureDoor.h"
#include "app/document/pictures/PictureForms.h"

#include <functional>
#include <string_view>
#include <vector>

namespace slx {

namespace {

/// Size, colours and alpha of the picture.
size_t pixelHash(const wxImage& image)
{
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    size_t hash = std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(image.GetData()), pixels * 3));
    if (image.HasAlpha()) {
        hash ^= std::hash<std::string_view>()(
                    std::string_view(reinterpret_cast<const char*>(image.GetAlpha()), pixels))
            + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    }
    return hash ^ (static_cast<size_t>(image.GetWidth()) << 32 | image.GetHeight());
}

struct Remembered
{
    wxBitmap bitmap;
    size_t hash;
    EncodedPicture encoded;
};

/// Each entry holds one reference to its bitmap's data, and with it the bitmap's pixels;
/// entries whose data nobody else shares any more are dropped at every use.
std::vector<Remembered>& remembered()
{
    static std::vector<Remembered> entries;
    std::erase_if(entries, [](const Remembered& entry) {
        const wxObjectRefData* data = entry.bitmap.GetRefData();
        return !data || data->GetRefCount() <= 1;
    });
    return entries;
}

} // namespace

void RememberEncodedPicture(const wxBitmap& bitmap, const wxImage& image, EncodedPicture encoded)
{
    if (bitmap.IsOk() && image.IsOk())
        remembered().push_back({bitmap, pixelHash(image), std::move(encoded)});
}

wxBitmap StoredPictureBitmap(wxImage& image, int type, std::shared_ptr<const std::string> bytes)
{
    remembered();
    wxBitmap bitmap = MakePictureBitmap(image);
    const PictureForm* form = FindPictureForm(type);
    // Remembered by the pixels decoded, which the bitmap holds as they are: no copy of the
    // bitmap is made to be hashed.
    if (bytes && form && form->keepsBytes)
        RememberEncodedPicture(bitmap, image, {std::move(bytes), form->extension});
    image.Destroy();
    return bitmap;
}

const EncodedPicture* FindEncodedPicture(const wxBitmap& bitmap, const wxImage& image)
{
    if (!bitmap.IsOk() || !image.IsOk())
        return nullptr;
    for (const Remembered& entry : remembered()) {
        if (entry.bitmap.IsSameAs(bitmap) && entry.hash == pixelHash(image))
            return &entry.encoded;
    }
    return nullptr;
}

} // namespace slx
