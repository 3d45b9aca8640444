// What the readers of the picture forms share: their input in memory and the numbers of
// their headers.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>

class wxImage;

namespace slx {

/// Encoded bytes handed to a decoder library that reads through callbacks. With `stopped`
/// set its reads are watched (ReadMayGoOn).
struct MemoryInput
{
    const unsigned char* data;
    uint64_t size;
    uint64_t at = 0;
    std::exception_ptr* stopped = nullptr;
};

inline uint32_t BigEndian32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

inline uint32_t LittleEndian32(const unsigned char* p)
{
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

inline unsigned LittleEndian16(const unsigned char* p)
{
    return unsigned(p[1]) << 8 | p[0];
}

/// The resolution the options of `image` give, as the toolkit's encoders read them: its
/// options of each side, else its one option of both; 0 by 0 for none.
wxSize OptionsResolution(const wxImage& image);

/// Throws the door's refusal of a picture: wxutil::CWXError with the message `message` makes,
/// on the program's main thread; PictureRefused on another, a thread of our own, which makes
/// no framework objects (the error and the translated message are).
[[noreturn]] void ThrowPictureRefusal(const std::function<wxString()>& message);

/// "The picture 'name' is refused: decoding it would take more than 512 MiB of memory."
[[noreturn]] void ThrowDecoderMemoryRefusal(const wxString& name);

/// JPEG data inside a picture of another form (a TIFF's strips and tiles), decoded a row at
/// a time by the JPEG reader's decoder, held to its limits (kMaxPictureScans scans,
/// kMaxDecoderMemory of decoder memory) and watched (CDecodeWatch) as it is. Start and
/// ReadRow throw the JPEG reader's refusals naming the picture, and what the watch's check
/// threw; they return false for damage. One decoder may read many pictures, one after the
/// other, each started anew: it keeps what it can (the tables, read once).
class IJpegRows
{
public:
    virtual ~IJpegRows() = default;

    /// Reads the header of `data` after the tables of `tables` (a stream of tables alone;
    /// none when empty), and starts the decode at full size: YCbCr turned into RGB with
    /// `toRgb`, the components as they are stored otherwise. Both are read in place and must
    /// outlive the decode. Leaves off the picture started before, whatever of it is read; a
    /// picture decodes as it would by a decoder of its own.
    virtual bool Start(std::span<const unsigned char> tables, std::span<const unsigned char> data,
                       bool toRgb) = 0;
    /// The size of a row and of the picture once started.
    virtual unsigned Width() const = 0;
    virtual unsigned Height() const = 0;
    virtual int Components() const = 0;
    /// Decodes the next row into `row`, Width() x Components() bytes.
    virtual bool ReadRow(unsigned char* row) = 0;
    /// The memory the decoder takes for `data` after the tables of `tables` besides its rows,
    /// as the headers say: a picture of several scans keeps all its coefficients. 0 where the
    /// headers cannot be read. Leaves off the picture started before; throws what the watch's
    /// check threw.
    virtual uint64_t DecoderMemory(std::span<const unsigned char> tables,
                                   std::span<const unsigned char> data) = 0;
};

/// A decoder of JPEG data inside a picture named `name` in messages (quoted).
std::unique_ptr<IJpegRows> MakeJpegRows(const wxString& name);

} // namespace slx
