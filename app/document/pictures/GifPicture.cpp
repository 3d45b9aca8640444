// The GIF reader: giflib over the bytes in memory, which decodes the first picture of the
// file (the toolkit's GIF decoder is not safe on hostile files).
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/ReaderSupport.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string_view>
#include <vector>

#include <gif_lib.h>

namespace slx {

namespace {

int onGifRead(GifFileType* gif, GifByteType* out, int length)
{
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    if (input->stopped && !ReadMayGoOn(*input->stopped))
        return 0;
    const uint64_t n = std::min<uint64_t>(std::max(length, 0), input->size - input->at);
    std::memcpy(out, input->data + input->at, n);
    input->at += n;
    return static_cast<int>(n);
}

/// A GIF opened by giflib over bytes in memory, read up to the descriptor of its first
/// picture: the one picture a design takes from the file. Later pictures are not read.
class CGifReader
{
public:
    /// Its reads are watched (readMayGoOn) when `stopped` is given.
    CGifReader(const unsigned char* data, size_t size, std::exception_ptr* stopped = nullptr)
        : m_input{data, size, 0, stopped}
    {
        int error = 0;
        m_gif = DGifOpen(&m_input, onGifRead, &error);
        m_ok = m_gif != nullptr && readToFirstPicture();
    }
    CGifReader(const CGifReader&) = delete;
    CGifReader& operator=(const CGifReader&) = delete;
    ~CGifReader()
    {
        if (m_gif)
            DGifCloseFile(m_gif, nullptr);
    }

    /// Whether the records up to the first picture's descriptor could be read.
    bool IsOk() const { return m_ok; }
    PictureSize Size() const { return {m_gif->Image.Width, m_gif->Image.Height}; }

    /// Decodes the first picture into `image`, which is Size() large; transparent pixels
    /// get an alpha of 0. False when its data or colours are damaged.
    bool Decode(wxImage& image)
    {
        const ColorMapObject* colours =
            m_gif->Image.ColorMap ? m_gif->Image.ColorMap : m_gif->SColorMap;
        if (!colours || colours->ColorCount <= 0)
            return false;
        const int width = m_gif->Image.Width;
        const int height = m_gif->Image.Height;
        const bool transparent = m_transparent >= 0 && m_transparent < colours->ColorCount;
        if (transparent)
            image.SetAlpha();
        std::vector<GifPixelType> line(static_cast<size_t>(width));
        // Interlaced pictures store every eighth row from 0, then from 4, every fourth from 2
        // and every second from 1.
        static const int firstRow[4] = {0, 4, 2, 1};
        static const int rowStep[4] = {8, 8, 4, 2};
        const int passes = m_gif->Image.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const int first = passes == 1 ? 0 : firstRow[pass];
            const int step = passes == 1 ? 1 : rowStep[pass];
            for (int y = first; y < height; y += step) {
                if (DGifGetLine(m_gif, line.data(), width) == GIF_ERROR)
                    return false;
                unsigned char* rgb = image.GetData() + size_t(y) * size_t(width) * 3;
                unsigned char* alpha =
                    transparent ? image.GetAlpha() + size_t(y) * size_t(width) : nullptr;
                for (int x = 0; x < width; ++x) {
                    const int index = line[size_t(x)];
                    // An index past the colour table shows its first colour.
                    const GifColorType& colour =
                        colours->Colors[index < colours->ColorCount ? index : 0];
                    rgb[0] = colour.Red;
                    rgb[1] = colour.Green;
                    rgb[2] = colour.Blue;
                    rgb += 3;
                    if (alpha)
                        *alpha++ = index == m_transparent ? 0 : 255;
                }
            }
        }
        return true;
    }

private:
    bool readToFirstPicture()
    {
        for (;;) {
            GifRecordType record = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(m_gif, &record) == GIF_ERROR)
                return false;
            if (record == IMAGE_DESC_RECORD_TYPE)
                return DGifGetImageDesc(m_gif) == GIF_OK;
            if (record != EXTENSION_RECORD_TYPE)
                return false;
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(m_gif, &code, &block) == GIF_ERROR)
                return false;
            // The graphics control before a picture names its transparent colour.
            GraphicsControlBlock control{};
            if (code == GRAPHICS_EXT_FUNC_CODE && block
                && DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                m_transparent = control.TransparentColor;
            while (block) {
                if (DGifGetExtensionNext(m_gif, &block) == GIF_ERROR)
                    return false;
            }
        }
    }

    MemoryInput m_input;
    GifFileType* m_gif = nullptr;
    bool m_ok = false;
    int m_transparent = NO_TRANSPARENT_COLOR;
};

/// The first picture's size, read by the decoder's own library as it reads it to decode.
PictureSize gifSize(const unsigned char* data, size_t size)
{
    const CGifReader gif(data, size);
    return gif.IsOk() ? gif.Size() : PictureSize{};
}

/// The first picture of a GIF, decoded by giflib; invalid when it does not decode. Throws
/// what stopped the decode.
wxImage decodeGif(const PictureRequest& request)
{
    std::exception_ptr stopped;
    CGifReader gif(reinterpret_cast<const unsigned char*>(request.bytes.data()),
                   request.bytes.size(), &stopped);
    wxImage image;
    if (gif.IsOk()) {
        const PictureSize size = gif.Size();
        image.Create(static_cast<int>(size.width), static_cast<int>(size.height), false);
        if (image.IsOk() && !gif.Decode(image))
            image.Destroy();
    }
    if (stopped)
        std::rethrow_exception(stopped);
    return image;
}

bool startsAsGif(std::string_view data)
{
    return data.starts_with("GIF87a") || data.starts_with("GIF89a");
}

} // namespace

extern const PictureForm kGifForm{
    .type = wxBITMAP_TYPE_GIF,
    .name = "GIF",
    .extension = "gif",
    .mimeType = "image/gif",
    .clipboardFormat = wxDF_INVALID,
    .toolkitHandler = []() -> wxImageHandler* { return new wxGIFHandler; },
    .keepsBytes = false,
    .inContainers = false,
    .readsReduced = false,
    .startsAs = startsAsGif,
    .readSize = gifSize,
    .workingMemory = nullptr,
    .checkLimits = nullptr,
    .decode = decodeGif,
    .decodes = nullptr,
    .printsAsBytes = nullptr,
};

} // namespace slx
