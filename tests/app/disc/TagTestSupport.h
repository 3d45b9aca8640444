// Test files of the tag tests: a scratch folder, the disk streams, and tags built byte by byte.
#pragma once

#include "tests/support/ScratchFolder.h"

#include "framework/platform/CStreamManager.h"
#include "framework/platform/IStreamManager.h"
#include "framework/platform/ISeekableInStream.h"
#include "framework/platform/posix/CDiskStreamFactory.h"
#include "framework/platform/posix/PathConversion.h"

#include "framework/core/P.h"
#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace id3tag::test {

using Bytes = std::string;

inline std::string utf8(const tovu::String& text)
{
    return text.isNull() ? std::string("<null>") : tovu::toUTF8Bytes(text);
}

inline tovu::String text(const std::string& utf8Text)
{
    return tovu::utf8StringN(utf8Text.data(), static_cast<int>(utf8Text.size()));
}

inline Bytes bigEndian(uint64_t value, int count)
{
    Bytes bytes(static_cast<size_t>(count), '\0');
    for (int i = count - 1; i >= 0; --i, value >>= 8)
        bytes[static_cast<size_t>(i)] = static_cast<char>(value & 0xFF);
    return bytes;
}

inline Bytes syncSafe(uint32_t value)
{
    Bytes bytes(4, '\0');
    for (int i = 3; i >= 0; --i, value >>= 7)
        bytes[static_cast<size_t>(i)] = static_cast<char>(value & 0x7F);
    return bytes;
}

/// A version-2.3 frame (4-character id) or a version-2.2 frame (3-character id).
inline Bytes frame(const std::string& id, const Bytes& content, int formatFlags = 0)
{
    if (id.size() == 3)
        return id + bigEndian(content.size(), 3) + content;
    return id + bigEndian(content.size(), 4) + '\0' + static_cast<char>(formatFlags) + content;
}

/// A Latin-1 text frame's content, terminated.
inline Bytes latin1Text(const std::string& value)
{
    return Bytes(1, '\0') + value + Bytes(1, '\0');
}

/// A tag header (the version's major number, flags) and the content as given.
inline Bytes id3Tag(int version, const Bytes& content, int flags = 0)
{
    return Bytes("ID3") + static_cast<char>(version) + '\0' + static_cast<char>(flags)
        + syncSafe(static_cast<uint32_t>(content.size())) + content;
}

/// A 128-byte ID3v1.1 record.
inline Bytes record(const std::string& title, const std::string& artist, const std::string& album,
                    const std::string& year, const std::string& comment, int track, int genre)
{
    Bytes bytes(128, '\0');
    bytes.replace(0, 3, "TAG");
    bytes.replace(3, title.size(), title);
    bytes.replace(33, artist.size(), artist);
    bytes.replace(63, album.size(), album);
    bytes.replace(93, year.size(), year);
    bytes.replace(97, comment.size(), comment);
    if (track)
        bytes[126] = static_cast<char>(track);
    bytes[127] = static_cast<char>(genre);
    return bytes;
}

/// Stands in for audio data: MPEG frame headers between bytes of every value.
inline Bytes audio(size_t size = 4000)
{
    Bytes bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 417 == 0 ? 0xFF : i % 417 == 1 ? 0xFB : (i * 7919) % 251);
    return bytes;
}

/// A scratch folder and the disk streams as the global stream manager.
class TagFileTest : public ::testing::Test
{
protected:
    TagFileTest()
    {
        m_savedManager = tovu::IStreamManager::global;
        const tovu::P<tovu::CStreamManager> manager = tovu::CStreamManager::create();
        manager->addFactory(tovu::posix::CDiskStreamFactory::create());
        tovu::IStreamManager::global = manager;
    }
    ~TagFileTest() override { tovu::IStreamManager::global = m_savedManager; }

    std::string path(const std::string& name) const { return m_scratch / name; }
    tovu::P<tovu::IURI> uri(const std::string& name) const
    {
        return tovu::posix::pathToURI(text(path(name)));
    }
    /// Writes the file and returns its URI.
    tovu::P<tovu::IURI> write(const std::string& name, const Bytes& bytes) const
    {
        ScratchFolder::write(path(name), bytes);
        return uri(name);
    }
    Bytes read(const std::string& name) const { return ScratchFolder::read(path(name)); }
    tovu::P<tovu::ISeekableInStream> open(const std::string& name) const
    {
        return tovu::IStreamManager::global->openSeekableInStream(uri(name), 1);
    }

    ScratchFolder m_scratch;

private:
    tovu::P<tovu::IStreamManager> m_savedManager;
};

} // namespace id3tag::test
