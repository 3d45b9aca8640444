// The test runner's registry, reporting and main: runs every case (or those whose names contain an
// argument), prints the results and exits non-zero when any case failed.
#include "tests/windows/WinTest.h"

#include <windows.h>

#include <cstdio>
#include <exception>
#include <vector>

namespace wintest {

namespace {

struct TestCase
{
    const char* name;
    TestBody body;
};

std::vector<TestCase>& cases()
{
    static std::vector<TestCase> registered;
    return registered;
}

std::vector<std::string> traces;
bool currentFailed = false;

void print(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

bool selected(std::string_view name, int argc, char** argv)
{
    if (argc < 2)
        return true;
    for (int i = 1; i < argc; ++i) {
        if (name.find(argv[i]) != std::string_view::npos)
            return true;
    }
    return false;
}

} // namespace

Registrar::Registrar(const char* name, TestBody body)
{
    cases().push_back({name, body});
}

Trace::Trace(std::string text)
{
    traces.push_back(std::move(text));
}

Trace::~Trace()
{
    traces.pop_back();
}

void fail(const char* file, int line, std::string_view message)
{
    currentFailed = true;
    std::string text = std::string(file) + ":" + std::to_string(line) + ": Failure\n  "
        + std::string(message) + "\n";
    for (const std::string& trace : traces)
        text += "  while: " + trace + "\n";
    print(text);
}

std::string utf8(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size,
                        nullptr, nullptr);
    return result;
}

} // namespace wintest

int main(int argc, char** argv)
{
    using namespace wintest;
    if (argc == 2 && std::string_view(argv[1]) == "--list") {
        for (const TestCase& test : cases())
            print(std::string(test.name) + "\n");
        return 0;
    }

    int run = 0;
    std::vector<const char*> failed;
    for (const TestCase& test : cases()) {
        if (!selected(test.name, argc, argv))
            continue;
        ++run;
        currentFailed = false;
        traces.clear();
        print(std::string("[ RUN      ] ") + test.name + "\n");
        try {
            test.body();
        } catch (const RequirementFailed&) {
        } catch (const std::exception& error) {
            fail(__FILE__, __LINE__, std::string("uncaught exception: ") + error.what());
        } catch (...) {
            fail(__FILE__, __LINE__, "uncaught exception");
        }
        print(std::string(currentFailed ? "[  FAILED  ] " : "[       OK ] ") + test.name + "\n");
        if (currentFailed)
            failed.push_back(test.name);
    }

    print("[==========] " + std::to_string(run) + " tests ran, " + std::to_string(failed.size())
          + " failed\n");
    for (const char* name : failed)
        print(std::string("[  FAILED  ] ") + name + "\n");
    return run == 0 || !failed.empty() ? 1 : 0;
}
