#include "app/document/pictures/TiffPieceReaders.h"

#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/ReaderSupport.h"

#include "app/core/PresentPages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace slx {

namespace {

/// A file libtiff writes into `bytes`. With `stopped` set its writes are watched
/// (ReadMayGoOn).
struct MemoryOutput
{
    std::vector<unsigned char>& bytes;
    std::exception_ptr* stopped = nullptr;
    uint64_t at = 0;
};

/// Bytes written at once between checks of the watch: a millisecond or so of copying into
/// pages made present for it.
constexpr uint64_t kWriteStep = CPagesPresentAhead::kBand;

tsize_t outputRead(thandle_t handle, tdata_t buffer, tsize_t count)
{
    auto* output = static_cast<MemoryOutput*>(handle);
    const uint64_t size = output->bytes.size();
    const uint64_t n = std::min<uint64_t>(output->at < size ? size - output->at : 0,
                                          static_cast<uint64_t>(std::max<tsize_t>(count, 0)));
    std::memcpy(buffer, output->bytes.data() + output->at, n);
    output->at += n;
    return static_cast<tsize_t>(n);
}

tsize_t outputWrite(thandle_t handle, tdata_t buffer, tsize_t count)
{
    auto* output = static_cast<MemoryOutput*>(handle);
    std::vector<unsigned char>& bytes = output->bytes;
    const auto* from = static_cast<const unsigned char*>(buffer);
    const auto n = static_cast<uint64_t>(std::max<tsize_t>(count, 0));
    if (output->at > bytes.size())
        bytes.resize(output->at);
    for (uint64_t done = 0; done < n;) {
        if (output->stopped && !ReadMayGoOn(*output->stopped))
            return -1;
        const uint64_t step = std::min(n - done, kWriteStep);
        // Over what is written already, then past its end, into pages made present at once
        // where the room is reserved (each faulted in would cost some 15 to 50 us).
        const uint64_t over = std::min(step, bytes.size() - output->at);
        std::memcpy(bytes.data() + output->at, from + done, over);
        if (bytes.capacity() - bytes.size() >= step - over)
            MakePagesPresent(bytes.data() + bytes.size(), step - over);
        bytes.insert(bytes.end(), from + done + over, from + done + step);
        output->at += step;
        done += step;
    }
    return count;
}

toff_t outputSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* output = static_cast<MemoryOutput*>(handle);
    const toff_t base = whence == SEEK_CUR ? output->at
        : whence == SEEK_END               ? output->bytes.size()
                                           : 0;
    output->at = base + offset;
    return output->at;
}

toff_t outputSize(thandle_t handle)
{
    return static_cast<MemoryOutput*>(handle)->bytes.size();
}

int outputClose(thandle_t)
{
    return 0;
}

int noMap(thandle_t, tdata_t*, toff_t*)
{
    return 0;
}

void noUnmap(thandle_t, tdata_t, toff_t) {}

/// Has the pages of the `size` fresh bytes at `at` made present and written once, a band at
/// a time with the watch checked between: libtiff writes a piece decoded whole by one call,
/// in which the faults of megabytes of fresh pages would all fall (on this kind of virtual
/// machine some 25 us a page, and a page made present still some 10 us on its first write).
/// Throws what the watch throws.
void makePresentWatched(unsigned char* at, uint64_t size)
{
    constexpr uint64_t kPage = 4096;
    constexpr uint64_t kBand = uint64_t(256) << 10;
    for (uint64_t from = 0; from < size; from += kBand) {
        const uint64_t end = std::min(size, from + kBand);
        CDecodeWatch::Check();
        MakePagesPresent(at + from, end - from);
        for (uint64_t page = from; page < end; page += kPage)
            at[page] = 0;
    }
}

/// `from` copied into `to` (what it held replaced): a step of kWriteStep bytes at a time with
/// the watch checked between, into pages made present a step at once, where it is larger than
/// a step. Throws what the watch throws.
void copyWatched(std::span<const unsigned char> from, std::vector<unsigned char>& to)
{
    if (from.size() <= kWriteStep) {
        to.assign(from.begin(), from.end());
        return;
    }
    to.clear();
    to.reserve(from.size());
    for (size_t at = 0; at < from.size(); at += kWriteStep) {
        const size_t step = std::min<size_t>(from.size() - at, kWriteStep);
        CDecodeWatch::Check();
        MakePagesPresent(to.data() + at, step);
        to.insert(to.end(), from.begin() + at, from.begin() + at + step);
    }
}

