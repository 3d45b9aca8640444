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
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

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

/// A PNG of one colour, `width` x `height` pixels, in a few bytes for every thousand pixels:
/// its rows are deflated as one stream.
inline std::string FlatPng(uint32_t width, uint32_t height)
{
    const auto big = [](std::string& out, uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>(value >> shift & 0xff);
    };
    std::string png("\x89PNG\r\n\x1a\n", 8);
    const auto chunk = [&](const char* type, const std::string& data) {
        big(png, static_cast<uint32_t>(data.size()));
        const std::string typed = type + data;
        png += typed;
        big(png,
            static_cast<uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
    };
    std::string header;
    big(header, width);
    big(header, height);
    header += std::string("\x08\x02\0\0\0", 5);
    chunk("IHDR", header);
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, Z_BEST_COMPRESSION), Z_OK);
    std::string row(1 + size_t(width) * 3, '\x40');
    row[0] = 0;
    std::string data;
    char out[65536];
    for (uint32_t y = 0; y < height; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            data.append(out, sizeof out - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    chunk("IDAT", data);
    chunk("IEND", std::string());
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

} // namespace slx::testing_support
