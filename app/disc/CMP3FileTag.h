// The tag information of one MP3 file from its ID3v2 tag, with its ID3v1 record as fallback.
#pragma once

#include "app/disc/CID3v1Tag.h"
#include "app/disc/CID3v2Tag.h"
#include "app/disc/IMediaFileTag.h"

#include "framework/platform/IInStream.h"
#include "framework/platform/IOutStream.h"
#include "framework/platform/IURI.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>

namespace id3tag {

/// Holds no open file: the constructor and saveChanges open their own streams. Setters
/// change both tags; a file whose ID3v2 tag is of version 2.4 or later keeps that tag as it
/// is, and only its ID3v1 record can change.
class CMP3FileTag : public tovu::CObject, public IMediaFileTag
{
public:
    /// Reads both tags of the file. Throws CFileNotFoundError when the file cannot be opened
    /// and what reading it throws. A file without tags gives empty texts.
    explicit CMP3FileTag(const tovu::IURI* file);
    /// Unsaved changes are dropped.
    ~CMP3FileTag() override;

    tovu::P<tovu::IURI> getURI() const override;
    bool isModified() const override { return m_modified; }
    /// Writes the new file beside the old one and renames it over it: the ID3v2 tag, the
    /// audio bytes as they were, and the ID3v1 record when the file has one. Throws CFileError
    /// when the file has nothing that can hold the changes or is shorter than its tags, and
    /// what the file operations throw; the file is then as it was.
    void saveChanges() override;

    void setTitle(const tovu::String& title) override;
    tovu::String getTitle() const override;
    bool hasTitle() const override { return true; }
    void setArtist(const tovu::String& artist) override;
    tovu::String getArtist() const override;
    bool hasArtist() const override { return true; }
    void setAlbum(const tovu::String& album) override;
    tovu::String getAlbum() const override;
    bool hasAlbum() const override { return true; }
    /// The ID3v1 record takes the leading number of the text, or 0.
    void setTrack(const tovu::String& track) override;
    tovu::String getTrack() const override;
    bool hasTrack() const override { return true; }
    void setYear(const tovu::String& year) override;
    tovu::String getYear() const override;
    bool hasYear() const override { return true; }
    /// A name that is no genre's spelling clears the ID3v2 genre and gives the ID3v1 record
    /// the genre "Other".
    void setGenre(const tovu::String& genre) override;
    /// The name of the genre whose number "TCON" holds as "(<number>)", else of the ID3v1
    /// genre number; the empty text for a number that names no genre.
    tovu::String getGenre() const override;
    bool hasGenre() const override { return true; }
    void setSubtitle(const tovu::String& subtitle) override;
    tovu::String getSubtitle() const override;
    bool hasSubtitle() const override { return true; }

    /// Copies `count` bytes (nothing for 0 or less) through a 64 KiB buffer.
    static void copyStreamData(tovu::IOutStream* out, tovu::IInStream* in, int64_t count);

private:
    CMP3FileTag(const CMP3FileTag&) = delete;
    CMP3FileTag& operator=(const CMP3FileTag&) = delete;

    /// The frame's text, else the ID3v1 value when the file has a record, else empty.
    tovu::String getField(const char* frameId, const tovu::String& fallback) const;
    void setFrame(const char* frameId, const tovu::String& text);

    tovu::P<tovu::IURI> m_uri;
    CID3v2Tag m_v2Tag;
    CID3v1Tag m_v1Tag;
    tovu::String m_empty;
    bool m_modified = false;
};

} // namespace id3tag
