// libFuzzer target: any bytes as an HTTP response, read in pieces through the response parser.
#include "tests/framework/net/FakeStreams.h"

#include "framework/net/CHTTPResponse.h"

#include "framework/core/CException.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

using tovu::P;
using tovu::net::CHTTPResponse;
using tovu::net::test::CScriptedInStream;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Piece and buffer sizes follow from the bytes, so that mutations also vary the splits.
    const unsigned sum = std::accumulate(data, data + size, 0u);
    const size_t pieceSize = sum % 17 + 1;
    const int32_t bufferSize = int32_t(size % 97 + 1);

    P<CScriptedInStream> in = CScriptedInStream::inPieces(text, pieceSize, true);
    P<CHTTPResponse> response = CHTTPResponse::create(in);
    // Every call consumes input or ends: more calls than bytes means a wait that never ends.
    const size_t callLimit = 4 * size + 64;
    try {
        size_t calls = 0;
        while (!response->readHeader()) {
            if (++calls > callLimit)
                std::abort();
        }
        (void)response->getStatusCode();
        (void)response->getStatusMessage();
        (void)response->getVersion();
        std::vector<unsigned char> buffer(static_cast<size_t>(bufferSize));
        size_t delivered = 0;
        while (!response->isBodyComplete()) {
            const int32_t n = response->read(buffer.data(), bufferSize);
            if (n < 0 || n > bufferSize)
                std::abort();
            delivered += size_t(n);
            if (++calls > callLimit || delivered > size)
                std::abort();
        }
    } catch (const tovu::CException&) {
        // Refusing bad input is the expected outcome.
    }
    return 0;
}
