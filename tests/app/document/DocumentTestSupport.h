// Helpers of the document tests that store pictures, write archives and check them with
// outside tools.
#pragma once

#include "app/document/CZipWriter.h"

#include "app/core/CStringOutputStream.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/stream.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace slx::testing_support {

/// The bytes of `image` in the toolkit's form `type`.
inline std::string EncodePicture(const wxImage& image, wxBitmapType type)
{
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, type));
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

/// A PNG chunk of `type` holding `data`, with its length and sum.
inline std::string PngChunk(const char* type, const std::string& data)
{
    const auto big = [](std::string& out, uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>(value >> shift & 0xff);
    };
    std::string chunk;
    big(chunk, static_cast<uint32_t>(data.size()));
    const std::string typed = type + data;
    chunk += typed;
    big(chunk,
        static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
    return chunk;
}

/// `bytes` deflated by zlib as one stream.
inline std::string Deflated(const std::string& bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(bytes.data()),
                        static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION),
              Z_OK);
    out.resize(size);
    return out;
}

/// The PNG `png` with `chunks` (whole chunks, PngChunk) after its image header.
inline std::string WithPngChunks(const std::string& png, const std::string& chunks)
{
    // The signature and the image header take 8 + 25 bytes.
    return png.substr(0, 33) + chunks + png.substr(33);
}

