#include "app/document/pictures/ScaledPicture.h"

#include "app/document/pictures/CDecodeWatch.h"

#include <algorithm>
#include <cmath>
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
};

/// The boxes of `to` output pixels along a side of `from` source pixels: the source pixels
/// the output pixel's share of the side touches, as the toolkit's box average takes them.
std::vector<Box> Boxes(int from, int to)
{
    std::vector<Box> boxes(static_cast<size_t>(to));
    const double scale = double(from) / to;
    for (int i = 0; i < to; ++i) {
        const int first = std::min(static_cast<int>(i * scale), from - 1);
        const int last = static_cast<int>(std::ceil((i + 1) * scale)) - 1;
        boxes[size_t(i)] = {first, std::clamp(last, first, from - 1)};
    }
    return boxes;
}

/// Sums the source row `rgb` (with `alpha` when kAlpha) over each box of `columns`: red, green,
/// blue, then with alpha the alpha, the colours weighted by it.
template <class Sum, bool kAlpha>
void SumRow(const std::vector<Box>& columns, const unsigned char* rgb, const unsigned char* alpha,
            Sum* sum)
{
    for (const Box& column : columns) {
        Sum red = 0, green = 0, blue = 0, opacity = 0;
        for (int x = column.first; x <= column.last; ++x) {
            const unsigned char* pixel = rgb + 3 * size_t(x);
            const Sum weight = kAlpha ? alpha[x] : 1;
            red += pixel[0] * weight;
            green += pixel[1] * weight;
            blue += pixel[2] * weight;
            opacity += weight;
        }
        *sum++ = red;
        *sum++ = green;
        *sum++ = blue;
        if constexpr (kAlpha)
            *sum++ = opacity;
    }
}

/// Scales `image` into `scaled` over the boxes of `columns` and `rows`, in sums of the type
/// Sum, which holds the sum of the largest box.
template <class Sum, bool kAlpha>
void ScaleInto(const wxImage& image, const std::vector<Box>& columns, const std::vector<Box>& rows,
               wxImage& scaled)
{
    constexpr size_t kChannels = kAlpha ? 4 : 3;
    const size_t width = size_t(image.GetWidth());
    const size_t sums = columns.size() * kChannels;
    // A source row where two boxes meet is summed once, for both.
    std::vector<Sum> box(sums), row(sums), kept(sums);
    int keptRow = -1;
    unsigned char* rgb = scaled.GetData();
    unsigned char* opacity = scaled.GetAlpha();
    for (const Box& rowBox : rows) {
        std::fill(box.begin(), box.end(), 0);
        for (int y = rowBox.first; y <= rowBox.last; ++y) {
            CDecodeWatch::Check();
            if (y != keptRow)
                SumRow<Sum, kAlpha>(columns, image.GetData() + width * 3 * size_t(y),
                                    kAlpha ? image.GetAlpha() + width * size_t(y) : nullptr,
                                    row.data());
            const std::vector<Sum>& added = y == keptRow ? kept : row;
            for (size_t i = 0; i < sums; ++i)
                box[i] += added[i];
            if (y == rowBox.last && y != keptRow) {
                kept.swap(row);
                keptRow = y;
            }
        }
        const Sum* sum = box.data();
        for (const Box& column : columns) {
            const Sum count =
                Sum(rowBox.last - rowBox.first + 1) * Sum(column.last - column.first + 1);
            // Colours weighted by alpha are divided by the alpha's sum; a wholly transparent
            // box is black.
            const Sum divisor = kAlpha ? sum[3] : count;
            for (size_t c = 0; c < 3; ++c)
                *rgb++ = divisor ? static_cast<unsigned char>(sum[c] / divisor) : 0;
            if constexpr (kAlpha)
                *opacity++ = static_cast<unsigned char>(sum[3] / count);
            sum += kChannels;
        }
    }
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
            most = std::max(most, box.last - box.first + 1);
        return uint64_t(most);
    };
    // Sums of 32 bits are quicker, where the largest box's fits in them.
    const bool narrow = widest(columns) * widest(rows) * 255 * 255 <= UINT32_MAX;
    if (alpha && narrow)
        ScaleInto<uint32_t, true>(image, columns, rows, scaled);
    else if (alpha)
        ScaleInto<uint64_t, true>(image, columns, rows, scaled);
    else if (narrow)
        ScaleInto<uint32_t, false>(image, columns, rows, scaled);
    else
        ScaleInto<uint64_t, false>(image, columns, rows, scaled);
    return scaled;
}

} // namespace slx
