// UTF-8 <-> UTF-16 conversion of 1 MiB of mixed-script text: our encodings against glibc iconv.
#include "framework/core/CUTF16CharEncoding.h"
#include "framework/core/CUTF8CharEncoding.h"

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <bit>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using tovu::CodePoint;
using tovu::ICharEncoding;
using Bytes = std::vector<unsigned char>;

constexpr std::size_t kTextSize = 1 << 20;

// Together the samples hold UTF-8 sequences of one to four bytes; the emoji also need surrogate
// pairs in UTF-16.
const char* const kSamples[] = {
    "The quick brown fox jumps over the lazy dog. ",
    "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich. ",
    "Γαζέες καὶ μυρτιὲς δὲν θὰ βρῶ πιὰ στὸ χρυσαφὶ ξέφωτο. ",
    "Съешь же ещё этих мягких французских булок, да выпей чаю. ",
    "敏捷的棕色狐狸跳过了懒狗。",
    "いろはにほへと ちりぬるを わかよたれそ つねならむ。",
    "نص حكيم له سر قاطع وذو شأن عظيم مكتوب على ثوب أخضر. ",
    "ऋषियों को सताने वाले दुष्ट राक्षसों के राजा रावण का सर्वनाश करने वाले। ",
    "Emoji: 😀🎉🚀 and math: 𝔸𝔹ℂ. ",
};

/// About 1 MiB of UTF-8, cut at a character boundary.
const Bytes& utf8Text()
{
    // Built once at the first call. The benchmarks pass the text as an argument, so it is ready
    // before their timed loop starts.
    static const Bytes text = [] {
        std::string joined;
        for (std::size_t i = 0; joined.size() < kTextSize; ++i)
            joined += kSamples[i % std::size(kSamples)];
        // joined[end] is the first byte left out. If it is a continuation byte (10xxxxxx), the cut
        // lies inside a character and moves back to the lead byte: for "ö" (C3 B6) cut at B6, the
        // end moves to C3 and the whole character is dropped.
        std::size_t end = kTextSize;
        while ((static_cast<unsigned char>(joined[end]) & 0xC0) == 0x80)
            --end;
        return Bytes(joined.begin(), joined.begin() + static_cast<std::ptrdiff_t>(end));
    }();
    return text;
}

/// Decodes `source` in blocks and encodes every code point into `target`; returns the bytes
/// written. With the concrete (final) encoding classes encodeChar is inlined; with
/// ICharEncoding every call is virtual.
template <class From, class To>
int transcode(const From& from, const To& to, const Bytes& source, Bytes& target)
{
    constexpr int kBlock = 256;
    CodePoint block[kBlock];
    const int length = static_cast<int>(source.size());
    const int room = static_cast<int>(target.size());
    // `in` and `out` are byte offsets that each call takes and returns moved on, so the next block
    // starts where the last one ended.
    int in = 0;
    int out = 0;
    for (;;) {
        int count = 0;
        in = from.decodeChars(block, kBlock, count, source.data(), length, in, nullptr);
        // A block without a code point ends the loop; `out` is then the total written.
        if (count == 0)
            return out;
        for (int i = 0; i < count; ++i)
            out = to.encodeChar(block[i], target.data(), room, out);
    }
}

// Made from utf8Text, so both directions convert the same characters. The room of four bytes for
// each source byte is more than UTF-16 needs, as ASCII grows the most, from one byte to two; the
// resize then cuts the buffer to the bytes written.
const Bytes& utf16Text()
{
    static const Bytes text = [] {
        Bytes target(utf8Text().size() * 4);
        target.resize(static_cast<std::size_t>(transcode(*tovu::CUTF8CharEncoding::instance(),
                                                         *tovu::CUTF16CharEncoding::instance(),
                                                         utf8Text(), target)));
        return target;
    }();
    return text;
}

std::size_t convertWithIconv(iconv_t cd, const Bytes& source, Bytes& target)
{
    // A call without buffers puts the descriptor back into its initial state, as one descriptor
    // serves all the iterations.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(source.data()));
    char* out = reinterpret_cast<char*>(target.data());
    std::size_t inLeft = source.size();
    std::size_t outLeft = target.size();
    // The error value stands for invalid or incomplete input or too little room; a time taken from
    // such a run would mean nothing, so the program stops.
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
        std::abort();
    // iconv counts outLeft down as it writes, so the difference is the number of bytes written.
    return target.size() - outLeft;
}

// Naming the byte order keeps glibc's iconv from writing a byte order mark, as it does for plain
// "UTF-16".
const char* utf16Name()
{
    return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

template <class From, class To>
void ours(benchmark::State& state, const From& from, const To& to, const Bytes& source)
{
    // Allocated outside the loop, so that only the conversion is timed.
    Bytes target(source.size() * 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(transcode(from, to, source, target));
    // Source bytes are counted, as in withIconv, so the rates of one direction compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}

// The target encoding comes before the source, in the order of iconv_open. Opening and closing the
// descriptor stay outside the timed loop.
void withIconv(benchmark::State& state, const char* to, const char* from, const Bytes& source)
{
    iconv_t cd = iconv_open(to, from);
    Bytes target(source.size() * 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(convertWithIconv(cd, source, target));
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}

void Utf8ToUtf16_Ours(benchmark::State& state)
{
    ours(state, *tovu::CUTF8CharEncoding::instance(), *tovu::CUTF16CharEncoding::instance(),
         utf8Text());
}

// The references have the interface's type, so `ours` is instantiated for ICharEncoding; set
// beside Utf8ToUtf16_Ours, this shows what the virtual calls cost.
void Utf8ToUtf16_OursThroughInterface(benchmark::State& state)
{
    const ICharEncoding& from = *tovu::CUTF8CharEncoding::instance();
    const ICharEncoding& to = *tovu::CUTF16CharEncoding::instance();
    ours(state, from, to, utf8Text());
}

void Utf8ToUtf16_Iconv(benchmark::State& state)
{
    withIconv(state, utf16Name(), "UTF-8", utf8Text());
}

void Utf16ToUtf8_Ours(benchmark::State& state)
{
    ours(state, *tovu::CUTF16CharEncoding::instance(), *tovu::CUTF8CharEncoding::instance(),
         utf16Text());
}

void Utf16ToUtf8_OursThroughInterface(benchmark::State& state)
{
    const ICharEncoding& from = *tovu::CUTF16CharEncoding::instance();
    const ICharEncoding& to = *tovu::CUTF8CharEncoding::instance();
    ours(state, from, to, utf16Text());
}

// iconv reads here what CUTF16CharEncoding wrote, so utf16Name has to name the byte order of that
// class.
void Utf16ToUtf8_Iconv(benchmark::State& state)
{
    withIconv(state, "UTF-8", utf16Name(), utf16Text());
}

// Registered by direction, so that the three ways of one conversion stand together in the report.
BENCHMARK(Utf8ToUtf16_Ours);
BENCHMARK(Utf8ToUtf16_OursThroughInterface);
BENCHMARK(Utf8ToUtf16_Iconv);
BENCHMARK(Utf16ToUtf8_Ours);
BENCHMARK(Utf16ToUtf8_OursThroughInterface);
BENCHMARK(Utf16ToUtf8_Iconv);

} // namespace

BENCHMARK_MAIN();
