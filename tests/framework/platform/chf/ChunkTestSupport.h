// Helpers of the chunk-file tests: whole-file reads and writes and a recursive walk.
#pragma once

#include "framework/platform/chf/CChunkFile.h"
#include "framework/platform/chf/CChunkFileError.h"
#include "framework/platform/chf/CChunkStream.h"
#include "tests/framework/platform/chf/ChunkBytes.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace chf_test {

// Creates the file or replaces its content. The stream closes on return, so the bytes are there
// for whoever opens the file next.
inline void writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives the same empty result as an empty file.
inline Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads the chunk's data from its start, whatever the position was, and leaves the position at the
// end. The size is taken at the call, so growth since opening is included.
inline std::string readAll(chf::CChunkStream& stream)
{
    std::string data(stream.getSize(), '\0');
    stream.seek(0);
    stream.read(data.data(), static_cast<int>(data.size()));
    return data;
}

/// "id=data" for every chunk in walking order; chunks with the id "LIST" hold chunks and
/// show as "LIST[...]".
inline std::string describe(chf::CChunkIterator& iterator)
{
    std::string text;
    // Starts behind the iterator's current chunk and does not rewind, so a second call needs a
    // rewind first. A chunk without data shows as "id=", a list without chunks as "LIST[]".
    while (iterator.next()) {
        if (!text.empty())
            text += ' ';
        text += iterator.getChunkId();
        if (iterator.getChunkId() == "LIST") {
            // The inner iterator has its own walk, so the recursion does not disturb the outer
            // one, which goes on behind the list.
            auto inner = iterator.openIterator();
            text += '[' + describe(*inner) + ']';
        } else {
            text += '=' + readAll(*iterator.openStream());
        }
    }
    return text;
}

/// Runs the statement and expects a CChunkFileError with the code.
#define EXPECT_CHUNK_ERROR(statement, expectedCode)                                                \
    do {                                                                                           \
        try {                                                                                      \
            statement;                                                                             \
            ADD_FAILURE() << "no CChunkFileError from " #statement;                                \
        } catch (const chf::CChunkFileError& error) {                                              \
            EXPECT_EQ(error.getCode(), (expectedCode)) << #statement;                              \
        }                                                                                          \
    } while (false)

} // namespace chf_test
