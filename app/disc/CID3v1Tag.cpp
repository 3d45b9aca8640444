/*
 * Reads and writes the fixed-size ID3v1 record at the end of an audio file. A table of offsets and
 * widths describes the text fields, and load and store both go through it, so the layout is kept
 * in one place. The texts are Latin-1 and padded with zero bytes. The end of the comment field is
 * shared with the track number, which is why its widths for reading and writing differ.
 */
#include "app/disc/CID3v1Tag.h"

#include <algorithm>
#include <cstring>

namespace id3tag {

using tovu::String;

namespace {

// Offsets and widths are in bytes, counted from the start of the record.
struct Field
{
    int offset;
    int readWidth;
    int writeWidth;
};

constexpr Field kTitle{3, 30, 30};
constexpr Field kArtist{33, 30, 30};
constexpr Field kAlbum{63, 30, 30};
constexpr Field kYear{93, 4, 4};
// Written two bytes shorter than read: 97 + 28 = 125, which leaves bytes 125 and 126 to the marker
// and the track number.
constexpr Field kComment{97, 30, 28};
constexpr int kTrackMarker = 125;
constexpr int kTrack = 126;
constexpr int kGenre = 127;

String readField(const unsigned char* record, const Field& field)
{
    const char* start = reinterpret_cast<const char*>(record + field.offset);
    // A text that fills its field has no zero byte, so the search stops at the field's width.
    const int length = static_cast<int>(std::find(start, start + field.readWidth, '\0') - start);
    return tovu::latin1StringN(start, length).trim(" \t");
}

void writeField(unsigned char* record, const Field& field, const String& text)
{
    const tovu::P<tovu::IString> latin1 = tovu::toLatin1String(text);
    // Longer text is cut at the width; after shorter text the zeros of store's record remain as
    // padding.
    const int length = std::min(latin1->getByteLength(), field.writeWidth);
    std::memcpy(record + field.offset, latin1->getData(), static_cast<size_t>(length));
}

// Keeps null out of the members set through the setters, so store can convert them without
// checking.
String orEmpty(const String& text)
{
    return text.isNull() ? tovu::emptyString() : text;
}

} // namespace

CID3v1Tag::CID3v1Tag()
{
    clear();
}

CID3v1Tag::~CID3v1Tag() = default;

void CID3v1Tag::clear()
{
    m_title = m_artist = m_album = m_year = m_comment = tovu::emptyString();
    m_trackNumber = 0;
    m_genreNumber = kDefaultGenre;
    m_present = false;
}

bool CID3v1Tag::load(tovu::ISeekableInStream* in)
{
    // Cleared first, so a stream without a tag leaves no values from an earlier load.
    clear();
    const int64_t size = in->getSize();
    if (size < kRecordSize)
        return false;
    unsigned char record[kRecordSize];
    const int64_t position = in->getPosition();
    in->seek(size - kRecordSize);
    in->readFully(record, kRecordSize);
    // The caller finds the stream where it was, whether or not a tag follows.
    in->seek(position);
    // The mark is compared without regard to case, so "tag" is accepted too.
    if (!tovu::latin1StringN(reinterpret_cast<const char*>(record), 3)->equalsNoCase("TAG", 0))
        return false;

    m_present = true;
    m_title = readField(record, kTitle);
    m_artist = readField(record, kArtist);
    m_album = readField(record, kAlbum);
    m_year = readField(record, kYear);
    m_comment = readField(record, kComment);
    // A zero marker followed by a nonzero byte means a track number, and that same zero has
    // already ended the comment. Otherwise both bytes belong to a comment of up to 30 characters
    // and the track number stays 0.
    if (record[kTrackMarker] == 0 && record[kTrack] != 0)
        m_trackNumber = record[kTrack];
    m_genreNumber = record[kGenre];
    return true;
}

void CID3v1Tag::store(tovu::IOutStream* out) const
{
    // The remaining bytes start as zero, which writeField relies on for its padding.
    unsigned char record[kRecordSize] = {'T', 'A', 'G'};
    writeField(record, kTitle, m_title);
    writeField(record, kArtist, m_artist);
    writeField(record, kAlbum, m_album);
    writeField(record, kYear, m_year);
    writeField(record, kComment, m_comment);
    // The marker is written even for track number 0; load then sees two zero bytes and reports no
    // track.
    record[kTrackMarker] = 0;
    record[kTrack] = static_cast<unsigned char>(m_trackNumber & 0xFF);
    record[kGenre] = static_cast<unsigned char>(m_genreNumber & 0xFF);
    out->write(record, kRecordSize);
}

void CID3v1Tag::setTitle(const String& title)
{
    m_title = orEmpty(title);
}

void CID3v1Tag::setArtist(const String& artist)
{
    m_artist = orEmpty(artist);
}

void CID3v1Tag::setAlbum(const String& album)
{
    m_album = orEmpty(album);
}

void CID3v1Tag::setYear(const String& year)
{
    m_year = orEmpty(year);
}

void CID3v1Tag::setComment(const String& comment)
{
    m_comment = orEmpty(comment);
}

} // namespace id3tag
