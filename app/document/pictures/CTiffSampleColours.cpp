/*
 * Turns rows of decoded TIFF samples into red, green and blue bytes, with alpha in a row of its
 * own when asked for. Start picks one sample layout from libtiff's description of the picture and
 * refuses those it does not handle; for grey and palette pictures takeTable also flattens
 * libtiff's maps into one lookup table. Row then works from that choice alone, so it needs a Start
 * that returned true.
 */
#include "app/document/pictures/CTiffSampleColours.h"

#include <cstring>

namespace slx {

namespace {

/// Copies the 3 bytes at `colour(x)` of each of `columns` pixels to `rgb`: 4 at once but
/// for the last, whose fourth byte may lie past the samples and past the row.
template <class Colour>
void eachPixel(uint32_t columns, unsigned char* rgb, Colour&& colour)
{
    // Without this, columns - 1 below would wrap to a huge index.
    if (columns == 0)
        return;
    // The fourth byte written is the next pixel's red, which the next copy overwrites, so the
    // order must stay left to right.
    for (uint32_t x = 0; x + 1 < columns; ++x, rgb += 3)
        std::memcpy(rgb, colour(x), 4);
    std::memcpy(rgb, colour(columns - 1), 3);
}

/// A row of samples packed `PerByte` to a byte, the first in the highest bits.
template <unsigned PerByte>
void packedRow(const unsigned char* table, const unsigned char* samples, uint32_t columns,
               unsigned char* rgb)
{
    constexpr size_t kEntry = PerByte * 3;
    const uint32_t bytes = columns / PerByte;
    for (uint32_t i = 0; i < bytes; ++i, rgb += kEntry)
        std::memcpy(rgb, table + kEntry * samples[i], kEntry);
    // With 10 columns at 8 to a byte, one whole byte gives 8 pixels and the next gives its first
    // 2, 6 bytes of its table row; the padding bits never reach the output.
    if (const uint32_t rest = columns % PerByte)
        std::memcpy(rgb, table + kEntry * samples[bytes], size_t(rest) * 3);
}

} // namespace

bool CTiffSampleColours::Start(const TIFFRGBAImage& rgba)
{
    const uint16_t bits = rgba.bitspersample;
    m_step = rgba.samplesperpixel;
    m_alpha = rgba.alpha != 0;
    // Alpha not multiplied in is multiplied by libtiff's own table.
    if (!rgba.isContig) {
        m_kind = Kind::Planes;
        m_sampleAlpha = rgba.alpha == EXTRASAMPLE_ASSOCALPHA;
        return rgba.photometric == PHOTOMETRIC_RGB && bits == 8
            && rgba.alpha != EXTRASAMPLE_UNASSALPHA;
    }
    switch (rgba.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        // Only 8-bit grey with exactly one extra sample has its alpha read; other grey layouts
        // come out opaque.
        m_sampleAlpha = bits == 8 && m_alpha && m_step == 2;
        return rgba.BWmap && takeTable(rgba.BWmap, bits);
    case PHOTOMETRIC_PALETTE:
        // 16-bit samples are looked up by their high byte alone, which would turn a palette index
        // such as 5 into 0.
        return rgba.PALmap && bits != 16 && takeTable(rgba.PALmap, bits);
    case PHOTOMETRIC_RGB:
        if (bits != 8 || m_step < 3 || (rgba.alpha == EXTRASAMPLE_UNASSALPHA && m_step >= 4))
            return false;
        m_kind = Kind::Rgb;
        m_sampleAlpha = rgba.alpha == EXTRASAMPLE_ASSOCALPHA && m_step >= 4;
        return true;
    default:
        return false;
    }
}

// `at` is a byte offset into the samples, the same for each plane when planes are separate. A null
// `alpha` means that no alpha is written.
void CTiffSampleColours::Row(unsigned char* const* planes, size_t at, uint32_t columns,
                             unsigned char* rgb, unsigned char* alpha) const
{
    if (m_kind == Kind::Planes) {
        planesRow(planes, at, columns, rgb, alpha);
        return;
    }
    const unsigned char* samples = planes[0] + at;
    // Held apart from the members, which the bytes written could alias.
    const unsigned char* table = m_table.data();
    const size_t step = m_step;
    switch (m_kind) {
    case Kind::Packed1:
        packedRow<8>(table, samples, columns, rgb);
        break;
    case Kind::Packed2:
        packedRow<4>(table, samples, columns, rgb);
        break;
    case Kind::Packed4:
        packedRow<2>(table, samples, columns, rgb);
        break;
    case Kind::Bytes:
        if (step == 1)
            eachPixel(columns, rgb, [=](uint32_t x) { return table + 4 * size_t(samples[x]); });
        else
            eachPixel(columns, rgb,
                      [=](uint32_t x) { return table + 4 * size_t(samples[x * step]); });
        break;
    case Kind::Words:
        // The word is copied out because a sample may lie at an odd address. It is read in the
        // machine's byte order and its high byte picks the entry: 0x1234 uses entry 0x12.
        eachPixel(columns, rgb, [=](uint32_t x) {
            uint16_t word = 0;
            std::memcpy(&word, samples + 2 * x * step, 2);
            return table + 4 * size_t(word >> 8);
        });
        break;
    case Kind::Rgb:
        eachPixel(columns, rgb, [=](uint32_t x) { return samples + x * step; });
        break;
    case Kind::Planes:
        break;
    }
    if (!alpha)
        return;
    if (!m_sampleAlpha) {
        std::memset(alpha, 0xff, columns);
        return;
    }
    // Alpha follows the three colours of an RGB pixel, or the single grey sample.
    const unsigned char* from = samples + (m_kind == Kind::Rgb ? 3 : 1);
    for (uint32_t x = 0; x < columns; ++x)
        alpha[x] = from[x * step];
}

void CTiffSampleColours::planesRow(unsigned char* const* planes, size_t at, uint32_t columns,
                                   unsigned char* rgb, unsigned char* alpha) const
{
    const unsigned char* red = planes[0] + at;
    const unsigned char* green = planes[1] + at;
    const unsigned char* blue = planes[2] + at;
    for (uint32_t x = 0; x < columns; ++x, rgb += 3) {
        rgb[0] = red[x];
        rgb[1] = green[x];
        rgb[2] = blue[x];
    }
    // The fourth plane is touched only when Start found associated alpha, so a picture of three
    // planes needs no fourth pointer.
    if (alpha && m_sampleAlpha)
        std::memcpy(alpha, planes[3] + at, columns);
    else if (alpha)
        std::memset(alpha, 0xff, columns);
}

// Flattens the map, which has one row of packed pixels for each byte value, into consecutive
// colour bytes. At 4 bits a byte holds 2 pixels and a row takes 6 bytes, so byte 0x5A (90) has its
// pixels at 540 and 543. At 8 and 16 bits a row is one pixel in 4 bytes.
bool CTiffSampleColours::takeTable(uint32_t* const* map, uint16_t bits)
{
    const unsigned perByte = bits < 8 ? 8 / bits : 1;
    // Packed samples are a byte's pixels a row of the table; others a pixel padded to 4.
    const unsigned entry = bits < 8 ? perByte * 3 : 4;
    // The zero fill also sets the padding byte of the 4-byte entries, which the loop below leaves
    // alone.
    m_table.assign(size_t(256) * entry, 0);
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (unsigned k = 0; k < perByte; ++k) {
            const uint32_t packed = map[byte][k];
            unsigned char* to = &m_table[byte * entry + k * 3];
            to[0] = static_cast<unsigned char>(TIFFGetR(packed));
            to[1] = static_cast<unsigned char>(TIFFGetG(packed));
            to[2] = static_cast<unsigned char>(TIFFGetB(packed));
        }
    }
    // The kind must match the row size chosen above, since Row steps through the table by it.
    switch (bits) {
    case 1:
        m_kind = Kind::Packed1;
        return true;
    case 2:
        m_kind = Kind::Packed2;
        return true;
    case 4:
        m_kind = Kind::Packed4;
        return true;
    case 8:
        m_kind = Kind::Bytes;
        return true;
    case 16:
        m_kind = Kind::Words;
        return true;
    default:
        return false;
    }
}

} // namespace slx
