#include "app/document/pictures/CTiffFile.h"

#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/PictureLimits.h"

#include "app/core/PresentPages.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace slx {

namespace {

/// Bytes copied between two checks of the watch where libtiff reads more at once (a tag's
/// values as it opens the file, which may take hundreds of megabytes, or a piece's data): a
/// millisecond or so of copying into pages made present for it.
constexpr toff_t kReadStep = CPagesPresentAhead::kBand;

tsize_t tiffRead(thandle_t handle, tdata_t buffer, tsize_t count)
{
    auto* memory = static_cast<MemoryInput*>(handle);
    const toff_t left = memory->at < memory->size ? memory->size - memory->at : 0;
    const toff_t n = std::min<toff_t>(left, static_cast<toff_t>(std::max<tsize_t>(count, 0)));
    auto* to = static_cast<unsigned char*>(buffer);
    for (toff_t done = 0;;) {
        // A read that fails once the watch's check threw makes libtiff give up on its own.
        if (memory->stopped && !ReadMayGoOn(*memory->stopped))
            return 0;
        const toff_t step = std::min(n - done, kReadStep);
        // libtiff's buffer for a large read is fresh memory: a fault a page otherwise.
        if (n > kReadStep)
            MakePagesPresent(to + done, step);
        std::memcpy(to + done, memory->data + memory->at, step);
        memory->at += step;
        done += step;
        if (done == n)
            return static_cast<tsize_t>(n);
    }
}

tsize_t tiffWrite(thandle_t, tdata_t, tsize_t)
{
    return 0;
}

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* memory = static_cast<MemoryInput*>(handle);
    const toff_t base = whence == SEEK_CUR ? memory->at : whence == SEEK_END ? memory->size : 0;
    memory->at = base + offset;
    return memory->at;
}

int tiffClose(thandle_t)
{
    return 0;
}

toff_t tiffSize(thandle_t handle)
{
    return static_cast<MemoryInput*>(handle)->size;
}

/// The bytes themselves, for a file opened to be mapped: libtiff then decodes its pieces in
/// place rather than from a copy.
int tiffMap(thandle_t handle, tdata_t* base, toff_t* size)
{
    auto* memory = static_cast<MemoryInput*>(handle);
    *base = const_cast<unsigned char*>(memory->data);
    *size = memory->size;
    return 1;
}

void tiffUnmap(thandle_t, tdata_t, toff_t) {}

/// Values of a tag of metadata beyond this many bytes are let go of as libtiff reads them
/// rather than copied into its directory: a copy of up to hundreds of megabytes (a colour
/// profile, XMP, a private tag of layers) in one call that no read callback reaches.
constexpr uint64_t kMaxMetadataBytes = uint64_t(1) << 20;

/// libtiff's own setter of tags, which every file's setter hands the tags it keeps to; and
/// the tag extender that was in place before the files' own.
std::atomic<TIFFVSetMethod> g_setTag{nullptr};
std::atomic<TIFFExtendProc> g_previousExtender{nullptr};

/// Whether the tag of `field` holds metadata, which no decode asks for: a tag libtiff does not
/// know, a text, or one of the blobs libtiff keeps for writers.
bool holdsMetadata(const TIFFField* field)
{
    switch (TIFFFieldTag(field)) {
    case TIFFTAG_XMLPACKET:
    case TIFFTAG_RICHTIFFIPTC:
    case TIFFTAG_PHOTOSHOP:
    case TIFFTAG_ICCPROFILE:
        return true;
    default:
        return TIFFFieldIsAnonymous(field) || TIFFFieldDataType(field) == TIFF_ASCII;
    }
}

/// The bytes of the values `values` hands a setter of the tag of `field` (its count, and a
/// text without one).
uint64_t valueBytes(const TIFFField* field, va_list values)
{
    const auto each = static_cast<uint64_t>(std::max(TIFFFieldSetGetSize(field), 1));
    switch (TIFFFieldSetGetCountSize(field)) {
    case 2:
        return uint64_t(static_cast<uint16_t>(va_arg(values, int))) * each;
    case 4:
        return uint64_t(va_arg(values, uint32_t)) * each;
    default:
        if (TIFFFieldDataType(field) != TIFF_ASCII)
            return each;
        const char* text = va_arg(values, const char*);
        return text ? std::strlen(text) : 0;
    }
}

