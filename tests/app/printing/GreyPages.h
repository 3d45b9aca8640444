// Printed PDF pages as poppler rasterises them (pdftoppm -gray, or pdftocairo -gray, whose
// clips keep their fractions of a pixel), read in millimetres: the grey at a point, the ink on
// a page and the edges of what was printed, and where an item's format says it prints.
#pragma once

#include "app/core/Enumerations.h"
#include "app/document/CRect.h"
#include "app/document/CSheetItemFormat.h"
#include "tests/app/document/DocumentTestSupport.h"

#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slx::testing_support {

/// Grey values below this are ink, above it paper.
constexpr double kInkGrey = 128;

/// A grey picture as pdftoppm writes it (binary PGM), mapped rather than read: the pages
/// are large and many; or a PNG file as pdftocairo writes it, read whole.
class GreyPage
{
public:
    GreyPage(const std::filesystem::path& file, double pixelsPerMm) : m_pixelsPerMm(pixelsPerMm)
    {
        if (file.extension() == ".png") {
            wxImage image;
            if (!image.LoadFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG))
                return;
            m_width = image.GetWidth();
            m_height = image.GetHeight();
            m_read.resize(size_t(m_width) * m_height);
            const unsigned char* rgb = image.GetData();
            for (size_t i = 0; i < m_read.size(); ++i)
                m_read[i] = rgb[3 * i];
            m_pixels = m_read.data();
            return;
        }
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info = {};
        if (fd < 0 || fstat(fd, &info) != 0 || info.st_size < 16) {
            if (fd >= 0)
                close(fd);
            return;
        }
        void* mapped = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        close(fd);
        if (mapped == MAP_FAILED)
            return;
        m_mapped = static_cast<const unsigned char*>(mapped);
        m_mappedSize = size_t(info.st_size);
        int maximum = 0, used = 0;
        const std::string header(reinterpret_cast<const char*>(m_mapped),
                                 std::min<size_t>(m_mappedSize, 32));
        if (std::sscanf(header.c_str(), "P5 %d %d %d%n", &m_width, &m_height, &maximum, &used) == 3
            && maximum == 255 && m_width > 0 && m_height > 0
            && size_t(used) + 1 + size_t(m_width) * m_height <= m_mappedSize)
            m_pixels = m_mapped + used + 1;
    }
    ~GreyPage()
    {
        if (m_mapped)
            munmap(const_cast<unsigned char*>(m_mapped), m_mappedSize);
    }
    GreyPage(const GreyPage&) = delete;
    GreyPage& operator=(const GreyPage&) = delete;

    bool IsOk() const { return m_pixels != nullptr; }
    double WidthMm() const { return m_width / m_pixelsPerMm; }
    double HeightMm() const { return m_height / m_pixelsPerMm; }

    /// Bilinear grey at a point in millimetres; white outside the page.
    double At(double xMm, double yMm) const
    {
        const double x = xMm * m_pixelsPerMm - 0.5, y = yMm * m_pixelsPerMm - 0.5;
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        const auto pixel = [&](int px, int py) -> double {
            if (px < 0 || py < 0 || px >= m_width || py >= m_height)
                return 255;
            return m_pixels[size_t(py) * m_width + px];
        };
        return (pixel(x0, y0) * (1 - fx) + pixel(x0 + 1, y0) * fx) * (1 - fy)
            + (pixel(x0, y0 + 1) * (1 - fx) + pixel(x0 + 1, y0 + 1) * fx) * fy;
    }

    /// Square millimetres of ink.
    double DarkArea() const
    {
        size_t dark = 0;
        for (size_t i = 0, n = size_t(m_width) * m_height; i < n; ++i)
            dark += m_pixels[i] < kInkGrey;
        return dark / (m_pixelsPerMm * m_pixelsPerMm);
    }

    /// Walking from (x, y) by `step` millimetres a time along (dx, dy), at most `length`
    /// millimetres: how far the first ink lies, where the grey crosses kInkGrey (found to a
    /// fiftieth of the step); empty when no ink comes or the walk starts in it.
    std::optional<double> DistanceToInk(double x, double y, double dx, double dy, double length,
                                        double step) const
    {
        const auto grey = [&](double d) { return At(x + d * dx, y + d * dy); };
        if (grey(0) < kInkGrey)
            return std::nullopt;
        double d = 0;
        while (grey(d + step) >= kInkGrey) {
            d += step;
            if (d > length)
                return std::nullopt;
        }
        const double fine = step / 50;
        while (grey(d + fine) >= kInkGrey)
            d += fine;
        const double g0 = grey(d), g1 = grey(d + fine);
        return d + fine * (g0 - kInkGrey) / (g0 - g1);
    }