/// A PNG of one colour, `width` x `height` pixels, in a few bytes for every thousand pixels:
/// its rows are deflated as one stream; with `interlaced`, the rows of its seven passes. RGB,
/// or with `palette` an index a pixel into a palette of 256 greys.
inline std::string FlatPng(uint32_t width, uint32_t height, bool interlaced = false,
                           bool palette = false)
{
    const auto big = [](std::string& out, uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>(value >> shift & 0xff);
    };
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    big(header, width);
    big(header, height);
    header += std::string(palette ? "\x08\x03\0\0" : "\x08\x02\0\0", 4)
        + static_cast<char>(interlaced ? 1 : 0);
    png += PngChunk("IHDR", header);
    if (palette) {
        std::string greys;
        for (int i = 0; i < 256; ++i)
            greys += std::string(3, static_cast<char>(i));
        png += PngChunk("PLTE", greys);
    }
    const size_t pixelBytes = palette ? 1 : 3;
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, Z_BEST_COMPRESSION), Z_OK);
    // Each pass's first column and row and their steps; one pass of every pixel without.
    struct Pass
    {
        uint32_t x, y, dx, dy;
    };
    const Pass adam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                          {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const Pass whole[] = {{0, 0, 1, 1}};
    std::string data;
    char out[65536];
    const auto add = [&](const std::string& row, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        stream.avail_in = static_cast<uInt>(row.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            data.append(out, sizeof out - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    for (const Pass& pass :
         interlaced ? std::span<const Pass>(adam7) : std::span<const Pass>(whole)) {
        const uint32_t columns = width > pass.x ? (width - pass.x + pass.dx - 1) / pass.dx : 0;
        const uint32_t rows = height > pass.y ? (height - pass.y + pass.dy - 1) / pass.dy : 0;
        if (columns == 0)
            continue;
        std::string row(1 + size_t(columns) * pixelBytes, '\x40');
        row[0] = 0;
        for (uint32_t y = 0; y < rows; ++y)
            add(row, Z_NO_FLUSH);
    }
    add(std::string(), Z_FINISH);
    deflateEnd(&stream);
    png += PngChunk("IDAT", data);
    png += PngChunk("IEND", std::string());
    return png;
}

/// Takes `room` bytes, then fails every write: a full disc.
class FullStream : public wxOutputStream
{
public:
    explicit FullStream(size_t room) : m_room(room) {}

protected:
    size_t OnSysWrite(const void*, size_t size) override
    {
        const size_t taken = std::min(size, m_room);
        m_room -= taken;
        if (taken < size)
            m_lasterror = wxSTREAM_WRITE_ERROR;
        return taken;
    }

private:
    size_t m_room;
};

/// The bytes of the archive that `write` fills through the program's writer.
inline std::string WriteArchive(const std::function<void(CZipWriter&)>& write,
                                uint64_t zip64From = 0xffffffff)
{
    std::string bytes;
    CStringOutputStream out(bytes);
    CZipWriter zip(out, zip64From);
    write(zip);
    zip.Close();
    return bytes;
}

/// The standard output of a shell command, which is expected to succeed.
inline std::string RunCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    char chunk[4096];
    while (size_t got = fread(chunk, 1, sizeof chunk, pipe))
        output.append(chunk, got);
    EXPECT_EQ(pclose(pipe), 0) << command << "\n" << output;
    return output;
}

/// A progressive JPEG of `width` x `height` pixels and `components` components (each at full
/// resolution) whose scans hold no coefficients but zeros: a DC scan of all components and
/// `scans` - 1 AC scans of the first. A decoder passes over every block of the picture for
/// each scan.
inline std::string EmptyScansJpeg(unsigned width, unsigned height, unsigned components,
                                  unsigned scans, bool coded = false)
{
    // With `coded`, each scan codes every coefficient as zero: a one-bit code a block (of each
    // component in the first scan); without, a decoder finds the scans cut short (damage).
    const size_t blocks = size_t((width + 7) / 8) * ((height + 7) / 8);
    const auto codedData = [&](size_t codes) {
        return coded ? std::string((codes + 7) / 8, '\0') : "";
    };
    std::string out("\xff\xd8", 2);
    const auto segment = [&out](unsigned char marker, const std::string& body) {
        out += '\xff';
        out += static_cast<char>(marker);
        out += static_cast<char>((body.size() + 2) >> 8);
        out += static_cast<char>((body.size() + 2) & 0xff);
        out += body;
    };
    segment(0xdb, std::string(1, '\0') + std::string(64, '\1'));
    std::string frame{'\x08',
                      static_cast<char>(height >> 8),
                      static_cast<char>(height & 0xff),
                      static_cast<char>(width >> 8),
                      static_cast<char>(width & 0xff),
                      static_cast<char>(components)};
    for (unsigned c = 1; c <= components; ++c)
        frame += std::string{static_cast<char>(c), '\x11', '\0'};
    segment(0xc2, frame);
    // One code each: a DC difference of 0, and the end of a block.
    const std::string table = std::string(1, '\1') + std::string(15, '\0') + std::string(1, '\0');
    segment(0xc4, std::string(1, '\x00') + table + std::string(1, '\x10') + table);
    std::string dc(1, static_cast<char>(components));
    for (unsigned c = 1; c <= components; ++c)
        dc += std::string{static_cast<char>(c), '\0'};
    segment(0xda, dc + std::string(3, '\0'));
    out += codedData(blocks * components);
    for (unsigned scan = 1; scan < scans; ++scan) {
        segment(0xda, std::string("\x01\x01\x00\x01\x3f\x00", 6));
        out += codedData(blocks);
    }
    return out + std::string("\xff\xd9", 2);
}

/// A GIF of `width` x `height` pixels in a palette of 256 colours whose one picture is the
/// LZW data `data` (codes of 8-bit pixels, least significant bit first), its rows in four
/// passes where `interlaced`, the colour index `transparent` transparent where it is given.
inline std::string GifOf(uint16_t width, uint16_t height, const std::string& data,
                         bool interlaced = false, int transparent = -1)
{
    std::string out("GIF89a");
    const auto little = [&out](uint16_t value) {
        out += static_cast<char>(value & 0xff);
        out += static_cast<char>(value >> 8);
    };
    little(width);
    little(height);
    out += std::string("\xf7\0\0", 3);
    for (int i = 0; i < 256; ++i)
        out += std::string{static_cast<char>(i), static_cast<char>(255 - i),
                           static_cast<char>(i * 7 & 0xff)};
    if (transparent >= 0)
        out += std::string("\x21\xf9\x04\x01\x0a\x00", 6) + static_cast<char>(transparent)
            + std::string(1, '\0');
    out += ',';
    little(0);
    little(0);
    little(width);
    little(height);
    out += std::string{static_cast<char>(interlaced ? 0x40 : 0), '\x08'};
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t block = std::min<size_t>(255, data.size() - at);
        out += static_cast<char>(block);
        out += data.substr(at, block);
    }
    return out + std::string("\0;", 2);
}

/// Codes of LZW data: each `Put` appends a code of the given width, least significant bit
/// first; `Finish` gives the data with its last bits.
class LzwCodes
{
public:
    void Put(uint32_t code, int width)
    {
        m_bits |= code << m_count;
        for (m_count += width; m_count >= 8; m_count -= 8, m_bits >>= 8)
            m_data += static_cast<char>(m_bits & 0xff);
    }
    std::string Finish()
    {
        if (m_count > 0)
            m_data += static_cast<char>(m_bits & 0xff);
        m_bits = 0;
        m_count = 0;
        return std::move(m_data);
    }

private:
    std::string m_data;
    uint32_t m_bits = 0;
    int m_count = 0;
};

/// A GIF of `width` x `height` pixels in 256 colours that does not compress: its codes are
/// the pixels themselves, 9 bits each, a clear code before every 254 of them.
inline std::string UncompressedGif(uint16_t width, uint16_t height)
{
    LzwCodes codes;
    const size_t pixels = size_t(width) * height;
    for (size_t i = 0; i < pixels; ++i) {
        if (i % 254 == 0)
            codes.Put(256, 9);
        codes.Put(static_cast<uint32_t>((i * 2654435761u) >> 24 & 0xff), 9);
    }
    codes.Put(257, 9);
    return GifOf(width, height, codes.Finish());
}

/// A GIF of `width` x `height` pixels of colour 9, in about 90 KB for the most pixels a
/// picture may have: each LZW code one pixel longer than the one before (the decoder defines
/// it as it reads it), a clear code whenever the table is full. Interlaced and transparent as
/// GifOf says.
inline std::string OneColourGif(uint16_t width, uint16_t height, bool interlaced = false,
                                int transparent = -1)
{
    LzwCodes codes;
    // The decoder widens its codes once it has read the 255th, 767th and 1791st code after
    // a clear.
    const auto widthOf = [](int n) { return n <= 255 ? 9 : n <= 767 ? 10 : n <= 1791 ? 11 : 12; };
    codes.Put(256, 9);
    int n = 0;
    for (uint64_t left = uint64_t(width) * height; left > 0;) {
        if (++n > 3838) {
            codes.Put(256, 12);
            n = 1;
        }
        const uint64_t length = std::min<uint64_t>(n, left);
        codes.Put(length == 1 ? 9 : 256 + static_cast<uint32_t>(length), widthOf(n));
        left -= length;
    }
    codes.Put(257, widthOf(n + 1));
    return GifOf(width, height, codes.Finish(), interlaced, transparent);
}

/// A run-length BMP of 8 bits a pixel, `width` x `height` pixels (negative: rows stored
/// top-down), with a grey palette of 256 entries and the run-length data `pixels`.
inline std::string RunLengthBmpOf(uint32_t width, int32_t height, const std::string& pixels)
{
    const auto little = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>(value >> (8 * i) & 0xff);
    };
    std::string palette;
    for (uint32_t i = 0; i < 256; ++i)
        little(palette, i * 0x010101, 4);
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
    std::string out("BM");
    little(out, offset + static_cast<uint32_t>(pixels.size()), 4);
    little(out, 0, 4);
    little(out, offset, 4);
    little(out, 40, 4);
    little(out, width, 4);
    little(out, static_cast<uint32_t>(height), 4);
    little(out, 1, 2);
    little(out, 8, 2);
    little(out, 1, 4); // run-length, 8 bits a pixel
    little(out, static_cast<uint32_t>(pixels.size()), 4);
    little(out, 2835, 4);
    little(out, 2835, 4);
    little(out, 256, 4);
    little(out, 0, 4);
    return out + palette + pixels;
}

