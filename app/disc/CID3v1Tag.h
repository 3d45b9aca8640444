// The 128-byte ID3v1 record at the end of an MP3 file, with the ID3v1.1 track number.
#pragma once

#include "framework/platform/IOutStream.h"
#include "framework/platform/ISeekableInStream.h"

#include "framework/core/CObject.h"
#include "framework/core/String.h"

namespace id3tag {

/// Texts are never null (empty when absent). Texts are stored as ISO-8859-1 and cut to
/// their fields' widths; the comment keeps 28 bytes when written, so that the track
/// number fits behind it.
class CID3v1Tag : public tovu::CObject
{
public:
    static constexpr int kRecordSize = 128;
    /// The genre number of a new record: "Other".
    static constexpr int kDefaultGenre = 12;

    CID3v1Tag();
    ~CID3v1Tag() override;

    /// Whether the last load found a record.
    bool isPresent() const { return m_present; }
    tovu::String getTitle() const { return m_title; }
    tovu::String getArtist() const { return m_artist; }
    tovu::String getAlbum() const { return m_album; }
    tovu::String getYear() const { return m_year; }
    tovu::String getComment() const { return m_comment; }
    /// 0 when the record holds none.
    int getTrackNumber() const { return m_trackNumber; }
    int getGenreNumber() const { return m_genreNumber; }

    /// Empty texts, no track number, genre 12, not present.
    void clear();
    /// Reads the record from the last 128 bytes of `in` and returns whether there is one;
    /// the stream is left where it stood. Stream errors propagate.
    bool load(tovu::ISeekableInStream* in);
    /// Writes one 128-byte record.
    void store(tovu::IOutStream* out) const;

    /// A null text is taken as the empty text.
    void setTitle(const tovu::String& title);
    void setArtist(const tovu::String& artist);
    void setAlbum(const tovu::String& album);
    void setYear(const tovu::String& year);
    void setComment(const tovu::String& comment);
    /// Only the low 8 bits are stored.
    void setTrackNumber(int number) { m_trackNumber = number; }
    void setGenreNumber(int number) { m_genreNumber = number; }

private:
    tovu::String m_title;
    tovu::String m_artist;
    tovu::String m_album;
    tovu::String m_year;
    tovu::String m_comment;
    int m_trackNumber = 0;
    int m_genreNumber = kDefaultGenre;
    bool m_present = false;
};

} // namespace id3tag
