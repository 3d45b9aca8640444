// The TIFF reader: libtiff over the bytes in memory (CTiffFile), the first directory decoded a
// row of pieces at a time and each row of pieces a band of rows at a time under the watch
// (TiffDecode.h: strips and large tiles a row at a time where libtiff decodes them so, JPEG
// pieces by the JPEG reader's decoder, small tiles and the pieces of codecs that decode whole
// pieces whole within a bound), converted to colours as libtiff's own conversion converts them
// and reduced as the rows come; any error libtiff reports is damage. Here what its header
// says and the form's row.
#include "app/document/pictures/CTiffFile.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/ReaderSupport.h"
#include "app/document/pictures/TiffDecode.h"
#include "app/document/pictures/TiffLayout.h"

#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include <tiffio.h>

namespace slx {

namespace {

/// The first directory's size, by the decoder's own library.
PictureSize tiffSize(const unsigned char* data, size_t size)
{
    return CTiffFile(data, size).Size();
}

/// The memory a decode works in besides the picture (TiffDecodeMemory).
uint64_t tiffMemory(const unsigned char* data, size_t size)
{
    const CTiffFile file(data, size);
    const std::optional<TiffLayout> layout = TiffLayout::Of(file.get());
    return layout ? TiffDecodeMemory(file, *layout) : 0;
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
    if (layout.Oversized())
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
