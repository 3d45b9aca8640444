#include "app/document/pictures/TiffDecode.h"

#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/CRowReducer.h"
#include "app/document/pictures/CTiffFile.h"
#include "app/document/pictures/CTiffSampleColours.h"
#include "app/document/pictures/ReaderSupport.h"
#include "app/document/pictures/TiffLayout.h"
#include "app/document/pictures/TiffPieceReaders.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <tiffio.h>

namespace slx {

namespace {

/// Checks the watch before a piece once the pieces read since its last check come to some
/// 65 000 pixels: a check reads a clock, which on a virtual machine may be a system call that
/// costs more than a tile of 16 pixels. Each piece counts 1 024 pixels more for its own work.
class CPieceChecks
{
public:
    /// Before a piece's `pixels` are read; throws what the watch's check throws.
    void Before(uint64_t pixels)
    {
        if (m_pixels >= kPixelsBetweenChecks) {
            m_pixels = 0;
            CDecodeWatch::Check();
        }
        m_pixels += pixels + kPieceWork;
    }

private:
    static constexpr uint64_t kPixelsBetweenChecks = uint64_t(1) << 16;
    static constexpr uint64_t kPieceWork = 1024;
    uint64_t m_pixels = kPixelsBetweenChecks;
};

/// Bytes of pieces decoded whole let go of between two checks of the watch (a few
/// milliseconds of pages given back to the system).
constexpr uint64_t kFreedBetweenChecks = uint64_t(16) << 20;

/// What the read of a JPEG piece's header counts towards the next check of the watch, besides
/// as many of its bytes, and what the reads between two checks may count: some 60 headers of
/// small pieces, a few hundred microseconds.
constexpr uint64_t kJpegHeaderWork = uint64_t(16) << 10;
constexpr uint64_t kJpegHeaderWorkBetweenChecks = uint64_t(1) << 20;

/// The tables JPEG pieces are read after; none when the file gives none.
std::span<const unsigned char> jpegTables(TIFF* tiff)
{
    uint32_t count = 0;
    void* tables = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_JPEGTABLES, &count, &tables) != 1 || !tables)
        return {};
    return {static_cast<const unsigned char*>(tables), count};
}

/// The pixels of a TIFF converted a band of rows at a time, and handed to a CRowReducer: only
/// a band of the picture and the readers of a row of pieces are held at once. Grey, palettes
/// and RGB go from their samples to rows of colours (CTiffSampleColours), every other photometric
/// form libtiff knows through its own conversion to 4 bytes a pixel (TIFFRGBAImage's put
/// routines). Rows come as the file stores them; a picture stored from its bottom or its right
/// is turned as the toolkit's decoder turns it.
class CTiffDecode
{
public:
    CTiffDecode(const PictureRequest& request, std::exception_ptr& stopped)
        : m_request(request),
          m_data(reinterpret_cast<const unsigned char*>(request.bytes.data())),
          m_size(request.bytes.size()),
          m_stopped(stopped),
          m_file(m_data, m_size, &stopped),
          m_reducer(m_image)
    {}
    CTiffDecode(const CTiffDecode&) = delete;
    CTiffDecode& operator=(const CTiffDecode&) = delete;
    ~CTiffDecode()
    {
        if (m_begun)
            TIFFRGBAImageEnd(&m_rgba);
    }

