// Toc sheets, read by libcdio from a copy whose file names are absolute.
#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"
#include "app/disc/CCueSheet.h"
#include "app/disc/CDiscAccessError.h"
#include "app/disc/CDiscDevice.h"
#include "app/disc/DiscImageForms.h"
#include "app/disc/DiscText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

namespace slx {

namespace {

[[noreturn]] void refuseWith(int code, const wxString& detail)
{
    ThrowDiscError(code, std::string(detail.utf8_str()));
}

/// False when the file exists but is no regular file: the library would wait for ever
/// opening a FIFO.
bool isNoRegularFile(const std::filesystem::path& file)
{
    struct stat info
    {};
    return ::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

std::string upperCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

/// The words of a toc sheet that name its files.
bool namesFile(const std::string& keyword)
{
    return keyword == "FILE" || keyword == "AUDIOFILE" || keyword == "DATAFILE";
}

/// The text of the toc sheet `sheet` with each file it names relative to its folder named by
/// its absolute path, as libcdio takes relative names from the working folder. Names are taken
/// as the sheet writes them, quoted or as one word after FILE, AUDIOFILE or DATAFILE. Throws
/// kDiscUnsupportedFormat when the sheet is larger than a sheet can be, or it or a file it
/// names exists but is no regular file (the library would wait for ever on a FIFO).
std::string tocWithAbsoluteNames(const std::filesystem::path& sheet)
{
    const wxString shown = wxString::FromUTF8(sheet.string());
    if (isNoRegularFile(sheet))
        refuseWith(kDiscUnsupportedFormat, shown);
    std::ifstream in(sheet, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail())
        refuseWith(kDiscAccessDenied, shown);
    if (text.size() > CCueSheet::kMaxSize)
        refuseWith(kDiscUnsupportedFormat, shown);
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::absolute(sheet, error).parent_path().lexically_normal();
    std::string result;
    for (std::string line : SheetLines(text)) {
        size_t at = line.find_first_not_of(" \t");
        const size_t wordEnd = at == std::string::npos ? at : line.find_first_of(" \t\"", at);
        if (at != std::string::npos && wordEnd != std::string::npos
            && namesFile(upperCase(line.substr(at, wordEnd - at)))) {
            at = line.find_first_not_of(" \t", wordEnd);
            const bool quoted = at != std::string::npos && line[at] == '"';
            const size_t nameStart = at == std::string::npos ? line.size() : at + (quoted ? 1 : 0);
            size_t nameEnd = line.find_first_of(quoted ? "\"" : " \t", nameStart);
            if (nameEnd == std::string::npos)
                nameEnd = line.size();
            const std::string name = line.substr(nameStart, nameEnd - nameStart);
            if (!name.empty() && name != "-") {
                const std::filesystem::path named = folder / name;
                if (isNoRegularFile(named))
                    refuseWith(kDiscUnsupportedFormat, DecodeDiscText(named.string()));
                // A quote or backslash in the folder's name would need the sheet's escapes.
                const std::string prefix = folder.string() + "/";
                if (std::filesystem::path(name).is_relative()
                    && prefix.find_first_of("\"\\") == std::string::npos)
                    line = line.substr(0, nameStart) + (quoted ? "" : "\"") + prefix + name
                        + (quoted ? "" : "\"") + line.substr(nameEnd);
            }
        }
        result += line;
        result += '\n';
    }
    return result;
}

/// Throws for a toc sheet the library did not read: what is wrong with it, in the user's
/// language, at the line the library's `message` names ("<sheet> line <n>..."); without a line,
/// its format is not read.
[[noreturn]] void refuseToc(const wxString& sheet, const wxString& message)
{
    unsigned long line = 0;
    const int at = message.Find(" line ");
    if (at != wxNOT_FOUND
        && message.Mid(size_t(at) + 6).BeforeFirst(':').BeforeFirst(' ').ToULong(&line) && line > 0
        && line < 1000000)
        refuseWith(
            kDiscSheetFault,
            FormatPlaceholders(LocalText("slx.CDiscDevice.TocLine",
                                         "Line %LINE% of the toc sheet \"%FILE%\" cannot be read."),
                               {{"LINE", wxString::Format("%lu", line)}, {"FILE", sheet}}));
    refuseWith(kDiscUnsupportedFormat, sheet);
}

/// A new folder of our own (mode 0700) below the temporary folder.
std::filesystem::path makePrivateFolder()
{
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error)
        base = "/tmp";
    std::string name = (base / "vantrel-disc-XXXXXX").string();
    if (!::mkdtemp(name.data()))
        refuseWith(kDiscInternal, wxString::FromUTF8(std::strerror(errno)));
    return name;
}

/// Writes `text` to the new file `file` (mode 0600).
void writeNewFile(const std::filesystem::path& file, const std::string& text)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool written = fd >= 0;
    for (size_t done = 0; written && done < text.size();) {
        const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        written = count > 0;
        done += written ? size_t(count) : 0;
    }
    if (fd >= 0 && ::close(fd) != 0)
        written = false;
    if (!written)
        refuseWith(kDiscInternal, wxString::FromUTF8(file.string()));
}

void openToc(CDiscDevice& disc, const std::filesystem::path& file)
{
    const wxString source = wxString::FromUTF8(PathText(file));
    const std::filesystem::path folder = makePrivateFolder();
    // libcdio reads the copy when it opens it; it is not needed afterwards.
    struct Removal
    {
        const std::filesystem::path& folder;
        ~Removal()
        {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } removal{folder};
    const std::filesystem::path copy = folder / file.filename();
    writeNewFile(copy, tocWithAbsoluteNames(file));
    try {
        disc.ReadLibraryImage(copy, CDiscDevice::LibraryImage::Toc);
    } catch (const CDiscAccessError& error) {
        if (error.getCode() != kDiscLibraryError)
            throw;
        refuseToc(source, wxString::FromUTF8(tovu::toUTF8Bytes(error.getDetail())));
    }
}

} // namespace

extern const DiscImageForm kTocForm{
    .extension = "toc",
    .pattern = "*.toc",
    .readsOtherFiles = false,
    .open = openToc,
};

} // namespace slx
