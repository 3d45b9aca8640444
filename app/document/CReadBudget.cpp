/*
 * Holds the cost of reading one file or block of clipboard data against limits that grow with its
 * size: unpacked bytes, picture pixels and declared parts. Each limit is a fixed base plus a share
 * of the size, so small input still has room. The Spend methods add to a running total and refuse
 * with a CBudgetError once it passes its limit; a total equal to the limit is accepted. Totals and
 * limits saturate, so huge declared numbers cannot wrap round to small ones.
 */
#include "app/document/CReadBudget.h"

#include "app/document/ArchiveErrors.h"

#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/XmlConversion.h"
#include "app/core/XmlParsing.h"
#include "app/core/XmlTree.h"

#include <limits>

namespace slx {

namespace {

// Tests the room left before adding, since the sum itself would wrap: with `a` 2 below the maximum
// and `b` 5, 5 exceeds 2 and the maximum comes back.
uint64_t saturatedAdd(uint64_t a, uint64_t b)
{
    return b > std::numeric_limits<uint64_t>::max() - a ? std::numeric_limits<uint64_t>::max()
                                                        : a + b;
}

// `factor` must not be zero, as the maximum is divided by it.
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

uint64_t CReadBudget::PartLimit(uint64_t archiveSize)
{
    return saturatedAdd(kBaseParts, archiveSize / kArchiveBytesPerPart);
}

// Paragraphs are counted by both calls and so weigh two parts each: three elements, two of them
// paragraphs, cost 3 + 2 = 5.
uint64_t CReadBudget::TextParts(std::string_view xml)
{
    return CountXmlElements(xml.data(), xml.size())
        + CountXmlElements(xml.data(), xml.size(), "paragraph");
}

// Counts the elements below `top`, not `top` itself: two child elements, one with a child of its
// own, give 3. The recursion goes as deep as the nesting.
uint64_t CReadBudget::DocumentParts(const CXmlNode* top)
{
    uint64_t parts = 0;
    for (const CXmlNode* child = top->GetChildren(); child; child = child->GetNext()) {
        if (child->IsElement())
            parts += 1 + DocumentParts(child);
    }
    return parts;
}

CReadBudget::CReadBudget(uint64_t archiveSize, const wxString& quotedName, Source source)
    : m_archiveSize(archiveSize), m_name(quotedName), m_source(source)
{}

wxString CReadBudget::FormatSize(uint64_t bytes)
{
    // KiB are rounded up, so 1 byte shows as 1 KiB and 1025 bytes as 2 KiB.
    if (bytes < (uint64_t(1) << 20))
        return wxString::Format("%llu KiB", static_cast<unsigned long long>((bytes + 1023) >> 10));
    return wxString::Format("%.1f MiB", static_cast<double>(bytes) / (1 << 20));
}

void CReadBudget::SpendBytes(uint64_t bytes)
{
    // The total keeps the refused amount, so later spending on this budget is refused too.
    m_bytes = saturatedAdd(m_bytes, bytes);
    if (m_bytes > ByteLimit(m_archiveSize))
        throwRefusal(
            "slx.ReadBudget.TooManyBytes",
            "The file %NAME% is refused: unpacked, its content would take more than "
            "%LIMIT%, the most a file of %SIZE% may unpack to.",
            "slx.ReadBudget.ClipboardTooManyBytes",
            "The copied elements are refused: unpacked, they would take more than %LIMIT%, "
            "the most %SIZE% of clipboard data may unpack to.",
            FormatSize(ByteLimit(m_archiveSize)));
}

void CReadBudget::SpendPixels(uint64_t pixels)
{
    countPixels(pixels, "slx.ReadBudget.TooManyPixels",
                "The file %NAME% is refused: its pictures would hold more than %LIMIT% million "
                "pixels in all, the most a file of %SIZE% may hold.",
                "slx.ReadBudget.ClipboardTooManyPixels",
                "The copied elements are refused: their pictures would hold more than %LIMIT% "
                "million pixels in all, the most %SIZE% of clipboard data may hold.");
}

// The decoder's memory, turned into pixels, goes on the same total as the picture's own pixels: at
// a limit of 100, 60 pixels and a decoder worth 50 make 110 and are refused with the memory
// message.
void CReadBudget::SpendPicture(const PictureCost& cost)
{
    SpendPixels(cost.pixels);
    countPixels(PictureCost::PixelsOfMemory(cost.decoderMemory),
                "slx.ReadBudget.TooMuchDecoderMemory",
                "The file %NAME% is refused: decoding its pictures would take the memory of more "
                "than %LIMIT% million pixels, the most a file of %SIZE% may take.",
                "slx.ReadBudget.ClipboardTooMuchDecoderMemory",
                "The copied elements are refused: decoding their pictures would take the memory "
                "of more than %LIMIT% million pixels, the most %SIZE% of clipboard data may "
                "take.");
}

void CReadBudget::countPixels(uint64_t pixels, const char* fileKey, const char* fileEnglish,
                              const char* clipboardKey, const char* clipboardEnglish)
{
    m_pixels = saturatedAdd(m_pixels, pixels);
    // The message gives the limit in whole millions, rounded down: 12,900,000 shows as 12.
    if (m_pixels > PixelLimit(m_archiveSize))
        throwRefusal(
            fileKey, fileEnglish, clipboardKey, clipboardEnglish,
            wxString::Format(
                "%llu", static_cast<unsigned long long>(PixelLimit(m_archiveSize) / 1'000'000)));
}

void CReadBudget::SpendParts(uint64_t parts)
{
    m_parts = saturatedAdd(m_parts, parts);
    if (m_parts > PartLimit(m_archiveSize))
        throwRefusal(
            "slx.ReadBudget.TooManyParts",
            "The file %NAME% is refused: it declares more than %LIMIT% elements, table "
            "cells and text paragraphs in all, the most a file of %SIZE% may hold.",
            "slx.ReadBudget.ClipboardTooManyParts",
            "The copied elements are refused: they declare more than %LIMIT% elements, "
            "table cells and text paragraphs in all, the most %SIZE% of clipboard data may "
            "hold.",
            wxString::Format("%llu", static_cast<unsigned long long>(PartLimit(m_archiveSize))));
}

uint64_t CReadBudget::PartsLeft() const
{
    // After a refusal the total stands above the limit, where the unsigned difference would wrap
    // to a huge number.
    const uint64_t limit = PartLimit(m_archiveSize);
    return m_parts < limit ? limit - m_parts : 0;
}

void CReadBudget::throwRefusal(const char* fileKey, const char* fileEnglish,
                               const char* clipboardKey, const char* clipboardEnglish,
                               const wxString& limit) const
{
    const bool file = m_source == Source::kFile;
    // The name goes in last: it is not scanned for placeholders again.
    const wxString text = FormatPlaceholders(file ? LocalText(fileKey, fileEnglish)
                                                  : LocalText(clipboardKey, clipboardEnglish),
                                             "LIMIT", limit, "SIZE", FormatSize(m_archiveSize));
    throw CBudgetError(file ? FormatPlaceholder(text, "NAME", m_name) : text);
}

} // namespace slx
