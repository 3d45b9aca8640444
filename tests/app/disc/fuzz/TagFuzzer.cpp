// Fuzz target: reads any input as an MP3 file's tags, stores the ID3v2 tag and reads it back,
// and saves a changed title through the MP3 file tag. What was stored must read back as it
// was in memory, and every failure must be a framework exception.
#include "app/disc/CID3v1Tag.h"
#include "app/disc/CID3v2Tag.h"
#include "app/disc/CMP3FileTag.h"

#include "framework/platform/CStreamManager.h"
#include "framework/platform/IOutStream.h"
#include "framework/platform/ISeekableInStream.h"
#include "framework/platform/IStreamManager.h"
#include "framework/platform/posix/CDiskStreamFactory.h"
#include "framework/platform/posix/PathConversion.h"

#include "framework/core/CException.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

using tovu::P;
using tovu::String;

const char* const kFrameIds[] = {"TIT2", "TPE1", "TALB", "TYER", "TRCK",
                                 "TCON", "TIT3", "COMM", "TXXX", "APIC"};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool same(const String& a, const String& b)
{
    return a.isNull() == b.isNull() && a.equals(b);
}

struct Folder
{
    Folder()
    {
        // Saves sync their files: on a memory file system that costs nothing.
        std::string pattern =
            std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/id3-fuzz-XXXXXX";
        check(::mkdtemp(pattern.data()) != nullptr);
        path = pattern;
        auto manager = tovu::CStreamManager::create();
        manager->addFactory(tovu::posix::CDiskStreamFactory::create());
        tovu::IStreamManager::global = manager;
    }
    ~Folder()
    {
        tovu::IStreamManager::global = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    P<tovu::IURI> uri(const std::string& name) const
    {
        return tovu::posix::pathToURI(tovu::utf8String((path + "/" + name).c_str()));
    }

    std::string path;
};

const Folder& folder()
{
    static const Folder instance;
    return instance;
}

void writeFile(const std::string& name, const uint8_t* data, size_t size)
{
    std::ofstream(folder().path + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

P<tovu::ISeekableInStream> open(const std::string& name)
{
    return tovu::IStreamManager::global->openSeekableInStream(folder().uri(name), 1);
}

/// Stores the tag, reads the stored bytes back and compares every text.
void checkRoundTrip(id3tag::CID3v2Tag& tag)
{
    std::vector<String> texts;
    for (const char* id : kFrameIds)
        texts.push_back(tag.getText(id));
    {
        const P<tovu::IOutStream> out = tovu::openOutStream(folder().uri("stored.bin"), 0);
        tag.store(out.get());
        out->close();
    }
    for (size_t i = 0; i < std::size(kFrameIds); ++i)
        check(same(tag.getText(kFrameIds[i]), texts[i]));

    id3tag::CID3v2Tag again;
    const P<tovu::ISeekableInStream> in = open("stored.bin");
    check(again.load(in.get()));
    check(again.isUsable());
    check(in->getPosition() == in->getSize());
    for (size_t i = 0; i < std::size(kFrameIds); ++i)
        check(same(again.getText(kFrameIds[i]), texts[i]));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writeFile("input.mp3", data, size);

    // The readers alone, and a stored tag read back.
    {
        const P<tovu::ISeekableInStream> in = open("input.mp3");
        id3tag::CID3v1Tag record;
        record.load(in.get());
        check(in->getPosition() == 0);
        id3tag::CID3v2Tag tag;
        tag.load(in.get());
        check(!tag.isPresent() || tag.isUsable() || in->getPosition() == 0);
        checkRoundTrip(tag);
        if (!tag.isReadOnly()) {
            tag.setText("TIT2", tovu::utf8String("Fuzz \xE2\x98\xBA"));
            tag.setGenre(17);
            checkRoundTrip(tag);
        }
    }

    // The MP3 file tag: every getter, and a save that either works or leaves the file alone.
    writeFile("file.mp3", data, size);
    const std::string original(reinterpret_cast<const char*>(data), size);
    try {
        id3tag::CMP3FileTag file(folder().uri("file.mp3").get());
        for (const String& value :
             {file.getTitle(), file.getArtist(), file.getAlbum(), file.getYear(), file.getTrack(),
              file.getGenre(), file.getSubtitle()})
            check(!value.isNull());
        file.setTitle(tovu::utf8String("Fuzz title"));
        file.saveChanges();
        check(id3tag::CMP3FileTag(folder().uri("file.mp3").get())
                  .getTitle()
                  .equals(tovu::utf8String("Fuzz title")));
    } catch (const tovu::CException&) {
        std::ifstream in(folder().path + "/file.mp3", std::ios::binary);
        check(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())
              == original);
    }
    return 0;
}
