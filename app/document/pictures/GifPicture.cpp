// The GIF reader: giflib over the bytes in memory, which decodes the first picture of the
// file (the toolkit's GIF decoder is not safe on hostile files).
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/CRowReducer.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/ReaderSupport.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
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
    bool Interlaced() const { return m_gif->Image.Interlace; }

    /// Decodes the first picture into `image` at 1/`reduction` of its size (CRowReducer);
    /// transparent pixels get an alpha of 0, which a whole picture keeps. False when its data or colours are damaged.
    /// Throws what the watch's check throws.
    bool Decode(unsigned reduction, wxImage& image)
    {
        const ColorMapObject* colours =
            m_gif->Image.ColorMap ? m_gif->Image.ColorMap : m_gif->SColorMap;
        if (!colours || colours->ColorCount <= 0)
            return false;
        const int width = m_gif->Image.Width;
        const int height = m_gif->Image.Height;
        const bool transparent = m_transparent >= 0 && m_transparent < colours->ColorCount;
        const size_t channels = transparent ? 4 : 3;
        const bool interlaced = m_gif->Image.Interlace;
        // Read whole, an interlaced picture's rows go straight to their places; reduced, its
        // even rows (the first three passes) are kept as read until the last pass brings the
        // odd ones in order, so that rows reach the reducer top-down.
        const bool inPlace = interlaced && reduction <= 1;
        CRowReducer reducer(image);
        if (inPlace) {
            if (!image.Create(width, height, false))
                return false;
            if (transparent)
                image.SetAlpha();
        } else if (!reducer.Start(wxSize(width, height), reduction, transparent)) {
            return false;
        }
        std::vector<GifPixelType> line(static_cast<size_t>(width));
        // Left unfilled until the passes fill them: no stretch goes over all of them at once.
        std::unique_ptr<GifPixelType[]> evenRows;
        if (interlaced && !inPlace) {
            evenRows.reset(new (std::nothrow) GifPixelType[size_t(height + 1) / 2 * size_t(width)]);
            if (!evenRows)
                return false;
        }
        std::vector<unsigned char> pixels(size_t(width) * channels);
        // The colours of a row of indices into `pixels`; an index past the colour table
        // shows its first colour.
        const auto colour = [&](const GifPixelType* indices) {
            unsigned char* out = pixels.data();
            for (int x = 0; x < width; ++x, out += channels) {
                const int index = indices[x];
                const GifColorType& c = colours->Colors[index < colours->ColorCount ? index : 0];
                out[0] = c.Red;
                out[1] = c.Green;
                out[2] = c.Blue;
                if (transparent)
                    out[3] = index == m_transparent ? 0 : 255;
            }
            return pixels.data();
        };
        const auto add = [&](const GifPixelType* indices) {
            const unsigned char* row = colour(indices);
            reducer.AddRow(row, channels, transparent ? row + 3 : nullptr, 4);
        };
        const auto place = [&](int y) {
            const unsigned char* row = colour(line.data());
            unsigned char* rgb = image.GetData() + size_t(y) * size_t(width) * 3;
            unsigned char* alpha =
                transparent ? image.GetAlpha() + size_t(y) * size_t(width) : nullptr;
            for (int x = 0; x < width; ++x, row += channels, rgb += 3) {
                std::memcpy(rgb, row, 3);
                if (alpha)
                    alpha[x] = row[3];
            }
        };
        // Interlaced pictures store every eighth row from 0, then from 4, every fourth from 2
        // and every second from 1.
        static const int firstRow[4] = {0, 4, 2, 1};
        static const int rowStep[4] = {8, 8, 4, 2};
        const int passes = interlaced ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const int first = interlaced ? firstRow[pass] : 0;
            const int step = interlaced ? rowStep[pass] : 1;
            for (int y = first; y < height; y += step) {
                CDecodeWatch::Check();
                GifPixelType* into = interlaced && !inPlace && y % 2 == 0
                    ? evenRows.get() + size_t(y / 2) * size_t(width)
                    : line.data();
                if (DGifGetLine(m_gif, into, width) == GIF_ERROR)
                    return false;
                if (inPlace) {
                    place(y);
                } else if (!interlaced) {
                    add(line.data());
                } else if (y % 2 == 1) {
                    add(evenRows.get() + size_t(y / 2) * size_t(width));
                    add(line.data());
                }
            }
        }
        // The last even row of an odd height has no odd row after it.
        if (interlaced && !inPlace && height % 2 == 1)
            add(evenRows.get() + size_t(height / 2) * size_t(width));
        // Whole, the picture keeps the alpha channel of its transparent colour; reduced, it
        // keeps it only where it shows, as a whole picture reduced would.
        if (reduction > 1)
            reducer.DropOpaqueAlpha();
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

/// The even rows of the interlaced first picture of `gif`, which a reduced decode keeps as
/// read, an index a pixel, until the last pass; 0 for another.
uint64_t gifEvenRows(const CGifReader& gif)
{
    if (!gif.IsOk() || !gif.Interlaced())
        return 0;
    const PictureSize picture = gif.Size();
    return uint64_t(picture.height + 1) / 2 * uint64_t(picture.width);
}

uint64_t gifReducedMemory(const unsigned char* data, size_t size)
{
    return gifEvenRows(CGifReader(data, size));
}

/// The first picture of a GIF, decoded by giflib at the request's reduction; invalid when
/// it does not decode or is not the one checked. Throws what stopped the decode.
wxImage decodeGif(const PictureRequest& request)
{
    std::exception_ptr stopped;
    CGifReader gif(reinterpret_cast<const unsigned char*>(request.bytes.data()),
                   request.bytes.size(), &stopped);
    wxImage image;
    const bool asChecked = gif.IsOk() && request.IsCheckedSize(gif.Size().width, gif.Size().height)
        && (request.reduction <= 1 || gifEvenRows(gif) <= request.workingMemory);
    if (asChecked && !gif.Decode(request.reduction, image))
        image.Destroy();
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
    .readsReduced = true,
    .startsAs = startsAsGif,
    .readSize = gifSize,
    .workingMemory = nullptr,
    .reducedWorkingMemory = gifReducedMemory,
    .mayGiveAlpha = nullptr,
    .checkLimits = nullptr,
    .decode = decodeGif,
    .decodes = nullptr,
    .printsAsBytes = nullptr,
    .encode = nullptr,
};

} // namespace slx
