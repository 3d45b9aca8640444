// Framework strings against the standard library over 1 MiB of text: building and converting
// to UTF-16, replacing every occurrence of a short pattern, and finding a long needle.
#include "framework/core/String.h"

#include <benchmark/benchmark.h>

#include <codecvt>
#include <locale>
#include <string>

namespace {

using tovu::String;

// Upper limit for the whole text: the samples fill at most kTextSize - 16 bytes, which leaves room
// for the 16 bytes of the needle.
constexpr std::size_t kTextSize = 1 << 20;

// Characters of one to four UTF-8 bytes are mixed, so the UTF-16 form also holds surrogate pairs.
// Three of the eight samples contain "fox", the pattern that the ReplaceAll benchmarks look for.
const char* const kSamples[] = {
    "The quick brown fox jumps over the lazy dog. ",
    "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich. ",
    "Portez ce vieux whisky au juge blond qui fume, dit le fox-terrier. ",
    "Γαζέες καὶ μυρτιὲς δὲν θὰ βρῶ πιὰ στὸ χρυσαφὶ ξέφωτο. ",
    "Pack my box with five dozen liquor jugs; the fox watches. ",
    "Съешь же ещё этих мягких французских булок, да выпей чаю. ",
    "敏捷的棕色狐狸跳过了懒狗。",
    "Emoji: 😀🎉🚀 and math: 𝔸𝔹ℂ. ",
};

/// The 16-character needle, which only the end of the text holds.
constexpr const char* kNeedle = "needle in a hays";
// Must spell the same characters as kNeedle, or the UTF-16 searches would look for something the
// text does not hold.
constexpr const char16_t* kNeedle16 = u"needle in a hays";

/// About 1 MiB of UTF-8 ending in the needle.
const std::string& utf8Text()
{
    // Built once, on the first call. The benchmarks fetch the text before their timed loops, so
    // building it is not measured.
    static const std::string text = [] {
        std::string joined;
        for (std::size_t i = 0; joined.size() < kTextSize - 16; ++i)
            joined += kSamples[i % std::size(kSamples)];
        std::size_t end = kTextSize - 16;
        // A byte of the form 10xxxxxx continues a character, so the cut moves back to that
        // character's first byte and drops it whole. With "ö" (C3 B6) and the cut at B6, end steps
        // back to C3 and both bytes go. A split character would make from_bytes throw in toUTF16.
        // If joined is exactly end bytes long, joined[end] is the terminating null and the loop
        // stops at once.
        while ((static_cast<unsigned char>(joined[end]) & 0xC0) == 0x80)
            --end;
        joined.resize(end);
        return joined + kNeedle;
    }();
    return text;
}

// The standard library's own UTF-8 to UTF-16 conversion is deprecated but still the one it has.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
std::u16string toUTF16(const std::string& text)
{
    // Code points above U+FFFF become surrogate pairs; malformed UTF-8 raises std::range_error, as
    // no error string is given.
    std::wstring_convert<std::codecvt_utf8_utf16<char16_t>, char16_t> convert;
    return convert.from_bytes(text);
}
#pragma GCC diagnostic pop

const std::u16string& utf16Text()
{
    static const std::u16string text = toUTF16(utf8Text());
    return text;
}

String frameworkUTF8()
{
    // The length fits an int, as the text never exceeds 1,048,576 bytes.
    return tovu::utf8StringN(utf8Text().data(), static_cast<int>(utf8Text().size()));
}

String frameworkUTF16()
{
    return String(tovu::toUTF16String(frameworkUTF8()));
}

void setBytes(benchmark::State& state)
{
    // Call it after the timed loop, when the iterations are counted. The UTF-16 benchmarks report
    // the UTF-8 size too, so rates compare by the same text and not by the memory read.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations())
                            * static_cast<int64_t>(utf8Text().size()));
}

void BuildAndConvertToUTF16_Framework(benchmark::State& state)
{
    const std::string& bytes = utf8Text();
    for (auto _ : state) {
        const String text = tovu::utf8StringN(bytes.data(), static_cast<int>(bytes.size()));
        // Both strings are local to the loop body, so destroying them is timed along with building
        // and converting.
        tovu::P<tovu::IString> wide = tovu::toUTF16String(text);
        benchmark::DoNotOptimize(wide->getData());
    }
    setBytes(state);
}