/// A piece decoded whole by one call on its first rows, into a buffer that the reader of the
/// same place in the next row of pieces takes over. Of a file that reads its own tables, from
/// a copy of its compressed data in `copy` (libtiff may reverse its bits in place).
class CWholePiece final : public ITiffPieceRows
{
public:
    CWholePiece(CTiffFile& file, const TiffLayout& layout, uint32_t piece,
                std::span<const unsigned char> compressed,
                std::unique_ptr<unsigned char[]>& decoded, std::vector<unsigned char>& copy)
        : m_file(file),
          m_layout(layout),
          m_piece(piece),
          m_compressed(compressed),
          m_decoded(decoded),
          m_copy(copy)
    {}

    unsigned char* Next(uint32_t rows) override
    {
        if (m_row == 0 && !decode())
            return nullptr;
        unsigned char* at = m_decoded.get() + m_row / m_layout.blockRows * m_layout.unitBytes;
        m_row += rows;
        return at;
    }
    /// On its first rows a byte of compressed data counts as a pixel: the codec may read it
    /// all, however few pixels it gives (pieces may share a long one).
    uint64_t Work(uint32_t rows) const override
    {
        return m_row == 0 ? m_layout.PiecePixels() + m_compressed.size()
                          : uint64_t(m_layout.pieceWidth) * rows;
    }

private:
    bool decode()
    {
        if (!m_decoded) {
            m_decoded = std::make_unique_for_overwrite<unsigned char[]>(m_layout.pieceBytes);
            makePresentWatched(m_decoded.get(), m_layout.pieceBytes);
        }
        const auto bytes = static_cast<tmsize_t>(m_layout.pieceBytes);
        TIFF* tiff = m_file.get();
        if (m_file.ReadsOwnTables()) {
            copyWatched(m_compressed, m_copy);
            return TIFFReadFromUserBuffer(tiff, m_piece, m_copy.data(),
                                          static_cast<tmsize_t>(m_copy.size()), m_decoded.get(),
                                          bytes)
                == 1;
        }
        const tmsize_t read = m_layout.tiled
            ? TIFFReadEncodedTile(tiff, m_piece, m_decoded.get(), bytes)
            : TIFFReadEncodedStrip(tiff, m_piece, m_decoded.get(), bytes);
        return read >= 0;
    }

    CTiffFile& m_file;
    const TiffLayout& m_layout;
    uint32_t m_piece;
    std::span<const unsigned char> m_compressed;
    std::unique_ptr<unsigned char[]>& m_decoded;
    std::vector<unsigned char>& m_copy;
    uint32_t m_row = 0;
};

/// Rows read one at a time by TIFFReadScanline from `file`'s strips, the first at `top`, the
/// watch checked before each.
class CScanlines final : public ITiffPieceRows
{
public:
    CScanlines(CTiffFile& file, const TiffLayout& layout, uint32_t plane, uint32_t top)
        : m_file(file),
          m_width(layout.pieceWidth),
          m_unitBytes(layout.unitBytes),
          m_plane(static_cast<uint16_t>(plane)),
          m_row(top),
          m_rows(layout.BandRows() * layout.unitBytes)
    {}

    unsigned char* Next(uint32_t rows) override
    {
        unsigned char* into = m_rows.data();
        for (uint32_t y = 0; y < rows; ++y, into += m_unitBytes) {
            CDecodeWatch::Check();
            if (TIFFReadScanline(m_file.get(), into, m_row++, m_plane) < 0 || m_file.failed)
                return nullptr;
        }
        return m_rows.data();
    }
    uint64_t Work(uint32_t rows) const override { return uint64_t(m_width) * rows; }

private:
    CTiffFile& m_file;
    uint32_t m_width;
    uint64_t m_unitBytes;
    uint16_t m_plane;
    uint32_t m_row;
    std::vector<unsigned char> m_rows;
};

