// The door every picture the program decodes passes through, whatever carries it (a project,
// a theme, a text, the program's clipboard data, another program's clipboard, a picture
// file): the header read and the limits checked before anything is allocated, then the
// program's own reader of the form (PictureForms.h), watched from the first byte to the last
// row (CDecodeWatch). The toolkit's decoders are called nowhere else. A thread of our own may
// decode too (the choosers' preview): there the refusals said below throw PictureRefused.
#pragma once

#include "app/document/pictures/PictureCost.h"
#include "app/document/pictures/PictureLimits.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace slx {

/// What the door's refusals throw in place of wxutil::CWXError on a thread other than the
/// program's main one: a thread of our own makes no framework objects, which the error and
/// its translated message are.
struct PictureRefused : std::exception
{
    const char* what() const noexcept override { return "picture refused"; }
};

/// What decoding a picture takes, as its header says.
struct PictureDemand
{
    wxSize size;
    /// The memory its decoder works in besides the pixels; 0 where that is little.
    uint64_t workingMemory = 0;
    /// The same when it decodes reduced, where that is more (PictureForm::reducedWorkingMemory).
    uint64_t reducedWorkingMemory = 0;
    /// The bytes of each pixel it gives: 3 for colours, 4 with alpha.
    unsigned pixelBytes = 4;

    PictureCost Cost() const { return {uint64_t(size.x) * uint64_t(size.y), workingMemory}; }
    /// The memory its decoder works in at 1/`reduction`: reduced or not.
    uint64_t WorkingMemoryAt(unsigned reduction) const
    {
        return reduction > 1 && reducedWorkingMemory > workingMemory ? reducedWorkingMemory
                                                                     : workingMemory;
    }
    /// The memory a decode at 1/`reduction` holds: its decoder's (WorkingMemoryAt) and the
    /// pixels it gives.
    uint64_t MemoryAt(unsigned reduction) const;
};

/// The size that the decoder of the toolkit bitmap type `type` (PNG, JPEG, BMP, GIF or TIFF)
/// takes from the header of `data`; wxDefaultSize when the header cannot be read or the
/// type is another. Of a GIF only the first picture is read and counts. A BMP header is
/// read as the toolkit's decoder reads it, and cannot be read where that decoder refuses
/// it or would fail on it.
wxSize ReadPictureHeader(const void* data, size_t size, int type);

/// The size that the decoder of the toolkit bitmap type `type` takes from the header of
/// `data` and allocates, and the memory it works in besides. PNG, JPEG, BMP, GIF and TIFF
/// are known. Throws wxutil::CWXError naming the picture as `name` (quoted) when the type
/// is another, the header cannot be read, the size is beyond kMaxPicturePixels or
/// kMaxPictureSide, a JPEG has more than kMaxPictureScans scans or is progressive with
/// arithmetic coding, a TIFF is stored in pieces larger than it needs or than a piece read
/// whole may be, or the decode would take more than kMaxDecoderMemory besides the pixels.
PictureDemand CheckPictureDemand(const void* data, size_t size, int type, const wxString& name);
/// The size of CheckPictureDemand, which throws as said there.
wxSize CheckPictureSize(const void* data, size_t size, int type, const wxString& name);

/// Throws wxutil::CWXError naming the picture as `name` (quoted) when `size` is beyond
/// kMaxPicturePixels or kMaxPictureSide: for pictures that arrive decoded.
void CheckPictureDimensions(const wxSize& size, const wxString& name);

/// The size of a picture of `size` pixels decoded at 1/`reduction`: each side divided and
/// rounded up.
wxSize ReducedPictureSize(const wxSize& size, unsigned reduction);

/// The largest reduction a picture is decoded at to be shown.
constexpr unsigned kMaxPictureReduction = 1024;

/// The reduction (1, 2, 4, ... up to kMaxPictureReduction) a picture of `size` pixels is
/// decoded at to be drawn over `drawn` device pixels: the largest whose ReducedPictureSize
/// still covers `drawn` both ways; 1 when the picture has no more pixels than that.
unsigned PictureReductionFor(const wxSize& size, const wxSize& drawn);

