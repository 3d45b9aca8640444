// Playing times of MP3 streams read from their headers, never from the whole file.
#include "app/disc/CDiscFileInStream.h"
#include "app/disc/MP3Duration.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace slx::test {
namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// A disc stream over the bytes; `blocksRead` counts the blocks asked for.
tovu::P<CDiscFileInStream> streamOver(const std::string& bytes, int64_t& blocksRead)
{
    return CDiscFileInStream::create(
        nullptr,
        [&bytes, &blocksRead](int64_t block, void* buffer, int count) {
            blocksRead += count;
            const size_t wanted = size_t(count) * CDiscFileInStream::kBlockSize;
            const size_t offset = size_t(block) * CDiscFileInStream::kBlockSize;
            std::memset(buffer, 0, wanted);
            if (offset < bytes.size())
                std::memcpy(buffer, bytes.data() + offset, std::min(bytes.size() - offset, wanted));
            return true;
        },
        0, int64_t(bytes.size()));
}

// A long file's time comes from its Xing header or its size and bit rate: only a few of its
// blocks are read.
TEST(MP3Duration, LongFilesAreNotScanned)
{
    struct Case
    {
        const char* options;
        double seconds;
    };
    const Case cases[] = {
        {"-b 64 -t", 300.5},
        {"-V 6", 300.5},
        {"-b 128", 61.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const ScratchFolder folder;
        const std::string command = "sox -n -r 22050 -c 1 -b 16 '" + (folder / "tone.wav")
            + "' synth " + std::to_string(c.seconds) + " sine 440 && lame --quiet " + c.options
            + " '" + (folder / "tone.wav") + "' '" + (folder / "tone.mp3") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string file = readAll(folder / "tone.mp3");
        const int64_t blocks = (int64_t(file.size()) + 2047) / 2048;
        int64_t read = 0;
        const auto stream = streamOver(file, read);
        const double seconds = ReadMP3Seconds(*stream);
        EXPECT_NEAR(seconds, c.seconds, 0.2);
        EXPECT_LT(read * 10, blocks) << read << " of " << blocks << " blocks read";
    }
}

TEST(MP3Duration, StreamsWithoutMpegAudioHaveNone)
{
    for (const std::string& content :
         {std::string(), std::string("ID3"), std::string(5000, '\xff'), std::string(9000, 'a')}) {
        int64_t read = 0;
        const auto stream = streamOver(content, read);
        EXPECT_LT(ReadMP3Seconds(*stream), 0.0) << content.size();
    }
}

} // namespace
} // namespace slx::test
