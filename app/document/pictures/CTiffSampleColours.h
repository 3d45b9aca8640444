// Rows of a TIFF's samples turned straight into rows of colours and alpha, as libtiff's own
// conversion turns them, for the forms it converts by a table or takes as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <tiffio.h>

namespace slx {

/// Rows of samples turned straight into rows of red, green and blue (and alpha), as libtiff's
/// conversion (TIFFRGBAImage) turns them into 4 bytes a pixel, for the forms it converts by a
/// table or takes as they are: grey of 1, 2, 4, 8 and 16 bits (its table of the picture, of
/// min-is-white or min-is-black; 16 bits by their high byte) and palettes of 1, 2, 4 and 8
/// bits (its table of the palette), 8-bit grey with alpha, and 8-bit RGB without alpha or with
/// its alpha multiplied in, its planes together or apart. Other samples of a pixel (extra
/// ones) are passed over, and where the picture has alpha that libtiff gives opaque, it is
/// opaque here.
class CTiffSampleColours
{
public:
    /// Takes the conversion of the picture `rgba` (begun, its planes together); false where
    /// its samples are of none of those forms.
    bool Start(const TIFFRGBAImage& rgba);
    /// Whether the samples' own bytes are the colours (and alpha), every Step() bytes.
    bool AsTheyAre() const { return m_kind == Kind::Rgb && (m_sampleAlpha || !m_alpha); }
    size_t Step() const { return m_step; }

    /// Converts the first `columns` pixels of the row `at` bytes into each plane of samples of
    /// `planes` (the first alone of samples together; red, green, blue and alpha of planes
    /// apart) into `rgb`, 3 bytes each, and where the picture has alpha its alpha into `alpha`.
    void Row(unsigned char* const* planes, size_t at, uint32_t columns, unsigned char* rgb,
             unsigned char* alpha) const;

private:
    enum class Kind { Packed1, Packed2, Packed4, Bytes, Words, Rgb, Planes };

    void planesRow(unsigned char* const* planes, size_t at, uint32_t columns, unsigned char* rgb,
                   unsigned char* alpha) const;
    /// The colours of libtiff's table `map` (for each byte of samples, the pixels it holds, 4
    /// bytes each with red lowest) for samples of `bits` bits, 3 bytes each.
    bool takeTable(uint32_t* const* map, uint16_t bits);

    Kind m_kind = Kind::Rgb;
    /// The samples of a pixel (of 8-bit ones, the bytes from one pixel to the next).
    size_t m_step = 1;
    /// Whether the picture has alpha, and whether it is the sample after the colours.
    bool m_alpha = false;
    bool m_sampleAlpha = false;
    std::vector<unsigned char> m_table;
};

} // namespace slx
