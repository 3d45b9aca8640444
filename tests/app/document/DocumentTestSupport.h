// Helpers of the document tests that store pictures, write archives and check them with
// outside tools.
#pragma once

#include "app/document/CZipWriter.h"

#include "app/core/CStringOutputStream.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/stream.h>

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
/// resolution) whose scans hold no coded data: a DC scan of all components and `scans` - 1
/// AC scans of the first. A decoder passes over every block of the picture for each scan.
inline std::string EmptyScansJpeg(unsigned width, unsigned height, unsigned components,
                                  unsigned scans)
{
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
    for (unsigned scan = 1; scan < scans; ++scan)
        segment(0xda, std::string("\x01\x01\x00\x01\x3f\x00", 6));
    return out + std::string("\xff\xd9", 2);
}

} // namespace slx::testing_support
