// The BMP reader: the header read as the toolkit's decoder reads it and every depth decoded
// here, a row at a time, to the image that decoder makes of a whole picture (but for bit
// fields, each scaled by its width, which it misreads unless 8 bits wide) or reduced as the
// rows come.
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/CRowReducer.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/ReaderSupport.h"

#include <wx/palette.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>
#include <vector>

namespace slx {

namespace {

/// The fields of a BMP file as the toolkit's decoder reads them, and where it starts to
/// read the pixels.
struct BmpHeader
{
    int32_t width = 0;
    /// Negative for rows stored top-down.
    int32_t height = 0;
    int bitsPerPixel = 0;
    uint32_t compression = 0;
    /// The palette entries the decoder reads; those below 16 bits a pixel have at least one.
    int64_t colours = 0;
    /// The byte the decoder reads the palette from.
    uint64_t palette = 0;
    /// The byte the decoder reads the first pixel from; past the end when it cannot.
    uint64_t pixels = 0;
    /// The 12-byte form: palette entries of 3 bytes and no resolution.
    bool core = false;
    /// Of 16 and 32 bits a pixel: the bits of red, green, blue and alpha, each contiguous and
    /// apart from the others; 0 for a channel the pixels do not carry.
    uint32_t masks[4] = {};
    /// Alpha in the top byte of 32-bit pixels without masks: dropped when every pixel's is 0.
    bool alphaIfAny = false;
};

constexpr uint32_t kBmpRle8 = 1;
constexpr uint32_t kBmpRle4 = 2;
constexpr uint32_t kBmpBitfields = 3;

/// The channel masks of a 16- or 32-bit picture: the bit-field form's after the first 40 bytes
/// of its header, an alpha mask after them where the header holds one (from 56 bytes on); else
/// 5-5-5, or 8-8-8 with alpha in the top byte. False where they describe no channel: a mask cut
/// off, not contiguous, overlapping another, with bits the pixel lacks, or all 32 bits. An
/// empty colour mask reads 0, as ImageMagick reads it.
bool readBmpMasks(const unsigned char* data, size_t size, int64_t headerSize, BmpHeader& header)
{
    uint32_t* masks = header.masks;
    if (header.compression != kBmpBitfields) {
        const bool wide = header.bitsPerPixel == 32;
        masks[0] = wide ? 0xff0000 : 0x7c00;
        masks[1] = wide ? 0x00ff00 : 0x03e0;
        masks[2] = wide ? 0x0000ff : 0x001f;
        masks[3] = wide ? 0xff000000 : 0;
        header.alphaIfAny = wide;
        return true;
    }
    const size_t count = headerSize >= 56 ? 4 : 3;
    if (size < 54 + 4 * count)
        return false;
    for (size_t i = 0; i < count; ++i)
        masks[i] = LittleEndian32(data + 54 + 4 * i);
    const uint64_t pixel = (uint64_t(1) << header.bitsPerPixel) - 1;
    uint32_t taken = 0;
    for (size_t i = 0; i < 4; ++i) {
        const uint32_t mask = masks[i];
        // Adding its lowest bit to a contiguous mask clears all of it.
        const uint32_t lowest = mask & (~mask + 1);
        if ((mask & ~pixel) != 0 || mask == UINT32_MAX || (mask & taken) != 0
            || ((mask + lowest) & mask) != 0)
            return false;
        taken |= mask;
    }
    return true;
}

/// Reads the header as the decoder does: the 12-byte form with 16-bit sizes and palette
/// entries of 3 bytes, or a form of at least 40 bytes with 32-bit sizes, entries of 4 bytes
/// and the channel masks of 16- and 32-bit pictures (readBmpMasks) after its first 40 bytes.
/// False where the decoder refuses the header or would fail on it (no size, a depth or
/// compression it cannot read or that do not match, more than 256 colours), for the sizes of
/// header between, which it reads as though they were 40, and for masks that describe no
/// channel. The pixels start where the file header says, when that is past the header, its
/// masks and its palette (the toolkit's decoder takes a 40-byte header's masks for 16 bytes,
/// and reads such pictures shifted or not at all).
bool readBmpHeader(const unsigned char* data, size_t size, BmpHeader& header)
{
    if (size < 26 || data[0] != 'B' || data[1] != 'M')
        return false;
    const auto dataOffset = static_cast<int64_t>(static_cast<int32_t>(LittleEndian32(data + 10)));
    const auto headerSize = static_cast<int64_t>(static_cast<int32_t>(LittleEndian32(data + 14)));
    int64_t headerRead = 12;
    int entrySize = 3;
    if (headerSize == 12) {
        header.core = true;
        header.width = static_cast<int16_t>(LittleEndian16(data + 18));
        header.height = static_cast<int16_t>(LittleEndian16(data + 20));
        header.bitsPerPixel = static_cast<int>(LittleEndian16(data + 24));
    } else {
        if (headerSize < 40 || size < 54)
            return false;
        header.width = static_cast<int32_t>(LittleEndian32(data + 18));
        header.height = static_cast<int32_t>(LittleEndian32(data + 22));
        header.bitsPerPixel = static_cast<int>(LittleEndian16(data + 28));
        header.compression = LittleEndian32(data + 30);
        const auto used = static_cast<int32_t>(LittleEndian32(data + 46));
        if (used < 0 || used > 256)
            return false;
        header.colours = used;
        headerRead = header.compression == kBmpBitfields ? 52 : 40;
        entrySize = 4;
    }
    const int bits = header.bitsPerPixel;
    if (header.width <= 0 || header.height == 0 || header.height == INT32_MIN
        || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return false;
    switch (header.compression) {
    case 0:
        break;
    case kBmpRle8:
        if (bits != 8)
            return false;
        break;
    case kBmpRle4:
        if (bits != 4)
            return false;
        break;
    case kBmpBitfields:
        if (bits != 16 && bits != 32)
            return false;
        break;
    default:
        return false;
    }
    if (bits < 16 && header.colours == 0)
        header.colours = int64_t(1) << bits;
    if ((bits == 16 || bits == 32) && !readBmpMasks(data, size, headerSize, header))
        return false;
    // What is left of the header is skipped, the palette read, then the pixels read from the
    // data offset.
    const int64_t palette = header.colours * entrySize;
    header.palette = static_cast<uint64_t>(14 + std::max(headerSize, headerRead));
    const int64_t at = static_cast<int64_t>(header.palette) + palette;
    header.pixels = static_cast<uint64_t>(std::max(at, dataOffset));
    return true;
}

/// How a walk over the pixel data of a BMP ended.
enum class BmpWalk {
    /// All rows walked, or the end of the picture reached.
    Whole,
    /// At a pixel the decoder would set past the end of its row, outside the picture, or in a
    /// colour past the palette.
    Outside,
    /// The data ended early: the decoder fails there, keeping the pixels it set.
    Cut,
};

/// Walks the pixel data of a BMP of fewer than 16 bits a pixel as the toolkit's decoder reads
/// it, rows, runs and moves of the compressed forms included, and hands each pixel it sets
/// to `sink(row, column, index)` once it is known to be inside; `row` counts rows in the
/// order the data gives them. Throws what the watch's check (or `sink`) throws.
template <typename Sink>
BmpWalk walkBmpPixels(const unsigned char* data, size_t size, const BmpHeader& header, Sink&& sink)
{
    const int64_t width = header.width;
    const int64_t height = std::llabs(static_cast<long long>(header.height));
    const int bits = header.bitsPerPixel;
    const bool rle = header.compression == kBmpRle8 || header.compression == kBmpRle4;
    uint64_t at = header.pixels;
    bool ended = false;
    const auto next = [&]() -> unsigned {
        if (at >= size) {
            ended = true;
            return 0;
        }
        return data[at++];
    };
    const int64_t rowBytes = (width * bits + 31) / 32 * 4;
    for (int64_t row = 0; row < height; ++row) {
        // A walk over a picture at the limits takes a while: it is watched as a decode.
        CDecodeWatch::Check();
        // A move of the compressed forms changes the row the pixels after it go to.
        const auto put = [&](int64_t column, unsigned index) {
            if (row >= height || column >= width || index >= header.colours)
                return false;
            sink(row, column, index);
            return true;
        };
        int64_t read = 0;
        for (int64_t column = 0; column < width;) {
            ++read;
            // Ends of rows and moves that go nowhere keep a compressed row going for as long
            // as the data lasts.
            if (read % 4096 == 0)
                CDecodeWatch::Check();
            const unsigned byte = next();
            if (ended)
                return BmpWalk::Cut;
            if (bits == 1) {
                for (int bit = 0; bit < 8 && column < width; ++bit, ++column) {
                    if (!put(column, byte >> (7 - bit) & 1))
                        return BmpWalk::Outside;
                }
                continue;
            }
            if (!rle) {
                for (int half = 0; half < (bits == 4 ? 2 : 1) && column < width; ++half, ++column) {
                    if (!put(column, bits == 4 ? byte >> (4 - 4 * half) & 0xf : byte))
                        return BmpWalk::Outside;
                }
                continue;
            }
            const unsigned second = next();
            if (ended)
                return BmpWalk::Cut;
            if (byte != 0) {
                // A run of `byte` pixels, in one colour or in two alternating nibbles.
                for (unsigned i = 0; i < byte && column < width; ++i, ++column) {
                    const unsigned index =
                        bits == 8 ? second : (i % 2 == 0 ? second >> 4 : second & 0xf);
                    if (!put(column, index))
                        return BmpWalk::Outside;
                }
            } else if (second == 0) {
                // The end of a row, unless the row just ended by itself.
                if (column != 0)
                    column = width;
            } else if (second == 1) {
                return BmpWalk::Whole;
            } else if (second == 2) {
                column += next();
                row += next();
                if (ended)
                    return BmpWalk::Cut;
            } else {
                // `second` pixels given one by one, padded to whole 16-bit words.
                unsigned pair = 0;
                for (unsigned i = 0; i < second; ++i, ++column) {
                    if (bits == 8 || i % 2 == 0)
                        pair = next();
                    if (ended)
                        return BmpWalk::Cut;
                    const unsigned index = bits == 8 ? pair : (i % 2 == 0 ? pair >> 4 : pair & 0xf);
                    if (!put(column, index))
                        return BmpWalk::Outside;
                }
                if ((bits == 8 ? second : (second + 1) / 2) % 2 == 1)
                    next();
                if (ended)
                    return BmpWalk::Cut;
            }
        }
        if (!rle && read < rowBytes)
            at += static_cast<uint64_t>(rowBytes - read);
    }
    return BmpWalk::Whole;
}

/// The palette the header announces, as red, green and blue; empty when the data ends
/// inside it.
struct BmpPalette
{
    std::vector<unsigned char> red, green, blue;
};

BmpPalette readBmpPalette(const unsigned char* data, size_t size, const BmpHeader& header)
{
    const auto colours = static_cast<size_t>(header.colours);
    const size_t entry = header.core ? 3 : 4;
    if (header.palette > size || (size - header.palette) / entry < colours)
        return {};
    BmpPalette palette{std::vector<unsigned char>(colours), std::vector<unsigned char>(colours),
                       std::vector<unsigned char>(colours)};
    for (size_t i = 0; i < colours; ++i) {
        const unsigned char* at = data + header.palette + entry * i;
        palette.blue[i] = at[0];
        palette.green[i] = at[1];
        palette.red[i] = at[2];
    }
    return palette;
}

/// The resolution of the header (pixels a metre), as the toolkit's decoder gives it: whole
/// pixels a centimetre; none in the 12-byte form.
void setBmpResolution(wxImage& image, const unsigned char* data, const BmpHeader& header)
{
    if (header.core)
        return;
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_CM);
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONX,
                    static_cast<int32_t>(LittleEndian32(data + 38)) / 100);
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONY,
                    static_cast<int32_t>(LittleEndian32(data + 42)) / 100);
}

