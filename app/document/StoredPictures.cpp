#include "app/document/StoredPictures.h"

#include "app/core/CWXError.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace slx {

namespace {

uint32_t bigEndian32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint32_t littleEndian32(const unsigned char* p)
{
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

/// Width times height from the header; -1 when the data is none of PNG, JPEG and BMP or
/// the header is cut short.
long long announcedPixels(const unsigned char* data, size_t size)
{
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= 24 && std::equal(png, png + 8, data))
        return static_cast<long long>(bigEndian32(data + 16)) * bigEndian32(data + 20);
    if (size >= 26 && data[0] == 'B' && data[1] == 'M') {
        const auto width = static_cast<int32_t>(littleEndian32(data + 18));
        const auto height = static_cast<int32_t>(littleEndian32(data + 22));
        return std::llabs(static_cast<long long>(width))
            * std::llabs(static_cast<long long>(height));
    }
    if (size >= 4 && data[0] == 0xff && data[1] == 0xd8) {
        // Walk the marker segments up to the first start-of-frame.
        size_t pos = 2;
        while (pos + 4 <= size) {
            if (data[pos] != 0xff)
                return -1;
            const unsigned char marker = data[pos + 1];
            if (marker == 0xff) {
                ++pos;
                continue;
            }
            const size_t length = size_t(data[pos + 2]) << 8 | data[pos + 3];
            const bool startOfFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4
                && marker != 0xc8 && marker != 0xcc;
            if (startOfFrame) {
                if (pos + 9 > size)
                    return -1;
                const long long height = data[pos + 5] << 8 | data[pos + 6];
                const long long width = data[pos + 7] << 8 | data[pos + 8];
                return width * height;
            }
            pos += 2 + length;
        }
    }
    return -1;
}

void ensureImageHandlers()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
        wxImage::AddHandler(new wxBMPHandler);
}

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

/// Each entry holds one reference to its bitmap's data; entries whose data nobody else
/// shares any more are dropped.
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

void CheckPictureSize(const void* data, size_t size, const wxString& what)
{
    const long long pixels = announcedPixels(static_cast<const unsigned char*>(data), size);
    if (pixels > kMaxPicturePixels) {
        throw wxutil::CWXError(
            wxString::Format("The picture '%s' is too large: %lld pixels (at most %lld).", what,
                             pixels, kMaxPicturePixels));
    }
}

wxImage DecodePicture(const std::string& data, int type, const wxString& what)
{
    CheckPictureSize(data.data(), data.size(), what);
    ensureImageHandlers();
    wxMemoryInputStream in(data.data(), data.size());
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(in, static_cast<wxBitmapType>(type)))
        return wxImage();
    return image;
}

void RememberEncodedPicture(const wxBitmap& bitmap, const wxImage& image, EncodedPicture encoded)
{
    if (bitmap.IsOk() && image.IsOk())
        remembered().push_back({bitmap, pixelHash(image), std::move(encoded)});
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
