/*
 * Splits in two phases that share the index i: first the program name, where backslashes have no
 * special meaning, then the parameters, where a run of backslashes is counted before the next
 * character decides what it means. The result has at least one element, which is empty for an
 * empty line.
 */
#include "tools/common/CommandLine.h"

#include <windows.h>

namespace qv {

namespace {

bool isBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

} // namespace

std::vector<std::wstring> splitCommandLine(std::wstring_view line)
{
    std::vector<std::wstring> parameters;
    size_t i = 0;

    // The program name: up to the closing quote, or up to the first blank; no escapes.
    std::wstring program;
    if (i < line.size() && line[i] == L'"') {
        const size_t end = line.find(L'"', i + 1);
        program = line.substr(
            i + 1, end == std::wstring_view::npos ? std::wstring_view::npos : end - i - 1);
        i = end == std::wstring_view::npos ? line.size() : end + 1;
    }
    // Text right behind the closing quote still belongs to the name: "C:\a b"c gives C:\a bc.
    while (i < line.size() && !isBlank(line[i]))
        program += line[i++];
    parameters.push_back(std::move(program));

    for (;;) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i >= line.size())
            break;
        std::wstring parameter;
        bool quoted = false;
        while (i < line.size() && (quoted || !isBlank(line[i]))) {
            size_t backslashes = 0;
            while (i < line.size() && line[i] == L'\\') {
                ++backslashes;
                ++i;
            }
            if (i < line.size() && line[i] == L'"') {
                // Before a quote, each pair of backslashes gives one. Three and a quote give one
                // backslash and a literal quote; two and a quote give one backslash and switch
                // quoting.
                parameter.append(backslashes / 2, L'\\');
                if (backslashes % 2 == 1) {
                    parameter += L'"';
                } else if (quoted && i + 1 < line.size() && line[i + 1] == L'"') {
                    parameter += L'"'; // "" inside quotes is one quote
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                parameter.append(backslashes, L'\\');
                // Checked again because the backslashes may have been followed by the end of the
                // line or by a blank that ends the parameter.
                if (i < line.size() && (quoted || !isBlank(line[i])))
                    parameter += line[i++];
            }
        }
        // Also reached for a bare pair of quotes, which yields an empty parameter.
        parameters.push_back(std::move(parameter));
    }
    return parameters;
}

std::vector<std::wstring> commandLineParameters()
{
    return splitCommandLine(GetCommandLineW());
}

} // namespace qv