    /// The picture; invalid for damage, an error libtiff reports included. Throws what the
    /// watch threw and the JPEG reader's refusals.
    wxImage Decode()
    {
        TIFF* tiff = m_file.get();
        char why[1024];
        const std::optional<TiffLayout> layout = TiffLayout::Of(tiff);
        if (!layout)
            return wxImage();
        m_layout = *layout;
        if (!m_request.IsCheckedSize(m_layout.width, m_layout.height) || m_layout.Oversized()
            || m_layout.TooLargeWhole() || !TIFFRGBAImageOK(tiff, why))
            return wxImage();
        // The offsets and byte counts are read once, and what they take is reckoned from what
        // was read: the bytes may have changed since the door counted them.
        const uint64_t memory = m_request.workingMemory;
        if (uint64_t(m_layout.pieces) * CTiffFile::kKeptBytesPerPiece > memory
            || m_file.ReadPieces(m_layout.pieces) == 0)
            return wxImage();
        const uint64_t needed = TiffDecodeMemory(m_file, m_layout);
        if (needed == 0 || needed > memory)
            return wxImage();
        if (!TIFFRGBAImageBegin(&m_rgba, tiff, 1, why))
            return wxImage();
        m_begun = true;
        const bool read = setUp() && readPieces();
        // Once the watch stopped the decode inside libtiff its check is not called again.
        if (!m_stopped)
            releasePieces();
        if (!read || m_file.failed || !m_reducer.IsComplete())
            return wxImage();
        m_reducer.DropOpaqueAlpha();
        return m_image;
    }

private:
    /// Where each plane's samples lie in a piece: libtiff's conversion reads the colours of
    /// separate planes from three planes (one for grey and palettes) and alpha from the next.
    bool setUp()
    {
        const uint16_t photometric = m_rgba.photometric;
        m_colourPlanes = photometric == PHOTOMETRIC_MINISWHITE
                || photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_PALETTE
            ? 1
            : 3;
        m_planes = m_layout.separate ? m_colourPlanes + (m_rgba.alpha ? 1 : 0) : 1;
        if (m_layout.separate ? !m_rgba.put.separate : !m_rgba.put.contig)
            return false;
        // A JPEG piece is decoded here, with the JPEG reader's limits and the watch.
        if (m_layout.IsJpeg()) {
            uint16_t bits = 8;
            TIFFGetFieldDefaulted(m_file.get(), TIFFTAG_BITSPERSAMPLE, &bits);
            if (m_layout.separate || bits != 8)
                return false;
            m_jpegTables = jpegTables(m_file.get());
            m_toRgb = m_layout.photometric == PHOTOMETRIC_YCBCR;
        }
        const uint16_t orientation = m_rgba.orientation;
        m_fromBottom = orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT
            || orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;
        m_fromRight = orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_BOTRIGHT
            || orientation == ORIENTATION_RIGHTTOP || orientation == ORIENTATION_RIGHTBOT;
        // Grey, palettes and RGB go from the samples to the reducer's rows at once, 8-bit RGB
        // of strips of its planes together as it is; other forms by libtiff's conversion into
        // a band of 4 bytes a pixel.
        m_direct = m_colours.Start(m_rgba);
        m_samplesAsRgb =
            m_direct && m_colours.AsTheyAre() && m_layout.Across() == 1 && !m_fromRight;
        const wxSize size(static_cast<int>(m_layout.width), static_cast<int>(m_layout.height));
        if (!m_reducer.Start(size, m_request.reduction, m_rgba.alpha != 0,
                             m_fromBottom ? CRowReducer::Rows::BottomUp
                                          : CRowReducer::Rows::TopDown))
            return false;
        // The colours are written into the picture itself where it is not reduced.
        m_inPlace = m_reducer.WritesInPlace();
        const size_t band = size_t(m_layout.width) * m_layout.BandRows();
        if (m_direct && !m_samplesAsRgb) {
            m_rgbRows.resize(m_layout.BandRows());
            m_alphaRows.resize(m_layout.BandRows());
        }
        if (m_direct && !m_samplesAsRgb && !m_inPlace) {
            m_rgbBand.resize(band * 3);
            m_alphaBand.resize(m_rgba.alpha ? band : 0);
        } else if (!m_direct) {
            m_band = std::make_unique_for_overwrite<uint32_t[]>(band);
        }
        return true;
    }

    /// Hands the band's first `rows` rows to the reducer.
    void addBand(uint32_t rows)
    {
        for (uint32_t y = 0; y < rows; ++y) {
            uint32_t* row = m_band.get() + size_t(y) * m_layout.width;
            if (m_fromRight)
                std::reverse(row, row + m_layout.width);
            addRow(row);
        }
    }

    /// Takes the rows of colours (3 bytes a pixel) and alpha the next `rows` rows are converted
    /// into: the picture's own where it is not reduced, else the band's.
    void placeColours(uint32_t rows)
    {
        for (uint32_t y = 0; y < rows; ++y) {
            if (m_inPlace) {
                m_rgbRows[y] = m_reducer.RowInPlace(static_cast<int>(y), m_alphaRows[y]);
                continue;
            }
            const size_t at = size_t(y) * m_layout.width;
            m_rgbRows[y] = &m_rgbBand[at * 3];
            m_alphaRows[y] = m_alphaBand.empty() ? nullptr : &m_alphaBand[at];
        }
    }

