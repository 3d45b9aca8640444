#include "app/disc/CCueSheet.h"

#include "app/disc/CDiscAccessError.h"

#include "framework/core/String.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

namespace slx {

namespace {

[[noreturn]] void refuseSheet(int code, const std::filesystem::path& sheet)
{
    const std::string path = sheet.string();
    throw CDiscAccessError(code, tovu::utf8StringN(path.data(), int(path.size())));
}

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

/// The next word of `line` from `at`, or the text up to the next quote when it starts with
/// one (the rest of the line when that quote is missing); `at` moves past it.
std::string nextField(const std::string& line, size_t& at)
{
    while (at < line.size() && isBlank(line[at]))
        ++at;
    if (at < line.size() && line[at] == '"') {
        const size_t end = line.find('"', at + 1);
        const size_t stop = end == std::string::npos ? line.size() : end;
        std::string field = line.substr(at + 1, stop - at - 1);
        at = end == std::string::npos ? line.size() : end + 1;
        return field;
    }
    const size_t start = at;
    while (at < line.size() && !isBlank(line[at]))
        ++at;
    return line.substr(start, at - start);
}

std::string quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

} // namespace

CCueSheet CCueSheet::Read(const std::filesystem::path& sheet)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(sheet, error);
    if (error)
        refuseSheet(kDiscNotFound, sheet);
    if (size > kMaxSize)
        refuseSheet(kDiscUnsupportedFormat, sheet);
    std::ifstream in(sheet, std::ios::binary);
    if (!in)
        refuseSheet(kDiscAccessDenied, sheet);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.size() > kMaxSize)
        refuseSheet(kDiscUnsupportedFormat, sheet);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    return CCueSheet(sheet, std::move(text));
}

CCueSheet::CCueSheet(const std::filesystem::path& sheet, std::string text) : m_path(sheet)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t at = 0;
        if (upper(nextField(line, at)) == "FILE") {
            File file;
            file.name = nextField(line, at);
            file.type = upper(nextField(line, at));
            m_files.push_back(file);
        }
        m_lines.push_back(std::move(line));
        start = end + 1;
    }
}

std::filesystem::path CCueSheet::Locate(const File& file) const
{
    return m_path.parent_path() / file.name;
}

bool CCueSheet::IsRawImage(const File& file)
{
    return file.type.empty() || file.type == "BINARY" || file.type == "MOTOROLA";
}

std::string CCueSheet::TextFor(const std::string& image) const
{
    std::string text;
    for (const std::string& line : m_lines) {
        size_t at = 0;
        const std::string keyword = upper(nextField(line, at));
        if (keyword == "FILE") {
            nextField(line, at);
            const std::string type = nextField(line, at);
            text += "FILE " + quoted(image) + " " + (type.empty() ? "BINARY" : upper(type));
        } else if (keyword == "CDTEXTFILE") {
            // The library refuses the image when it cannot read the file, and would wait for
            // ever on a FIFO: the image is read without those texts then.
            const std::filesystem::path named = m_path.parent_path() / nextField(line, at);
            std::error_code error;
            if (!std::filesystem::is_regular_file(named, error))
                continue;
            text += "CDTEXTFILE " + quoted(std::filesystem::absolute(named, error).string());
        } else {
            text += line;
        }
        text += "\n";
    }
    return text;
}

} // namespace slx