/// The order in which a BMP's rows come: from the bottom unless its height is negative.
CRowReducer::Rows bmpRowOrder(const BmpHeader& header)
{
    return header.height > 0 ? CRowReducer::Rows::BottomUp : CRowReducer::Rows::TopDown;
}

/// A BMP of fewer than 16 bits a pixel (its rows as they stand, or runs of 8 or 4 bits)
/// decoded to the image the toolkit's decoder makes of a whole picture, with its palette,
/// or at 1/`reduction` of its size without: each row filled as the data reaches it and handed
/// to a CRowReducer once the data has gone past it, the watch's check between rows. Pixels
/// run-length data does not set have the palette's first colour. Invalid for damage: the
/// data ending before the picture is whole (in the palette, a row or a run), or a pixel that
/// would fall outside its row, the picture or the palette (walkBmpPixels), where the toolkit's
/// decoder writes outside its buffer. Throws what the watch's check throws.
wxImage decodePaletteBmp(const unsigned char* data, size_t size, const BmpHeader& header,
                         unsigned reduction)
{
    const BmpPalette palette = readBmpPalette(data, size, header);
    if (palette.red.empty())
        return wxImage();
    const int width = header.width;
    const int height = static_cast<int>(std::llabs(static_cast<long long>(header.height)));
    wxImage image;
    CRowReducer reducer(image);
    if (!reducer.Start(wxSize(width, height), reduction, false, bmpRowOrder(header)))
        return wxImage();
    const size_t rowSize = size_t(3) * static_cast<size_t>(width);
    std::vector<unsigned char> firstColourRow(rowSize);
    for (size_t i = 0; i < rowSize; i += 3) {
        firstColourRow[i] = palette.red[0];
        firstColourRow[i + 1] = palette.green[0];
        firstColourRow[i + 2] = palette.blue[0];
    }
    std::vector<unsigned char> row = firstColourRow;
    // The row of the data `row` holds.
    int64_t filling = 0;
    const auto addRowsBefore = [&](int64_t end) {
        for (; filling < end; ++filling) {
            CDecodeWatch::Check();
            reducer.AddRow(row.data(), 3, nullptr, 0);
            row = firstColourRow;
        }
    };
    const BmpWalk walk =
        walkBmpPixels(data, size, header, [&](int64_t at, int64_t column, unsigned index) {
            addRowsBefore(at);
            unsigned char* p = row.data() + 3 * column;
            p[0] = palette.red[index];
            p[1] = palette.green[index];
            p[2] = palette.blue[index];
        });
    if (walk != BmpWalk::Whole)
        return wxImage();
    addRowsBefore(height);
    if (reduction <= 1) {
        image.SetPalette(wxPalette(static_cast<int>(palette.red.size()), palette.red.data(),
                                   palette.green.data(), palette.blue.data()));
        setBmpResolution(image, data, header);
    }
    return image;
}

