// In-memory streams for the HTTP tests: scripted reads and rationed writes.
#pragma once

#include "framework/platform/CURIErrors.h"
#include "framework/platform/IInStream.h"
#include "framework/platform/IOutStream.h"

#include "framework/core/CException.h"
#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace tovu::net::test {

/// readSome hands out one scripted piece per call (an empty piece: nothing waiting). After the
/// last piece the stream ends when `closes` is set, else it keeps having nothing.
class CScriptedInStream : public CObject, public IInStream
{
public:
    static P<CScriptedInStream> create(std::vector<std::string> pieces, bool closes)
    {
        return adopt(new CScriptedInStream(std::move(pieces), closes));
    }
    /// The whole text in pieces of `size` bytes.
    static P<CScriptedInStream> inPieces(const std::string& text, size_t size, bool closes)
    {
        // "hello" in pieces of 2 becomes "he", "ll", "o". The size must be above 0, or the loop
        // would not advance; an empty text gives no pieces at all.
        std::vector<std::string> pieces;
        for (size_t at = 0; at < text.size(); at += size)
            pieces.push_back(text.substr(at, size));
        return create(std::move(pieces), closes);
    }

    int32_t readSome(void* buffer, int32_t count) override
    {
        ++m_calls;
        // The end shows only after a read that finds nothing left: the call that takes the last
        // piece still leaves isEndOfStream false, so a reader needs one more call to learn of it.
        if (m_pieces.empty()) {
            m_ended = m_closes;
            return 0;
        }
        std::string& piece = m_pieces.front();
        // Pieces are not joined within a call, and a piece longer than the buffer is spread over
        // several: "abcdef" read with a count of 4 gives "abcd", then "ef". The count must not be
        // negative, as it is converted to an unsigned size.
        const size_t n = std::min(piece.size(), size_t(count));
        std::memcpy(buffer, piece.data(), n);
        piece.erase(0, n);
        // An empty piece copies nothing and is removed here, so it costs exactly one call that
        // returns 0.
        if (piece.empty())
            m_pieces.pop_front();
        m_position += int64_t(n);
        return int32_t(n);
    }
    bool isEndOfStream() override { return m_ended; }
    bool hasPiecesLeft() const { return !m_pieces.empty(); }
    // Counts calls that returned 0 as well, which lets a test tell how often the stream was
    // polled.
    int calls() const { return m_calls; }

    int64_t getPosition() override { return m_position; }
    int64_t getSize() override { return -1; }
    bool isClosed() override { return false; }
    void close() override {}
    P<IURI> getURI() override { return nullptr; }
    // The forms other than readSome raise, so code that strays into one of them fails at once
    // instead of appearing to work.
    void readFully(void*, int32_t) override { throw CMethodNotImplementedError(); }
    int32_t read(void*, int32_t) override { throw CMethodNotImplementedError(); }
    void skipFully(int32_t) override { throw CMethodNotImplementedError(); }
    int32_t skip(int32_t) override { throw CMethodNotImplementedError(); }
    int32_t skipSome(int32_t) override { throw CMethodNotImplementedError(); }

private:
    CScriptedInStream(std::vector<std::string> pieces, bool closes)
        : m_pieces(pieces.begin(), pieces.end()), m_closes(closes)
    {}

    std::deque<std::string> m_pieces;
    bool m_closes;
    bool m_ended = false;
    int m_calls = 0;
    int64_t m_position = 0;
};

/// writeSome takes at most `ration` bytes per call (0: everything).
class CRationedOutStream : public CObject, public IOutStream
{
public:
    static P<CRationedOutStream> create(size_t ration = 0)
    {
        return adopt(new CRationedOutStream(ration));
    }

    int32_t writeSome(const void* buffer, int32_t count) override
    {
        // With a ration of 3, a write of 5 bytes takes 3 and the caller must offer the other 2
        // again. A ration of 0 lifts the limit; it does not block the stream.
        const size_t n = m_ration == 0 ? size_t(count) : std::min(m_ration, size_t(count));
        m_written.append(static_cast<const char*>(buffer), n);
        return int32_t(n);
    }
    const std::string& written() const { return m_written; }
    // Applies from the next write on, so a test can change the pace in the middle of a message.
    void setRation(size_t ration) { m_ration = ration; }

    void write(const void* buffer, int32_t count) override { writeSome(buffer, count); }
    void flush() override {}
    // The position is the number of bytes taken, not the number offered.
    int64_t getPosition() override { return int64_t(m_written.size()); }
    int64_t getSize() override { return -1; }
    bool isClosed() override { return false; }
    void close() override {}
    P<IURI> getURI() override { return nullptr; }

private:
    explicit CRationedOutStream(size_t ration) : m_ration(ration) {}

    size_t m_ration;
    std::string m_written;
};

} // namespace tovu::net::test