void BuildAndConvertToUTF16_Std(benchmark::State& state)
{
    const std::string& bytes = utf8Text();
    for (auto _ : state) {
        // The copy matches the framework benchmark, which also builds its string from raw bytes in
        // each iteration.
        const std::string text(bytes.data(), bytes.size());
        std::u16string wide = toUTF16(text);
        benchmark::DoNotOptimize(wide.data());
    }
    setBytes(state);
}

// Copies the gaps between matches and puts `to` in place of each match, in one pass that never
// searches inserted text. `from` must not be empty, as the search position would then never
// advance. For "a fox b", at is 2: "a " and "cat" are appended, copied becomes 5, and the tail "
// b" follows.
template <class Text>
Text replaceAllStd(const Text& text, const Text& from, const Text& to)
{
    Text out;
    std::size_t copied = 0;
    for (std::size_t at = text.find(from); at != Text::npos;
         at = text.find(from, at + from.size())) {
        out.append(text, copied, at - copied);
        out += to;
        copied = at + from.size();
    }
    // Without a match, copied is still 0 and this copies the whole text.
    out.append(text, copied);
    return out;
}

void ReplaceAll_FrameworkUTF8(benchmark::State& state)
{
    const String text = frameworkUTF8();
    for (auto _ : state) {
        // Pattern and replacement have equal length, so the result is as long as the input.
        const String replaced = text.replaceAll("fox", "cat");
        benchmark::DoNotOptimize(replaced->getData());
    }
    setBytes(state);
}

void ReplaceAll_StdString(benchmark::State& state)
{
    const std::string& text = utf8Text();
    const std::string from = "fox";
    const std::string to = "cat";
    for (auto _ : state) {
        const std::string replaced = replaceAllStd(text, from, to);
        benchmark::DoNotOptimize(replaced.data());
    }
    setBytes(state);
}

void ReplaceAll_FrameworkUTF16(benchmark::State& state)
{
    const String text = frameworkUTF16();
    for (auto _ : state) {
        // The patterns stay narrow literals although the text is UTF-16, so any conversion they
        // need is part of the measured time.
        const String replaced = text.replaceAll("fox", "cat");
        benchmark::DoNotOptimize(replaced->getData());
    }
    setBytes(state);
}

void ReplaceAll_StdU16String(benchmark::State& state)
{
    const std::u16string& text = utf16Text();
    const std::u16string from = u"fox";
    const std::u16string to = u"cat";
    for (auto _ : state) {
        const std::u16string replaced = replaceAllStd(text, from, to);
        benchmark::DoNotOptimize(replaced.data());
    }
    setBytes(state);
}

void Find_FrameworkUTF8(benchmark::State& state)
{
    const String text = frameworkUTF8();
    // The needle stands only at the end, so a search from the front has to pass the whole text
    // before it succeeds.
    for (auto _ : state)
        benchmark::DoNotOptimize(text.find(kNeedle));
    setBytes(state);
}

void Find_StdString(benchmark::State& state)
{
    const std::string& text = utf8Text();
    for (auto _ : state)
        benchmark::DoNotOptimize(text.find(kNeedle));
    setBytes(state);
}

void Find_FrameworkUTF16(benchmark::State& state)
{
    const String text = frameworkUTF16();
    // Calls the string object directly with a UTF-16 needle and start index 0, unlike the UTF-8
    // case, which goes through String.
    for (auto _ : state)
        benchmark::DoNotOptimize(text->find(kNeedle16, 0));
    setBytes(state);
}

void Find_StdU16String(benchmark::State& state)
{
    const std::u16string& text = utf16Text();
    for (auto _ : state)
        benchmark::DoNotOptimize(text.find(kNeedle16));
    setBytes(state);
}

// Each framework benchmark is registered just before its standard counterpart, so the two appear
// next to each other in the results.
BENCHMARK(BuildAndConvertToUTF16_Framework);
BENCHMARK(BuildAndConvertToUTF16_Std);
BENCHMARK(ReplaceAll_FrameworkUTF8);
BENCHMARK(ReplaceAll_StdString);
BENCHMARK(ReplaceAll_FrameworkUTF16);
BENCHMARK(ReplaceAll_StdU16String);
BENCHMARK(Find_FrameworkUTF8);
BENCHMARK(Find_StdString);
BENCHMARK(Find_FrameworkUTF16);
BENCHMARK(Find_StdU16String);

} // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
