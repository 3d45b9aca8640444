// The TIFF reader: libtiff over the bytes in memory, the first directory decoded a strip or
// a tile at a time under the watch, each bounded in memory; any error libtiff reports is
// damage.
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/PictureLimits.h"
#include "app/document/pictures/ReaderSupport.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>
#include <vector>

#include <tiffio.h>

namespace slx {

namespace {

tsize_t tiffRead(thandle_t handle, tdata_t buffer, tsize_t count)
{
    auto* memory = static_cast<MemoryInput*>(handle);
    // A read that fails once the watch's check threw makes libtiff give up on its own.
    if (memory->stopped && !ReadMayGoOn(*memory->stopped))
        return 0;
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

/// The first directory of a TIFF in memory, opened by libtiff with its allocations bounded
/// by kMaxDecoderMemory and its messages kept from the process (an error sets `failed`).
class CTiffFile
{
public:
    CTiffFile(const unsigned char* data, size_t size, std::exception_ptr* stopped = nullptr)
        : m_input{data, size, 0, stopped}
    {
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxDecoderMemory));
        TIFFOpenOptionsSetErrorHandlerExtR(options, onError, this);
        TIFFOpenOptionsSetWarningHandlerExtR(options, onWarning, this);
        m_tiff = TIFFClientOpenExt("picture", "rm", &m_input, tiffRead, tiffWrite, tiffSeek,
                                   tiffClose, tiffSize, tiffMap, tiffUnmap, options);
        TIFFOpenOptionsFree(options);
    }
    CTiffFile(const CTiffFile&) = delete;
    CTiffFile& operator=(const CTiffFile&) = delete;
    ~CTiffFile()
    {
        if (m_tiff)
            TIFFClose(m_tiff);
    }

    TIFF* get() const { return m_tiff; }
    PictureSize Size() const
    {
        uint32_t width = 0;
        uint32_t height = 0;
        if (!m_tiff || TIFFGetField(m_tiff, TIFFTAG_IMAGEWIDTH, &width) != 1
            || TIFFGetField(m_tiff, TIFFTAG_IMAGELENGTH, &height) != 1)
            return {};
        return {width, height};
    }
    /// The rows of a strip, or the size of a tile, as the directory gives them; false when
    /// it gives none.
    bool Piece(uint32_t& width, uint32_t& height) const
    {
        const PictureSize size = Size();
        if (size.width <= 0)
            return false;
        if (TIFFIsTiled(m_tiff))
            return TIFFGetField(m_tiff, TIFFTAG_TILEWIDTH, &width) == 1
                && TIFFGetField(m_tiff, TIFFTAG_TILELENGTH, &height) == 1 && width > 0
                && height > 0;
        uint32_t rows = 0;
        width = static_cast<uint32_t>(size.width);
        if (TIFFGetFieldDefaulted(m_tiff, TIFFTAG_ROWSPERSTRIP, &rows) != 1 || rows == 0)
            return false;
        height = std::min<uint32_t>(rows, static_cast<uint32_t>(size.height));
        return true;
    }

    bool failed = false;

private:
    static int onError(TIFF*, void* file, const char*, const char*, va_list)
    {
        static_cast<CTiffFile*>(file)->failed = true;
        return 1;
    }
    static int onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