    /// Converts `rows` rows of `columns` pixels of a piece's samples (of each plane) into the
    /// rows of colours and alpha at `column`.
    void convert(unsigned char* const* samples, uint32_t column, uint32_t columns, uint32_t rows)
    {
        for (uint32_t y = 0; y < rows; ++y) {
            unsigned char* alpha = m_alphaRows[y];
            if (unsigned char* rgb = m_rgbRows[y])
                m_colours.Row(samples, y * m_layout.unitBytes, columns, rgb + size_t(column) * 3,
                              alpha ? alpha + column : nullptr);
        }
    }

    /// Hands the first `rows` rows of colours and alpha to the reducer, turned where the
    /// picture is stored from its right.
    void addColours(uint32_t rows)
    {
        const size_t width = m_layout.width;
        for (uint32_t y = 0; y < rows; ++y) {
            unsigned char* rgb = m_rgbRows[y];
            unsigned char* alpha = m_alphaRows[y];
            if (rgb && m_fromRight) {
                for (size_t left = 0, right = width - 1; left < right; ++left, --right) {
                    std::swap_ranges(rgb + left * 3, rgb + left * 3 + 3, rgb + right * 3);
                    if (alpha)
                        std::swap(alpha[left], alpha[right]);
                }
            }
            if (rgb && !m_inPlace)
                m_reducer.AddRow(rgb, 3, alpha, 1);
        }
        if (m_inPlace)
            m_reducer.AddRowsInPlace(static_cast<int>(rows));
    }

