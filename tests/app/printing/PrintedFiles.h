// The file formats of the print dialog's "Print to File" printer as independent readers render
// them (poppler for PDF, Ghostscript for PostScript, librsvg for SVG), and how far a rendering
// lies from the PDF's.
#pragma once

#include "app/printing/PrintFileExport.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/support/WxTestSupport.h"

#include <wx/image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace slx::testing_support {

/// A file format of the print dialog: how a whole file of it starts and ends, and the
/// command that renders `file` into the PNG `png` at `dpi` (its first page, on white).
struct PrintedFileKind
{
    PrintFileFormat format;
    const char* name;
    const char* extension;
    const char* start;
    const char* end;
    std::string (*render)(const std::string& file, const std::string& png, int dpi);
};

/// In the order of the print dialog's format buttons.
inline const PrintedFileKind kPrintedFileKinds[] = {
    {PrintFileFormat::Pdf, "PDF", "pdf", "%PDF", "%%EOF",
     [](const std::string& file, const std::string& png, int dpi) {
         return "pdftoppm -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile -png '" + file
             + "' '" + png.substr(0, png.size() - 4) + "'";
     }},
    {PrintFileFormat::PostScript, "PostScript", "ps", "%!PS", "%%EOF",
     [](const std::string& file, const std::string& png, int dpi) {
         return "gs -q -dSAFER -dNOPAUSE -dBATCH -dFirstPage=1 -dLastPage=1 -sDEVICE=png16m -r"
             + std::to_string(dpi) + " -sOutputFile='" + png + "' '" + file + "'";
     }},
    {PrintFileFormat::Svg, "SVG", "svg", "<?xml", "</svg>",
     [](const std::string& file, const std::string& png, int dpi) {
         return "rsvg-convert -d " + std::to_string(dpi) + " -p " + std::to_string(dpi)
             + " -b white -o '" + png + "' '" + file + "'";
     }},
};

/// Whether `path` holds a whole file of `kind`: it starts and ends as one does.
inline bool IsWholePrintedFile(const PrintedFileKind& kind, const std::string& path)
{
    std::string text = testsupport::ReadFile(path);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text.starts_with(kind.start) && text.ends_with(kind.end);
}

/// The first page of the file `path` of `kind` as its reader renders it at `dpi`, also kept
/// as `path`.png; invalid when it renders nothing.
inline wxImage RenderPrintedFile(const PrintedFileKind& kind, const std::string& path, int dpi)
{
    const std::string png = path + ".png";
    RunCommand(kind.render(path, png, dpi));
    wxImage image;
    image.LoadFile(wxString::FromUTF8(png), wxBITMAP_TYPE_PNG);
    return image;
}

/// How often `what` occurs in the file `path`.
inline size_t CountInFile(const std::string& path, const std::string& what)
{
    const std::string text = testsupport::ReadFile(path);
    size_t found = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++found;
    return found;
}

/// How far a rendering lies from the PDF's over the design's inner pixels: those the PDF's
/// shows in colour or dark, as all their neighbours do. Edges are left out, where the
/// readers' smoothing and rounding to whole pixels differ.
struct RenderingDifference
{
    int designPixels = 0;
    /// Design pixels of which a channel differs by more than 64.
    int wrongPixels = 0;
    /// The mean difference of a channel over the design's pixels.
    double mean = 0;
    /// The root of the mean square difference of a channel over the design's pixels.
    double rootMeanSquare = 0;
};

/// Whether the pixel at (`x`, `y`), inside the image, is of the design and none of its
/// neighbours differs from it by more than 24 in a channel.
inline bool IsInnerDesignPixel(const wxImage& image, int x, int y)
{
    const auto pixel = [&image](int px, int py) {
        return image.GetData() + (size_t(py) * size_t(image.GetWidth()) + size_t(px)) * 3;
    };
    const unsigned char* at = pixel(x, y);
    if (std::min({at[0], at[1], at[2]}) > 235)
        return false;
    for (int ny = y - 1; ny <= y + 1; ++ny)
        for (int nx = x - 1; nx <= x + 1; ++nx)
            for (int c = 0; c < 3; ++c)
                if (std::abs(pixel(nx, ny)[c] - at[c]) > 24)
                    return false;
    return true;
}

/// The difference of `other` from `pdf` with `other` moved by (`dx`, `dy`) pixels.
inline RenderingDifference CompareRenderingsAt(const wxImage& pdf, const wxImage& other, int dx,
                                               int dy)
{
    RenderingDifference difference;
    double sum = 0;
    double squares = 0;
    for (int y = 1; y + 1 < pdf.GetHeight(); ++y) {
        for (int x = 1; x + 1 < pdf.GetWidth(); ++x) {
            if (!IsInnerDesignPixel(pdf, x, y))
                continue;
            ++difference.designPixels;
            const int ox = std::clamp(x - dx, 0, other.GetWidth() - 1);
            const int oy = std::clamp(y - dy, 0, other.GetHeight() - 1);
            const int apart[] = {std::abs(pdf.GetRed(x, y) - other.GetRed(ox, oy)),
                                 std::abs(pdf.GetGreen(x, y) - other.GetGreen(ox, oy)),
                                 std::abs(pdf.GetBlue(x, y) - other.GetBlue(ox, oy))};
            difference.wrongPixels += std::max({apart[0], apart[1], apart[2]}) > 64;
            sum += apart[0] + apart[1] + apart[2];
            squares += apart[0] * apart[0] + apart[1] * apart[1] + apart[2] * apart[2];
        }
    }
    difference.mean = difference.designPixels ? sum / 3 / difference.designPixels : 0;
    difference.rootMeanSquare =
        difference.designPixels ? std::sqrt(squares / 3 / difference.designPixels) : 0;
    return difference;
}

/// The difference of `other` from `pdf` where they match best, moved by up to a pixel either
/// way (the readers round the page to whole pixels apart). A landscape sheet is a portrait
/// page turned in PostScript and SVG: `other` is turned back first.
inline RenderingDifference CompareRenderings(const wxImage& pdf, wxImage other)
{
    if ((pdf.GetWidth() > pdf.GetHeight()) != (other.GetWidth() > other.GetHeight()))
        other = other.Rotate90(true);
    RenderingDifference best;
    best.wrongPixels = -1;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const RenderingDifference at = CompareRenderingsAt(pdf, other, dx, dy);
            if (best.wrongPixels < 0 || at.wrongPixels < best.wrongPixels)
                best = at;
        }
    return best;
}

/// As CompareRenderings, within `box` (pixels of the PDF's rendering) alone.
inline RenderingDifference CompareRenderingsWithin(const wxImage& pdf, wxImage other,
                                                   const wxRect& box)
{
    if ((pdf.GetWidth() > pdf.GetHeight()) != (other.GetWidth() > other.GetHeight()))
        other = other.Rotate90(true);
    const wxRect within = box.Intersect(wxRect(pdf.GetSize())).Intersect(wxRect(other.GetSize()));
    return CompareRenderings(pdf.GetSubImage(within), other.GetSubImage(within));
}

} // namespace slx::testing_support
