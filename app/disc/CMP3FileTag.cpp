/*
 * Presents the two tags of an MP3 file as one set of fields and writes changes back by rebuilding
 * the file. The constructor loads both tags and fills an absent ID3v2 tag from the ID3v1 record.
 * Getters prefer the ID3v2 frame and fall back to the record; setters change both in memory and
 * set m_modified. saveChanges then writes the ID3v2 tag, the audio copied from the present file
 * and the record to a temporary file, which replaces the original at the end.
 */
#include "app/disc/CMP3FileTag.h"

#include "app/disc/CMusicGenreList.h"

#include "framework/platform/CFileReplacement.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/ISeekableInStream.h"
#include "framework/platform/IStreamManager.h"

#include "framework/core/CErrors.h"
#include "framework/core/Localize.h"
#include "framework/core/NumberText.h"

#include <algorithm>
#include <vector>

namespace id3tag {

using tovu::P;
using tovu::String;

namespace {

constexpr int kCopyBufferSize = 65536;

String text(const char* literal)
{
    return tovu::latin1Literal(literal);
}

P<tovu::ISeekableInStream> openForReading(const P<tovu::IURI>& uri)
{
    return tovu::IStreamManager::global->openSeekableInStream(uri,
                                                              tovu::IStreamFactory::kShareRead);
}

} // namespace

CMP3FileTag::CMP3FileTag(const tovu::IURI* file)
    : m_uri(file->clone()), m_empty(tovu::emptyString())
{
    const P<tovu::ISeekableInStream> in = openForReading(m_uri);
    // This load puts the stream back where it stood, so the ID3v2 load still begins at the start
    // of the file.
    m_v1Tag.load(in.get());
    m_v2Tag.load(in.get());
    // An ID3v2 tag that is present but unusable is not filled here; its missing frames make the
    // getters fall back to the record instead.
    if (!m_v2Tag.isPresent() && m_v1Tag.isPresent()) {
        m_v2Tag.setText("TIT2", m_v1Tag.getTitle());
        m_v2Tag.setText("TPE1", m_v1Tag.getArtist());
        m_v2Tag.setText("TALB", m_v1Tag.getAlbum());
        m_v2Tag.setText("TYER", m_v1Tag.getYear());
        m_v2Tag.setGenre(m_v1Tag.getGenreNumber());
        // 0 means that the record has no track number, and then no frame is made.
        if (m_v1Tag.getTrackNumber() >= 1)
            m_v2Tag.setText("TRCK", tovu::intToString(m_v1Tag.getTrackNumber()));
        m_v2Tag.setText("TIT3", m_v1Tag.getComment());
    }
    // Filling the ID3v2 tag from the record is no change by the caller, so saveChanges does
    // nothing until a setter has run.
    m_modified = false;
    in->close();
}

CMP3FileTag::~CMP3FileTag() = default;

P<tovu::IURI> CMP3FileTag::getURI() const
{
    return m_uri;
}

// A null text from the ID3v2 tag leads to the fallback. This covers read-only tags too, for which
// getText finds no frame, so their fields come from the record alone.
String CMP3FileTag::getField(const char* frameId, const String& fallback) const
{
    String value = m_v2Tag.getText(frameId);
    if (value.isNull() && m_v1Tag.isPresent())
        value = fallback;
    return value.isNull() ? m_empty : value;
}

// A read-only tag is skipped here, because CID3v2Tag::setText would throw. The setters still
// change the record, which may be saved by itself.
void CMP3FileTag::setFrame(const char* frameId, const String& text)
{
    if (!m_v2Tag.isReadOnly())
        m_v2Tag.setText(frameId, text);
}

String CMP3FileTag::getTitle() const
{
    return getField("TIT2", m_v1Tag.getTitle());
}

String CMP3FileTag::getArtist() const
{
    return getField("TPE1", m_v1Tag.getArtist());
}

String CMP3FileTag::getAlbum() const
{
    return getField("TALB", m_v1Tag.getAlbum());
}

String CMP3FileTag::getYear() const
{
    return getField("TYER", m_v1Tag.getYear());
}

String CMP3FileTag::getSubtitle() const
{
    return getField("TIT3", m_v1Tag.getComment());
}

String CMP3FileTag::getTrack() const
{
    return getField("TRCK", tovu::intToString(m_v1Tag.getTrackNumber()));
}

void CMP3FileTag::setTitle(const String& title)
{
    setFrame("TIT2", title);
    m_v1Tag.setTitle(title);
    m_modified = true;
}

void CMP3FileTag::setArtist(const String& artist)
{
    setFrame("TPE1", artist);
    m_v1Tag.setArtist(artist);
    m_modified = true;
}

void CMP3FileTag::setAlbum(const String& album)
{
    setFrame("TALB", album);
    m_v1Tag.setAlbum(album);
    m_modified = true;
}

void CMP3FileTag::setYear(const String& year)
{
    setFrame("TYER", year);
    m_v1Tag.setYear(year);
    m_modified = true;
}

void CMP3FileTag::setSubtitle(const String& subtitle)
{
    setFrame("TIT3", subtitle);
    m_v1Tag.setComment(subtitle);
    m_modified = true;
}

void CMP3FileTag::setTrack(const String& track)
{
    setFrame("TRCK", track);
    // "5/12" is kept whole in the frame, while the record gets the leading 5.
    int number = 0;
    try {
        number = tovu::parseIntPrefix(track);
    } catch (const tovu::CParseError&) {
        // A track without a leading number has none in the ID3v1 record.
    }
    m_v1Tag.setTrackNumber(number);
    m_modified = true;
}

String CMP3FileTag::getGenre() const
{
    int number = -1;
    const String genre = m_v2Tag.getText("TCON");
    if (!genre.isNull() && genre.startsWith("(") && genre.find(tovu::CodePoint(')')).isValid()) {
        try {
            // "(17)Rock" is parsed from behind the bracket and gives 17. A text without brackets
            // leaves -1, and the record's number is used if there is one.
            number = tovu::parseIntPrefix(genre.substring(1));
        } catch (const tovu::CParseError&) {
            // "(" without a number: no genre number.
        }
    }
    if (number == -1 && m_v1Tag.isPresent())
        number = m_v1Tag.getGenreNumber();
    const P<CMusicGenre> found = CMusicGenreList::getInstance()->findByNumber(number);
    return found ? found->getName() : m_empty;
}

void CMP3FileTag::setGenre(const String& genre)
{
    const P<CMusicGenre> found = CMusicGenreList::getInstance()->findByName(genre);
    // A name that is not in the list becomes -1, which empties the "TCON" frame and sets the
    // record to genre 12.
    const int number = found ? found->getNumber() : -1;
    if (!m_v2Tag.isReadOnly())
        m_v2Tag.setGenre(number);
    m_v1Tag.setGenreNumber(number == -1 ? CID3v1Tag::kDefaultGenre : number);
    m_modified = true;
}

void CMP3FileTag::saveChanges()
{
    if (!m_modified)
        return;
    const auto nothingToWrite = [this] {
        return tovu::CFileError(
            tovu::localize(
                text("id3tag.CMP3FileTag.ReadOnlyTag"),
                text(
                    "The tag of '%URI%' cannot be changed: its ID3v2 tag is of a later version and "
                    "the file has no ID3v1 tag.")),
            m_uri.get());
    };
    // Checked before the temporary file is made, and again below, since the record may have
    // vanished from the file in the meantime.
    if (m_v2Tag.isReadOnly() && !m_v1Tag.isPresent())
        throw nothingToWrite();

    tovu::CFileReplacement replacement(m_uri.get(), text("id3tag"), text(".tmp"));
    {
        const P<tovu::IOutStream> out =
            tovu::openOutStream(replacement.getTemporary(), tovu::IStreamFactory::kShareNone);
        const P<tovu::ISeekableInStream> in = openForReading(replacement.getTarget());

        // The file may have changed since it was read: its record and its tag are taken as
        // they are now. A record is written only where one was read and one still is.
        CID3v1Tag currentRecord;
        const bool writeRecord = m_v1Tag.isPresent() && currentRecord.load(in.get());
        if (m_v2Tag.isReadOnly() && !writeRecord)
            throw nothingToWrite();
        CID3v2Tag currentTag;
        // Just the stream position that this load leaves matters, behind a tag that it could read;
        // the frames written come from m_v2Tag.
        currentTag.load(in.get());

        // In a file of 5000000 bytes whose tag ends at 4096, with a record to write, 5000000 -
        // 4096 - 128 = 4995776 bytes are copied. If no record is to be written, one that appeared
        // since is copied along as part of this data.
        const int64_t count =
            in->getSize() - in->getPosition() - (writeRecord ? CID3v1Tag::kRecordSize : 0);
        // Happens when the ID3v2 tag reaches into the last 128 bytes of a short file.
        if (count < 0)
            throw tovu::CFileError(
                tovu::localize(text("id3tag.CMP3FileTag.TagsOverlap"),
                               text("The tags of '%URI%' overlap; the file is not changed.")),
                m_uri.get());
        m_v2Tag.store(out.get());
        copyStreamData(out.get(), in.get(), count);
        if (writeRecord)
            m_v1Tag.store(out.get());
        out->flush();
        out->close();
        in->close();
    }
    // Both streams are closed by now, so neither file is still held open by this method when the
    // replacement takes place. m_modified is cleared after it, so a failed save can be tried
    // again.
    replacement.commit();
    m_modified = false;
}

void CMP3FileTag::copyStreamData(tovu::IOutStream* out, tovu::IInStream* in, int64_t count)
{
    std::vector<unsigned char> buffer(kCopyBufferSize);
    while (count > 0) {
        // The minimum is taken in 64 bits before the cast, as `count` may exceed an int. 150000
        // bytes go as 65536, 65536 and 18928.
        const int n = static_cast<int>(std::min<int64_t>(count, kCopyBufferSize));
        in->readFully(buffer.data(), n);
        out->write(buffer.data(), n);
        count -= n;
    }
}

} // namespace id3tag