    void addRow(const uint32_t* row)
    {
        // libtiff packs red in the lowest byte, alpha in the highest.
        if constexpr (std::endian::native == std::endian::little) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(row);
            m_reducer.AddRow(bytes, 4, bytes + 3, 4);
        } else {
            m_bytes.resize(size_t(m_layout.width) * 4);
            for (uint32_t x = 0; x < m_layout.width; ++x) {
                m_bytes[4 * x] = static_cast<unsigned char>(TIFFGetR(row[x]));
                m_bytes[4 * x + 1] = static_cast<unsigned char>(TIFFGetG(row[x]));
                m_bytes[4 * x + 2] = static_cast<unsigned char>(TIFFGetB(row[x]));
                m_bytes[4 * x + 3] = static_cast<unsigned char>(TIFFGetA(row[x]));
            }
            m_reducer.AddRow(m_bytes.data(), 4, m_bytes.data() + 3, 4);
        }
    }

    /// Converts `rows` rows of `columns` pixels from the decoded samples of each plane into
    /// the band at `column`, whose rows are the picture's width apart; the samples' rows
    /// are `skew` pixels longer than `columns`.
    void put(uint32_t column, uint32_t columns, uint32_t rows, uint32_t skew,
             unsigned char* const* planes)
    {
        uint32_t* to = m_band.get() + column;
        const auto toskew = static_cast<int32_t>(m_layout.width - columns);
        if (!m_layout.separate) {
            m_rgba.put.contig(&m_rgba, to, column, 0, columns, rows, static_cast<int32_t>(skew),
                              toskew, planes[0]);
            return;
        }
        unsigned char* colour[3] = {planes[0], planes[0], planes[0]};
        if (m_colourPlanes == 3) {
            colour[1] = planes[1];
            colour[2] = planes[2];
        }
        m_rgba.put.separate(&m_rgba, to, column, 0, columns, rows, static_cast<int32_t>(skew),
                            toskew, colour[0], colour[1], colour[2],
                            m_rgba.alpha ? planes[m_colourPlanes] : nullptr);
    }

    /// The pieces a row of them at a time (a strip, or a row of tiles): a reader for each
    /// piece side by side and each plane, then bands of rows taken from every reader in turn,
    /// converted into the band and handed on, the watch checked before each reader's rows.
    bool readPieces()
    {
        // Separate planes read a row at a time from the strips need a file each, which reads
        // its strips in order.
        for (uint32_t plane = 1;
             m_layout.reading == TiffLayout::Reading::StripRows && plane < m_planes; ++plane) {
            m_planeFiles.push_back(std::make_unique<CTiffFile>(m_data, m_size, &m_stopped));
            if (!m_planeFiles.back()->get())
                return false;
        }
        // A place's buffer is filled only by pieces decoded whole.
        m_decoded.resize(size_t(m_layout.Across()) * m_planes);
        const uint32_t bandRows = m_layout.BandRows();
        std::vector<std::unique_ptr<ITiffPieceRows>> readers;
        const TiffPieceSources sources{.file = m_file,
                                       .planeFiles = m_planeFiles,
                                       .layout = m_layout,
                                       .stopped = m_stopped,
                                       .name = m_request.name,
                                       .jpegTables = m_jpegTables,
                                       .jpegToRgb = m_toRgb,
                                       .compressedCopy = m_compressedCopy,
                                       .jpegDecoders = m_jpegDecoders};
        // Readers give their JPEG decoders back as they go, which must not fail.
        if (m_layout.IsJpeg())
            m_jpegDecoders.reserve(size_t(m_layout.Across()) * m_planes);
        CPieceChecks checks;
        for (uint32_t top = 0; top < m_layout.height; top += m_layout.pieceHeight) {
            const uint32_t rows = std::min(m_layout.pieceHeight, m_layout.height - top);
            readers.clear();
            for (uint32_t left = 0; left < m_layout.width; left += m_layout.pieceWidth) {
                for (uint32_t plane = 0; plane < m_planes; ++plane) {
                    // A JPEG piece's reader walks all of its data as it starts: a byte counts
                    // as a pixel.
                    const uint32_t piece = m_layout.PieceAt(left, top, plane);
                    checks.Before(uint64_t(m_layout.pieceWidth) * m_layout.pieceHeight
                                  + (m_layout.IsJpeg() ? m_file.PieceByteCount(piece) : 0));
                    readers.push_back(MakeTiffPieceRows(sources, piece, plane, top, rows,
                                                        m_decoded[readers.size()]));
                    if (!readers.back() || m_stopped)
                        return false;
                }
            }
            for (uint32_t done = 0; done < rows; done += bandRows) {
                const uint32_t band = std::min(bandRows, rows - done);
                if (m_direct && !m_samplesAsRgb)
                    placeColours(band);
                auto reader = readers.begin();
                for (uint32_t left = 0; left < m_layout.width; left += m_layout.pieceWidth) {
                    unsigned char* samples[4] = {};
                    for (uint32_t plane = 0; plane < m_planes; ++plane, ++reader) {
                        checks.Before((*reader)->Work(band));
                        samples[plane] = (*reader)->Next(band);
                        if (!samples[plane] || m_stopped || m_file.failed)
                            return false;
                    }
                    if (m_samplesAsRgb) {
                        addSamples(samples[0], band);
                        continue;
                    }
                    const uint32_t columns = std::min(m_layout.pieceWidth, m_layout.width - left);
                    if (m_direct)
                        convert(samples, left, columns, band);
                    else
                        put(left, columns, band, m_layout.pieceWidth - columns, samples);
                }
                if (m_direct && !m_samplesAsRgb)
                    addColours(band);
                else if (!m_direct)
                    addBand(band);
            }
        }
        return true;
    }

    /// Lets go of the pieces decoded whole, the last first, the watch checked between some
    /// megabytes: the heap gives the pages of what is freed at its top back to the system,
    /// and hundreds of megabytes freed at once would be one long stretch.
    void releasePieces()
    {
        uint64_t freed = 0;
        for (auto piece = m_decoded.rbegin(); piece != m_decoded.rend(); ++piece) {
            if (!*piece)
                continue;
            piece->reset();
            freed += m_layout.pieceBytes;
            if (freed >= kFreedBetweenChecks) {
                freed = 0;
                CDecodeWatch::Check();
            }
        }
    }

    /// Hands `rows` rows of 8-bit RGB samples, as a strip stores them, to the reducer.
    void addSamples(const unsigned char* samples, uint32_t rows)
    {
        const size_t step = m_colours.Step();
        for (uint32_t y = 0; y < rows; ++y) {
            const unsigned char* row = samples + y * m_layout.unitBytes;
            m_reducer.AddRow(row, step, m_rgba.alpha ? row + 3 : nullptr, step);
        }
    }

    const PictureRequest& m_request;
    const unsigned char* m_data;
    size_t m_size;
    std::exception_ptr& m_stopped;
    CTiffFile m_file;
    /// A file for each plane of separate ones but the first, read a row at a time.
    std::vector<std::unique_ptr<CTiffFile>> m_planeFiles;
    TiffLayout m_layout;
    TIFFRGBAImage m_rgba{};
    bool m_begun = false;
    uint32_t m_colourPlanes = 3;
    uint32_t m_planes = 1;
    bool m_fromBottom = false;
    bool m_fromRight = false;
    /// Whether the samples are converted by m_colours into m_rgbBand and m_alphaBand, and
    /// whether a strip's go to the reducer as they are, with no band converted.
    CTiffSampleColours m_colours;
    bool m_direct = false;
    bool m_samplesAsRgb = false;
    /// Whether the colours go into the picture itself (a reduction of 1), else into a band;
    /// either way the rows of colours and alpha of the band being converted.
    bool m_inPlace = false;
    std::vector<unsigned char> m_rgbBand;
    std::vector<unsigned char> m_alphaBand;
    std::vector<unsigned char*> m_rgbRows;
    std::vector<unsigned char*> m_alphaRows;
    std::span<const unsigned char> m_jpegTables;
    bool m_toRgb = false;
    /// Each place's piece decoded whole, kept from one row of pieces to the next, and the
    /// copy of a piece's compressed data it is decoded from (CWholePiece).
    std::vector<std::unique_ptr<unsigned char[]>> m_decoded;
    std::vector<unsigned char> m_compressedCopy;
    /// The decoders of JPEG pieces, handed from a row of pieces to the next.
    std::vector<std::unique_ptr<IJpegRows>> m_jpegDecoders;
    /// A band of the picture at 4 bytes a pixel, the picture's width wide.
    std::unique_ptr<uint32_t[]> m_band;
    std::vector<unsigned char> m_bytes;
    wxImage m_image;
    CRowReducer m_reducer;
};

} // namespace

