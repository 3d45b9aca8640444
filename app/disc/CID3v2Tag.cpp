/*
 * Parses, edits and rewrites the tag block at the front of a stream. A load copies the bytes
 * behind the 10-byte header into m_content, undoes the unsynchronisation and walks the frames
 * once, cutting at the first bad one, so that later searches can step over m_frameCount frames
 * without bounds checks. The content is an optional extended header, the frames from m_firstFrame
 * on, then m_padding bytes, and edits must keep these values in step. A text read finds a frame,
 * points m_data at its content and decodes it. A store applies unsynchronisation just for the
 * writing and takes it back.
 */
#include "app/disc/CID3v2Tag.h"

#include "framework/platform/IStreamMarker.h"

#include "framework/core/CErrors.h"
#include "framework/core/NumberText.h"
#include "framework/core/P.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace id3tag {

using tovu::String;

namespace {

constexpr int kHeaderSize = 10;
constexpr int kFlagUnsynchronisation = 0x80;
constexpr int kFlagExtendedHeader = 0x40;
// Both format flags are bits of the last byte of a version-2.3 frame header. A version-2.2 frame
// has no such byte and counts as having no flags.
constexpr int kFormatCompressed = 0x80;
constexpr int kFormatEncrypted = 0x40;
constexpr int kExtendedFlagCRC = 0x8000;
/// The largest size the header's 28 bits can hold.
constexpr int64_t kMaxStoredSize = 0x0FFFFFFF;

/// The version-2.2 frame ids and the ids that stand for them in later versions.
constexpr const char* kFrameIds22[][2] = {
    {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"ETC", "ETCO"},
    {"EQU", "EQUA"}, {"GEO", "GEOB"}, {"IPL", "IPLS"}, {"LNK", "LINK"}, {"MCI", "MCDI"},
    {"MLL", "MLLT"}, {"PIC", "APIC"}, {"POP", "POPM"}, {"REV", "RVRB"}, {"RVA", "RVAD"},
    {"SLT", "SYLT"}, {"STC", "SYTC"}, {"TAL", "TALB"}, {"TBP", "TBPM"}, {"TCM", "TCOM"},
    {"TCO", "TCON"}, {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"}, {"TEN", "TENC"},
    {"TFT", "TFLT"}, {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"},
    {"TMT", "TMED"}, {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"},
    {"TOT", "TOAL"}, {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"},
    {"TPA", "TPOS"}, {"TPB", "TPUB"}, {"TRC", "TSRC"}, {"TRD", "TRDA"}, {"TRK", "TRCK"},
    {"TSI", "TSIZ"}, {"TSS", "TSSE"}, {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"},
    {"TXT", "TEXT"}, {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"}, {"ULT", "USLT"},
    {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"},
    {"WPB", "WPUB"}, {"WXX", "WXXX"},
};

// Holds at most 4 bytes. The three bytes 00 01 02 give 0x102.
uint32_t readBigEndian(const unsigned char* bytes, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// Fills the field from its last byte backwards and drops the bits that do not fit, so setText
// checks a frame's size before it comes here. 0x102 in 4 bytes becomes 00 00 01 02.
void writeBigEndian(unsigned char* bytes, int count, uint32_t value)
{
    for (int i = count - 1; i >= 0; --i, value >>= 8)
        bytes[i] = static_cast<unsigned char>(value & 0xFF);
}

/// 7 bits in each of four bytes, most significant first.
int64_t readSyncSafe(const unsigned char* bytes)
{
    int64_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 7 | (bytes[i] & 0x7F);
    return value;
}

// The reverse of readSyncSafe: 257 is 2 * 128 + 1 and becomes 00 00 02 01. A value above 28 bits
// would lose its top, which is why store compares the size with kMaxStoredSize before it writes
// the header.
void writeSyncSafe(unsigned char* bytes, int64_t value)
{
    for (int i = 3; i >= 0; --i, value >>= 7)
        bytes[i] = static_cast<unsigned char>(value & 0x7F);
}

bool isFrameIdChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

/// UTF-16 units from bytes, cut at the first NUL unit; a surrogate without its partner
/// becomes U+FFFD.
String decodeUTF16(const unsigned char* bytes, int64_t size, bool littleEndian)
{
    std::u16string units;
    units.reserve(static_cast<size_t>(size / 2));
    // An odd last byte has no partner and is ignored.
    for (int64_t i = 0; i + 1 < size; i += 2) {
        const char16_t unit = littleEndian ? static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8)
                                           : static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1]);
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        // A high surrogate directly before a low one is a pair, and both units are kept: D83D DE00
        // stays as it is, while D83D 0041 becomes FFFD 0041.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00
            && units[i + 1] <= 0xDFFF) {
            ++i;
        } else if (isSurrogate(unit)) {
            units[i] = 0xFFFD;
        }
    }
    return tovu::wideStringN(units.data(), static_cast<int>(units.size()));
}

/// The content of a text frame: ISO-8859-1 when every character allows, else UTF-16 with
/// a byte-order mark; terminated either way.
std::vector<unsigned char> encodeText(const String& text)
{
    // A null text is stored like the empty one, as the encoding byte 0 and a terminator.
    if (text.isNull())
        return {0, 0};
    bool latin1 = true;
    tovu::IString::Position position{};
    // One character above U+00FF switches the whole text to UTF-16. "A" gives 00 41 00, and U+0100
    // gives 01 FF FE 00 01 00 00.
    while (tovu::CodePoint c = text->nextChar(position)) {
        if (c > 0xFF) {
            latin1 = false;
            break;
        }
    }
    std::vector<unsigned char> content;
    if (latin1) {
        const tovu::P<tovu::IString> bytes = tovu::toLatin1String(text);
        content.push_back(0);
        content.insert(content.end(), bytes->getData(), bytes->getData() + bytes->getByteLength());
        content.push_back(0);
        return content;
    }
    const tovu::P<tovu::IString> utf16 = tovu::toUTF16String(text);
    const auto* units = reinterpret_cast<const char16_t*>(utf16->getData());
    const int count = utf16->getByteLength() / 2;
    content = {1, 0xFF, 0xFE};
    for (int i = 0; i < count; ++i) {
        // The units are split by arithmetic instead of being copied as memory, so the low byte
        // comes first, as the FF FE mark promises, whatever the byte order of the host.
        content.push_back(static_cast<unsigned char>(units[i] & 0xFF));
        content.push_back(static_cast<unsigned char>(units[i] >> 8));
    }
    content.push_back(0);
    content.push_back(0);
    return content;
}

} // namespace

CID3v2Tag::CID3v2Tag()
{
    // m_header has no initialiser of its own and gets its first value here.
    clear(true);
}

CID3v2Tag::~CID3v2Tag() = default;

// `from` is the column that is searched, and the other column is the answer: "TT2" with length 3
// gives "TIT2", and "TIT2" with length 4 gives "TT2". Just `length` bytes are compared, so `id`
// needs no terminator and may point straight into the content.
const char* CID3v2Tag::mapFrameId22(const char* id, size_t length)
{
    const int from = length == 3 ? 0 : 1;
    for (const auto& pair : kFrameIds22) {
        if (std::memcmp(pair[from], id, length) == 0)
            return pair[1 - from];
    }
    return nullptr;
}

void CID3v2Tag::clear(bool withStatus)
{
    std::memcpy(m_header, "ID3\3\0\0\0\0\0\0", kHeaderSize);
    m_majorVersion = 3;
    m_revision = 0;
    m_flags = 0;
    // Swapping with a temporary gives the memory back; vector::clear would keep the capacity of a
    // tag that may have been many megabytes long.
    std::vector<unsigned char>().swap(m_content);
    std::vector<unsigned char>().swap(m_inflated);
    m_frameHeaderSize = 10;
    m_extendedOffset = -1;
    m_extendedSize = 0;
    m_extendedFlags = 0;
    m_crcPresent = false;
    m_firstFrame = 0;
    m_frameCount = 0;
    m_padding = 0;
    m_changed = false;
    resetCurrentFrame();
    // load ends with a call that keeps the status, so that its caller can still tell a missing tag
    // from an unusable one.
    if (withStatus) {
        m_present = false;
        m_usable = true;
    }
}

// The current frame is a cache in mutable members, which lets the const readers move it. Code that
// moves or replaces the content after a frame was read has to call this, because m_data may point
// into m_content.
void CID3v2Tag::resetCurrentFrame() const
{
    m_frameOffset = -1;
    m_frameSize = 0;
    m_data = nullptr;
    m_dataLength = 0;
}

bool CID3v2Tag::load(tovu::IResetableInStream* in)
{
    clear(true);
    const tovu::P<tovu::IStreamMarker> marker = in->createMarker();
    unsigned char header[kHeaderSize];
    const bool complete = in->read(header, kHeaderSize) == kHeaderSize;
    if (complete && std::memcmp(header, "ID3", 3) == 0) {
        m_present = true;
        std::memcpy(m_header, header, kHeaderSize);
        m_majorVersion = header[3];
        m_revision = header[4];
        m_flags = header[5];
        // A version-2.2 frame header is a 3-byte id and a 3-byte size. From 2.3 on each has a
        // fourth byte and two flag bytes follow, 10 in all.
        m_frameHeaderSize = m_majorVersion >= 3 ? 10 : 6;
        const int64_t length = readSyncSafe(header + 6);
        const int64_t size = in->getSize();
        // The position is already behind the 10 header bytes here. A negative stream size skips
        // the comparison with the end. Both checks come before the allocation, because the 28-bit
        // length could otherwise ask for up to 256 MB.
        if (length > kMaxTagSize || (size >= 0 && in->getPosition() + length > size)) {
            m_usable = false;
        } else {
            // The spare capacity lets texts grow later without a reallocation; resizeFrame
            // reserves by the same formula.
            m_content.reserve(static_cast<size_t>(2 * length + 100));
            m_content.resize(static_cast<size_t>(length));
            in->readFully(m_content.data(), static_cast<int32_t>(length));
            // From version 2.4 on the bytes stay as read, unsynchronisation included, because
            // store writes them back untouched.
            if (isReadOnly())
                return true;
            if (m_flags & kFlagUnsynchronisation) {
                resynchronise();
                // The flag describes the present state of m_content. If it stayed set,
                // unsynchronise would take the plain bytes as already converted and return at
                // once.
                m_flags &= ~kFlagUnsynchronisation;
            }
            // This needs the resynchronised bytes, and it must come before scanFrames because it
            // sets m_firstFrame and m_padding, the bounds of the scan.
            if ((m_flags & kFlagExtendedHeader) && m_majorVersion == 3 && !loadExtendedHeader())
                m_usable = false;
            else
                scanFrames();
        }
        if (!m_usable)
            in->resetToMarker(marker.get());
    } else if (complete) {
        in->resetToMarker(marker.get());
    }
    // Without a readable tag the object becomes an empty version-2.3 tag that setText can fill.
    // The version reset also ends the read-only state when the refused tag was of version 2.4 or
    // later.
    if (!m_present || !m_usable) {
        clear(false);
        m_changed = true;
    }
    return m_present;
}

// The layout is 4 bytes of size, 2 of flags, 4 of padding size and then the CRC if its flag is
// set. The size does not count its own 4 bytes, so the smallest header has size 6 and takes 10
// bytes, and one with a CRC has size 10 and takes 14.
bool CID3v2Tag::loadExtendedHeader()
{
    const int64_t length = static_cast<int64_t>(m_content.size());
    if (length < 10)
        return false;
    unsigned char* extended = m_content.data();
    const uint32_t size = readBigEndian(extended, 4);
    if (size < 6 || size > length - 4)
        return false;
    m_extendedOffset = 0;
    m_extendedSize = size;
    m_extendedFlags = static_cast<int>(readBigEndian(extended + 4, 2));
    m_padding = readBigEndian(extended + 6, 4);
    // Padding that reaches into the extended header would place new frames over it.
    if (m_padding + size + 4 > length) {
        m_padding = 0;
        writeBigEndian(extended + 6, 4, 0);
        m_changed = true;
    }
    if (m_extendedFlags & kExtendedFlagCRC) {
        if (size >= 10) {
            m_crcPresent = true;
        } else {
            // A CRC flag without room for the CRC: drop the flag and the stray bytes.
            m_extendedFlags &= ~kExtendedFlagCRC;
            writeBigEndian(extended + 4, 2, static_cast<uint32_t>(m_extendedFlags));
            if (size != 6) {
                // With size 8, the bytes 10 and 11 go and the first frame moves to offset 10. The
                // padding check above still holds, since the header and the content shrink by the
                // same amount.
                m_content.erase(m_content.begin() + 10, m_content.begin() + 4 + size);
                m_extendedSize = 6;
                writeBigEndian(m_content.data(), 4, 6);
            }
            m_changed = true;
        }
    }
    m_firstFrame = m_extendedSize + 4;
    return true;
}

// Settles what findFrame and resizeFrame rely on: m_frameCount whole frames lie back to back from
// m_firstFrame, and m_padding bytes follow them.
void CID3v2Tag::scanFrames()
{
    int64_t end = static_cast<int64_t>(m_content.size()) - m_padding;
    int64_t offset = m_firstFrame;
    while (offset < end) {
        // A rest too short for a frame header is cut off, even if it is all zeros, and does not
        // count as padding.
        if (offset + m_frameHeaderSize > end) {
            cutContent(offset);
            return;
        }
        const FrameHeader frame = readFrameHeader(offset);
        // With 100 bytes of content, no declared padding and an empty id at offset 60, m_padding
        // becomes 40.
        if (frame.isPadding) {
            // The rest up to the declared padding is padding too; it must be zeros.
            m_padding += end - offset;
            const auto first = m_content.begin() + offset;
            if (std::any_of(first, m_content.end(), [](unsigned char byte) { return byte != 0; })) {
                std::fill(first, m_content.end(), 0);
                m_changed = true;
            }
            return;
        }
        // The sum is made in 64 bits, so a stored size of 0xFFFFFFFF gives a `next` far behind
        // `end` instead of wrapping around to a small offset.
        const int64_t next = offset + m_frameHeaderSize + frame.size;
        if (!frame.hasValidId || next > end
            || ((frame.formatFlags & kFormatEncrypted) && frame.size < 4)) {
            cutContent(offset);
            return;
        }
        ++m_frameCount;
        offset = next;
    }
}

// Declared padding lay behind the cut and is gone too, hence the 0.
void CID3v2Tag::cutContent(int64_t offset)
{
    m_content.resize(static_cast<size_t>(offset));
    m_padding = 0;
    m_changed = true;
}

// Version-2.2 ids come back translated, so callers compare 4-character ids whatever the version of
// the tag.
CID3v2Tag::FrameHeader CID3v2Tag::readFrameHeader(int64_t offset) const
{
    const unsigned char* bytes = m_content.data() + offset;
    FrameHeader frame{};
    if (m_majorVersion >= 3) {
        std::memcpy(frame.id, bytes, 4);
        frame.size = readBigEndian(bytes + 4, 4);
        frame.formatFlags = bytes[9];
    } else {
        frame.size = readBigEndian(bytes + 3, 3);
        // This test must come before the map lookup: three zero bytes are in no row and would
        // otherwise pass for a bad id, which cuts the content.
        if (bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0) {
            frame.isPadding = true;
            return frame;
        }
        const char* id = mapFrameId22(reinterpret_cast<const char*>(bytes), 3);
        // hasValidId is still false here, so scanFrames cuts the content at an id that the map
        // lacks.
        if (!id)
            return frame;
        std::memcpy(frame.id, id, 4);
    }
    frame.isPadding = frame.id[0] == 0 && frame.id[1] == 0 && frame.id[2] == 0 && frame.id[3] == 0;
    frame.hasValidId = std::all_of(frame.id, frame.id + 4, isFrameIdChar);
    return frame;
}

// Walks from the first frame and stops at the first match, so of several frames with one id the
// earliest counts. A read-only tag finds nothing, because its frames were not counted by the load.
bool CID3v2Tag::findFrame(const char* frameId) const
{
    resetCurrentFrame();
    if (isReadOnly() || std::strlen(frameId) != 4)
        return false;
    int64_t offset = m_firstFrame;
    for (int i = 0; i < m_frameCount; ++i) {
        const FrameHeader frame = readFrameHeader(offset);
        const int64_t size = m_frameHeaderSize + frame.size;
        if (std::memcmp(frame.id, frameId, 4) == 0) {
            m_frameOffset = offset;
            m_frameSize = size;
            return true;
        }
        offset += size;
    }
    return false;
}

// Needs a findFrame that succeeded just before. Plain content is not copied, m_data points into
// m_content; decompressed content stays in m_inflated until the next compressed frame overwrites
// it.
bool CID3v2Tag::readFrame() const
{
    const unsigned char* content = m_content.data() + m_frameOffset + m_frameHeaderSize;
    const int64_t size = m_frameSize - m_frameHeaderSize;
    const int formatFlags =
        m_majorVersion >= 3 ? m_content[static_cast<size_t>(m_frameOffset + 9)] : 0;
    if (formatFlags & kFormatEncrypted) {
        resetCurrentFrame();
        return false;
    }
    if (formatFlags & kFormatCompressed)
        return inflateFrame(content, size);
    m_data = content;
    m_dataLength = size;
    return true;
}

bool CID3v2Tag::inflateFrame(const unsigned char* content, int64_t size) const
{
    // The content is the decompressed size and the zlib stream.
    if (size < 4)
        return false;
    const int64_t inflatedSize = readBigEndian(content, 4);
    const int64_t compressedSize = size - 4;
    // The declared size is checked before any memory is taken for it: 100 compressed bytes may
    // claim at most 100000, and no frame may claim more than kMaxInflatedSize.
    if (inflatedSize > std::min(kMaxInflatedSize, 1000 * compressedSize))
        return false;
    // The buffer is not shrunk for a smaller frame, so m_dataLength, not the size of the vector,
    // says how many bytes belong to the current one.
    if (static_cast<int64_t>(m_inflated.size()) < inflatedSize)
        m_inflated.resize(static_cast<size_t>(inflatedSize));

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(content + 4);
    stream.avail_in = static_cast<uInt>(compressedSize);
    stream.next_out = m_inflated.data();
    stream.avail_out = static_cast<uInt>(inflatedSize);
    // Z_FINISH asks for the whole stream in one call, and avail_out keeps the output within the
    // declared size. A stream that breaks off or would expand further ends in Z_BUF_ERROR and is
    // refused below.
    const int result = inflate(&stream, Z_FINISH);
    const int64_t produced = static_cast<int64_t>(stream.total_out);
    inflateEnd(&stream);
    if (result != Z_OK && result != Z_STREAM_END)
        return false;
    m_data = m_inflated.data();
    m_dataLength = produced;
    return true;
}

String CID3v2Tag::getText(const char* frameId) const
{
    if (!findFrame(frameId) || !readFrame() || m_dataLength == 0)
        return String();
    const unsigned char* text = m_data + 1;
    int64_t size = m_dataLength - 1;
    // The first byte names the encoding. 0 is ISO-8859-1, and any other value is read as UTF-16,
    // little-endian if no byte-order mark leads. The text ends at the first NUL or with the frame.
    if (m_data[0] == 0) {
        const int64_t length = std::find(text, text + size, 0) - text;
        return tovu::latin1StringN(reinterpret_cast<const char*>(text), static_cast<int>(length));
    }
    bool littleEndian = true;
    if (size >= 2 && text[0] == 0xFF && text[1] == 0xFE) {
        text += 2;
        size -= 2;
    } else if (size >= 2 && text[0] == 0xFE && text[1] == 0xFF) {
        // After FE FF, the bytes 41 00 stay little-endian and give "A", while 00 41 has a non-zero
        // second byte and switches to big-endian.
        text += 2;
        size -= 2;
        // Some writers mark little-endian text as big-endian: units that all read below
        // 0x100 the little-endian way are taken that way.
        for (int64_t i = 0; i + 1 < size && littleEndian; i += 2)
            littleEndian = text[i + 1] == 0;
    }
    return decodeUTF16(text, size, littleEndian);
}

// The checks and the encoding come before the first change to the content, so that an exception
// from them leaves the tag as it was.
void CID3v2Tag::setText(const char* frameId, const String& text)
{
    if (isReadOnly())
        throw tovu::CReadOnlyError(tovu::latin1Literal("ID3v2.")
                                   + tovu::intToString(m_majorVersion));
    const char* storedId = frameId;
    if (std::strlen(frameId) != 4 || (m_majorVersion < 3 && !(storedId = mapFrameId22(frameId, 4))))
        throw tovu::CInvalidArgError(this, tovu::latin1Literal("setText"),
                                     tovu::latin1Literal("frameId"));

    const std::vector<unsigned char> content = encodeText(text);
    // The size field of a frame has 4 bytes, in version 2.2 just 3.
    if (content.size() > (m_majorVersion >= 3 ? 0xFFFFFFFFu : 0xFFFFFFu))
        throw tovu::CInvalidArgError(this, tovu::latin1Literal("setText"),
                                     tovu::latin1Literal("text"));
    const int64_t newSize = m_frameHeaderSize + static_cast<int64_t>(content.size());
    int64_t offset;
    if (findFrame(frameId)) {
        offset = m_frameOffset;
        resizeFrame(offset, m_frameSize, newSize);
    } else {
        // An old size of 0 opens a gap between the last frame and the padding.
        offset = getFramesEnd();
        resizeFrame(offset, 0, newSize);
        ++m_frameCount;
    }

    // This pointer must be taken after resizeFrame, which may reallocate the content.
    unsigned char* frame = m_content.data() + offset;
    if (m_majorVersion >= 3) {
        std::memcpy(frame, storedId, 4);
        writeBigEndian(frame + 4, 4, static_cast<uint32_t>(content.size()));
        // The replaced frame may have been compressed or encrypted. The new content is plain, so
        // flags left over would make readFrame misread or refuse it.
        frame[8] = frame[9] = 0;
    } else {
        std::memcpy(frame, storedId, 3);
        writeBigEndian(frame + 3, 3, static_cast<uint32_t>(content.size()));
    }
    std::copy(content.begin(), content.end(), frame + m_frameHeaderSize);
    m_changed = true;
}

void CID3v2Tag::setGenre(int number)
{
    if (number == -1)
        setText("TCON", tovu::emptyString());
    else
        setText("TCON", tovu::latin1Literal("(") + tovu::intToString(number) + ")");
}

void CID3v2Tag::resizeFrame(int64_t offset, int64_t oldSize, int64_t newSize)
{
    resetCurrentFrame();
    const int64_t length = static_cast<int64_t>(m_content.size());
    const int64_t framesEnd = length - m_padding;
    // With 100 bytes of content and 20 of padding the frames end at 80. Growing a frame from 30 to
    // 40 bytes ends them at 90 and leaves 10 of padding; growing it to 60 ends them at 110, and
    // the content becomes 110 bytes without padding.
    const int64_t newEnd = framesEnd + newSize - oldSize;
    const int64_t newLength = std::max(length, newEnd);
    // The reservation must precede `position`, because a reallocation invalidates iterators.
    if (static_cast<int64_t>(m_content.capacity()) < newLength)
        m_content.reserve(static_cast<size_t>(2 * newLength + 100));

    // What follows the frame moves so that it starts right after the new size; padding
    // bytes pushed past the end are dropped, and the room left at the end is padding.
    const auto position = m_content.begin() + offset + oldSize;
    if (newSize > oldSize)
        m_content.insert(position, static_cast<size_t>(newSize - oldSize), 0);
    else
        m_content.erase(m_content.begin() + offset + newSize, position);
    m_content.resize(static_cast<size_t>(newLength));
    std::fill(m_content.begin() + newEnd, m_content.end(), 0);
    m_padding = newLength - newEnd;
    m_changed = true;
}

void CID3v2Tag::resynchronise()
{
    // Every 0x00 that follows a 0xFF was inserted by the unsynchronisation.
    size_t out = 0;
    unsigned char previous = 0;
    // Reading and writing share one buffer, which works because `out` cannot overtake the read
    // position. `previous` is the byte as read, not as kept, so FF 00 00 loses one zero and
    // becomes FF 00.
    for (const unsigned char byte : m_content) {
        if (!(previous == 0xFF && byte == 0))
            m_content[out++] = byte;
        previous = byte;
    }
    m_content.resize(out);
    resetCurrentFrame();
}

void CID3v2Tag::unsynchronise()
{
    if (m_flags & kFlagUnsynchronisation)
        return;
    const size_t size = m_content.size();
    size_t inserts = 0;
    // An FF before a byte of E0 or more, or at the very end, makes the conversion necessary. FF 00
    // alone does not, since without the flag nobody removes its zero.
    bool falseSync = size > 0 && m_content[size - 1] == 0xFF;
    for (size_t i = 0; i + 1 < size; ++i) {
        if (m_content[i] == 0xFF && (m_content[i + 1] >= 0xE0 || m_content[i + 1] == 0)) {
            ++inserts;
            falseSync = falseSync || m_content[i + 1] >= 0xE0;
        }
    }
    if (!falseSync)
        return;
    std::vector<unsigned char> result;
    result.reserve(std::max(m_content.capacity(), size + inserts + 1));
    for (size_t i = 0; i < size; ++i) {
        result.push_back(m_content[i]);
        // Once the tag is converted, FF 00 must grow as well: it becomes FF 00 00, and
        // resynchronise turns that back into FF 00. FF E0 becomes FF 00 E0.
        if (m_content[i] == 0xFF && i + 1 < size
            && (m_content[i + 1] >= 0xE0 || m_content[i + 1] == 0))
            result.push_back(0);
    }
    // A last 0xFF would form a false sync with the audio that follows, and readers refuse an
    // unsynchronised tag that ends so; the zero after it goes again with the resynchronisation.
    if (result.back() == 0xFF)
        result.push_back(0);
    m_content.swap(result);
    m_flags |= kFlagUnsynchronisation;
    resetCurrentFrame();
}

void CID3v2Tag::prepareHeader()
{
    // A changed tag drops its extended header: its CRC no longer holds, and its padding size
    // would end a later load's frame scan in the middle of frames that moved into the padding.
    if (m_extendedOffset >= 0 && m_changed) {
        const int64_t size = m_extendedSize + 4;
        m_content.erase(m_content.begin() + m_extendedOffset,
                        m_content.begin() + m_extendedOffset + size);
        m_firstFrame -= size;
        m_extendedOffset = -1;
        m_extendedSize = 0;
        m_extendedFlags = 0;
        m_crcPresent = false;
        m_flags &= ~kFlagExtendedHeader;
        resetCurrentFrame();
    }
    // The size written below has to count the inserted zeros, so this comes before the header is
    // filled.
    unsynchronise();
    std::memcpy(m_header, "ID3", 3);
    m_header[3] = static_cast<unsigned char>(m_majorVersion);
    m_header[4] = static_cast<unsigned char>(m_revision);
    m_header[5] = static_cast<unsigned char>(m_flags);
    writeSyncSafe(m_header + 6, static_cast<int64_t>(m_content.size()));
}

// For a tag that is not read-only, m_content is converted in place and restored on both ways out,
// so that later reads and edits find plain frames even after a failed write.
void CID3v2Tag::store(tovu::IOutStream* out)
{
    if (isReadOnly()) {
        out->write(m_header, kHeaderSize);
        out->write(m_content.data(), static_cast<int32_t>(m_content.size()));
        return;
    }
    prepareHeader();
    try {
        if (static_cast<int64_t>(m_content.size()) > kMaxStoredSize)
            throw tovu::CInvalidObjectStateError(this, tovu::latin1Literal("tag too large"));
        out->write(m_header, kHeaderSize);
        out->write(m_content.data(), static_cast<int32_t>(m_content.size()));
    } catch (...) {
        if (m_flags & kFlagUnsynchronisation) {
            resynchronise();
            m_flags &= ~kFlagUnsynchronisation;
        }
        throw;
    }
    if (m_flags & kFlagUnsynchronisation) {
        resynchronise();
        m_flags &= ~kFlagUnsynchronisation;
    }
}

} // namespace id3tag