/// A run-length BMP whose rows are runs of two pixels in two greys, every row given.
inline std::string RunLengthBmp(uint32_t width, uint32_t height)
{
    std::string pixels;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; x += 2)
            pixels += std::string{'\x02', static_cast<char>(x % 4 == 0 ? 0x20 : 0xe0)};
        pixels += std::string(2, '\0');
    }
    pixels += std::string("\0\x01", 2);
    return RunLengthBmpOf(width, static_cast<int32_t>(height), pixels);
}

/// A run-length BMP of 100 x 50 pixels whose moves run far past its last row before each of
/// its runs: a decoder that follows them writes outside the picture (before it for rows
/// stored bottom-up, after it for rows stored top-down).
inline std::string StrayMovesBmp(bool topDown)
{
    std::string pixels;
    for (int i = 0; i < 24; ++i) {
        // A move of 0 columns and 255 rows, then a run of 100 pixels.
        pixels += std::string("\0\x02\0\xff\x64\x80", 6);
    }
    pixels += std::string("\0\x01", 2);
    return RunLengthBmpOf(100, topDown ? -50 : 50, pixels);
}

/// An entry of a TIFF directory.
struct TiffEntry
{
    uint16_t tag;
    uint16_t kind; // 3: 16 bits, 4: 32 bits
    std::vector<uint32_t> values;
};

