/*
 * Loads a chunked language file into the object's fields. Both public readers go through Read,
 * which opens the stream, checks the type tag, then walks the chunks separately for the language
 * texts, the application ids, the comment and, on request, the strings. The data of a chunk is
 * copied into a CFieldReader, whose calls must follow the order of the fields. Format errors
 * travel as CBadFile or as the chunk library's exception and leave Read as a CWXError that names
 * the path.
 */
#include "app/core/CLanguageFile.h"

#include "app/core/CWXError.h"
#include "app/core/ToolkitText.h"

#include "framework/platform/chf/CChunkFile.h"
#include "framework/platform/chf/CChunkFileError.h"
#include "framework/platform/chf/FileStreams.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace wxutil {

namespace {

constexpr std::string_view kTypeTag = "URESFILE";
/// The smallest entry: its id and four empty texts.
constexpr size_t kMinEntryBytes = 4 + 4 * 4;

/// A malformed file; the reader's entry point adds the path.
struct CBadFile
{
    const char* reason;
};

/// Reads fields from the data of one chunk; nothing is read past its end.
class CFieldReader
{
public:
    explicit CFieldReader(chf::CChunkIterator& chunks)
    {
        const uint64_t size = chunks.getChunkSize();
        // Checked before the buffer is allocated, so a bogus size in the file cannot demand huge
        // memory. The limit also keeps the cast to int below in range.
        if (size > CLanguageFile::kMaxChunkBytes)
            throw CBadFile{"a chunk is too large"};
        m_data.resize(static_cast<size_t>(size));
        if (!m_data.empty()) {
            const chf::TRef<chf::CChunkStream> stream = chunks.openStream();
            stream->read(m_data.data(), static_cast<int>(m_data.size()));
        }
    }

    // Cannot wrap below zero: both read methods compare with Left() before they advance
    // m_position.
    size_t Left() const { return m_data.size() - m_position; }

    int32_t ReadInt()
    {
        if (Left() < 4)
            throw CBadFile{"a number runs past its chunk"};
        uint32_t value = 0;
        // The lowest byte comes first, so the loop starts at the highest: bytes 2C 01 00 00 give 1
        // << 8 | 0x2C = 300.
        for (int i = 3; i >= 0; --i)
            value = value << 8 | m_data[m_position + static_cast<size_t>(i)];
        m_position += 4;
        return static_cast<int32_t>(value);
    }

    /// A count of UTF-16 units, the last of which ends the text whatever it holds.
    std::u16string ReadText()
    {
        const int32_t count = ReadInt();
        if (count < 0)
            throw CBadFile{"a text has a negative length"};
        // Widened to 64 bits before doubling, as a count above 2^30 - 1 would overflow a 32-bit
        // int.
        if (static_cast<uint64_t>(count) * 2 > Left())
            throw CBadFile{"a text runs past its chunk"};
        std::u16string text;
        // Counts 0 and 1 both give an empty text. A count of 3 yields two units, yet the position
        // moves on by all 6 bytes.
        if (count > 1) {
            text.resize(static_cast<size_t>(count - 1));
            for (size_t i = 0; i < text.size(); ++i)
                text[i] = static_cast<char16_t>(m_data[m_position + 2 * i]
                                                | m_data[m_position + 2 * i + 1] << 8);
        }
        m_position += static_cast<size_t>(count) * 2;
        return text;
    }

private:
    std::vector<unsigned char> m_data;
    size_t m_position = 0;
};

wxString toWx(const std::u16string& text)
{
    return ToWx(tovu::wideStringN(text.data(), static_cast<int>(text.size())));
}

bool isChunk(const chf::CChunkIterator& chunks, std::string_view id)
{
    return chunks.getChunkId() == id;
}

/// Moves to the first chunk with the id; false when there is none.
bool findChunk(chf::CChunkIterator& chunks, std::string_view id)
{
    chunks.rewind();
    while (chunks.next())
        if (isChunk(chunks, id))
            return true;
    return false;
}

void readTable(CFieldReader& reader, CLanguageStringTable& table)
{
    // Cleared first, so a later table replaces an earlier one instead of adding to it, even when
    // the later one has no entries.
    table.Clear();
    const int32_t count = reader.ReadInt();
    if (count <= 0)
        return;
    // Rejects an impossible count before the loop starts: with 100 bytes left, at most 100 / 20 =
    // 5 entries can fit.
    if (static_cast<uint64_t>(count) * kMinEntryBytes > reader.Left())
        throw CBadFile{"the entry count does not fit in its chunk"};
    for (int32_t i = 0; i < count; ++i) {
        reader.ReadInt();
        // Key and text are read in separate statements because the evaluation order of function
        // arguments is unspecified. The id before them and the two texts after them are read just
        // to reach the next entry.
        std::u16string key = reader.ReadText();
        std::u16string text = reader.ReadText();
        reader.ReadText();
        reader.ReadText();
        table.Add(std::move(key), std::move(text));
    }
}

} // namespace

void CLanguageFile::ReadHeader(const wxString& path)
{
    Read(path, false);
}

void CLanguageFile::ReadAll(const wxString& path)
{
    Read(path, true);
}

void CLanguageFile::Read(const wxString& path, bool withStrings)
{
    const char* reason = nullptr;
    try {
        chf::TRef<chf::IStream> stream;
        // Gives a failed opening its own message with the system's error text; the outer handler
        // would report it as damage.
        try {
            stream = chf::openFileStreamForReading(path.utf8_str().data());
        } catch (const chf::CChunkFileError& error) {
            throw CWXError("The language file '" + path + "' cannot be opened: "
                           + wxString::FromUTF8(std::strerror(error.getSystemError())));
        }
        const chf::TRef<chf::CChunkFile> file = chf::openChunkFile(stream.get());
        if (file->getTypeTag() != kTypeTag)
            throw CBadFile{"it is no language file"};

        // "lang" counts only when nothing but "RSID" chunks come before it.
        file->rewind();
        while (file->next()) {
            if (isChunk(*file, "lang")) {
                CFieldReader reader(*file);
                for (wxString& text : m_languageTexts)
                    text = toWx(reader.ReadText());
                m_tag.Parse(m_languageTexts[0]);
                break;
            }
            if (!isChunk(*file, "RSID"))
                break;
        }
        // findChunk rewinds first, so neither the place where the loop above stopped nor the order
        // of "apid" and "cmnt" matters.
        if (findChunk(*file, "apid")) {
            CFieldReader reader(*file);
            for (wxString& text : m_applicationIds)
                text = toWx(reader.ReadText());
        }
        if (findChunk(*file, "cmnt")) {
            CFieldReader reader(*file);
            m_comment = toWx(reader.ReadText());
        }
        if (!withStrings)
            return;
        file->rewind();
        while (file->next()) {
            if (!isChunk(*file, "STMP"))
                continue;
            // The inner search needs its own iterator: findChunk rewinds what it is given, and
            // rewinding `file` here would restart the outer loop.
            const chf::TRef<chf::CChunkIterator> parts = file->openIterator();
            if (findChunk(*parts, "data")) {
                CFieldReader reader(*parts);
                readTable(reader, m_strings);
            }
        }
        return;
    } catch (const CBadFile& bad) {
        // The pointer stays valid after the exception is gone, because each reason is a string
        // literal.
        reason = bad.reason;
    } catch (const chf::CChunkFileError&) {
        reason = "it is damaged or cut short";
    }
    throw CWXError("The language file '" + path + "' cannot be read: " + reason + ".");
}

} // namespace wxutil
