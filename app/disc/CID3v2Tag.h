// The ID3v2 tag at the start of an MP3 file: its frames kept as raw bytes, its text frames
// read and written.
#pragma once

#include "framework/platform/IOutStream.h"
#include "framework/platform/IResetableInStream.h"

#include "framework/core/CObject.h"
#include "framework/core/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace id3tag {

/// Reads tags of versions 2.2 and 2.3 and writes 2.3 for a new tag. Every frame that the
/// load accepts survives a store unchanged; only text frames are interpreted. Tags of
/// version 2.4 and later are kept whole and read-only: their frames are not examined and a
/// store writes their bytes as they were read. A changed tag is stored without its extended
/// header. In memory the content is always free of
/// unsynchronisation. Format faults never raise: a missing, short or unusable tag loads as
/// an empty tag and bad frames cut the content where they start.
class CID3v2Tag : public tovu::CObject
{
public:
    /// Tags above this size load as unusable.
    static constexpr int64_t kMaxTagSize = 64 * 1024 * 1024;
    /// A compressed frame may expand to at most this size and at most 1000 times its
    /// compressed size; above that it is unreadable.
    static constexpr int64_t kMaxInflatedSize = 16 * 1024 * 1024;

    /// An empty version-2.3 tag, not present.
    CID3v2Tag();
    ~CID3v2Tag() override;

    /// Whether the last load found an ID3v2 header.
    bool isPresent() const { return m_present; }
    /// False after a load found a tag that could not be read (it is then empty).
    bool isUsable() const { return m_usable; }
    /// Version 2.4 and later.
    bool isReadOnly() const { return m_majorVersion >= 4; }
    int getMajorVersion() const { return m_majorVersion; }
    /// Whether the content changed in memory since the tag was made or read.
    bool isChanged() const { return m_changed; }

    /// Reads the tag at the stream's position and returns whether one is there. Leaves the
    /// stream right after a tag that was read, and where it started for no tag or an
    /// unusable one (unless fewer than 10 bytes were there). Stream errors propagate.
    bool load(tovu::IResetableInStream* in);
    /// The text of the frame with the 4-character id; the null text when the frame is
    /// missing, unreadable or empty.
    tovu::String getText(const char* frameId) const;
    /// Replaces the frame with the 4-character id, or adds it after the last frame. Throws
    /// CReadOnlyError for a read-only tag and CInvalidArgError for an id that a version-2.2
    /// tag cannot hold.
    void setText(const char* frameId, const tovu::String& text);
    /// "TCON" as "(<number>)", or the empty text for -1.
    void setGenre(int number);
    /// Writes the header and the content. Errors of the stream propagate; the tag stays
    /// usable either way.
    void store(tovu::IOutStream* out);
    /// Makes the tag a new empty tag and frees its buffers; `withStatus` also makes it not
    /// present and usable.
    void clear(bool withStatus);

    /// The 3-character id for a 4-character one or the reverse (`length` 3 or 4); null
    /// when the version-2.2 map lacks it.
    static const char* mapFrameId22(const char* id, size_t length);

private:
    struct FrameHeader
    {
        char id[5];
        bool isPadding;
        bool hasValidId;
        int64_t size;
        unsigned char formatFlags;
    };

    /// The header of the frame at `offset`; it must lie within the content.
    FrameHeader readFrameHeader(int64_t offset) const;
    /// Makes the frame of that id the current frame.
    bool findFrame(const char* frameId) const;
    /// Sets the current data to the current frame's (decompressed) content.
    bool readFrame() const;
    bool inflateFrame(const unsigned char* content, int64_t size) const;
    /// Gives the frame at `offset` of `oldSize` bytes (0: a new frame at the end of the
    /// frames) the size `newSize`, moving what follows and taking room from the padding.
    void resizeFrame(int64_t offset, int64_t oldSize, int64_t newSize);
    void unsynchronise();
    void resynchronise();
    void prepareHeader();
    void resetCurrentFrame() const;
    /// Cuts the content at `offset`: the frame there and all after it are dropped.
    void cutContent(int64_t offset);
    int64_t getFramesEnd() const { return static_cast<int64_t>(m_content.size()) - m_padding; }
    /// Reads the extended header; false when it is broken.
    bool loadExtendedHeader();
    void scanFrames();

    unsigned char m_header[10];
    int m_majorVersion = 3;
    int m_revision = 0;
    int m_flags = 0;
    std::vector<unsigned char> m_content;
    bool m_present = false;
    bool m_usable = true;
    int m_frameHeaderSize = 10;
    int64_t m_extendedOffset = -1;
    uint32_t m_extendedSize = 0;
    int m_extendedFlags = 0;
    bool m_crcPresent = false;
    int64_t m_firstFrame = 0;
    int m_frameCount = 0;
    int64_t m_padding = 0;
    bool m_changed = false;

    // The frame found last and its readable content.
    mutable int64_t m_frameOffset = -1;
    mutable int64_t m_frameSize = 0;
    mutable const unsigned char* m_data = nullptr;
    mutable int64_t m_dataLength = 0;
    mutable std::vector<unsigned char> m_inflated;
};

} // namespace id3tag