private:
    double m_pixelsPerMm;
    const unsigned char* m_mapped = nullptr;
    size_t m_mappedSize = 0;
    std::vector<unsigned char> m_read;
    const unsigned char* m_pixels = nullptr;
    int m_width = 0, m_height = 0;
};

/// Where an item prints, bleed included, in millimetres of the sheet as it lies: a rectangle
/// grown by the bleed on every side, a disc whose diameter grows by it.
inline ttm::CRect PrintedArea(const CSheetItemFormat& outline)
{
    const double o = outline.backgroundOverlap;
    if (outline.GetType() == ItemType::Disc) {
        const double d = outline.width + o;
        return ttm::CRect(outline.leftDistance + (outline.width - d) / 2,
                          outline.topDistance + (outline.height - d) / 2, d, d);
    }
    return ttm::CRect(outline.leftDistance - o, outline.topDistance - o, outline.width + 2 * o,
                      outline.height + 2 * o);
}

/// The printed edges of one item along the lines through (x, y), in millimetres.
struct PrintedEdges
{
    std::optional<double> left, top, right, bottom;
};

/// Walks towards (x, y) from `reach` millimetres beyond each side of `box` (left, top,
/// width, height in millimetres) to the first ink: the item's edges as printed. What lies
/// within `reach` of the box must belong to the item.
inline PrintedEdges MeasureEdges(const GreyPage& page, double x, double y, double left, double top,
                                 double width, double height, double reach)
{
    const double step = 0.05;
    PrintedEdges edges;
    const double l = left - reach, r = left + width + reach;
    const double t = top - reach, b = top + height + reach;
    if (const auto d = page.DistanceToInk(l, y, 1, 0, x - l, step))
        edges.left = l + *d;
    if (const auto d = page.DistanceToInk(r, y, -1, 0, r - x, step))
        edges.right = r - *d;
    if (const auto d = page.DistanceToInk(x, t, 0, 1, y - t, step))
        edges.top = t + *d;
    if (const auto d = page.DistanceToInk(x, b, 0, -1, b - y, step))
        edges.bottom = b - *d;
    return edges;
}

/// The pages `first` to `last` of a PDF file rasterised in grey at `dpi` into `folder` by
/// cairo, the files named `name`-N.png: their paths in page order. Poppler's own rasteriser
/// moves the edges of clips to whole pixels; cairo's keep their place to a tenth of one.
inline std::vector<std::filesystem::path> RasterisePages(const std::string& pdf, int first,
                                                         int last, int dpi,
                                                         const std::filesystem::path& folder,
                                                         const std::string& name)
{
    RunCommand("pdftocairo -png -gray -r " + std::to_string(dpi) + " -f " + std::to_string(first)
               + " -l " + std::to_string(last) + " '" + pdf + "' '" + (folder / name).string()
               + "'");
    std::vector<std::filesystem::path> pages;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() == ".png" && file.rfind(name + "-", 0) == 0)
            pages.push_back(entry.path());
    }
    // pdftoppm pads the numbers to one width: names sort as pages.
    std::sort(pages.begin(), pages.end());
    return pages;
}

} // namespace slx::testing_support