/// `reduction`, or the least larger one (doubled) at which a decode of a picture of `demand`
/// holds no more than kMaxDecoderMemory (PictureDemand::MemoryAt). For what keeps a
/// picture's pixels: a progressive JPEG keeps all its coefficients while it decodes, and its
/// pixels beside them could pass the limit.
unsigned PictureReductionWithin(const PictureDemand& demand, unsigned reduction);

/// The pixels a design keeps of a picture each way: a larger picture inserted is scaled down
/// to fit, and one kept as its pixels (not as its bytes) is decoded at the reduction that
/// still covers this much (its whole pixels at the pixel limit took near a gigabyte).
constexpr int kMaxKeptPictureSide = 3000;

/// Decodes `data` as the toolkit bitmap type `type` after CheckPictureDemand, which throws
/// as said there, at 1/`reduction` of its size (ReducedPictureSize; every form is reduced as
/// it is read); an invalid image when it does not decode (damage). Throws the decoder-memory
/// refusal, before anything is allocated, where the decode would hold more than
/// kMaxDecoderMemory with the pixels it gives (PictureDemand::MemoryAt; PictureReductionWithin
/// finds a reduction that does not). A JPEG whose decoder
/// reads more scans or takes more memory than the limits throws the same, and so does what
/// the watch's check throws. A GIF gives its first picture, with an alpha channel when it
/// has a transparent colour. A BMP of fewer than 16 bits a pixel whose pixel data would lead
/// the toolkit's decoder past its row, the picture or the palette does not decode. Bytes that
/// change under the decode (a mapped file another program writes) give the picture, damage or
/// a refusal, within the limits checked.
wxImage DecodePicture(std::string_view data, int type, const wxString& name,
                      unsigned reduction = 1);

/// How many pictures the calling thread has decoded (DecodePicture and PictureDecodes that
/// reached a form's reader): each thread counts its own, so that where a decode ran is known.
uint64_t PicturesDecodedOnThisThread();

/// Whether `data` decodes as DecodePicture decodes it, after CheckPictureSize, which throws
/// as said there. JPEG and PNG pictures are run through their decoders a row at a time and
/// keep no pixels (a JPEG at an eighth of its size); other types are decoded at the largest
/// reduction.
bool PictureDecodes(const std::string& data, int type, const wxString& name);

/// The bitmap of a decoded picture, made a band of rows at a time under the watch (which
/// may throw between them): what the toolkit's conversion makes of it, an alpha channel only
/// where the image has one.
wxBitmap MakePictureBitmap(const wxImage& image);
/// The pixels of `bitmap`, a decoded picture's bitmap (MakePictureBitmap), read a band of rows
/// at a time under the watch (which may throw between them): what the toolkit's conversion
/// makes of it, an alpha channel only where the bitmap has one.
wxImage PictureImage(const wxBitmap& bitmap);

/// How long a picture file must have gone unchanged before it is read (ReadPictureFile), and
/// be held open for writing by no program where it changed in the seconds before: a program
/// that saves it a part at a time leaves it a mix of two versions between its writes.
constexpr std::chrono::milliseconds kPictureFileQuietTime(200);
/// How long a picture file that another program keeps writing is waited for before it is
/// refused (ReadPictureFile).
constexpr std::chrono::milliseconds kPictureFileChangeWait(2000);

/// The bytes of the picture file `path` and its form told by its content: `type` is
/// wxBITMAP_TYPE_INVALID for none read. Read a step at a time under the watch, whose check
/// may throw between. The bytes of one version of the file, read once it has gone unchanged
/// for kPictureFileQuietTime: one that another program writes while it is read is waited for
/// and read again, and refused when it did not hold still through a read within
/// kPictureFileChangeWait. Throws wxutil::CWXError naming the file when it cannot be read (a
/// FIFO, no regular file, larger than `maxSize`) or is refused so.
std::string ReadPictureFile(const wxString& path, int& type, size_t maxSize = kMaxPictureFileSize);

/// The picture in the file `path`: PNG, JPEG, BMP, GIF or TIFF, told by its content. Throws
/// as ReadPictureFile, for a file in none of those forms, or as DecodePicture; an invalid
/// image when it does not decode.
wxImage LoadPictureFile(const wxString& path);

} // namespace slx
