// The TIFF reader: the first directory's size read by libtiff, the pixels decoded by the
// toolkit's decoder through a watched stream.
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/CWatchedInputStream.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/ReaderSupport.h"

#include <wx/imagtiff.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

#include <tiffio.h>

namespace slx {

namespace {

tsize_t tiffRead(thandle_t handle, tdata_t buffer, tsize_t count)
{
    auto* memory = static_cast<MemoryInput*>(handle);
    const toff_t left = memory->at < memory->size ? memory->size - memory->at : 0;
    const toff_t n = std::min<toff_t>(left, static_cast<toff_t>(std::max<tsize_t>(count, 0)));
    std::memcpy(buffer, memory->data + memory->at, n);
    memory->at += n;
    return static_cast<tsize_t>(n);
}

tsize_t tiffWrite(thandle_t, tdata_t, tsize_t)
{
    return 0;
}

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* memory = static_cast<MemoryInput*>(handle);
    const toff_t base = whence == SEEK_CUR ? memory->at : whence == SEEK_END ? memory->size : 0;
    memory->at = base + offset;
    return memory->at;
}

int tiffClose(thandle_t)
{
    return 0;
}

toff_t tiffSize(thandle_t handle)
{
    return static_cast<MemoryInput*>(handle)->size;
}

int tiffMap(thandle_t, tdata_t*, toff_t*)
{
    return 0;
}

void tiffUnmap(thandle_t, tdata_t, toff_t) {}

/// The first directory, the one the decoder reads, by the decoder's own library.
PictureSize tiffSize(const unsigned char* data, size_t size)
{
    MemoryInput memory{data, size};
    const TIFFErrorHandler errors = TIFFSetErrorHandler(nullptr);
    const TIFFErrorHandler warnings = TIFFSetWarningHandler(nullptr);
    TIFF* tiff = TIFFClientOpen("picture", "rm", &memory, tiffRead, tiffWrite, tiffSeek, tiffClose,
                                tiffSize, tiffMap, tiffUnmap);
    PictureSize result;
    if (tiff) {
        uint32_t width = 0;
        uint32_t height = 0;
        if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) == 1
            && TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) == 1)
            result = {width, height};
        TIFFClose(tiff);
    }
    TIFFSetErrorHandler(errors);
    TIFFSetWarningHandler(warnings);
    return result;
}

wxImage decodeTiff(const PictureRequest& request)
{
    wxImage image;
    CWatchedInputStream in(request.bytes);
    {
        wxLogNull quiet;
        wxTIFFHandler().LoadFile(&image, in, false, -1);
    }
    if (in.stopped)
        std::rethrow_exception(in.stopped);
    return image;
}

bool startsAsTiff(std::string_view data)
{
    return data.starts_with(std::string_view("II*\0", 4))
        || data.starts_with(std::string_view("MM\0*", 4));
}

} // namespace

extern const PictureForm kTiffForm{
    .type = wxBITMAP_TYPE_TIFF,
    .name = "TIFF",
    .extension = "tif",
    .mimeType = "image/tiff",
    .keepsBytes = false,
    .startsAs = startsAsTiff,
    .readSize = tiffSize,
    .workingMemory = nullptr,
    .checkLimits = nullptr,
    .decode = decodeTiff,
    .decodes = nullptr,
};

} // namespace slx
