// A small test runner for the Windows lane's test programs: cases, checks, traces and a main.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace wintest {

using TestBody = void (*)();

/// Registers a case at static initialisation; cases run in the order they are defined.
struct Registrar
{
    Registrar(const char* name, TestBody body);
};

/// Thrown by WT_REQUIRE to end the current case after its failure was reported.
struct RequirementFailed
{};

/// Marks the current case failed and prints the location, the message and the active traces.
void fail(const char* file, int line, std::string_view message);

/// Adds a line to every failure reported while it lives (for cases run from a table).
class Trace
{
public:
    explicit Trace(std::string text);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;
};

std::string utf8(std::wstring_view text);

/// Printable form of a checked value.
template <typename T>
std::string describe(const T& value)
{
    if constexpr (std::is_pointer_v<T>) {
        if (value == nullptr)
            return "null";
    }
    if constexpr (std::is_convertible_v<const T&, std::wstring_view>) {
        return '"' + utf8(value) + '"';
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return '"' + std::string(std::string_view(value)) + '"';
    } else {
        std::ostringstream out;
        if constexpr (std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>)
            out << reinterpret_cast<const void*>(value);
        else if constexpr (std::is_pointer_v<T>)
            out << static_cast<const void*>(value);
        else
            out << value;
        return out.str();
    }
}

template <typename A, typename B>
bool checkEqual(const A& actual, const B& expected, const char* actualText,
                const char* expectedText, const char* file, int line)
{
    if (actual == expected)
        return true;
    fail(file, line,
         std::string(actualText) + " == " + expectedText + "\n  actual:   " + describe(actual)
             + "\n  expected: " + describe(expected));
    return false;
}

} // namespace wintest

#define WT_CONCAT_(a, b) a##b
#define WT_CONCAT(a, b) WT_CONCAT_(a, b)

/// Defines a test case: WT_TEST(name) { ...checks... }
#define WT_TEST(name)                                                                              \
    static void name();                                                                            \
    static const ::wintest::Registrar WT_CONCAT(name, _registrar){#name, name};                    \
    static void name()

/// Checks a condition and goes on when it fails.
#define WT_CHECK(condition)                                                                        \
    ((condition) ? void() : ::wintest::fail(__FILE__, __LINE__, "WT_CHECK(" #condition ")"))

/// Checks a condition and ends the case when it fails.
#define WT_REQUIRE(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            ::wintest::fail(__FILE__, __LINE__, "WT_REQUIRE(" #condition ")");                     \
            throw ::wintest::RequirementFailed{};                                                  \
        }                                                                                          \
    } while (false)

/// Compares two values (==) and prints both when they differ.
#define WT_CHECK_EQ(actual, expected)                                                              \
    ((void)::wintest::checkEqual((actual), (expected), #actual, #expected, __FILE__, __LINE__))

#define WT_TRACE(text) const ::wintest::Trace WT_CONCAT(wtTrace, __LINE__)(text)
