// Fuzz target: reads any input as a picture of the form PICTURE_FORM names (png, jpeg, bmp,
// gif or tiff): the size check, the check at load without pixels, the full decode and a decode
// reduced as it reads must agree, and a decoded picture has the size the check read.
#include "tests/app/document/fuzz/FuzzToolkit.h"

#include "app/document/pictures/PictureDoor.h"

#include "app/core/CWXError.h"

#include <wx/image.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int g_type = wxBITMAP_TYPE_INVALID;

/// Pictures larger than this are checked but not decoded: a decode of the largest picture
/// a design takes lasts seconds.
constexpr long long kMaxDecodedPixels = 4'000'000;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    slx::fuzzing::StartToolkit(argc, argv);
    const char* form = std::getenv("PICTURE_FORM");
    const struct
    {
        const char* name;
        int type;
    } forms[] = {{"png", wxBITMAP_TYPE_PNG},
                 {"jpeg", wxBITMAP_TYPE_JPEG},
                 {"bmp", wxBITMAP_TYPE_BMP},
                 {"gif", wxBITMAP_TYPE_GIF},
                 {"tiff", wxBITMAP_TYPE_TIFF}};
    for (const auto& f : forms) {
        if (form && std::strcmp(form, f.name) == 0)
            g_type = f.type;
    }
    if (g_type == wxBITMAP_TYPE_INVALID)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const wxSize header = slx::ReadPictureHeader(bytes.data(), bytes.size(), g_type);
    wxSize checked;
    try {
        checked = slx::CheckPictureSize(bytes.data(), bytes.size(), g_type, "'fuzz'");
    } catch (const wxutil::CWXError&) {
        return 0;
    }
    if (checked != header)
        std::abort();
    if (static_cast<long long>(checked.x) * checked.y > kMaxDecodedPixels)
        return 0;
    const wxImage image = slx::DecodePicture(bytes, g_type, "'fuzz'");
    if (image.IsOk() && image.GetSize() != checked)
        std::abort();
    // The check at load keeps no pixels; it must refuse exactly what the decode refuses.
    if (slx::PictureDecodes(bytes, g_type, "'fuzz'") != image.IsOk())
        std::abort();
    // Shown smaller, the picture reads the same data into fewer pixels.
    constexpr unsigned kReduction = 4;
    const wxImage reduced = slx::DecodePicture(bytes, g_type, "'fuzz'", kReduction);
    if (reduced.IsOk() != image.IsOk()
        || (reduced.IsOk() && reduced.GetSize() != slx::ReducedPictureSize(checked, kReduction)))
        std::abort();
    return 0;
}