/// A little-endian TIFF of `width` x `height` pixels of `samples` samples of `bits` bits of
/// `photometric` in `compression`, whose strips (one of all rows) or tiles (`tile` large) hold
/// `pieces`; the last piece's byte count says `declared` bytes when that is given. `extra`
/// entries join the directory.
inline std::string TiffFile(uint32_t width, uint32_t height, uint16_t samples, uint16_t photometric,
                            uint16_t compression, const std::vector<std::string>& pieces,
                            wxSize tile = wxDefaultSize, uint32_t declared = 0, uint16_t bits = 8,
                            const std::vector<TiffEntry>& extra = {})
{
    using Entry = TiffEntry;
    std::vector<Entry> entries = {{256, 4, {width}},
                                  {257, 4, {height}},
                                  {258, 3, std::vector<uint32_t>(samples, bits)},
                                  {259, 3, {compression}},
                                  {262, 3, {photometric}},
                                  {277, 3, {samples}},
                                  {284, 3, {1}}};
    entries.insert(entries.end(), extra.begin(), extra.end());
    const bool tiled = tile != wxDefaultSize;
    if (tiled) {
        entries.push_back({322, 4, {uint32_t(tile.x)}});
        entries.push_back({323, 4, {uint32_t(tile.y)}});
    } else {
        entries.push_back({278, 4, {height}});
    }
    const uint16_t offsetsTag = tiled ? 324 : 273;
    const uint16_t countsTag = tiled ? 325 : 279;
    const auto n = static_cast<uint32_t>(pieces.size());
    entries.push_back({offsetsTag, 4, std::vector<uint32_t>(n)});
    entries.push_back({countsTag, 4, std::vector<uint32_t>(n)});
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    const auto bytesOf = [](const Entry& e) { return (e.kind == 3 ? 2u : 4u) * e.values.size(); };
    // Values longer than their entry follow the directory, then the pieces.
    uint32_t at = 8 + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
    for (const Entry& e : entries)
        at += bytesOf(e) > 4 ? static_cast<uint32_t>(bytesOf(e)) : 0;
    for (Entry& e : entries) {
        for (uint32_t i = 0; i < n; ++i) {
            if (e.tag == offsetsTag)
                e.values[i] = at;
            if (e.tag == countsTag)
                e.values[i] = i + 1 == n && declared ? declared : uint32_t(pieces[i].size());
            if (e.tag == offsetsTag)
                at += static_cast<uint32_t>(pieces[i].size());
        }
    }
    const auto putLittle16 = [](std::string& out, uint32_t value) {
        out += static_cast<char>(value & 0xff);
        out += static_cast<char>(value >> 8 & 0xff);
    };
    const auto putLittle32 = [&putLittle16](std::string& out, uint32_t value) {
        putLittle16(out, value & 0xffff);
        putLittle16(out, value >> 16);
    };
    std::string out("II*\0", 4);
    putLittle32(out, 8);
    putLittle16(out, static_cast<unsigned>(entries.size()));
    std::string spilled;
    uint32_t spillAt = 8 + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
    for (const Entry& e : entries) {
        std::string values;
        for (const uint32_t v : e.values)
            e.kind == 3 ? putLittle16(values, v) : putLittle32(values, v);
        putLittle16(out, e.tag);
        putLittle16(out, e.kind);
        putLittle32(out, static_cast<uint32_t>(e.values.size()));
        if (values.size() > 4) {
            putLittle32(out, spillAt);
            spillAt += static_cast<uint32_t>(values.size());
            spilled += values;
        } else {
            out += values + std::string(4 - values.size(), '\0');
        }
    }
    putLittle32(out, 0);
    out += spilled;
    for (const std::string& piece : pieces)
        out += piece;
    return out;
}