    MemoryInput m_input;
    TIFF* m_tiff = nullptr;
};

/// The first directory's size, by the decoder's own library.
PictureSize tiffSize(const unsigned char* data, size_t size)
{
    return CTiffFile(data, size).Size();
}

/// The memory a strip or tile takes on its way: libtiff's decoded piece and the piece as
/// 4 bytes a pixel.
uint64_t tiffMemory(const unsigned char* data, size_t size)
{
    const CTiffFile file(data, size);
    uint32_t width = 0;
    uint32_t height = 0;
    if (!file.get() || !file.Piece(width, height))
        return 0;
    const tmsize_t piece =
        TIFFIsTiled(file.get()) ? TIFFTileSize(file.get()) : TIFFVStripSize(file.get(), height);
    return uint64_t(width) * height * 4 + static_cast<uint64_t>(std::max<tmsize_t>(piece, 0));
}

/// The picture decoded a strip or a tile at a time (libtiff's RGBA reading of every
/// photometric form it knows), with an alpha channel only when some pixel is not opaque;
/// invalid for damage, an error libtiff reports included. Throws what the watch threw.
wxImage decodeTiff(const PictureRequest& request)
{
    std::exception_ptr stopped;
    CTiffFile file(reinterpret_cast<const unsigned char*>(request.bytes.data()),
                   request.bytes.size(), &stopped);
    const PictureSize size = file.Size();
    uint32_t pieceWidth = 0;
    uint32_t pieceHeight = 0;
    char why[1024];
    if (!file.get() || size.width <= 0 || size.height <= 0 || !file.Piece(pieceWidth, pieceHeight)
        || !TIFFRGBAImageOK(file.get(), why)) {
        if (stopped)
            std::rethrow_exception(stopped);
        return wxImage();
    }
    const auto width = static_cast<uint32_t>(size.width);
    const auto height = static_cast<uint32_t>(size.height);
    wxImage image(static_cast<int>(width), static_cast<int>(height), false);
    if (!image.IsOk())
        return wxImage();
    image.SetAlpha();
    std::vector<uint32_t> raster(size_t(pieceWidth) * pieceHeight);
    const bool tiled = TIFFIsTiled(file.get());
    bool opaque = true;
    // A piece comes with its lowest row first.
    const auto place = [&](uint32_t left, uint32_t top, uint32_t columns, uint32_t rows) {
        for (uint32_t y = 0; y < rows && top + y < height; ++y) {
            const uint32_t* from = raster.data() + size_t(rows - 1 - y) * pieceWidth;
            unsigned char* rgb = image.GetData() + (size_t(top + y) * width + left) * 3;
            unsigned char* alpha = image.GetAlpha() + size_t(top + y) * width + left;
            for (uint32_t x = 0; x < columns && left + x < width; ++x, rgb += 3) {
                rgb[0] = static_cast<unsigned char>(TIFFGetR(from[x]));
                rgb[1] = static_cast<unsigned char>(TIFFGetG(from[x]));
                rgb[2] = static_cast<unsigned char>(TIFFGetB(from[x]));
                alpha[x] = static_cast<unsigned char>(TIFFGetA(from[x]));
                opaque = opaque && alpha[x] == 0xff;
            }
        }
    };
    bool read = true;
    for (uint32_t top = 0; read && top < height; top += pieceHeight) {
        for (uint32_t left = 0; read && left < width; left += tiled ? pieceWidth : width) {
            CDecodeWatch::Check();
            if (tiled) {
                read = TIFFReadRGBATileExt(file.get(), left, top, raster.data(), 1) == 1;
                place(left, top, pieceWidth, pieceHeight);
            } else {
                read = TIFFReadRGBAStripExt(file.get(), top, raster.data(), 1) == 1;
                place(0, top, width, std::min(pieceHeight, height - top));
            }
        }
    }
    if (stopped)
        std::rethrow_exception(stopped);
    if (!read || file.failed)
        return wxImage();
    if (opaque)
        image.ClearAlpha();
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
    .clipboardFormat = wxDF_INVALID,
    .toolkitHandler = []() -> wxImageHandler* { return new wxTIFFHandler; },
    .keepsBytes = false,
    .inContainers = false,
    .readsReduced = false,
    .startsAs = startsAsTiff,
    .readSize = tiffSize,
    .workingMemory = tiffMemory,
    .checkLimits = nullptr,
    .decode = decodeTiff,
    .decodes = nullptr,
    .printsAsBytes = nullptr,
};

} // namespace slx
