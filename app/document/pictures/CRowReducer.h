// A picture reduced by a whole factor as its rows are read, for a picture shown smaller than
// it is: only one output row of sums is held beside the reduced image, never the picture.
// At a factor of 1 the rows are copied into the image as they come.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace slx {

/// Each output pixel is the mean of the box of `factor` x `factor` source pixels it covers
/// (the boxes at the right and bottom edges take what is left of a side that does not
/// divide); colours are weighted by their alpha, so that transparent pixels give no colour
/// to their neighbours (a wholly transparent box takes the plain mean).
class CRowReducer
{
public:
    /// The order in which the source's rows come.
    enum class Rows {
        TopDown,
        /// The last row first (a BMP's, a TIFF's drawn from its bottom): the boxes lie as
        /// they do for rows that come top-down.
        BottomUp,
    };

    /// Reduces into `image`, which Start makes.
    explicit CRowReducer(wxImage& image) : m_image(image) {}

    /// Makes the image ReducedPictureSize(source, factor) large, with an alpha channel when
    /// `alpha`; false when it cannot be made.
    bool Start(const wxSize& source, unsigned factor, bool alpha, Rows order = Rows::TopDown);
    bool IsOk() const { return m_image.IsOk(); }
    /// Adds the next source row: its colours every `colourStep` bytes from `colour` (red,
    /// green, blue) and, when the image has alpha, its alpha every `alphaStep` bytes from
    /// `alpha`. Rows past the source's height are ignored.
    void AddRow(const unsigned char* colour, size_t colourStep, const unsigned char* alpha,
                size_t alphaStep);
    /// Whether the source's rows are the image's (a factor of 1): they may then be written
    /// in place (RowInPlace, then AddRowsInPlace) instead of added.
    bool WritesInPlace() const { return IsOk() && m_factor == 1; }
    /// Where the source row `ahead` rows after the next one to be added lies in the image:
    /// its colours, 3 bytes a pixel, and in `alpha` its alpha (null without), to be written by
    /// the caller. Null past the source's height. Only while WritesInPlace.
    unsigned char* RowInPlace(int ahead, unsigned char*& alpha) const;
    /// Counts the next `rows` source rows as added, written in place.
    void AddRowsInPlace(int rows);
    /// Whether some alpha added was below opaque.
    bool SawTransparency() const { return m_transparent; }
    /// Whether every row of the source was added.
    bool IsComplete() const { return m_sourceRow == m_sourceHeight; }
    /// Drops the image's alpha channel where every alpha added was opaque.
    void DropOpaqueAlpha();

private:
    /// The row of the picture the next row added is.
    int pictureRow() const;
    void copyRow(const unsigned char* colour, size_t colourStep, const unsigned char* alpha,
                 size_t alphaStep);
    void emitRow(int outputRow);

    wxImage& m_image;
    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
    int m_factor = 1;
    bool m_alpha = false;
    Rows m_order = Rows::TopDown;
    /// Rows added so far.
    int m_sourceRow = 0;
    int m_rowsInBox = 0;
    bool m_transparent = false;
    /// Per output pixel: red, green, blue, then with alpha the alpha and the colours weighted
    /// by it.
    std::vector<uint64_t> m_sums;
};

/// `image` reduced by `factor` as CRowReducer reduces it, its alpha channel dropped when the
/// reduced picture is opaque; `image` itself when `factor` is 1. Checks the decode watch
/// (CDecodeWatch) between bands of rows, and throws what it throws.
wxImage ReduceImage(const wxImage& image, unsigned factor);

} // namespace slx
