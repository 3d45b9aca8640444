// The TIFF reader: libtiff over the bytes in memory (CTiffFile), the first directory decoded a
// row of pieces at a time and each row of pieces a band of rows at a time under the watch
// (TiffDecode.h: strips and large tiles a row at a time where libtiff decodes them so, JPEG
// pieces by the JPEG reader's decoder, small tiles and the pieces of codecs that decode whole
// pieces whole within a bound), converted to colours as libtiff's own conversion converts them
// and reduced as the rows come; any error libtiff reports is damage. Here what its header
// says and the form's row.
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/CTiffFile.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/ReaderSupport.h"
#include "app/document/pictures/TiffDecode.h"
#include "app/document/pictures/TiffLayout.h"

#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include <tiffio.h>

namespace slx {

namespace {

/// The first directory's size, by the decoder's own library.
PictureSize tiffSize(const unsigned char* data, size_t size)
{
    return CTiffFile(data, size).Size();
}

/// The memory a decode works in besides the picture: the converted band, the readers of the
/// row of pieces that hold the most (ReaderMemory, and the coefficients the JPEG reader's
/// decoder keeps of JPEG pieces; every piece of a row is read at once), the compressed data
/// of the largest piece where libtiff reads a piece into memory whole (for each plane read a
/// row at a time; a large tile's reader and the JPEG reader's decoder count their own), and
/// libtiff's tables of the pieces' offsets and byte counts (kTiffTableBytesPerPiece, for each file
/// a plane is read from). A JPEG piece's coefficients follow from its own frame header, read
/// without the shared tables (a file may give megabytes of them to be read again for every
/// piece), once for each place in the file. Checks the watch as it reads the tables.
uint64_t tiffMemory(const unsigned char* data, size_t size)
{
    const CTiffFile file(data, size);
    const std::optional<TiffLayout> found = TiffLayout::Of(file.get());
    if (!found)
        return 0;
    const TiffLayout& layout = *found;
    const uint64_t largest = file.LargestPiece(layout.pieces);
    if (largest == 0)
        return 0;
    std::map<std::pair<uint64_t, uint64_t>, uint64_t> coefficients;
    const auto jpegMemory = [&](uint64_t at, uint64_t count) {
        const auto [known, added] = coefficients.try_emplace({at, count}, 0);
        if (added) {
            CDecodeWatch::Check();
            known->second = JpegDecoderMemory({}, {data + at, size_t(count)});
        }
        return known->second;
    };
    uint64_t heaviest = 0;
    uint32_t walked = 0;
    for (uint32_t top = 0; top < layout.height; top += layout.pieceHeight) {
        uint64_t row = 0;
        for (uint32_t left = 0; left < layout.width; left += layout.pieceWidth) {
            for (uint32_t plane = 0; plane < layout.Planes(); ++plane) {
                if (++walked % kTiffPiecesBetweenChecks == 0)
                    CDecodeWatch::Check();
                const uint32_t piece = layout.PieceAt(left, top, plane);
                const uint64_t count = file.PieceByteCount(piece);
                row += layout.ReaderMemory(count)
                    + (layout.IsJpeg() ? jpegMemory(file.PieceOffset(piece), count) : 0);
            }
        }
        heaviest = std::max(heaviest, row);
    }
    const uint64_t band = uint64_t(layout.width) * layout.BandRows() * 4;
    const TiffLayout::Reading reading = layout.reading;
    const uint64_t read = reading == TiffLayout::Reading::StripRows ? largest * layout.Planes()
        : reading == TiffLayout::Reading::Whole || reading == TiffLayout::Reading::Inflated
        ? largest
        : 0;
    const uint64_t tables = reading == TiffLayout::Reading::StripRows
        ? uint64_t(layout.pieces) * kTiffTableBytesPerPiece * layout.Planes()
        : file.ReadsOwnTables() ? 0
                                : uint64_t(layout.pieces) * kTiffTableBytesPerPiece;
    return band + heaviest + read + tables;
}

/// Whether the picture has extra samples, which may be alpha.
bool tiffMayGiveAlpha(const unsigned char* data, size_t size)
{
    const CTiffFile file(data, size);
    uint16_t extra = 0;
    uint16_t* kinds = nullptr;
    return !file.get()
        || TIFFGetFieldDefaulted(file.get(), TIFFTAG_EXTRASAMPLES, &extra, &kinds) != 1
        || extra > 0;
}

[[noreturn]] void throwTooLargePieces(const TiffLayout& layout, uint64_t limit,
                                      const wxString& name)
{
    ThrowPictureRefusal([&] {
        return FormatPlaceholders(
            LocalText("slx.Picture.TooLargePieces",
                      "The picture %NAME% is refused: it is stored in pieces of %SIZE% pixels, "
                      "which take more than %LIMIT% to read, or more than it needs."),
            {{"NAME", name},
             {"SIZE", wxString::Format("%u x %u", layout.pieceWidth, layout.pieceHeight)},
             {"LIMIT",
              wxString::Format("%llu MiB", static_cast<unsigned long long>(limit >> 20))}});
    });
}

/// Throws when the pieces of the picture must be decoded whole and take more than a piece so
/// decoded may (kMaxTiffWholePiece, kMaxTiffWholePixels), or are tiles larger than the picture needs
/// (more than a block of 16 pixels past it either way) that take more than kMaxTiffOversizedTile.
void checkTiffLimits(const unsigned char* data, size_t size, const wxString& name)
{
    const CTiffFile file(data, size);
    const std::optional<TiffLayout> found = TiffLayout::Of(file.get());
    if (!found)
        return;
    const TiffLayout& layout = *found;
    const auto roundUp = [](uint64_t side) { return (side + 15) / 16 * 16; };
    const bool oversized = layout.tiled
        && (layout.pieceWidth > roundUp(layout.width)
            || layout.pieceHeight > roundUp(layout.height));
    if (oversized && layout.pieceBytes > kMaxTiffOversizedTile)
        throwTooLargePieces(layout, kMaxTiffOversizedTile, name);
    // The pixels of a piece take 4 bytes each once converted.
    if (layout.TooLargeWhole())
        throwTooLargePieces(layout,
                            layout.pieceBytes > kMaxTiffWholePiece ? kMaxTiffWholePiece
                                                                   : kMaxTiffWholePixels * 4,
                            name);
}

bool startsAsTiff(std::string_view data)
{
    return data.starts_with(std::string_view("II*\0", 4))
        || data.starts_with(std::string_view("MM\0*", 4));
}

} // namespace

extern const PictureForm kTiffForm{
    .type = wxBITMAP_TYPE_TIFF,
    .name = "TIFF",
    .extension = "tif",
    .mimeType = "image/tiff",
    .clipboardFormat = wxDF_INVALID,
    .toolkitHandler = []() -> wxImageHandler* { return new wxTIFFHandler; },
    .keepsBytes = false,
    .inContainers = false,
    .readsReduced = true,
    .startsAs = startsAsTiff,
    .readSize = tiffSize,
    .workingMemory = tiffMemory,
    .reducedWorkingMemory = nullptr,
    .mayGiveAlpha = tiffMayGiveAlpha,
    .checkLimits = checkTiffLimits,
    .decode = DecodeTiff,
    .decodes = nullptr,
    .printsAsBytes = nullptr,
    .encode = nullptr,
};

} // namespace slx