/// The setter of tags of a file read here: the values of a tag of metadata beyond
/// kMaxMetadataBytes are dropped, all else is set as libtiff sets it.
int setTagButLargeMetadata(TIFF* tiff, uint32_t tag, va_list values)
{
    const TIFFField* field = TIFFFindField(tiff, tag, TIFF_ANY);
    if (field && holdsMetadata(field)) {
        va_list counted;
        va_copy(counted, values);
        const uint64_t bytes = valueBytes(field, counted);
        va_end(counted);
        if (bytes > kMaxMetadataBytes)
            return 1;
    }
    return g_setTag.load()(tiff, tag, values);
}

/// Puts setTagButLargeMetadata in place of libtiff's setter in each file read here, before
/// its directory is read (libtiff calls the extender as it sets up a directory, before a
/// codec chains its own setter to it); other files' are left as they are.
void extendTags(TIFF* tiff)
{
    if (const TIFFExtendProc previous = g_previousExtender.load())
        previous(tiff);
    if (TIFFGetReadProc(tiff) != tiffRead)
        return;
    TIFFTagMethods* methods = TIFFAccessTagMethods(tiff);
    if (methods->vsetfield == setTagButLargeMetadata)
        return;
    g_setTag.store(methods->vsetfield);
    methods->vsetfield = setTagButLargeMetadata;
}

/// libtiff's error handler of a file: sets the flag `failed` points to.
int noteTiffError(TIFF*, void* failed, const char*, const char*, va_list)
{
    *static_cast<bool*>(failed) = true;
    return 1;
}

int ignoreTiffWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

/// libtiff reads the tables of the offsets and byte counts of a file of up to this many
/// pieces: a millisecond or so of reading, kTiffTableBytesPerPiece a piece. Files of at most
/// as many whose byte counts libtiff would estimate anew are opened with their tables read
/// whole.
constexpr uint32_t kMaxPiecesReadWhole = 1 << 14;

uint32_t piecesOf(TIFF* tiff)
{
    return TIFFIsTiled(tiff) ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
}

/// Whether libtiff cuts a single strip of the picture into many: uncompressed strips of
/// planes together.
bool cutsStrip(TIFF* tiff)
{
    uint16_t compression = COMPRESSION_NONE;
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    return !TIFFIsTiled(tiff) && compression == COMPRESSION_NONE && planar == PLANARCONFIG_CONTIG;
}

bool estimatesByteCounts(TIFF* tiff)
{
    uint16_t compression = COMPRESSION_NONE;
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    const uint32_t pieces = piecesOf(tiff);
    if (compression != COMPRESSION_NONE || planar != PLANARCONFIG_CONTIG || pieces <= 2
        || pieces > kMaxPiecesReadWhole)
        return false;
    const uint64_t first = TIFFGetStrileByteCount(tiff, 0);
    const uint64_t second = TIFFGetStrileByteCount(tiff, 1);
    return first != second && first != 0 && second != 0;
}

} // namespace

TIFFOpenOptions* TiffOpenOptions(bool& failed)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxDecoderMemory));
    TIFFOpenOptionsSetErrorHandlerExtR(options, noteTiffError, &failed);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreTiffWarning, nullptr);
    return options;
}

CTiffFile::CTiffFile(const unsigned char* data, size_t size, std::exception_ptr* stopped,
                     bool mapped)
    : m_input{data, size, 0, stopped ? stopped : &m_stopped}
{
    read(data, size, mapped);
    if (m_stopped) {
        if (m_tiff)
            TIFFClose(m_tiff);
        std::rethrow_exception(m_stopped);
    }
}

void CTiffFile::read(const unsigned char* data, size_t size, bool mapped)
{
    m_tiff = open(mapped, true);
    if (!m_tiff)
        return;
    // libtiff estimates the byte counts of uncompressed data anew where the first two
    // differ, but only with the tables read whole.
    const bool estimated = estimatesByteCounts(m_tiff);
    if (estimated) {
        TIFFClose(m_tiff);
        failed = false;
        m_tiff = open(mapped, false);
        if (!m_tiff)
            return;
    }
    // Old-style JPEG data is found by tables of its own.
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(m_tiff, TIFFTAG_COMPRESSION, &compression);
    if (compression == COMPRESSION_OJPEG)
        return;
    const uint32_t pieces = piecesOf(m_tiff);
    CTiffPieceTables tables;
    tables.Read(m_tiff, data, size);
    // libtiff gives the pieces a table leaves out the offset and byte count 0, and reads some
    // of them (an uncompressed tile read by one call) from the file's first bytes: damage.
    // One strip of uncompressed data, which libtiff cuts into many, is listed whole.
    if (tables.ListsFewer(pieces) && !(tables.OneEach() && cutsStrip(m_tiff)))
        failed = true;
    // libtiff takes the memory of all of a file's tables at once, on the first piece asked
    // for: those of many pieces are read from the file's bytes instead, and tables that do not
    // fit their pieces are damage. libtiff's own are read of one strip cut into many.
    if (!estimated && pieces > kMaxPiecesReadWhole && tables.IsRead() && !tables.OneEach()) {
        m_tables = tables;
        failed = failed || !m_tables.Cover(pieces, size);
    }
}