/// A tile's compressed data as the one strip of a TIFF of its own in memory, of the tile's
/// size, samples and byte order, with the tags its codec decodes by taken from `tiff`: libtiff
/// reads a strip a row at a time, never a tile. Copied under the watch; empty where libtiff
/// does not write it or the watch's check threw (kept in `stopped`).
std::vector<unsigned char> tileAsStrip(TIFF* tiff, const TiffLayout& layout,
                                       std::span<const unsigned char> compressed,
                                       std::exception_ptr& stopped)
{
    std::vector<unsigned char> bytes;
    // Its directory takes a few hundred bytes besides.
    bytes.reserve(compressed.size() + (uint64_t(64) << 10));
    MemoryOutput output{bytes, &stopped};
    bool failed = false;
    TIFFOpenOptions* options = TiffOpenOptions(failed);
    TIFF* strip = TIFFClientOpenExt("tile", TIFFIsBigEndian(tiff) ? "wb" : "wl", &output,
                                    outputRead, outputWrite, outputSeek, outputClose, outputSize,
                                    noMap, noUnmap, options);
    TIFFOpenOptionsFree(options);
    if (!strip)
        return {};
    uint16_t bits = 1;
    uint16_t fillOrder = FILLORDER_MSB2LSB;
    uint16_t format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_FILLORDER, &fillOrder);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    // A plane of separate ones is a picture of one sample of its own. The rows' sizes follow
    // from the samples alone (subsampled YCbCr tiles are decoded whole), so the file says
    // grey, which needs no colour table.
    bool set = TIFFSetField(strip, TIFFTAG_IMAGEWIDTH, layout.pieceWidth)
        && TIFFSetField(strip, TIFFTAG_IMAGELENGTH, layout.pieceHeight)
        && TIFFSetField(strip, TIFFTAG_ROWSPERSTRIP, layout.pieceHeight)
        && TIFFSetField(strip, TIFFTAG_BITSPERSAMPLE, bits)
        && TIFFSetField(strip, TIFFTAG_SAMPLESPERPIXEL, layout.separate ? 1 : layout.samples)
        && TIFFSetField(strip, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG)
        && TIFFSetField(strip, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK)
        && TIFFSetField(strip, TIFFTAG_FILLORDER, fillOrder)
        && TIFFSetField(strip, TIFFTAG_SAMPLEFORMAT, format)
        && TIFFSetField(strip, TIFFTAG_COMPRESSION, layout.compression);
    // The codec's own tags, set once the codec knows them.
    uint16_t predictor = 0;
    if (set && TIFFGetField(tiff, TIFFTAG_PREDICTOR, &predictor) == 1)
        set = TIFFSetField(strip, TIFFTAG_PREDICTOR, predictor);
    for (const uint32_t tag : {TIFFTAG_T4OPTIONS, TIFFTAG_T6OPTIONS}) {
        uint32_t value = 0;
        if (set && TIFFGetField(tiff, tag, &value) == 1)
            set = TIFFSetField(strip, tag, value);
    }
    set = set
        && TIFFWriteRawStrip(strip, 0, const_cast<unsigned char*>(compressed.data()),
                             static_cast<tmsize_t>(compressed.size()))
            == static_cast<tmsize_t>(compressed.size());
    TIFFClose(strip);
    if (!set || failed)
        return {};
    return bytes;
}

/// A large tile's rows, read one at a time from a file of its own that holds the tile as its
/// one strip (tileAsStrip), the watch checked before each.
class CTileRows final : public ITiffPieceRows
{
public:
    CTileRows(TIFF* tiff, const TiffLayout& layout, std::span<const unsigned char> compressed,
              std::exception_ptr& stopped)
        : m_bytes(tileAsStrip(tiff, layout, compressed, stopped)),
          m_file(m_bytes.data(), m_bytes.size(), &stopped, true),
          m_unitBytes(layout.unitBytes),
          m_rows(m_file, layout, 0, 0)
    {}

    unsigned char* Next(uint32_t rows) override
    {
        if (m_bytes.empty() || !m_file.get() || TIFFScanlineSize64(m_file.get()) != m_unitBytes)
            return nullptr;
        return m_rows.Next(rows);
    }
    uint64_t Work(uint32_t rows) const override { return m_rows.Work(rows); }

private:
    std::vector<unsigned char> m_bytes;
    CTiffFile m_file;
    uint64_t m_unitBytes;
    CScanlines m_rows;
};

/// A large deflated tile decoded whole, libdeflate's work by one call, or where that fails
/// (damage, a check sum or more data than the tile holds, which libdeflate refuses) read
/// again a row at a time, as zlib reads the same picture's strip: the tile then decodes as
/// its strip does, and damage is found where zlib finds it, under the watch.
class CInflatedTile final : public ITiffPieceRows
{
public:
    CInflatedTile(CTiffFile& file, std::unique_ptr<ITiffPieceRows> whole,
                  std::function<std::unique_ptr<ITiffPieceRows>()> byRows)
        : m_file(file), m_whole(std::move(whole)), m_byRows(std::move(byRows))
    {}

    unsigned char* Next(uint32_t rows) override
    {
        if (!m_rows) {
            if (unsigned char* at = m_whole->Next(rows))
                return at;
            // What libtiff said of the whole tile is taken back: its rows are read anew.
            m_file.failed = false;
            m_rows = m_byRows();
        }
        return m_rows->Next(rows);
    }
    uint64_t Work(uint32_t rows) const override
    {
        return m_rows ? m_rows->Work(rows) : m_whole->Work(rows);
    }

private:
    CTiffFile& m_file;
    std::unique_ptr<ITiffPieceRows> m_whole;
    std::function<std::unique_ptr<ITiffPieceRows>()> m_byRows;
    std::unique_ptr<ITiffPieceRows> m_rows;
};

