#include "app/document/pictures/ScaledPicture.h"

#include "app/document/pictures/CDecodeWatch.h"

#include "app/core/PresentPages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace slx {
namespace {

/// The source pixels, first to last, that one output pixel averages along a side.
struct Box
{
    int first;
    int last;

    int Size() const { return last - first + 1; }
};

/// The boxes of `to` output pixels along a side of `from` source pixels, as the toolkit's box
/// average takes them: output pixel i spans [i * from / to, (i + 1) * from / to) of the side,
/// and its box runs from the source pixel its start lies in to the one its end lies in, an
/// end on the border of two pixels ending in the one before. In integers: a ratio in floating
/// point puts some ends that lie on a border a little past it (4032 / 3000 at every 125th).
std::vector<Box> Boxes(int from, int to)
{
    std::vector<Box> boxes(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        const int64_t start = int64_t(from) * i;
        const int64_t end = start + from;
        boxes[size_t(i)] = {int(start / to), int((end - 1) / to)};
    }
    return boxes;
}

/// The largest divisor Reciprocals divides by: 255 * 4104² <= 2^32 < 255 * 4105².
constexpr uint32_t kMostReciprocal = 4104;
static_assert(255 * uint64_t(kMostReciprocal) * kMostReciprocal <= uint64_t(1) << 32
              && 255 * uint64_t(kMostReciprocal + 1) * (kMostReciprocal + 1) > uint64_t(1) << 32);

/// Divides an average's sum `n` by its divisor `d` (at most kMostReciprocal, `n` at most
/// 255 * `d`) as a product and a shift, with the quotient division gives: for
/// m = ceil(2^32 / d) = (2^32 + e) / d, 0 <= e < d, and n = q * d + r, 0 <= r < d,
/// n * m / 2^32 = q + (r + n * e / 2^32) / d, and n * e < n * d <= 255 * d² <= 2^32, so
/// the floor is q. A divisor of 0 (a wholly transparent box, whose colours sum to 0) gives 0.
class Reciprocals
{
public:
    /// The divisors up to `largest`, at most kMostReciprocal.
    explicit Reciprocals(uint32_t largest) : m_factors(size_t(largest) + 1)
    {
        for (uint64_t d = 1; d <= largest; ++d)
            m_factors[d] = ((uint64_t(1) << 32) + d - 1) / d;
    }

    unsigned char operator()(uint64_t n, uint64_t d) const
    {
        return static_cast<unsigned char>(n * m_factors[d] >> 32);
    }

private:
    std::vector<uint64_t> m_factors;
};

/// Divides as Reciprocals does, for divisors beyond them (boxes of more than 16 pixels with
/// alpha or 4104 without), where a division weighs little against the sums of a box.
struct Divisions
{
    unsigned char operator()(uint64_t n, uint64_t d) const
    {
        return d ? static_cast<unsigned char>(n / d) : 0;
    }
};

/// Sums the source row `rgb` (with `alpha` when kAlpha) over each box of `columns`: red, green,
/// blue, then with alpha the alpha, the colours weighted by it; into `sum`, or added to what it
/// holds where kAdd.
template <class Sum, bool kAlpha, bool kAdd>
void SumRow(const std::vector<Box>& columns, const unsigned char* rgb, const unsigned char* alpha,
            Sum* sum)
{
    for (const Box& column : columns) {
        const unsigned char* pixel = rgb + 3 * size_t(column.first);
        const unsigned char* const end = rgb + 3 * size_t(column.last + 1);
        const unsigned char* weight = kAlpha ? alpha + column.first : nullptr;
        Sum red = 0, green = 0, blue = 0, opacity = 0;
        do {
            const Sum each = kAlpha ? *weight++ : 1;
            red += pixel[0] * each;
            green += pixel[1] * each;
            blue += pixel[2] * each;
            opacity += each;
            pixel += 3;
        } while (pixel != end);
        const Sum sums[] = {red, green, blue, opacity};
        for (size_t channel = 0; channel < (kAlpha ? 4 : 3); ++channel)
            sum[channel] = kAdd ? sum[channel] + sums[channel] : sums[channel];
        sum += kAlpha ? 4 : 3;
    }
}

/// Adds the `count` sums of `row` to those of `box`; in blocks of a fixed length, which the
/// compiler makes additions of several at once.
template <class Sum>
void AddRow(Sum* __restrict box, const Sum* __restrict row, size_t count)
{
    constexpr size_t kBlock = 16;
    size_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        for (size_t k = 0; k < kBlock; ++k)
            box[i + k] += row[i + k];
    }
    for (; i < count; ++i)
        box[i] += row[i];
}

