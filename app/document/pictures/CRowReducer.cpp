/*
 * Shrinks a picture by a whole factor as its rows arrive, so that the full-size pixels need not be
 * held: each box of factor by factor source pixels becomes one output pixel, their mean. Start
 * sizes the image and clears the sums; AddRow then adds one source row at a time and has emitRow
 * write a line of boxes when its last row is in. At factor 1 rows are copied instead, or written
 * by the caller through RowInPlace and counted with AddRowsInPlace. ReduceImage takes the AddRow
 * path for an image already in memory.
 */
#include "app/document/pictures/CRowReducer.h"

#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/PictureDoor.h"

#include <algorithm>
#include <cstring>

namespace slx {

namespace {

constexpr size_t kPlainSums = 3;
// Slots per box: 0 to 2 plain colour, 3 alpha, 4 to 6 colour times alpha.
constexpr size_t kAlphaSums = 7;

// Adding half the count rounds to nearest: 5 over 2 gives (5 + 1) / 2 = 3. `count` must not be
// zero.
unsigned char mean(uint64_t sum, uint64_t count)
{
    return static_cast<unsigned char>((sum + count / 2) / count);
}

} // namespace

bool CRowReducer::Start(const wxSize& source, unsigned factor, bool alpha, Rows order)
{
    m_sourceWidth = source.x;
    m_sourceHeight = source.y;
    m_factor = static_cast<int>(std::max(1u, factor));
    m_alpha = alpha;
    m_order = order;
    m_sourceRow = 0;
    m_rowsInBox = 0;
    m_transparent = false;
    const wxSize size = ReducedPictureSize(source, static_cast<unsigned>(m_factor));
    // The pixels are not cleared, so a row that never arrives keeps undefined content.
    if (size.x <= 0 || size.y <= 0 || !m_image.Create(size.x, size.y, false))
        return false;
    if (m_alpha)
        m_image.SetAlpha();
    if (m_factor > 1)
        m_sums.assign(size_t(size.x) * (m_alpha ? kAlphaSums : kPlainSums), 0);
    return true;
}

int CRowReducer::pictureRow() const
{
    // Bottom-up, the first row to arrive of a picture 10 high is row 9.
    return m_order == Rows::TopDown ? m_sourceRow : m_sourceHeight - 1 - m_sourceRow;
}

// Offsets use the source width, which is the image's own only at factor 1.
void CRowReducer::copyRow(const unsigned char* colour, size_t colourStep,
                          const unsigned char* alpha, size_t alphaStep)
{
    const size_t width = size_t(m_sourceWidth);
    const size_t row = size_t(pictureRow());
    unsigned char* rgb = m_image.GetData() + row * width * 3;
    unsigned char* out = m_alpha ? m_image.GetAlpha() + row * width : nullptr;
    // Stays 0xff only while each alpha ANDed into it is 0xff.
    unsigned char all = 0xff;
    if (colourStep == 3) {
        std::memcpy(rgb, colour, width * 3);
    } else if (out && colourStep == 4 && alphaStep == 4 && alpha == colour + 3) {
        // Red, green, blue and alpha side by side: one pass.
        for (size_t x = 0; x < width; ++x, colour += 4, rgb += 3) {
            rgb[0] = colour[0];
            rgb[1] = colour[1];
            rgb[2] = colour[2];
            out[x] = colour[3];
            all &= colour[3];
        }
        m_transparent = m_transparent || all != 0xff;
        return;
    } else {
        for (size_t x = 0; x < width; ++x, colour += colourStep, rgb += 3) {
            rgb[0] = colour[0];
            rgb[1] = colour[1];
            rgb[2] = colour[2];
        }
    }
    if (!out)
        return;
    for (size_t x = 0; x < width; ++x, alpha += alphaStep) {
        out[x] = *alpha;
        all &= *alpha;
    }
    m_transparent = m_transparent || all != 0xff;
}

// Does not advance the position: `ahead` counts from the next row due, and a row past the end
// gives null. Valid only at factor 1, as the offsets use the source width.
unsigned char* CRowReducer::RowInPlace(int ahead, unsigned char*& alpha) const
{
    alpha = nullptr;
    const int source = m_sourceRow + ahead;
    if (source >= m_sourceHeight)
        return nullptr;
    const size_t width = size_t(m_sourceWidth);
    const size_t row = size_t(m_order == Rows::TopDown ? source : m_sourceHeight - 1 - source);
    if (m_alpha)
        alpha = m_image.GetAlpha() + row * width;
    return m_image.GetData() + row * width * 3;
}

void CRowReducer::AddRowsInPlace(int rows)
{
    for (int y = 0; y < rows && m_sourceRow < m_sourceHeight; ++y, ++m_sourceRow) {
        // One pixel that is not opaque settles the question, so later rows are counted without a
        // scan.
        if (!m_alpha || m_transparent)
            continue;
        const unsigned char* alpha = m_image.GetAlpha() + size_t(pictureRow()) * m_sourceWidth;
        unsigned char all = 0xff;
        for (int x = 0; x < m_sourceWidth; ++x)
            all &= alpha[x];
        m_transparent = all != 0xff;
    }
}

void CRowReducer::AddRow(const unsigned char* colour, size_t colourStep, const unsigned char* alpha,
                         size_t alphaStep)
{
    if (!IsOk() || m_sourceRow >= m_sourceHeight)
        return;
    if (m_factor == 1) {
        copyRow(colour, colourStep, alpha, alphaStep);
        ++m_sourceRow;
        return;
    }
    const size_t sums = m_alpha ? kAlphaSums : kPlainSums;
    uint64_t* sum = m_sums.data();
    for (int x = 0; x < m_sourceWidth; x += m_factor, sum += sums) {
        // The last box may be narrower: width 10 at factor 4 gives boxes of 4, 4 and 2 columns.
        const int end = std::min(m_sourceWidth, x + m_factor);
        for (int i = x; i < end; ++i, colour += colourStep) {
            sum[0] += colour[0];
            sum[1] += colour[1];
            sum[2] += colour[2];
            if (m_alpha) {
                const unsigned a = *alpha;
                alpha += alphaStep;
                m_transparent = m_transparent || a != 0xff;
                sum[3] += a;
                sum[4] += uint64_t(colour[0]) * a;
                sum[5] += uint64_t(colour[1]) * a;
                sum[6] += uint64_t(colour[2]) * a;
            }
        }
    }
    const int row = pictureRow();
    ++m_sourceRow;
    ++m_rowsInBox;
    // A box ends at its last row, or at the picture's bottom; coming bottom-up, at its first.
    const bool boxEnds = m_order == Rows::TopDown
        ? (row + 1) % m_factor == 0 || row + 1 == m_sourceHeight
        : row % m_factor == 0;
    // Boxes align to the top in either order: bottom-up, height 10 at factor 4 starts with rows 9
    // and 8, emitted as output row 2 from two rows.
    if (boxEnds)
        emitRow(row / m_factor);
}

void CRowReducer::emitRow(int outputRow)
{
    const int width = m_image.GetWidth();
    const size_t sums = m_alpha ? kAlphaSums : kPlainSums;
    unsigned char* rgb = m_image.GetData() + size_t(outputRow) * size_t(width) * 3;
    unsigned char* alpha =
        m_alpha ? m_image.GetAlpha() + size_t(outputRow) * size_t(width) : nullptr;
    const uint64_t* sum = m_sums.data();
    for (int x = 0; x < width; ++x, sum += sums, rgb += 3) {
        const int columns = std::min(m_factor, m_sourceWidth - x * m_factor);
        const uint64_t count = uint64_t(columns) * uint64_t(m_rowsInBox);
        // Weighting by alpha keeps transparent pixels from tinting the mean: red 200 opaque beside
        // red 0 transparent gives 51000 / 255 = 200, with alpha 128. A wholly transparent box has
        // no weight to divide by and takes the plain mean.
        if (m_alpha && sum[3] > 0) {
            for (int c = 0; c < 3; ++c)
                rgb[c] = mean(sum[4 + c], sum[3]);
        } else {
            for (int c = 0; c < 3; ++c)
                rgb[c] = mean(sum[c], count);
        }
        if (alpha)
            alpha[x] = mean(sum[3], count);
    }
    // The next box adds to these same sums, so they must start from zero.
    std::fill(m_sums.begin(), m_sums.end(), 0);
    m_rowsInBox = 0;
}

// Call after the last row: `m_transparent` covers only the rows added so far.
void CRowReducer::DropOpaqueAlpha()
{
    if (m_image.IsOk() && m_image.HasAlpha() && !m_transparent)
        m_image.ClearAlpha();
}

// Returns the image itself when there is nothing to reduce, and an invalid one when the result
// cannot be created. What the watch's check throws passes out.
wxImage ReduceImage(const wxImage& image, unsigned factor)
{
    if (factor <= 1 || !image.IsOk())
        return image;
    wxImage reduced;
    CRowReducer reducer(reduced);
    if (!reducer.Start(image.GetSize(), factor, image.HasAlpha()))
        return wxImage();
    const size_t width = size_t(image.GetWidth());
    // A band of rows between checks: some 65 000 pixels.
    const int band = static_cast<int>(std::max<size_t>(1, (size_t(1) << 16) / width));
    for (int y = 0; y < image.GetHeight(); ++y) {
        if (y % band == 0)
            CDecodeWatch::Check();
        const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() + width * y : nullptr;
        reducer.AddRow(image.GetData() + width * 3 * y, 3, alpha, 1);
    }
    reducer.DropOpaqueAlpha();
    return reduced;
}

} // namespace slx