uint64_t TiffDecodeMemory(const CTiffFile& file, const TiffLayout& layout)
{
    const std::span<const unsigned char> bytes = file.Bytes();
    std::map<std::pair<uint64_t, uint64_t>, uint64_t> coefficients;
    // The headers are read by one decoder, one after the other, the watch checked between
    // some: each costs a few microseconds, and its bytes (the decoder checks the watch
    // itself between steps of a long run of markers).
    std::unique_ptr<IJpegRows> headers = layout.IsJpeg() ? MakeJpegRows({}) : nullptr;
    uint64_t unchecked = 0;
    const auto jpegMemory = [&](uint64_t at, uint64_t count) {
        const auto [known, added] = coefficients.try_emplace({at, count}, 0);
        if (added) {
            unchecked += kJpegHeaderWork + std::min(count, kJpegHeaderWork);
            if (unchecked >= kJpegHeaderWorkBetweenChecks) {
                unchecked = 0;
                CDecodeWatch::Check();
            }
            known->second = headers->DecoderMemory({}, bytes.subspan(at, count));
        }
        return known->second;
    };
    // What the readers of each row of pieces hold, summed as the pieces come in the tables'
    // order: the planes one after the other, each a row of pieces at a time (PieceAt). The
    // walk stops where the compressed bytes of the pieces read pass what a decode may read,
    // before a JPEG piece's header is read past that.
    const uint32_t across = layout.Across();
    const uint64_t perPlane = uint64_t(across) * layout.Down();
    std::vector<uint64_t> rows(layout.Down());
    const uint64_t mostRead = layout.MaxBytesRead(bytes.size());
    uint64_t read = 0;
    uint64_t largest = 0;
    const bool walked =
        file.ForEachPiece(layout.pieces, [&](uint32_t piece, uint64_t offset, uint64_t count) {
            largest = std::max(largest, count);
            if (piece / perPlane >= layout.Planes())
                return true;
            read += count;
            if (read > mostRead)
                return false;
            rows[piece % perPlane / across] +=
                layout.ReaderMemory(count) + (layout.IsJpeg() ? jpegMemory(offset, count) : 0);
            return true;
        });
    if (!walked)
        return 0;
    const uint64_t heaviest = *std::max_element(rows.begin(), rows.end());
    const uint64_t band = uint64_t(layout.width) * layout.BandRows() * 4;
    const TiffLayout::Reading reading = layout.reading;
    const uint64_t whole = reading == TiffLayout::Reading::StripRows ? largest * layout.Planes()
        : reading == TiffLayout::Reading::Whole || reading == TiffLayout::Reading::Inflated
        ? largest
        : 0;
    const uint64_t pieces = layout.pieces;
    const uint64_t libtiffs = reading == TiffLayout::Reading::StripRows
        ? pieces * kTiffTableBytesPerPiece * layout.Planes()
        : file.ReadsOwnTables() ? 0
                                : pieces * kTiffTableBytesPerPiece;
    return band + heaviest + whole + pieces * CTiffFile::kKeptBytesPerPiece + libtiffs;
}

wxImage DecodeTiff(const PictureRequest& request)
{
    std::exception_ptr stopped;
    wxImage image;
    {
        CTiffDecode decode(request, stopped);
        image = decode.Decode();
    }
    if (stopped)
        std::rethrow_exception(stopped);
    return image;
}

} // namespace slx