/// One channel of a 16- or 32-bit pixel: the bits of its mask (contiguous) scaled from their
/// width to 8 bits, the largest value to 255 and those between to the nearest level; 0 without
/// a mask.
class BmpChannel
{
public:
    explicit BmpChannel(uint32_t mask) : m_mask(mask)
    {
        while (m_mask != 0 && (m_mask >> m_shift & 1) == 0)
            ++m_shift;
        m_largest = m_mask >> m_shift;
        // Fields of up to 16 bits are looked up rather than divided.
        if (m_largest <= 0xffff) {
            m_levels.resize(size_t(m_largest) + 1);
            for (uint32_t value = 0; value <= m_largest; ++value)
                m_levels[value] = scale(value);
            m_table = m_levels.data();
        }
    }
    BmpChannel(const BmpChannel&) = delete;
    BmpChannel& operator=(const BmpChannel&) = delete;

    bool Present() const { return m_mask != 0; }
    unsigned char operator()(uint32_t pixel) const
    {
        const uint32_t value = (pixel & m_mask) >> m_shift;
        return m_table ? m_table[value] : scale(value);
    }

private:
    unsigned char scale(uint32_t value) const
    {
        if (m_largest == 0)
            return 0;
        return static_cast<unsigned char>((uint64_t(value) * 510 + m_largest)
                                          / (uint64_t(m_largest) * 2));
    }