CTiffFile::~CTiffFile()
{
    if (m_tiff)
        TIFFClose(m_tiff);
}

bool CTiffFile::ForEachPiece(uint32_t pieces, const Each& each) const
{
    const uint64_t size = m_input.size;
    for (uint32_t piece = 0; piece < pieces && !failed; ++piece) {
        if (piece % kTiffPiecesBetweenChecks == 0)
            CDecodeWatch::Check();
        uint64_t offset = 0;
        uint64_t count = 0;
        if (m_pieces) {
            offset = m_pieces[piece].offset;
            count = m_pieces[piece].count;
        } else if (m_tables.IsRead()) {
            offset = m_tables.Offset(piece);
            count = m_tables.ByteCount(piece);
        } else {
            offset = TIFFGetStrileOffset(m_tiff, piece);
            count = TIFFGetStrileByteCount(m_tiff, piece);
        }
        if (offset > size || count > size - offset || count == 0 || failed
            || !each(piece, offset, count)) {
            throwWhatStopped();
            return false;
        }
    }
    throwWhatStopped();
    return !failed;
}

void CTiffFile::throwWhatStopped() const
{
    if (m_stopped)
        std::rethrow_exception(m_stopped);
}

uint64_t CTiffFile::ReadPieces(uint32_t pieces)
{
    m_pieces.reset();
    if (m_input.size > UINT32_MAX)
        return 0;
    auto kept = std::make_unique_for_overwrite<Piece[]>(pieces);
    uint64_t largest = 0;
    const bool read = ForEachPiece(pieces, [&](uint32_t piece, uint64_t offset, uint64_t count) {
        // Fresh pages cost less made present a band at once than each faulted in.
        if (piece % kTiffPiecesBetweenChecks == 0)
            MakePagesPresent(&kept[piece],
                             std::min(pieces - piece, kTiffPiecesBetweenChecks) * sizeof(Piece));
        kept[piece] = {static_cast<uint32_t>(offset), static_cast<uint32_t>(count)};
        largest = std::max(largest, count);
        return true;
    });
    if (!read)
        return 0;
    m_pieces = std::move(kept);
    return largest;
}

uint64_t CTiffFile::PieceOffset(uint32_t piece) const
{
    return m_pieces[piece].offset;
}

uint64_t CTiffFile::PieceByteCount(uint32_t piece) const
{
    return m_pieces[piece].count;
}

std::span<const unsigned char> CTiffFile::PieceBytes(uint32_t piece) const
{
    return {m_input.data + m_pieces[piece].offset, m_pieces[piece].count};
}

PictureSize CTiffFile::Size() const
{
    uint32_t width = 0;
    uint32_t height = 0;
    if (!m_tiff || TIFFGetField(m_tiff, TIFFTAG_IMAGEWIDTH, &width) != 1
        || TIFFGetField(m_tiff, TIFFTAG_IMAGELENGTH, &height) != 1)
        return {};
    return {width, height};
}

TIFF* CTiffFile::open(bool mapped, bool tablesOnDemand)
{
    static std::once_flag extended;
    std::call_once(extended, [] { g_previousExtender.store(TIFFSetTagExtender(extendTags)); });
    const char* mode = mapped ? (tablesOnDemand ? "rO" : "r") : (tablesOnDemand ? "rmO" : "rm");
    m_input.at = 0;
    TIFFOpenOptions* options = TiffOpenOptions(failed);
    TIFF* tiff = TIFFClientOpenExt("picture", mode, &m_input, tiffRead, tiffWrite, tiffSeek,
                                   tiffClose, tiffSize, tiffMap, tiffUnmap, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

} // namespace slx