/// A JPEG piece's rows, decoded by the JPEG reader's decoder a row at a time from its
/// compressed data in place (after the file's tables): the decoder checks the watch between
/// rows, and a band's rows count in the checks between the readers (Work). The decoder is one
/// a reader of the last row of pieces let go of, where there is one, and goes back to
/// `decoders` with the reader.
class CJpegPiece final : public ITiffPieceRows
{
public:
    CJpegPiece(const wxString& name, const TiffLayout& layout,
               std::vector<std::unique_ptr<IJpegRows>>& decoders)
        : m_decoders(decoders), m_layout(layout), m_rows(layout.BandRows() * layout.unitBytes)
    {
        if (decoders.empty()) {
            m_jpeg = MakeJpegRows(name);
        } else {
            m_jpeg = std::move(decoders.back());
            decoders.pop_back();
        }
    }
    ~CJpegPiece() override { m_decoders.push_back(std::move(m_jpeg)); }
    CJpegPiece(const CJpegPiece&) = delete;
    CJpegPiece& operator=(const CJpegPiece&) = delete;

    /// Starts the decode of `compressed` for `rows` rows; false for damage.
    bool Start(std::span<const unsigned char> tables, std::span<const unsigned char> compressed,
               bool toRgb, uint32_t rows)
    {
        return m_jpeg->Start(tables, compressed, toRgb) && m_jpeg->Width() == m_layout.pieceWidth
            && m_jpeg->Height() >= rows && m_jpeg->Components() == m_layout.samples;
    }
    unsigned char* Next(uint32_t rows) override
    {
        unsigned char* into = m_rows.data();
        for (uint32_t y = 0; y < rows; ++y, into += m_layout.unitBytes) {
            if (!m_jpeg->ReadRow(into))
                return nullptr;
        }
        return m_rows.data();
    }
    uint64_t Work(uint32_t rows) const override { return uint64_t(m_layout.pieceWidth) * rows; }

private:
    std::vector<std::unique_ptr<IJpegRows>>& m_decoders;
    std::unique_ptr<IJpegRows> m_jpeg;
    const TiffLayout& m_layout;
    std::vector<unsigned char> m_rows;
};

} // namespace

std::unique_ptr<ITiffPieceRows> MakeTiffPieceRows(const TiffPieceSources& sources, uint32_t piece,
                                                  uint32_t plane, uint32_t top, uint32_t rows,
                                                  std::unique_ptr<unsigned char[]>& decoded)
{
    CTiffFile& file = sources.file;
    const TiffLayout& layout = sources.layout;
    TIFF* tiff = file.get();
    const std::span<const unsigned char> compressed = file.PieceBytes(piece);
    // A piece read from its bytes is refused as libtiff refuses one it reads itself, before its
    // data is copied or handed to a codec.
    if (layout.reading != TiffLayout::Reading::Jpeg && layout.RefusesByteCount(compressed.size()))
        return nullptr;
    switch (layout.reading) {
    case TiffLayout::Reading::StripRows:
        return std::make_unique<CScanlines>(plane == 0 ? file : *sources.planeFiles[plane - 1],
                                            layout, plane, top);
    case TiffLayout::Reading::TileRows:
        return std::make_unique<CTileRows>(tiff, layout, compressed, sources.stopped);
    case TiffLayout::Reading::Whole:
        return std::make_unique<CWholePiece>(file, layout, piece, compressed, decoded,
                                             sources.compressedCopy);
    case TiffLayout::Reading::Inflated:
        if (compressed.size() > kMaxTiffInflatedAtOnce)
            return std::make_unique<CTileRows>(tiff, layout, compressed, sources.stopped);
        return std::make_unique<CInflatedTile>(
            file,
            std::make_unique<CWholePiece>(file, layout, piece, compressed, decoded,
                                          sources.compressedCopy),
            [&layout, &stopped = sources.stopped, tiff, compressed] {
                return std::make_unique<CTileRows>(tiff, layout, compressed, stopped);
            });
    case TiffLayout::Reading::Jpeg: {
        auto jpeg = std::make_unique<CJpegPiece>(sources.name, layout, sources.jpegDecoders);
        if (!jpeg->Start(sources.jpegTables, compressed, sources.jpegToRgb, rows))
            return nullptr;
        return jpeg;
    }
    }
    return nullptr;
}

} // namespace slx
