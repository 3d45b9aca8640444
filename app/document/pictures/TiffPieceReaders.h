// The readers of a TIFF's pieces (strips or tiles): each hands out the rows of one piece a band
// at a time, decoded as its layout says it is read (TiffLayout::Reading) under the watch.
#pragma once

#include "app/document/pictures/CTiffFile.h"
#include "app/document/pictures/TiffLayout.h"

#include <wx/string.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <vector>

namespace slx {

class IJpegRows;

/// The rows of one piece (of one plane), handed out a band at a time as a row of pieces is
/// read: every piece side by side is read at once, each by a reader of its own.
class ITiffPieceRows
{
public:
    virtual ~ITiffPieceRows() = default;
    /// The piece's next `rows` rows (whole blocks of rows of subsampled samples, but for the
    /// last), stored one after the other as libtiff decodes them; null for damage. Throws what
    /// the watch's check threw and the JPEG reader's refusals.
    virtual unsigned char* Next(uint32_t rows) = 0;
    /// The pixels Next(`rows`) decodes, which the checks of the watch between readers count:
    /// a whole piece's on its first rows, else the rows'.
    virtual uint64_t Work(uint32_t rows) const = 0;
};

/// What the readers of one decode read from and share.
struct TiffPieceSources
{
    /// The file, and a file for each plane of separate ones but the first, read a row at a
    /// time from its strips.
    CTiffFile& file;
    const std::vector<std::unique_ptr<CTiffFile>>& planeFiles;
    const TiffLayout& layout;
    /// Keeps what the watch's check threw inside libtiff.
    std::exception_ptr& stopped;
    /// How the JPEG reader's refusals name the picture; the tables JPEG pieces are read after,
    /// and whether their YCbCr is turned into RGB.
    const wxString& name;
    std::span<const unsigned char> jpegTables;
    bool jpegToRgb = false;
    /// The copy of a piece's compressed data it is decoded from where libtiff may change it.
    std::vector<unsigned char>& compressedCopy;
    /// The decoders of JPEG pieces whose readers are gone, for the readers of the next row of
    /// pieces: a piece costs the decoder's start, not a decoder of its own.
    std::vector<std::unique_ptr<IJpegRows>>& jpegDecoders;
};

/// The reader of piece `piece` of plane `plane` at the picture's row `top`, `rows` rows of it
/// in the picture. A piece decoded whole is decoded into `decoded`, made (of the piece's
/// bytes, uncleared) where it is null and taken over by the reader of the same place in the
/// next row of pieces. Null for damage (a byte count libtiff refuses included:
/// TiffLayout::RefusesByteCount); throws the JPEG reader's refusals.
std::unique_ptr<ITiffPieceRows> MakeTiffPieceRows(const TiffPieceSources& sources, uint32_t piece,
                                                  uint32_t plane, uint32_t top, uint32_t rows,
                                                  std::unique_ptr<unsigned char[]>& decoded);

} // namespace slx
