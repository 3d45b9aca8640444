// The tag information of one media file: its texts, read and changed, and saving the changes.
#pragma once

#include "framework/platform/IURI.h"

#include "framework/core/IBase.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace id3tag {

/// Getters never return the null text: a missing value reads as the empty text. Setters
/// change the tag in memory; saveChanges writes them to the file.
class IMediaFileTag : public virtual tovu::IBase
{
public:
    virtual tovu::P<tovu::IURI> getURI() const = 0;
    /// Whether a setter ran since the tag was read or last saved.
    virtual bool isModified() const = 0;
    /// Writes the changes to the file; nothing when nothing changed. Throws on failure and
    /// stays modified then.
    virtual void saveChanges() = 0;

    virtual void setTitle(const tovu::String& title) = 0;
    virtual tovu::String getTitle() const = 0;
    virtual bool hasTitle() const = 0;
    virtual void setArtist(const tovu::String& artist) = 0;
    virtual tovu::String getArtist() const = 0;
    virtual bool hasArtist() const = 0;
    virtual void setAlbum(const tovu::String& album) = 0;
    virtual tovu::String getAlbum() const = 0;
    virtual bool hasAlbum() const = 0;
    /// The track is a text such as "7" or "7/12".
    virtual void setTrack(const tovu::String& track) = 0;
    virtual tovu::String getTrack() const = 0;
    virtual bool hasTrack() const = 0;
    virtual void setYear(const tovu::String& year) = 0;
    virtual tovu::String getYear() const = 0;
    virtual bool hasYear() const = 0;
    /// The genre is a genre name ("Rock", "AlternRock").
    virtual void setGenre(const tovu::String& genre) = 0;
    virtual tovu::String getGenre() const = 0;
    virtual bool hasGenre() const = 0;
    virtual void setSubtitle(const tovu::String& subtitle) = 0;
    virtual tovu::String getSubtitle() const = 0;
    virtual bool hasSubtitle() const = 0;
};

} // namespace id3tag