    uint32_t m_mask;
    int m_shift = 0;
    uint32_t m_largest = 0;
    std::vector<unsigned char> m_levels;
    const unsigned char* m_table = nullptr;
};

/// The channels of red, green, blue and alpha.
using BmpChannels = BmpChannel[4];

/// `width` pixels of `Bytes` bytes from `in` into 3 bytes each at `out` through the channels,
/// or 4 with `Alpha`; whether any pixel's alpha is not 0.
template <size_t Bytes, bool Alpha>
bool convertBmpRow(const unsigned char* in, unsigned char* out, uint64_t width,
                   const BmpChannels& channels)
{
    bool anyAlpha = false;
    for (uint64_t x = 0; x < width; ++x, in += Bytes, out += Alpha ? 4 : 3) {
        const uint32_t pixel = Bytes == 2 ? LittleEndian16(in) : LittleEndian32(in);
        out[0] = channels[0](pixel);
        out[1] = channels[1](pixel);
        out[2] = channels[2](pixel);
        if constexpr (Alpha) {
            out[3] = channels[3](pixel);
            anyAlpha = anyAlpha || out[3] != 0;
        }
    }
    return anyAlpha;
}

/// A BMP of 16, 24 or 32 bits a pixel decoded a row at a time under the watch into a
/// CRowReducer at 1/`reduction` of its size: 16 and 32 bits through the header's masks, each
/// channel scaled by its width (BmpChannel, as ImageMagick reads them; the toolkit's decoder
/// misreads fields other than 8 bits), with alpha where the header gives an alpha mask or, in
/// 32 bits without masks, in the top byte unless every pixel's is 0. Invalid when the data
/// holds fewer bytes than the rows need (checked before anything is allocated). Throws what
/// the watch's check throws.
wxImage decodeDirectBmp(const unsigned char* data, size_t size, const BmpHeader& header,
                        unsigned reduction)
{
    const int bits = header.bitsPerPixel;
    const uint64_t width = static_cast<uint64_t>(header.width);
    const uint64_t height =
        static_cast<uint64_t>(std::llabs(static_cast<long long>(header.height)));
    const uint64_t rowBytes = (width * static_cast<uint64_t>(bits) + 31) / 32 * 4;
    const uint64_t used = width * static_cast<uint64_t>(bits) / 8;
    // The last row's padding may be missing, as the toolkit's decoder allows.
    if (header.pixels > size || size - header.pixels < rowBytes * (height - 1) + used)
        return wxImage();
    const BmpChannels channels{BmpChannel(header.masks[0]), BmpChannel(header.masks[1]),
                               BmpChannel(header.masks[2]), BmpChannel(header.masks[3])};
    const bool alpha = channels[3].Present();
    const auto convert = bits == 16 ? (alpha ? convertBmpRow<2, true> : convertBmpRow<2, false>)
                                    : (alpha ? convertBmpRow<4, true> : convertBmpRow<4, false>);
    wxImage image;
    CRowReducer reducer(image);
    if (!reducer.Start(wxSize(static_cast<int>(width), static_cast<int>(height)), reduction, alpha,
                       bmpRowOrder(header)))
        return wxImage();
    const size_t pixelBytes = alpha ? 4 : 3;
    std::vector<unsigned char> row(width * pixelBytes);
    bool anyAlpha = false;
    for (uint64_t y = 0; y < height; ++y) {
        CDecodeWatch::Check();
        const unsigned char* in = data + header.pixels + y * rowBytes;
        unsigned char* out = row.data();
        if (bits == 24) {
            for (uint64_t x = 0; x < width; ++x, out += 3, in += 3) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
        } else {
            anyAlpha = convert(in, out, width, channels) || anyAlpha;
        }
        reducer.AddRow(row.data(), pixelBytes, alpha ? row.data() + 3 : nullptr, 4);
    }
    // Pictures that leave the alpha byte 0 throughout mean no alpha (an alpha mask means
    // alpha); reduced, a picture keeps its alpha only where it shows.
    if (alpha && header.alphaIfAny && !anyAlpha)
        image.ClearAlpha();
    else if (reduction > 1)
        reducer.DropOpaqueAlpha();
    if (reduction <= 1)
        setBmpResolution(image, data, header);
    return image;
}

