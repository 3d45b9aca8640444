#include "app/document/CReadBudget.h"

#include "app/document/CZipCatalogue.h"

#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"

#include <limits>

namespace slx {

namespace {

uint64_t saturatedAdd(uint64_t a, uint64_t b)
{
    return b > std::numeric_limits<uint64_t>::max() - a ? std::numeric_limits<uint64_t>::max()
                                                        : a + b;
}

uint64_t saturatedTimes(uint64_t a, uint64_t factor)
{
    return a > std::numeric_limits<uint64_t>::max() / factor ? std::numeric_limits<uint64_t>::max()
                                                             : a * factor;
}

} // namespace

uint64_t CReadBudget::ByteLimit(uint64_t archiveSize)
{
    return saturatedAdd(kBaseBytes, saturatedTimes(archiveSize, kBytesPerArchiveByte));
}

uint64_t CReadBudget::PixelLimit(uint64_t archiveSize)
{
    return saturatedAdd(kBasePixels, saturatedTimes(archiveSize, kPixelsPerArchiveByte));
}

CReadBudget::CReadBudget(uint64_t archiveSize, const wxString& quotedName)
    : m_archiveSize(archiveSize), m_name(quotedName)
{}

wxString CReadBudget::FormatSize(uint64_t bytes)
{
    if (bytes < (uint64_t(1) << 20))
        return wxString::Format("%llu KiB", static_cast<unsigned long long>((bytes + 1023) >> 10));
    return wxString::Format("%.1f MiB", static_cast<double>(bytes) / (1 << 20));
}

void CReadBudget::SpendBytes(uint64_t bytes)
{
    m_bytes = saturatedAdd(m_bytes, bytes);
    if (m_bytes > ByteLimit(m_archiveSize))
        refuse("slx.ReadBudget.TooManyBytes",
               "The file %NAME% is refused: unpacked, its content would take more than %LIMIT%, "
               "the most a file of %SIZE% may unpack to.",
               FormatSize(ByteLimit(m_archiveSize)));
}

void CReadBudget::SpendPixels(uint64_t pixels)
{
    countPixels(pixels, "slx.ReadBudget.TooManyPixels",
                "The file %NAME% is refused: its pictures would hold more than %LIMIT% million "
                "pixels in all, the most a file of %SIZE% may hold.");
}

void CReadBudget::SpendDecoderMemory(uint64_t bytes)
{
    countPixels(PixelsOfMemory(bytes), "slx.ReadBudget.TooMuchDecoderMemory",
                "The file %NAME% is refused: decoding its pictures would take the memory of more "
                "than %LIMIT% million pixels, the most a file of %SIZE% may take.");
}

void CReadBudget::countPixels(uint64_t pixels, const char* key, const char* english)
{
    m_pixels = saturatedAdd(m_pixels, pixels);
    if (m_pixels > PixelLimit(m_archiveSize))
        refuse(key, english,
               wxString::Format(
                   "%llu", static_cast<unsigned long long>(PixelLimit(m_archiveSize) / 1'000'000)));
}

void CReadBudget::refuse(const char* key, const char* english, const wxString& limit) const
{
    // The name goes in last: it is not scanned for placeholders again.
    const wxString text = FormatPlaceholders(LocalText(key, english), "LIMIT", limit, "SIZE",
                                             FormatSize(m_archiveSize));
    throw CArchiveError(FormatPlaceholder(text, "NAME", m_name));
}

} // namespace slx