/// Scales `image` into `scaled` over the boxes of `columns` and `rows`, in sums of the type
/// Sum, which holds the sum of the largest box, their averages taken by `divide`. The
/// toolkit sums in floating point and truncates each quotient, which is the whole quotient
/// here: one that is not whole lies at least 1 / divisor below the next whole number, far more
/// than a double's rounding moves it for any divisor a picture within the limits has.
template <class Sum, bool kAlpha, class Divide>
void ScaleInto(const wxImage& image, const std::vector<Box>& columns, const std::vector<Box>& rows,
               const Divide& divide, wxImage& scaled)
{
    constexpr size_t kChannels = kAlpha ? 4 : 3;
    const size_t width = size_t(image.GetWidth());
    const size_t sums = columns.size() * kChannels;
    // The sums of the box of the output row, and of a source row where two boxes meet, which
    // is summed once for both.
    std::vector<Sum> box(sums), kept(sums);
    int keptRow = -1;
    unsigned char* rgb = scaled.GetData();
    unsigned char* opacity = scaled.GetAlpha();
    // Fresh pages cost less made present a band at once than each faulted in.
    CPagesPresentAhead presentRgb(rgb, columns.size() * rows.size() * 3);
    CPagesPresentAhead presentAlpha(opacity, kAlpha ? columns.size() * rows.size() : 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Box& rowBox = rows[i];
        const int shared = i + 1 < rows.size() ? rows[i + 1].first : -1;
        for (int y = rowBox.first; y <= rowBox.last; ++y) {
            CDecodeWatch::Check();
            if (y == keptRow) {
                box.swap(kept);
                keptRow = -1;
                continue;
            }
            const unsigned char* const source = image.GetData() + width * 3 * size_t(y);
            const unsigned char* const weights =
                kAlpha ? image.GetAlpha() + width * size_t(y) : nullptr;
            if (y == shared && y != rowBox.first) {
                SumRow<Sum, kAlpha, false>(columns, source, weights, kept.data());
                AddRow(box.data(), kept.data(), sums);
                keptRow = y;
            } else if (y == rowBox.first) {
                SumRow<Sum, kAlpha, false>(columns, source, weights, box.data());
            } else {
                SumRow<Sum, kAlpha, true>(columns, source, weights, box.data());
            }
        }
        presentRgb.Reach(size_t(rgb - scaled.GetData()) + columns.size() * 3);
        if constexpr (kAlpha)
            presentAlpha.Reach(size_t(opacity - scaled.GetAlpha()) + columns.size());
        const Sum* sum = box.data();
        const uint64_t height = uint64_t(rowBox.Size());
        for (const Box& column : columns) {
            const uint64_t count = height * uint64_t(column.Size());
            // Colours weighted by alpha are divided by the alpha's sum; a wholly transparent
            // box is black.
            const uint64_t divisor = kAlpha ? sum[3] : count;
            *rgb++ = divide(sum[0], divisor);
            *rgb++ = divide(sum[1], divisor);
            *rgb++ = divide(sum[2], divisor);
            if constexpr (kAlpha)
                *opacity++ = divide(sum[3], count);
            sum += kChannels;
        }
    }
}

/// Scales `image` into `scaled` with the divisions the largest box needs.
template <class Sum, bool kAlpha>
void ScaleInto(const wxImage& image, const std::vector<Box>& columns, const std::vector<Box>& rows,
               uint64_t largestBox, wxImage& scaled)
{
    const uint64_t largestDivisor = kAlpha ? 255 * largestBox : largestBox;
    if (largestDivisor <= kMostReciprocal)
        ScaleInto<Sum, kAlpha>(image, columns, rows, Reciprocals(uint32_t(largestDivisor)), scaled);
    else
        ScaleInto<Sum, kAlpha>(image, columns, rows, Divisions(), scaled);
}

} // namespace

wxImage ScalePictureDown(const wxImage& image, const wxSize& size)
{
    if (!image.IsOk() || size.x <= 0 || size.y <= 0 || size.x > image.GetWidth()
        || size.y > image.GetHeight())
        return wxImage();
    if (size == image.GetSize())
        return image;
    wxImage scaled(size, false);
    if (!scaled.IsOk())
        return wxImage();
    const bool alpha = image.HasAlpha();
    if (alpha)
        scaled.SetAlpha();
    const std::vector<Box> columns = Boxes(image.GetWidth(), size.x);
    const std::vector<Box> rows = Boxes(image.GetHeight(), size.y);
    const auto widest = [](const std::vector<Box>& boxes) {
        int most = 0;
        for (const Box& box : boxes)
            most = std::max(most, box.Size());
        return uint64_t(most);
    };
    const uint64_t largestBox = widest(columns) * widest(rows);
    // Sums of 32 bits are quicker, where the largest box's fits in them.
    const bool narrow = largestBox * (alpha ? 255 * 255 : 255) <= UINT32_MAX;
    if (alpha && narrow)
        ScaleInto<uint32_t, true>(image, columns, rows, largestBox, scaled);
    else if (alpha)
        ScaleInto<uint64_t, true>(image, columns, rows, largestBox, scaled);
    else if (narrow)
        ScaleInto<uint32_t, false>(image, columns, rows, largestBox, scaled);
    else
        ScaleInto<uint64_t, false>(image, columns, rows, largestBox, scaled);
    return scaled;
}

} // namespace slx