/// The bitmap header's size: signed 32-bit, the height negative for rows stored top-down.
PictureSize bmpSize(const unsigned char* data, size_t size)
{
    BmpHeader header;
    if (!readBmpHeader(data, size, header))
        return {};
    return {header.width, std::llabs(static_cast<long long>(header.height))};
}

/// The toolkit's BMP decoder cannot be stopped, fills a run-length picture with one colour
/// before it reads the data (for seconds at the limits), trusts the pixel data of palette
/// pictures and takes a picture cut short for a whole one: every BMP is decoded here, at the
/// request's reduction.
wxImage decodeBmp(const PictureRequest& request)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(request.bytes.data());
    const size_t size = request.bytes.size();
    BmpHeader bmp;
    if (!readBmpHeader(bytes, size, bmp)
        || !request.IsCheckedSize(bmp.width, std::llabs(static_cast<long long>(bmp.height))))
        return wxImage();
    return bmp.bitsPerPixel < 16 ? decodePaletteBmp(bytes, size, bmp, request.reduction)
                                 : decodeDirectBmp(bytes, size, bmp, request.reduction);
}

bool startsAsBmp(std::string_view data)
{
    return data.starts_with("BM");
}

} // namespace

extern const PictureForm kBmpForm{
    .type = wxBITMAP_TYPE_BMP,
    .name = "BMP",
    .extension = "bmp",
    .mimeType = "image/bmp",
    .clipboardFormat = wxDF_INVALID,
    .toolkitHandler = []() -> wxImageHandler* { return new wxBMPHandler; },
    .keepsBytes = false,
    .inContainers = true,
    .readsReduced = true,
    .startsAs = startsAsBmp,
    .readSize = bmpSize,
    .workingMemory = nullptr,
    .reducedWorkingMemory = nullptr,
    .mayGiveAlpha = nullptr,
    .checkLimits = nullptr,
    .decode = decodeBmp,
    .decodes = nullptr,
    .printsAsBytes = nullptr,
    .encode = nullptr,
};

} // namespace slx
