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

} // namespace slx::testing_support
