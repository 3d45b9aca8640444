// The decode of a TIFF's first picture: its pieces read a band of rows at a time under the
// watch, converted to colours as libtiff's own conversion converts them and reduced as the
// rows come.
#pragma once

#include "app/document/pictures/PictureForms.h"

#include <cstdint>

#include <wx/image.h>

namespace slx {

class CTiffFile;
struct TiffLayout;

/// The memory a decode of `file`, whose first directory is laid out as `layout`, works in
/// besides the picture: the converted band, the readers of the row of pieces that hold the
/// most (ReaderMemory, and the coefficients the JPEG reader's decoder keeps of JPEG pieces;
/// every piece of a row is read at once), the compressed data of the largest piece where
/// libtiff reads a piece into memory whole (for each plane read a row at a time; a large
/// tile's reader and the JPEG reader's decoder count their own), the offsets and byte counts
/// the decode keeps (CTiffFile::ReadPieces) and libtiff's tables of them
/// (kTiffTableBytesPerPiece, for each file a plane is read from). A JPEG piece's coefficients
/// follow from its own frame header, read without the shared tables (a file may give
/// megabytes of them to be read again for every piece), once for each place in the file.
/// The pieces' offsets and byte counts are read once, in the tables' order; 0 for damage
/// (CTiffFile::ForEachPiece), and for pieces whose compressed bytes, all together, pass what
/// a decode may read of them (TiffLayout::MaxBytesRead: pieces that share a long run of data).
/// Checks the watch as it reads, and throws what it throws.
uint64_t TiffDecodeMemory(const CTiffFile& file, const TiffLayout& layout);

/// The picture decoded a band of rows at a time at the request's reduction, with an alpha
/// channel only when some pixel is not opaque; invalid for damage, an error libtiff reports
/// and pieces that read more than a decode may included, and where what its bytes give is not
/// what the door checked (another size, tiles beyond what the picture needs, pieces that need
/// more memory: TiffDecodeMemory, of the offsets and byte counts it reads to decode). Throws
/// what the watch threw and the JPEG reader's refusals of JPEG pieces.
wxImage DecodeTiff(const PictureRequest& request);

} // namespace slx