/// The `width` bytes at `at` of `bytes` read as a little-endian number, and written.
inline uint32_t LittleEndianAt(const std::string& bytes, size_t at, unsigned width)
{
    uint32_t value = 0;
    for (unsigned i = width; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

inline void PutLittleEndian(std::string& bytes, size_t at, unsigned width, uint32_t value)
{
    for (unsigned i = 0; i < width; ++i)
        bytes.at(at + i) = static_cast<char>(value >> (8 * i) & 0xff);
}

/// The entry of a tag in the first directory of a little-endian classic TIFF: where the entry
/// and its values lie, how many there are and their bytes each.
struct TiffValues
{
    size_t entry = 0;
    size_t at = 0;
    uint32_t count = 0;
    unsigned width = 0;
};

inline TiffValues TiffValuesOf(const std::string& tiff, uint16_t tag)
{
    const size_t directory = LittleEndianAt(tiff, 4, 4);
    for (size_t i = 0; i < LittleEndianAt(tiff, directory, 2); ++i) {
        const size_t entry = directory + 2 + 12 * i;
        if (LittleEndianAt(tiff, entry, 2) != tag)
            continue;
        const unsigned width = LittleEndianAt(tiff, entry + 2, 2) == 3 ? 2 : 4;
        const uint32_t count = LittleEndianAt(tiff, entry + 4, 4);
        const size_t at =
            uint64_t(count) * width <= 4 ? entry + 8 : LittleEndianAt(tiff, entry + 8, 4);
        return {entry, at, count, width};
    }
    ADD_FAILURE() << "no tag " << tag;
    return {};
}

/// `tiff` (little-endian, classic) with each value of each of `tags` (of 16 or 32 bits)
/// replaced by `change(value)`.
inline std::string WithTiffValues(std::string tiff, std::initializer_list<uint16_t> tags,
                                  const std::function<uint32_t(uint32_t)>& change)
{
    for (const uint16_t tag : tags) {
        const TiffValues values = TiffValuesOf(tiff, tag);
        for (uint32_t i = 0; i < values.count; ++i) {
            const size_t at = values.at + size_t(i) * values.width;
            PutLittleEndian(tiff, at, values.width, change(LittleEndianAt(tiff, at, values.width)));
        }
    }
    return tiff;
}

/// CCITT group 4 data of `rows` white rows (a multiple of 8) of any width: each row coded as
/// the one above it, a single bit, then the end of the block.
inline std::string WhiteFaxRows(uint32_t rows)
{
    return std::string(rows / 8, '\xff') + std::string("\x00\x10\x01", 3);
}

/// A photograph of `width` x `height` as a phone takes one, its colours around `base`: light
/// and shade over large shapes, textures of several sizes in each colour, and grain of up to
/// `grain` either way in every pixel. The same every time.
inline wxImage Photograph(int width, int height, int grain, const std::array<int, 3>& base)
{
    // Random values on a grid `cell` pixels apart, blended between them.
    struct Texture
    {
        int cell;
        int columns;
        std::vector<float> values;
        float At(int x, int y) const
        {
            const float fx = float(x % cell) / float(cell);
            const float fy = float(y % cell) / float(cell);
            const float* at = &values[size_t(y / cell) * size_t(columns) + size_t(x / cell)];
            const float top = at[0] + (at[1] - at[0]) * fx;
            const float bottom = at[columns] + (at[columns + 1] - at[columns]) * fx;
            return top + (bottom - top) * fy;
        }
    };
    const std::pair<int, float> octaves[] = {{400, 50}, {97, 30}, {23, 20}, {5, 15}};
    std::minstd_rand random(7);
    std::vector<Texture> textures;
    for (int channel = 0; channel < 3; ++channel) {
        for (const auto& [cell, weight] : octaves) {
            Texture texture{cell, width / cell + 2, {}};
            texture.values.resize(size_t(texture.columns) * size_t(height / cell + 2));
            for (float& value : texture.values)
                value = (float(random() % 1024) / 1023.0f - 0.5f) * 2 * weight;
            textures.push_back(std::move(texture));
        }
    }
    wxImage image(width, height, false);
    unsigned char* pixel = image.GetData();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                float value = float(base[size_t(channel)]);
                for (size_t octave = 0; octave < std::size(octaves); ++octave)
                    value += textures[size_t(channel) * std::size(octaves) + octave].At(x, y);
                value += float(int(random() % unsigned(2 * grain + 1)) - grain);
                *pixel++ = static_cast<unsigned char>(std::clamp(value, 0.0f, 255.0f));
            }
        }
    }
    return image;
}

} // namespace slx::testing_support
